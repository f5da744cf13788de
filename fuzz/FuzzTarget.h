#pragma once

#include <cstddef>
#include <cstdint>

// The entry point libFuzzer calls with each input, and the corpus replay in
// the tests calls with each file; every target defines it once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
