#pragma once

#include <cstddef>
#include <cstdint>

// libFuzzer's entry point, called once per generated input.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
