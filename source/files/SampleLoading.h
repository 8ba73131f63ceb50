#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

#include "engine/KickEngine.h"

// Reads the first `frames` frames of every channel and averages them into one channel.
// Reads in short blocks, so memory stays at the mono result whatever the channel count.
std::shared_ptr<KickEngine::SampleData> readMonoSample (juce::AudioFormatReader& reader, int frames);

// Decodes a kick or top file: at most ten seconds, averaged to mono, leading silence
// trimmed, peak normalised to 0.95, named after the file. A file cut short loads the audio
// it still holds. Empty when the file cannot be read, holds fewer than 8 frames, or claims
// an impossible format.
std::shared_ptr<KickEngine::SampleData> loadSampleFile (juce::AudioFormatManager& formats, const juce::File& file);

// Drops the silence before the onset, keeping 32 frames of lead-in with a 16-frame fade in.
void trimLeadingSilence (KickEngine::SampleData& sample);

// Fundamental of a kick sample by autocorrelation after the attack; 0 when unclear.
float estimatePitch (const KickEngine::SampleData& sample, double sampleRate);

// The sub oscillator's frequency for an estimated pitch: halved until at most 90 Hz.
float subFrequencyFor (float pitchHz);

// The name shown for a sample file: its file name without the extension.
juce::String sampleNameFor (const juce::File& file);
