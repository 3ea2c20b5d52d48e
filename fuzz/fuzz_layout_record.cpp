// libFuzzer target: arbitrary bytes loaded as a list control's layout record, all or nothing, then stored and reloaded.
#include "fuzz/fuzz_layout_record_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExerciseLayoutRecord(std::span<const uint8_t>(data, size));
    return 0;
}
