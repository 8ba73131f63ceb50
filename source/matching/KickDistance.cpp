/*
 * Averages the absolute dB gap between two kicks' band levels cell by cell, leaving out cells
 * where both sit at or below the floor.
 */
#include "KickDistance.h"

#include <cmath>

namespace kickmatch
{
float levelDistance (const BandLevels& a, const BandLevels& b) noexcept
{
    double sum = 0.0;
    int cells = 0;
    for (size_t i = 0; i < a.db.size(); ++i)
    {
        if (a.db[i] > floorDb || b.db[i] > floorDb)
        {
            sum += std::abs (static_cast<double> (a.db[i]) - b.db[i]);
            ++cells;
        }
    }
    // Two kicks with no cell above the floor count as identical.
    return cells > 0 ? static_cast<float> (sum / cells) : 0.0f;
}
} // namespace kickmatch
