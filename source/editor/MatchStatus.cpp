#include "MatchStatus.h"

#include "Fonts.h"
#include "Palette.h"
#include "ScreenDrawing.h"
#include "plugin/KickMatchJob.h"

MatchStatus::MatchStatus (KickMatchJob& matchJob, juce::Component& shownOn)
    : job (matchJob),
      screen (shownOn),
      // A report from before the screen opened is old news.
      reportNumber (matchJob.getReport().number)
{
    pressWatch.onPress = [this] { dismissReport(); };
    screen.addMouseListener (&pressWatch, true);
    setVisible (false);
}

MatchStatus::~MatchStatus()
{
    screen.removeMouseListener (&pressWatch);
}

void MatchStatus::tick()
{
    const auto report = job.getReport();
    if (report.number != reportNumber)
    {
        reportNumber = report.number;
        reportText = report.text;
        reportShownAt = juce::Time::getMillisecondCounter();
    }
    if (reportText.isNotEmpty() && juce::Time::getMillisecondCounter() - reportShownAt >= reportShownMs)
        reportText.clear();

    if (job.isRunning())
    {
        // Whole percents: the band moves only when its number does.
        reportText.clear();
        const int percent = juce::jlimit (0, 100, static_cast<int> (job.getProgress() * 100.0f));
        if (percent != shownPercent)
        {
            shownPercent = percent;
            shownText = "Matching kick... " + juce::String (percent) + " %";
            show();
        }
    }
    else if (reportText != shownText || shownPercent >= 0)
    {
        shownPercent = -1;
        shownText = reportText;
        show();
    }
}

void MatchStatus::show()
{
    setVisible (shownText.isNotEmpty());
    repaint();
}

bool MatchStatus::cancelMatch()
{
    if (! job.isRunning())
        return false;
    job.cancel();
    tick();
    return true;
}

void MatchStatus::dismissReport()
{
    if (job.isRunning() || reportText.isEmpty())
        return;
    reportText.clear();
    tick();
}

void MatchStatus::clicked (juce::Point<int>, const juce::ModifierKeys&)
{
    cancelMatch();
}

void MatchStatus::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setFont (monoFont (11.0f, juce::Font::bold));

    if (shownPercent < 0)
    {
        // A report: light text on ink, like the preset name.
        g.fillAll (palette::ink);
        g.setColour (palette::screenLight);
        screendrawing::text (g, shownText, bounds.reduced (4, 0), juce::Justification::centredLeft);
        return;
    }

    // The match under way: the band fills with ink as it goes, and its text stays readable on
    // both sides of the edge.
    g.fillAll (palette::screenLight);
    g.setColour (palette::ink);
    g.drawRect (bounds, 1);
    const auto inner = bounds.reduced (1);
    const auto done = inner.withWidth (inner.getWidth() * shownPercent / 100);
    g.fillRect (done);
    screendrawing::text (g, shownText, bounds, juce::Justification::centred);

    g.reduceClipRegion (done);
    g.setColour (palette::screenLight);
    screendrawing::text (g, shownText, bounds, juce::Justification::centred);
}
