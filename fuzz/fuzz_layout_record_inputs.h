// What the layout record fuzz target does with one input; shared with the unit test that replays the kept inputs.
#pragma once

#include "base/archive.h"
#include "uictrl/layout_record.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

// Loads the bytes as a list control's layout record over a record that already holds values. A refused load must
// leave those values alone; an accepted one must hold only allowed styles, at most the column limit and an order
// that is a permutation, and must store and reload to the same record and the same bytes. Returns whether the bytes
// were accepted.
inline bool ExerciseLayoutRecord(std::span<const uint8_t> bytes) {
    LayoutRecord before;
    before.headings = "Before|Load";
    before.columns = {{1, 50}, {0, 60}};
    before.extendedStyle = 0x20;
    before.windowStyle = 0x1;
    before.rowSelection = true;

    Archive in = Archive::Loading(bytes);
    LayoutRecord record = before;
    if (!record.Load(in)) {
        if (!(record == before))
            std::abort();
        return false;
    }
    if ((record.windowStyle & ~kLayoutAllowedListStyles) != 0 ||
        (record.extendedStyle & ~kLayoutAllowedExtendedStyles) != 0 ||
        record.columns.size() > LayoutRecord::kMaxColumns)
        std::abort();
    std::vector<int> order;
    for (const ColumnPlacement& column : record.columns)
        order.push_back(column.order);
    if (!IsColumnPermutation(order))
        std::abort();

    Archive out = Archive::Storing();
    record.Store(out);
    Archive again = Archive::Loading(out.bytes());
    LayoutRecord reread;
    if (!out.ok() || !reread.Load(again) || again.remaining() != 0 || !(reread == record))
        std::abort();
    Archive outAgain = Archive::Storing();
    reread.Store(outAgain);
    if (outAgain.bytes() != out.bytes())
        std::abort();
    return true;
}
