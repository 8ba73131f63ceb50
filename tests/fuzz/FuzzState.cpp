// Feeds arbitrary bytes to the host-state restore of one long-lived instance, then plays
// a kick: the restore must neither crash nor leave a sound that renders non-finite values.
#include "FuzzTarget.h"
#include "plugin/KickProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Made once and never destroyed: the process ends with the run, and JUCE's shutdown
    // must not run after the statics it relies on are gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto& processor = []() -> KickProcessor&
    {
        auto* p = new KickProcessor();
        p->setRateAndBufferSizeDetails (44100.0, 256);
        p->prepareToPlay (44100.0, 256);
        return *p;
    }();
    (void) juce;

    processor.setStateInformation (data, static_cast<int> (size));

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 0);
    processor.processBlock (buffer, midi);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (! std::isfinite (buffer.getSample (0, i)) || std::abs (buffer.getSample (0, i)) > 1.0f)
            __builtin_trap();
    return 0;
}
