#include "EqGraph.h"

#include "engine/KickProcessor.h"

EqGraph::EqGraph (KickProcessor& p) : processor (p)
{
    juce::ignoreUnused (processor);
}
