#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

#include "LockedValue.h"
#include "engine/Envelope.h"
#include "engine/KickEngine.h"

// What the kick is made of besides its parameters: the kick sample that can replace the
// synthesized body, the top layer (a bank entry that topidx picks, or a file of the user's)
// and the amplitude and pitch envelopes. It hands each to the engine and counts every change
// as a new sound. It is a part of its own so that the editor's sample and envelope controls
// see only this, not the whole processor.
class SoundLayers
{
public:
    // topIndex: the topidx parameter, read for the bank entry and set, notifying the host,
    // when the user picks one. clock: milliseconds, for the top reload's settle time; it may be
    // called on the audio thread.
    SoundLayers (KickEngine& engine, juce::RangedAudioParameter& topIndex, std::function<juce::uint32()> clock);

    // Loading decodes on the calling thread and returns false, changing nothing, when the
    // file cannot be used.
    bool loadKickSample (const juce::File& file);
    void clearKickSample();
    bool loadCustomTop (const juce::File& file);
    void selectBankTop (int bankIndex);
    void clearTop();
    // The top layer stops being a file of the user's; the engine keeps its sample until the
    // next top reload.
    void forgetCustomTop();

    bool hasKickSample() const;
    // The samples the engine plays now, shared: the editor's preview and the export read them.
    std::shared_ptr<const KickEngine::SampleData> getKickSample() const { return engine.getKickSample(); }
    std::shared_ptr<const KickEngine::SampleData> getTopSample() const { return engine.getTopSample(); }
    juce::String getTopName() const;
    bool isCustomTopActive() const noexcept { return customTopActive; }
    // The paths and envelopes are copied under a lock: a host may save on its own thread
    // while the editor replaces them.
    juce::String getKickSamplePath() const { return kickSamplePath.get(); }
    juce::String getCustomTopPath() const { return customTopPath.get(); }

    // Loads the bank top that topidx selects now, unless a file of the user's is the top.
    // Offline renderers call it directly.
    void reloadBankTop();
    // topidx changed; any thread, the audio thread included: only notes the time.
    void topIndexChanged() noexcept;
    // The next settled reload loads the bank sample that topidx selects.
    void requestTopReload() noexcept { topReloadPending = true; }
    bool isTopReloadPending() const noexcept { return topReloadPending; }
    // Reloads the bank top once topidx has been still for a moment after a change, so that
    // only the final value of a burst is loaded. The processor's timer calls it.
    void reloadSettledBankTop();

    // An envelope and whether it is the current preset's own (a matched kick's) rather than
    // one the user drew.
    struct EnvelopeAndOrigin
    {
        juce::Array<EnvelopePoint> points;
        bool fromPreset = false;
    };

    // An envelope of the user's: the editor's, a tool's option. It stays when a preset that
    // carries none is chosen.
    void setAmpEnvelope (const juce::Array<EnvelopePoint>& points);
    // The preset's own envelope, which goes when another preset is chosen; an empty one is
    // nobody's.
    void setPresetAmpEnvelope (const juce::Array<EnvelopePoint>& points);
    // A preset was chosen: the envelope it carries becomes the sound's. One that carries none
    // drops an envelope that came with an earlier preset, and keeps one the user drew.
    void takeAmpEnvelopeOfPreset (const juce::Array<EnvelopePoint>& presetEnvelope);
    juce::Array<EnvelopePoint> getAmpEnvelope() const { return ampEnvelope.get().points; }
    bool isAmpEnvelopeFromPreset() const { return ampEnvelope.get().fromPreset; }
    // Both at once, as a host saving on its own thread must see them.
    EnvelopeAndOrigin getAmpEnvelopeAndOrigin() const { return ampEnvelope.get(); }

    // The pitch envelope takes its origin the same way: the user's (the editor's points, a
    // tool's option), or the preset's own (a matched kick's sweep).
    void setPitchEnvelope (const juce::Array<EnvelopePoint>& points);
    void setPresetPitchEnvelope (const juce::Array<EnvelopePoint>& points);
    // A preset was stepped to: as takeAmpEnvelopeOfPreset, for the pitch envelope.
    void takePitchEnvelopeOfPreset (const juce::Array<EnvelopePoint>& presetEnvelope);
    juce::Array<EnvelopePoint> getPitchEnvelope() const { return pitchEnvelope.get().points; }
    bool isPitchEnvelopeFromPreset() const { return pitchEnvelope.get().fromPreset; }
    EnvelopeAndOrigin getPitchEnvelopeAndOrigin() const { return pitchEnvelope.get(); }

    // Counts the changes to the sound that are not parameter changes: a new amplitude or
    // pitch envelope, kick sample or top sample. Displays that poll the sound compare it
    // alongside the parameters. Any thread may read it.
    juce::uint32 getSoundRevision() const noexcept { return soundRevision.load(); }

    // The audio formats the layers read.
    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }

private:
    int topIndexValue() const noexcept;
    void setTopIndexNotifyingHost (int index);
    // The engine's sample swaps, each counted as a new sound.
    void swapKickSample (std::shared_ptr<const KickEngine::SampleData> sample);
    void swapTopSample (std::shared_ptr<const KickEngine::SampleData> sample);
    // Hands the envelope to the engine and counts it as a new sound.
    void replaceAmpEnvelope (EnvelopeAndOrigin envelope);
    void replacePitchEnvelope (EnvelopeAndOrigin envelope);

    KickEngine& engine;
    juce::RangedAudioParameter& topIndex;
    const std::function<juce::uint32()> clock;
    juce::AudioFormatManager formatManager;

    // A new instance loads its top once the timer first runs.
    std::atomic<bool> topReloadPending { true };
    std::atomic<juce::uint32> lastTopChangeMs { 0 };
    std::atomic<bool> customTopActive { false };
    // The bank entry (topidx) the engine plays, or -1 when it plays something else; a reload
    // of the same entry is skipped.
    std::atomic<int> loadedBankTop { -1 };
    LockedValue<juce::String> kickSamplePath;
    LockedValue<juce::String> customTopPath;
    LockedValue<EnvelopeAndOrigin> ampEnvelope;
    LockedValue<EnvelopeAndOrigin> pitchEnvelope;
    std::atomic<juce::uint32> soundRevision { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundLayers)
};
