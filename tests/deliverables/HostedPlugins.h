#pragma once

#include "MessagePump.h"
#include "plugin/KickProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

// The built plug-in bundles, found and played through JUCE's hosting the way a host does
// after a scan.
namespace hosting
{
using Signal = std::vector<float>;

enum class Format
{
    vst3,
    lv2
};

inline void PrintTo (Format format, std::ostream* os)
{
    *os << (format == Format::vst3 ? "VST3" : "LV2");
}

struct LoadedFormat
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> found;
};

// The bundle of this build, or an installed one named by OSTRADA_TEST_VST3_BUNDLE or
// OSTRADA_TEST_LV2_BUNDLE (as the install test names the package's).
inline juce::File bundleUnderTest (Format kind)
{
    const auto named = juce::SystemStats::getEnvironmentVariable (
        kind == Format::vst3 ? "OSTRADA_TEST_VST3_BUNDLE" : "OSTRADA_TEST_LV2_BUNDLE", {});
    if (named.isNotEmpty())
        return juce::File (named);
    // The VST3 module lies in Contents/x86_64-linux inside the bundle.
    return kind == Format::vst3 ? juce::File (OSTRADA_VST3_MODULE_DIR).getParentDirectory().getParentDirectory()
                                : juce::File (OSTRADA_LV2_BUNDLE_DIR);
}

inline LoadedFormat scan (Format kind)
{
    LoadedFormat loaded;
    const auto bundle = bundleUnderTest (kind);
    if (kind == Format::vst3)
    {
        loaded.format = std::make_unique<juce::VST3PluginFormat>();
        loaded.format->findAllTypesForFile (loaded.found, bundle.getFullPathName());
    }
    else
    {
        loaded.format = std::make_unique<juce::LV2PluginFormat>();
        const auto uris = loaded.format->searchPathsForPlugins (
            juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        if (uris.contains (OSTRADA_LV2_URI))
            loaded.format->findAllTypesForFile (loaded.found, OSTRADA_LV2_URI);
    }
    return loaded;
}

// The instrument's parameter of that name. Under LV2 the host adds a "Bypass" of its own,
// which is then the host's bypass parameter.
inline juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    juce::AudioProcessorParameter* found = nullptr;
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (64) == name && (found == nullptr || found == processor.getBypassParameter()))
            found = parameter;
    return found;
}

// The instrument's own state inside the VST3 host's: the component state, in base 64 in
// the host's XML, holds it in JUCE's binary XML framing.
inline std::unique_ptr<juce::XmlElement> instrumentStateIn (const juce::MemoryBlock& hostState)
{
    const auto host =
        juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    juce::MemoryBlock component;
    if (host == nullptr || ! component.fromBase64Encoding (host->getChildElementAllSubText ("IComponent", {})))
        return {};

    const auto* begin = static_cast<const char*> (component.getData());
    const auto* end = begin + component.getSize();
    const char magic[] { 'V', 'C', '2', '!' };
    const auto* at = std::search (begin, end, magic, magic + 4);
    return juce::AudioProcessor::getXmlFromBinary (at, static_cast<int> (end - at));
}

struct Played
{
    Signal left, right;
};

// As JUCE's own players do it: a prepared instance is released before it is prepared again.
// (JUCE's VST3 host skips the plug-in's setup when the size it already knows is unchanged.)
inline void prepare (juce::AudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.releaseResources();
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

// Renders `frames` frames with a note-on every `notePeriod` frames from frame 0 (none when
// 0), in blocks of the prepared size: note 36 at full velocity unless `note` says otherwise.
inline Played render (juce::AudioProcessor& processor, int frames, int notePeriod,
                      const juce::MidiMessage& note = juce::MidiMessage::noteOn (1, 36, 1.0f))
{
    const int blockSize = processor.getBlockSize();
    Played played;
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < frames; start += blockSize)
    {
        const int count = juce::jmin (blockSize, frames - start);
        midi.clear();
        if (notePeriod > 0)
            for (int at = (start + notePeriod - 1) / notePeriod * notePeriod; at < start + count; at += notePeriod)
                midi.addEvent (note, at - start);

        buffer.setSize (buffer.getNumChannels(), count, false, false, true);
        processor.processBlock (buffer, midi);
        played.left.insert (played.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + count);
        played.right.insert (played.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + count);
    }
    return played;
}

// Runs an instance for a moment without notes, as a host's transport would before the
// first note: LV2 hands parameter and state changes over with the processed blocks, and a
// hosted instrument loads a newly chosen top sample on its own timer shortly after. (JUCE's
// LV2 host makes a new plug-in instance at every prepareToPlay.) The host's message loop runs
// meanwhile, as in any host: JUCE 8's VST3 client runs the plug-in's timers on it once the
// host offers its run loop, where JUCE 7's keeps a message thread of its own until an editor
// opens. The instrument in this process loads the top at once instead.
inline void settle (juce::AudioProcessor& processor)
{
    render (processor, 4096, 0);
    if (auto* inProcess = dynamic_cast<KickProcessor*> (&processor))
        inProcess->getLayers().reloadBankTop();
    else
        messagepump::pumpMessages (800);
    render (processor, 512, 0);
}

// A prepared and settled instance's kick, one note at frame 0.
inline Played playKick (juce::AudioProcessor& processor, int frames = 22050,
                        const juce::MidiMessage& note = juce::MidiMessage::noteOn (1, 36, 1.0f))
{
    prepare (processor, 44100.0, 512);
    settle (processor);
    return render (processor, frames, frames, note);
}

inline float largestDifference (const Signal& a, const Signal& b)
{
    float d = a.size() == b.size() ? 0.0f : 1.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

inline float peak (const Signal& s)
{
    float p = 0.0f;
    for (auto v : s)
        p = std::max (p, std::abs (v));
    return p;
}
} // namespace hosting
