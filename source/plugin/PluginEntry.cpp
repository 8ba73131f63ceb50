#include "KickProcessor.h"

// Both the VST3 module and the standalone program create their processor here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KickProcessor();
}
