/*
 * Rate-limits kicks played from the editor and queues each on the shared keyboard state for the
 * next audio block.
 */
#include "LiveKick.h"

namespace
{
constexpr juce::uint32 hitIntervalMs = 30;
} // namespace

LiveKick::LiveKick (juce::MidiKeyboardState& keyboardState, const KickEngine& kickEngine,
                    std::function<juce::uint32()> millisecondClock)
    : keyboard (keyboardState),
      engine (kickEngine),
      clock (std::move (millisecondClock))
{
}

void LiveKick::hit()
{
    const auto now = clock();
    // Unsigned subtraction keeps the gap right across clock wraparound; since lastHitMs starts at
    // 0, a hit before the clock reaches 30 is dropped.
    if (now - lastHitMs < hitIntervalMs)
        return;

    lastHitMs = now;
    keyboard.noteOn (1, KickEngine::hitNote, 1.0f);
    keyboard.noteOff (1, KickEngine::hitNote, 0.0f);
}
