#include "EnvelopePane.h"

#include "engine/KickProcessor.h"

EnvelopePane::EnvelopePane (KickProcessor& p) : processor (p)
{
    juce::ignoreUnused (processor);
}

void EnvelopePane::refresh()
{
    repaint();
}
