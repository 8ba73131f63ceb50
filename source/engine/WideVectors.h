#pragma once

// Nearly every x86-64 processor in use has 256-bit vector units (AVX2), but the build's
// baseline has 128-bit ones. The hottest loops, the voice's spans, the drive stage and the
// matcher's band filters, are built both ways and run the wide build where the processor has
// one. Both run the same operations in the same order (no fused multiply-add), so their
// results are the same to the bit. Not on Windows: MinGW's compiler does not align the stack
// for 256-bit values.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && ! defined(_WIN32)
#define OSTRADA_HAS_WIDE_BUILD 1
#define OSTRADA_WIDE_BUILD __attribute__ ((target ("avx2,no-fma")))
#else
#define OSTRADA_HAS_WIDE_BUILD 0
#define OSTRADA_WIDE_BUILD
#endif

// A function that both builds run: inlined into each, so that each gets its own vectors.
#if defined(__GNUC__) || defined(__clang__)
#define OSTRADA_INLINE_IN_BOTH_BUILDS __attribute__ ((always_inline)) inline
#else
#define OSTRADA_INLINE_IN_BOTH_BUILDS inline
#endif

namespace widevectors
{
// Whether the wide build runs: this processor has it, and tests have not turned it off.
bool inUse() noexcept;

// For tests that compare the two builds; never while anything renders.
void allow (bool allowed) noexcept;
} // namespace widevectors
