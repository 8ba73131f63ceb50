#include <gtest/gtest.h>

#include "engine/FastMath.h"

#include <cmath>

// The engine's inline approximations against the standard library, over the ranges the
// voices feed them.
TEST (FastMath, MatchesTheStandardFunctionsToAFewUlps)
{
    double worstSin = 0.0, worstExp = 0.0, worstLog = 0.0, worstPow = 0.0;

    for (int i = 0; i <= 100000; ++i)
    {
        const double phase = 6.283185307179586 * i / 100000.0;
        worstSin = std::max (worstSin, std::abs (fastmath::sinOfPhase (phase) - std::sin (phase)));

        const float x = -80.0f + 90.0f * static_cast<float> (i) / 100000.0f;
        // Scaling x to base 2 in single precision costs about an ulp of x.
        const double e = std::exp (static_cast<double> (x));
        worstExp = std::max (worstExp, std::abs (fastmath::exp (x) - e) / e / (1.0 + std::abs (x)));

        const float y = std::pow (10.0f, -30.0f + 40.0f * static_cast<float> (i) / 100000.0f);
        const double l = std::log (static_cast<double> (y));
        worstLog = std::max (worstLog, std::abs (fastmath::log (y) - l) / std::max (1.0, std::abs (l)));

        const float base = static_cast<float> (i + 1) / 100001.0f;
        for (float power : { 1.0f, 1.0f / 0.21f, 20.0f })
        {
            const double expected = std::pow (static_cast<double> (base), static_cast<double> (power));
            if (expected > 1.0e-30)
                worstPow = std::max (worstPow, std::abs (fastmath::pow (base, power) - expected) / expected);
        }
    }

    EXPECT_LT (worstSin, 3.0e-7);
    EXPECT_LT (worstExp, 2.0e-7);
    EXPECT_LT (worstLog, 2.0e-7);
    EXPECT_LT (worstPow, 1.0e-5); // relative error grows with the power: 20 * ulp(log)
}

// The drive stage's curves: tanh everywhere, sin of the folds' few turns.
TEST (FastMath, TanhAndSinMatchTheStandardFunctions)
{
    double worstTanh = 0.0, worstSin = 0.0;
    for (int i = -400000; i <= 400000; ++i)
    {
        // Both sides of the tanh's switch from its series, and its flat tails.
        const float x = 2.0e-5f * static_cast<float> (i) * (std::abs (i) > 100000 ? 10.0f : 1.0f);
        const float t = fastmath::tanh (x);
        worstTanh = std::max (worstTanh, std::abs (t - std::tanh (static_cast<double> (x))));
        ASSERT_LE (std::abs (t), 1.0f) << x;
        ASSERT_EQ (fastmath::tanh (-x), -t) << x;

        const float y = 5.0e-5f * static_cast<float> (i); // up to 20, three turns
        worstSin = std::max (worstSin, std::abs (fastmath::sin (y) - std::sin (static_cast<double> (y))));
    }
    EXPECT_LT (worstTanh, 1.0e-7);
    EXPECT_LT (worstSin, 1.0e-6);
    EXPECT_EQ (fastmath::tanh (0.0f), 0.0f);
    EXPECT_EQ (fastmath::tanh (1.0e-30f), 1.0e-30f);
    EXPECT_EQ (fastmath::tanh (1.0e30f), 1.0f);
    EXPECT_TRUE (std::isfinite (fastmath::sin (1.0e30f)));
}

TEST (FastMath, EdgesStayFiniteAndTiny)
{
    EXPECT_LE (fastmath::exp2 (-200.0f), 1.2e-38f);
    EXPECT_LE (fastmath::exp2 (std::nanf ("")), 1.2e-38f);
    EXPECT_TRUE (std::isfinite (fastmath::exp2 (500.0f)));
    EXPECT_EQ (fastmath::exp2 (0.0f), 1.0f);
    EXPECT_EQ (fastmath::exp2 (3.0f), 8.0f);
    EXPECT_EQ (fastmath::pow (0.0f, 2.0f), 0.0f);
    EXPECT_EQ (fastmath::log (1.0f), 0.0f);
}
