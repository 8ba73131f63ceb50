#include "KickMatchJob.h"

#include "PresetSession.h"
#include "SoundLayers.h"
#include "files/SampleLoading.h"
#include "files/TopBank.h"
#include "matching/KickCheckText.h"
#include "presets/MatchedPresetValues.h"

KickMatchJob::KickMatchJob (SoundLayers& soundLayers, PresetSession& presetSession)
    : layers (soundLayers),
      presets (presetSession)
{
}

KickMatchJob::~KickMatchJob()
{
    cancel();
}

void KickMatchJob::start (const juce::File& file, kickmatch::MatchSettings settings)
{
    cancel();

    control.cancelled = false;
    control.evaluations = 0;
    control.budget = settings.evaluations;
    settings.control = &control;
    running = true;
    worker = std::thread ([this, file, settings] { run (file, settings); });
}

void KickMatchJob::cancel()
{
    control.cancelled = true;
    joinWorker();
    cancelPendingUpdate();
    const std::scoped_lock hold (outcomeLock);
    outcome.reset();
    running = false;
}

void KickMatchJob::finish()
{
    joinWorker();
    handleUpdateNowIfNeeded();
}

void KickMatchJob::joinWorker()
{
    if (worker.joinable())
        worker.join();
}

void KickMatchJob::run (juce::File file, kickmatch::MatchSettings settings)
{
    // Read here too, not on the message thread: a long file takes a while to decode.
    Outcome result;
    result.file = file;
    if (const auto sample = loadSampleFile (layers.getFormatManager(), file); sample != nullptr)
    {
        result.readable = true;
        // The bank's tops, which the match may lay over the kick, are decoded here too, once
        // for all of this job's matches (one worker at a time touches them).
        if (settings.topSamples.empty())
        {
            if (bankTops.empty())
                bankTops = loadWholeTopBank();
            settings.topSamples = bankTops;
        }
        if (control.cancelled.load())
            result.match.cancelled = true;
        else
            result.match = kickmatch::matchKick (sample->buffer.getReadPointer (0), sample->buffer.getNumSamples(),
                                                 sample->sampleRate, settings);
    }

    {
        const std::scoped_lock hold (outcomeLock);
        outcome = std::move (result);
    }
    triggerAsyncUpdate();
}

void KickMatchJob::handleAsyncUpdate()
{
    std::optional<Outcome> finished;
    {
        const std::scoped_lock hold (outcomeLock);
        finished.swap (outcome);
    }
    if (! finished.has_value())
        return;

    // The worker has handed its result over and is about to end.
    joinWorker();
    running = false;
    apply (*finished);
}

void KickMatchJob::apply (const Outcome& finished)
{
    const auto& match = finished.match;
    if (match.cancelled || control.cancelled.load())
        return;

    juce::String text;
    if (! finished.readable)
        text = "Cannot read " + finished.file.getFileName();
    else if (match.check != kickmatch::KickCheck::kick)
        text = "No kick: " + kickmatch::describeCheck (match.check);
    else
    {
        // The parameters reach the host as gestures it can undo; the envelopes are no
        // parameters, so an undo leaves the matched envelopes in place.
        presets.adoptAsNewUserPreset (sampleNameFor (finished.file), presetValuesFor (match.params),
                                      presetEnvelopeFor (match.ampEnvelope), presetEnvelopeFor (match.pitchEnvelope));
        const auto distance = juce::String (match.score.distance, 1) + " dB";
        const bool rough = match.score.distance > kickmatch::roughMatchDb;
        if (match.firstHitSeconds > 0.0)
            text = (rough ? "Rough match of the first hit: " : "Matched the first hit: ") + distance;
        else
            text = (rough ? "Rough match: " : "Matched: ") + distance;
    }
    report = { report.number + 1, text };
}
