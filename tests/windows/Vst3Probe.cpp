// Loads a built VST3 bundle through JUCE's hosting, as a host does after a scan, prints what
// a host sees of it (its parameters and programs, and whether a saved state loads back into
// a new instance), and writes the kick of its first program, note 36 at full velocity, as a
// 32-bit float WAV file. Built for Linux and for Windows alike, so that the two
// plug-ins can be compared (scripts/test-windows.sh runs the Windows one under Wine).
//
//   ostrada_vst3_probe BUNDLE KICK.wav

#include "MessagePump.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// Every block of `frames` frames, with one note-on at frame 0 when `withNote` is set.
juce::AudioBuffer<float> render (juce::AudioProcessor& processor, int frames, bool withNote)
{
    juce::AudioBuffer<float> played (2, frames);
    juce::AudioBuffer<float> block (juce::jmax (2, processor.getTotalNumOutputChannels()), blockSize);
    for (int start = 0; start < frames; start += blockSize)
    {
        const int count = juce::jmin (blockSize, frames - start);
        juce::MidiBuffer midi;
        if (withNote && start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 0);
        block.setSize (block.getNumChannels(), count, false, false, true);
        processor.processBlock (block, midi);
        for (int channel = 0; channel < 2; ++channel)
            played.copyFrom (channel, start, block, channel, 0, count);
    }
    return played;
}

// The instrument's own parameters, without the MIDI controllers that JUCE's VST3 wrapper adds.
std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioProcessor& processor)
{
    std::vector<juce::AudioProcessorParameter*> own;
    for (auto* parameter : processor.getParameters())
        if (! parameter->getName (64).startsWith ("MIDI CC"))
            own.push_back (parameter);
    return own;
}

juce::String idOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();
    return {};
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// A host's project saved and opened again: every setting changed, the state saved, loaded
// into a new instance, which must show the same values and save the same bytes.
bool stateRoundTrips (juce::AudioProcessor& first, juce::AudioProcessor& second)
{
    auto parameters = ownParameters (first);
    // The program switch would load a preset over the other settings.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getName (64) != "Program")
            parameters[i]->setValueNotifyingHost (std::fmod (0.37f + 0.11f * static_cast<float> (i), 1.0f));
    render (first, blockSize, false); // the plug-in takes parameter changes while it plays
    // The host's side keeps what it was told; the values that the plug-in settled on (on its
    // steps) come back with its state.
    const auto settled = stateOf (first);
    first.setStateInformation (settled.getData(), static_cast<int> (settled.getSize()));
    const auto saved = stateOf (first);
    second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    render (second, blockSize, false);

    bool same = true;
    const auto restored = ownParameters (second);
    for (size_t i = 0; i < parameters.size(); ++i)
        if (std::abs (restored[i]->getValue() - parameters[i]->getValue()) > 1.0e-6f)
        {
            std::cerr << idOf (*parameters[i]) << " " << parameters[i]->getName (64) << ": "
                      << parameters[i]->getValue() << " saved, " << restored[i]->getValue() << " restored" << std::endl;
            same = false;
        }
    if (stateOf (second) != saved)
    {
        std::cerr << "the restored instance saves a different state" << std::endl;
        same = false;
    }
    return same;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    if (argc != 3)
    {
        std::cerr << "usage: ostrada_vst3_probe BUNDLE KICK.wav" << std::endl;
        return 2;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, juce::String::fromUTF8 (argv[1]));
    if (found.size() != 1)
    {
        std::cerr << found.size() << " plug-ins found in " << argv[1] << std::endl;
        return 1;
    }
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        std::cerr << "cannot load the plug-in: " << error << std::endl;
        return 1;
    }

    const auto& description = *found[0];
    std::cout << "name: " << description.name << "\nvendor: " << description.manufacturerName
              << "\ncategory: " << description.category << "\ninstrument: " << (description.isInstrument ? "yes" : "no")
              << "\nparameters: " << instance->getParameters().size() << "\nprograms: " << instance->getNumPrograms()
              << "\nfirst program: " << instance->getProgramName (0)
              << "\nlast program: " << instance->getProgramName (instance->getNumPrograms() - 1) << std::endl;

    for (auto* parameter : ownParameters (*instance))
        std::cout << "parameter " << idOf (*parameter) << ": " << parameter->getName (64) << std::endl;

    {
        auto first = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
        auto second = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
        if (first == nullptr || second == nullptr)
        {
            std::cerr << "cannot load two more instances: " << error << std::endl;
            return 1;
        }
        for (auto* plugin : { first.get(), second.get() })
        {
            plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
            plugin->prepareToPlay (sampleRate, blockSize);
        }
        const bool roundTrips = stateRoundTrips (*first, *second);
        std::cout << "state saved and loaded into a new instance: "
                  << (roundTrips ? "same values and bytes" : "differs") << std::endl;
        if (! roundTrips)
            return 1;
    }

    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    // As a host's transport runs before the first note: the instrument loads its top sample
    // on a timer of the message loop shortly after it is prepared.
    render (*instance, 4096, false);
    messagepump::pumpMessages (800);
    render (*instance, 512, false);

    if (! writeWav (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2])),
                    render (*instance, 22050, true)))
    {
        std::cerr << "cannot write " << argv[2] << std::endl;
        return 1;
    }
    instance->releaseResources();
    return 0;
}
