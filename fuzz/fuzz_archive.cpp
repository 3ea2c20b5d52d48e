// libFuzzer target: arbitrary bytes loaded as a stored list layout record, and what was read stored and reloaded.
#include "fuzz/fuzz_archive_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExerciseArchive(std::span<const uint8_t>(data, size));
    return 0;
}
