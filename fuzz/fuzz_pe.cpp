// libFuzzer target: module bytes through the portable PE resource reader, every group icon and every icon image.
#include "fuzz/fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExercisePeModule(std::span<const uint8_t>(data, size));
    return 0;
}
