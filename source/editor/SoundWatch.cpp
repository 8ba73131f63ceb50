#include "SoundWatch.h"

#include "ParameterAccess.h"
#include "engine/EqualsExactly.h"
#include "plugin/SoundLayers.h"

bool SoundWatch::changed()
{
    // Read before the caller redraws: a change that lands during the redraw shows at the next poll.
    const auto revision = layers != nullptr ? layers->getSoundRevision() : 0u;
    const auto values = readSoundParameters (parameters);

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
