#include "MessagePump.h"

#include "editor/FrameTicker.h"

#include <gtest/gtest.h>

using messagepump::pumpUntil;

// The editor's one clock ticks each part on every frame, or at the frame nearest its period,
// whatever the frame rate: the display's refresh or the 16 ms of the clock's own timer.
TEST (FrameTicker, TicksEachPartAtTheFrameNearestItsPeriod)
{
    const struct
    {
        double frameMs;
        int framesPer33MsTick;
    } rates[] { { 16.0, 2 }, { 1000.0 / 60.0, 2 }, { 10.0, 3 }, { 1000.0 / 144.0, 5 } };

    for (const auto& rate : rates)
    {
        juce::Component owner;
        FrameTicker ticker (owner);
        std::vector<int> everyFrame, every33Ms;
        int frame = 0;
        ticker.add (0, [&] { everyFrame.push_back (frame); });
        ticker.add (33, [&] { every33Ms.push_back (frame); });

        for (frame = 0; frame < 30; ++frame)
            ticker.advance (1000.0 + frame * rate.frameMs);

        EXPECT_EQ (everyFrame.size(), 30u) << rate.frameMs;
        ASSERT_GE (every33Ms.size(), 2u) << rate.frameMs;
        for (size_t i = 0; i < every33Ms.size(); ++i)
            EXPECT_EQ (every33Ms[i], static_cast<int> (i) * rate.framesPer33MsTick) << rate.frameMs;
    }
}

// On screen it runs on the window's refresh, off screen on its own timer: it keeps ticking
// as the component comes and goes.
TEST (FrameTicker, TicksOnAndOffScreen)
{
    juce::Component owner;
    owner.setSize (100, 100);
    FrameTicker ticker (owner);
    int ticks = 0;
    ticker.add (0, [&] { ++ticks; });
    ticker.start();

    const auto ticksGoOn = [&]
    {
        const int before = ticks;
        return pumpUntil ([&] { return ticks >= before + 3; });
    };
    EXPECT_TRUE (ticksGoOn()) << "off screen";
    owner.addToDesktop (0);
    owner.setVisible (true);
    EXPECT_TRUE (ticksGoOn()) << "on screen";
    owner.removeFromDesktop();
    EXPECT_TRUE (ticksGoOn()) << "off screen again";

    ticker.stop();
    const int stopped = ticks;
    messagepump::pumpTicks (FrameTicker::fallbackFrameMs, 4);
    EXPECT_EQ (ticks, stopped);
}
