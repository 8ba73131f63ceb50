#include "DrumIcon.h"

#include "Glow.h"
#include "Palette.h"
#include "plugin/LiveKick.h"

#include <cmath>

namespace
{
// What is left of the flash after a frame of 16 ms.
constexpr float frameMs = 16.0f;
constexpr float fadePerFrame = 0.88f;
} // namespace

DrumIcon::DrumIcon (LiveKick& liveKick) : kick (liveKick)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void DrumIcon::mouseDown (const juce::MouseEvent&)
{
    kick.hit();
}

void DrumIcon::mouseUp (const juce::MouseEvent&) {}

void DrumIcon::tick()
{
    // The flash fades by the time that passed, whatever the frame rate. The first tick has
    // no frame before it: it counts as one, so a kick it finds flashes like any other.
    const double now = juce::Time::getMillisecondCounterHiRes();
    const float elapsedMs =
        lastTickMs < 0.0 ? frameMs : static_cast<float> (juce::jlimit (0.0, 100.0, now - lastTickMs));
    lastTickMs = now;

    const auto count = kick.getTriggerCount();
    if (count != lastTriggerCount)
    {
        lastTriggerCount = count;
        flash = 1.0f;
    }
    else if (! wasActive)
    {
        return; // at rest and no new kick
    }

    // Repaints while a flash shows, and once more to draw the drum at rest.
    const bool active = flash > 0.004f;
    if (active || active != wasActive)
        repaint();

    wasActive = active;
    flash *= std::pow (fadePerFrame, elapsedMs / frameMs);
}

void DrumIcon::paint (juce::Graphics& g)
{
    const float a = flash;
    const auto bw = static_cast<float> (std::max (0, getWidth() - 24));
    const auto bh = static_cast<float> (std::max (0, getHeight() - 24));
    const float s = std::min (bh - 12.0f, bw - 6.0f);

    // A hit squashes the head.
    const float ew = (1.0f + 0.05f * a) * s;
    const float eh = (1.0f - 0.1f * a) * s;
    const float ex = 12.0f + bw / 2.0f - ew / 2.0f;
    const float ey = 15.0f + (s - eh) / 2.0f;
    const float mx = ex + ew / 2.0f;
    const float my = ey + eh / 2.0f;

    if (a > 0.02f)
    {
        const float step = 0.8f * a + 0.4f;
        drawLayeredGlow (g, 8, 0.09f * a,
                         [&] (float n)
                         {
                             const float grow = n * step;
                             g.drawEllipse (ex - grow, ey - grow, std::max (0.0f, ew + 2.0f * grow),
                                            std::max (0.0f, eh + 2.0f * grow), 2.2f);
                         });
    }

    g.setColour (palette::accent);
    g.drawEllipse (ex, ey, ew, eh, 2.4f);
    g.drawEllipse (ex + 4.5f, ey + 4.5f, std::max (0.0f, ew - 9.0f), std::max (0.0f, eh - 9.0f), 1.1f);

    // Tension rods at 45, 135, 225 and 315 degrees; both offsets use half the width.
    for (int i = 0; i < 4; ++i)
    {
        const float angle = (0.5f * static_cast<float> (i) + 0.25f) * juce::MathConstants<float>::pi;
        g.fillEllipse (mx + ew / 2.0f * std::sin (angle) - 1.8f, my - ew / 2.0f * std::cos (angle) - 1.8f, 3.6f, 3.6f);
    }

    g.drawLine (ex + 4.0f, ey + eh - 3.0f, ex - 2.0f, ey + eh + 5.0f, 1.8f);
    g.drawLine (ex + ew - 4.0f, ey + eh - 3.0f, ex + ew + 2.0f, ey + eh + 5.0f, 1.8f);

    const float d = 5.0f * a + 2.0f;
    g.setColour (palette::accent.withAlpha (0.5f * a + 0.5f));
    g.fillEllipse (mx - d, my - d, 2.0f * d, 2.0f * d);
}
