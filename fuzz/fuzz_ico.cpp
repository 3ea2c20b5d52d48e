// libFuzzer target: icon file bytes through the parser, and every accepted file through a write and re-read.
#include "fuzz/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExerciseIconFile(std::span<const uint8_t>(data, size));
    return 0;
}
