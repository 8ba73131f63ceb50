// Writes PNG screenshots of the editor, as a host would show it, at chosen sizes.
//
//   ostrada_screenshot --out <folder> [--preset <number or name>] [--scale <percent>]... [--kick]
//
// Each scale (70, 100, 150 or 200; default 100 and 200) gives <folder>/ostrada-<percent>.png.
// --preset chooses a preset by its number in the list (1 is the first) or by its name;
// --kick plays one kick first, so the level meter and the drum show it.

#include "editor/KickEditor.h"
#include "engine/KickProcessor.h"
#include "x11_host.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
void playOneKick (KickProcessor& processor)
{
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int block = 0; block < 6; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, KickEngine::hitNote, 1.0f), 0);
        processor.processBlock (buffer, midi);
    }
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

int usage()
{
    std::cerr << "usage: ostrada_screenshot --out <folder> [--preset <number or name>] "
                 "[--scale <70|100|150|200>]... [--kick]\n";
    return 2;
}

// The list index of a preset given by its number (from 1) or its exact name; -1 if none.
int findPreset (const PresetManager& presets, const juce::String& wanted)
{
    if (wanted.containsOnly ("0123456789") && wanted.isNotEmpty())
    {
        const int index = wanted.getIntValue() - 1;
        return index >= 0 && index < presets.getNumPresets() ? index : -1;
    }
    return presets.findPresetIndex (wanted);
}
} // namespace

int main (int argc, char** argv)
{
    juce::File folder;
    juce::Array<int> scales;
    juce::String preset;
    bool kick = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--out" && i + 1 < argc)
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--scale" && i + 1 < argc)
            scales.add (juce::String (argv[++i]).getIntValue());
        else if (arg == "--preset" && i + 1 < argc)
            preset = juce::String::fromUTF8 (argv[++i]);
        else if (arg == "--kick")
            kick = true;
        else
            return usage();
    }
    if (folder == juce::File())
        return usage();
    if (scales.isEmpty())
        scales = { 100, 200 };
    for (const int scale : scales)
        if (scale != 70 && scale != 100 && scale != 150 && scale != 200)
            return usage();

    installHostXErrorHandler();
    const juce::ScopedJuceInitialiser_GUI juce;

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    KickProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);

    if (preset.isNotEmpty())
    {
        const int index = findPreset (processor.getPresetManager(), preset);
        if (index < 0)
        {
            std::cerr << "no preset " << preset << "\n";
            return 1;
        }
        processor.selectPreset (index);

        // The processor loads the preset's top sample from its timer once topidx has settled;
        // without a running message loop here, give it that moment and call it once.
        juce::Thread::sleep (200);
        processor.timerCallback();
    }

    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto* editor = dynamic_cast<KickEditor*> (created.get());
    if (editor == nullptr)
        return 1;

    if (kick)
        playOneKick (processor);

    int failures = 0;
    for (const int scale : scales)
    {
        editor->setScale (static_cast<float> (scale) / 100.0f);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto file = folder.getChildFile ("ostrada-" + juce::String (scale) + ".png");
        if (writePng (image, file))
            std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
        else
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
