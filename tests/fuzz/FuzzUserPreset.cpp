// Feeds arbitrary bytes to the user preset reader as a file in the user preset folder of a
// private home, then lists the folder as a new instance would.
#include "FuzzTarget.h"
#include "presets/PresetManager.h"
#include "presets/UserPresetFiles.h"
#include "presets/FactoryPresets.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Makes a fresh temporary folder named by the current time. It points HOME and the XDG config and
// documents variables at that folder, so paths resolved from them fall inside it.
juce::File makePrivateHome()
{
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("ostrada-fuzz-home-" + juce::String (juce::Time::currentTimeMillis()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DOCUMENTS_DIR", home.getChildFile ("Documents").getFullPathName().toRawUTF8(), 1);
    return home;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Static locals initialise in order on the first call, so the environment is changed before
    // getUserPresetFolder resolves the folder. Both then stay fixed for the whole run.
    static const juce::File home = makePrivateHome();
    static const juce::File folder = []
    {
        auto f = getUserPresetFolder();
        f.createDirectory();
        return f;
    }();
    (void) home;

    // Every input overwrites the same file name and is deleted at the end of the run.
    const auto file = folder.getChildFile ("input.xml");
    file.replaceWithData (data, size);

    // Each read is given the first factory preset's values as its starting values.
    const auto& start = getFactoryPresets().front().values;
    if (const auto preset = readUserPresetFile (file, start))
    {
        for (float v : preset->values)
            if (! std::isfinite (v))
                __builtin_trap();
        for (const auto* envelope : { &preset->ampEnvelope, &preset->pitchEnvelope })
            for (const auto& point : *envelope)
                if (! std::isfinite (point.x) || ! std::isfinite (point.y))
                    __builtin_trap();
    }

    // Reads every file the folder listing finds, as a new instance would. The results are dropped,
    // so only crashes and traps count here.
    for (const auto& found : findUserPresetFiles())
        readUserPresetFile (found, start);
    file.deleteFile();
    return 0;
}
