#include "SoundWatch.h"

#include "ParameterAccess.h"
#include "engine/EqualsExactly.h"
#include "plugin/KickProcessor.h"

bool SoundWatch::changed (KickProcessor& processor)
{
    // Read before the caller redraws: a change that lands during the redraw shows at the next poll.
    const auto revision = scope == Scope::wholeSound ? processor.getSoundRevision() : 0u;
    const auto values = readSoundParameters (processor);

    bool differs = ! valid || revision != lastRevision;
    for (size_t i = 0; i < values.size() && ! differs; ++i)
        differs = ! equalsExactly (values[i], lastParams[i]); // any change shows; a NaN never compares equal

    if (differs)
    {
        lastParams = values;
        lastRevision = revision;
        valid = true;
    }
    return differs;
}
