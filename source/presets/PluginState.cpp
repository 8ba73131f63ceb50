#include "PluginState.h"

#include "EnvelopeText.h"
#include "UntrustedXml.h"
#include "engine/KickProcessor.h"

#include <cmath>

namespace
{
// A path from a stored state names a file to load only when it is absolute and the file
// exists: a relative path would depend on the host's working folder.
juce::File existingFileAt (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}

int readPresetIndex (const juce::ValueTree& state)
{
    // Read wide so that a huge stored number clamps instead of wrapping around.
    const auto stored = state.getProperty (StateAttribute::presetIndex, 0).toString().getLargeIntValue();
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(),
                                                        stored));
}

// A stored value that is no number ("nan", "inf", or beyond a float's range) would make
// every kick non-finite: that parameter takes its default, as a missing one does.
void dropValuesThatAreNoNumbers (juce::ValueTree& state)
{
    static const juce::Identifier value ("value");
    for (auto child : state)
        if (child.hasProperty (value) && ! std::isfinite (static_cast<float> (static_cast<double> (child.getProperty (value)))))
            child.removeProperty (value, nullptr);
}

void restoreKickSample (KickProcessor& processor, const juce::String& path)
{
    const auto file = existingFileAt (path);

    // A file that exists but does not decode leaves the previous kick sample in place.
    if (file != juce::File())
        processor.loadKickSample (file);
    else
        processor.clearKickSample();
}

void restoreTop (KickProcessor& processor, const juce::String& path)
{
    processor.forgetCustomTop();
    const auto file = existingFileAt (path);

    // A file that exists but does not decode leaves the engine's top sample as it is.
    if (file != juce::File())
        processor.loadCustomTop (file);
    else
        processor.requestTopReload();
}
} // namespace

void savePluginState (KickProcessor& processor, juce::MemoryBlock& destData)
{
    auto state = processor.getParameterTree().copyState();

    state.setProperty (StateAttribute::presetIndex, processor.getPresetManager().getCurrentIndex(), nullptr);
    state.setProperty (StateAttribute::kickPath, processor.getKickSamplePath(), nullptr);
    state.setProperty (StateAttribute::customTopPath, processor.getCustomTopPath(), nullptr);
    state.setProperty (StateAttribute::ampEnv, envelopeToText (processor.getAmpEnvelope()), nullptr);
    state.setProperty (StateAttribute::pitchEnv, envelopeToText (processor.getPitchEnvelope()), nullptr);

    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

juce::ValueTree readPluginState (const void* data, int sizeInBytes)
{
    const auto xml = untrustedxml::parseStateBlock (data, sizeInBytes);
    if (xml == nullptr)
        return {};

    auto state = juce::ValueTree::fromXml (*xml);
    if (state.isValid())
        dropValuesThatAreNoNumbers (state);
    return state;
}

void restorePluginState (KickProcessor& processor, juce::ValueTree state)
{
    processor.getParameterTree().replaceState (state);

    // The parameters came from the tree: the stored preset is only made current.
    processor.getPresetManager().setCurrentIndex (readPresetIndex (state));

    processor.setAmpEnvelope (envelopeFromText (state.getProperty (StateAttribute::ampEnv).toString()));
    processor.setPitchEnvelope (envelopeFromText (state.getProperty (StateAttribute::pitchEnv).toString()));

    restoreKickSample (processor, state.getProperty (StateAttribute::kickPath).toString());
    restoreTop (processor, state.getProperty (StateAttribute::customTopPath).toString());
}
