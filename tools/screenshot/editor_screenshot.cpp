// Writes PNG screenshots of the editor, as a host would show it, at chosen sizes.
//
//   ostrada_screenshot --out <folder> [--preset <number or name>] [--scale <percent>]... [--kick]
//                      [--page main|env] [--set <id>=<value>]... [--amp-env <points>]
//                      [--component <id>] [--name <prefix>]
//
// Each scale (70, 100, 150 or 200; default 100 and 200) gives <folder>/<prefix>-<percent>.png,
// the prefix being "ostrada" unless --name gives another.
// --preset chooses a preset by its number in the list (1 is the first) or by its name;
// --kick plays one kick first, so the level meter and the drum show it.
// --page env shows the envelope page instead of the screen.
// --set gives a parameter a plain value first; --amp-env sets the amplitude envelope from
// its stored text form ("0,1;0.3,0.5;1,0.2;").
// --component draws only the panel's child with that ID (eqGraph, envelopePane, ...).

#include "editor/KickEditor.h"
#include "editor/ParameterAccess.h"
#include "plugin/KickProcessor.h"
#include "presets/EnvelopeText.h"
#include "X11Host.h"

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
    std::cerr << "usage: ostrada_screenshot --out <folder> [--preset <number or name>] [--scale <70|100|150|200>]...\n"
                 "                          [--kick] [--page main|env] [--set <id>=<value>]... [--amp-env <points>]\n"
                 "                          [--component <id>] [--name <prefix>]\n";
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

void showEnvelopePage (juce::Component& editor)
{
    // The tab's own click handler reloads the envelope page before showing it.
    auto* tab = dynamic_cast<juce::Button*> (editor.getChildComponent (0)->findChildWithID ("env"));
    if (tab == nullptr)
        return;
    tab->setToggleState (true, juce::dontSendNotification);
    if (tab->onClick)
        tab->onClick();
}
} // namespace

int main (int argc, char** argv)
{
    juce::File folder;
    juce::Array<int> scales;
    juce::String preset;
    bool kick = false, envPage = false;
    juce::StringPairArray settings;
    juce::String ampEnvelope, componentId, prefix ("ostrada");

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
        else if (arg == "--page" && i + 1 < argc)
        {
            const juce::String page (argv[++i]);
            if (page != "main" && page != "env")
                return usage();
            envPage = page == "env";
        }
        else if (arg == "--set" && i + 1 < argc && juce::String (argv[i + 1]).contains ("="))
        {
            const juce::String setting (argv[++i]);
            settings.set (setting.upToFirstOccurrenceOf ("=", false, false),
                          setting.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (arg == "--amp-env" && i + 1 < argc)
            ampEnvelope = argv[++i];
        else if (arg == "--component" && i + 1 < argc)
            componentId = argv[++i];
        else if (arg == "--name" && i + 1 < argc)
            prefix = juce::File::createLegalFileName (argv[++i]);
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
        const int index = findPreset (processor.getPresetSession().getPresetManager(), preset);
        if (index < 0)
        {
            std::cerr << "no preset " << preset << "\n";
            return 1;
        }
        processor.getPresetSession().selectPreset (index);

        // The processor loads the preset's top sample from its timer once topidx has settled;
        // without a running message loop here, give it that moment and call it once.
        juce::Thread::sleep (200);
        processor.timerCallback();
    }

    for (const auto& id : settings.getAllKeys())
    {
        if (processor.getParameterTree().getParameter (id) == nullptr)
        {
            std::cerr << "no parameter " << id << "\n";
            return 2;
        }
        setParameterPlain (processor.getParameterTree(), id, settings[id].getFloatValue());
    }
    if (ampEnvelope.isNotEmpty())
        processor.getLayers().setAmpEnvelope (envelopeFromText (ampEnvelope));

    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto* editor = dynamic_cast<KickEditor*> (created.get());
    if (editor == nullptr)
        return 1;

    if (kick)
        playOneKick (processor);
    if (envPage)
        showEnvelopePage (*editor);

    juce::Component* target = editor;
    if (componentId.isNotEmpty())
        target = editor->getChildComponent (0)->findChildWithID (componentId);
    if (target == nullptr)
    {
        std::cerr << "no component " << componentId << "\n";
        return 2;
    }

    int failures = 0;
    for (const int scale : scales)
    {
        editor->setScale (static_cast<float> (scale) / 100.0f);
        // The panel is laid out at its design size and magnified, so a single part of it is
        // drawn at the same magnification.
        const auto magnification = target == editor ? 1.0f : editor->getScale();
        const auto image = target->createComponentSnapshot (target->getLocalBounds(), true, magnification);
        const auto file = folder.getChildFile (prefix + "-" + juce::String (scale) + ".png");
        if (writePng (image, file))
            std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
        else
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
