// Classification of a watcher's wait result.
#include "shell/watch_wait.h"

namespace watchwait {

WaitOutcome Classify(uint32_t result, uint32_t count) {
    if (result == kFailed)
        return {WaitOutcome::Leave, 0};
    // Count 3 and result 2 give Signalled with index 2; abandoned codes start above this range.
    if (result < kObject0 + count)
        return {WaitOutcome::Signalled, result - kObject0};
    if (result >= kAbandoned0 && result < kAbandoned0 + count)
        return {WaitOutcome::Leave, 0};
    // A time-out and every other unlisted code land here.
    return {WaitOutcome::WaitAgain, 0};
}

} // namespace watchwait
