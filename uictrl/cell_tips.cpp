// Tooltip threshold and the cell tool id encoding with its range checks.
#include "uictrl/cell_tips.h"

namespace {

constexpr int kTipSlack = 10;
constexpr int kColumnBits = 10;
constexpr uintptr_t kColumnMask = (uintptr_t{1} << kColumnBits) - 1;

} // namespace

bool CellNeedsTip(int textWidth, int cellWidth) {
    // The subtraction is done in 64 bits so that a text width near INT_MIN cannot overflow.
    // Example: text 110 and cell 100 give 100 >= 100, so the cell gets a tip.
    return static_cast<int64_t>(textWidth) - kTipSlack >= cellWidth;
}

uintptr_t EncodeCellTipId(int row, int column) {
    if (row < 0 || row >= kMaxTipRows || column < 0 || column >= kMaxTipColumns)
        return 0;
    // The +1 keeps id 0 free for "no tip". Row 2, column 5 gives 2048 + 5 + 1 = 2054.
    return (static_cast<uintptr_t>(row) << kColumnBits) + static_cast<uintptr_t>(column) + 1;
}

std::optional<TipCell> DecodeCellTipId(uintptr_t id, int rowCount, int columnCount) {
    if (id == 0)
        return std::nullopt;
    // The +1 is undone first, so 2054 gives row part 2 and column 5. The row is range-checked
    // before the int cast, so a large id cannot wrap into range.
    const uintptr_t rowPart = (id - 1) >> kColumnBits;
    const int column = static_cast<int>((id - 1) & kColumnMask);
    if (rowPart >= static_cast<uintptr_t>(kMaxTipRows))
        return std::nullopt;
    const int row = static_cast<int>(rowPart);
    if (row >= rowCount || column >= columnCount)
        return std::nullopt;
    return TipCell{row, column};
}
