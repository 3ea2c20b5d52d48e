// What a watcher thread does with the result of its wait on several objects.
#pragma once

#include <cstdint>

namespace watchwait {

// Result codes of WaitForMultipleObjects, restated for portable code.
constexpr uint32_t kObject0 = 0x00000000;
constexpr uint32_t kAbandoned0 = 0x00000080;
constexpr uint32_t kTimeout = 0x00000102;
constexpr uint32_t kFailed = 0xFFFFFFFF;

struct WaitOutcome {
    enum Kind { Signalled, Leave, WaitAgain } kind;
    uint32_t index; // the signalled object for Signalled
};

// An object of the set signalled: Signalled with its index. An abandoned object or a failed wait (a closed or bad
// handle would fail every wait again): Leave. Anything else (a time-out, an I/O completion): WaitAgain.
WaitOutcome Classify(uint32_t result, uint32_t count);

} // namespace watchwait
