#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "matching/KickMatcher.h"

class PresetSession;
class SoundLayers;

// Matches a kick sample file on a thread of its own and, back on the message thread, makes
// the match the current sound: a new user preset named after the file, selected, with the
// kick sample cleared (PresetSession::adoptAsNewUserPreset). One match at a time: a new one
// cancels the one running. A cancelled match changes nothing; a file that holds no kick
// changes nothing either and leaves a one-line report of why.
class KickMatchJob : private juce::AsyncUpdater
{
public:
    KickMatchJob (SoundLayers& layers, PresetSession& presets);
    // Cancels a running match and waits for its thread.
    ~KickMatchJob() override;

    // Message thread, as everything here. The settings' control is the job's own.
    void start (const juce::File& file, kickmatch::MatchSettings settings = {});
    // Stops a running match and waits for its thread; what it found is dropped.
    void cancel();
    // Waits for the running match to end and applies its result now, not from the message
    // loop. For tools and tests.
    void finish();

    // From start until its result is applied or it is cancelled.
    bool isRunning() const noexcept { return running.load(); }
    // How far the running match is, 0 to 1.
    float getProgress() const noexcept { return control.progress(); }

    // What the last match that ended (not cancelled) has to say in one short line: why it
    // matched nothing, or how close it came. The number grows with every report, so a reader
    // sees a new one even when its text repeats.
    struct Report
    {
        int number = 0;
        juce::String text;
    };
    Report getReport() const { return report; }

private:
    struct Outcome
    {
        juce::File file;
        bool readable = false;
        kickmatch::MatchResult match;
    };

    void run (juce::File file, kickmatch::MatchSettings settings);
    void handleAsyncUpdate() override;
    void apply (const Outcome& outcome);
    void joinWorker();

    SoundLayers& layers;
    PresetSession& presets;
    kickmatch::MatchControl control;
    std::atomic<bool> running { false };
    std::thread worker;
    kickmatch::TopSamples bankTops; // decoded by the first worker that needs them

    std::mutex outcomeLock; // guards outcome, which the worker hands over
    std::optional<Outcome> outcome;

    Report report;

    JUCE_DECLARE_NON_COPYABLE (KickMatchJob)
};
