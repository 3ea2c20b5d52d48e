// Storing and bounds-checked loading of a list control's layout record.
#include "uictrl/layout_record.h"

#include "base/archive.h"

namespace {

// Bytes of one stored column: order and width, 32 bits each.
constexpr size_t kColumnBytes = 8;

} // namespace

// The count goes out as a 32-bit int ahead of the (order, width) pairs, so Load knows how many
// pairs follow before it reads them.
void LayoutRecord::Store(Archive& ar) const {
    ar.WriteString(headings);
    ar.WriteInt(static_cast<int32_t>(columns.size()));
    for (const ColumnPlacement& column : columns) {
        ar.WriteInt(column.order);
        ar.WriteInt(column.width);
    }
    ar.WriteDword(extendedStyle);
    ar.WriteDword(windowStyle);
    ar.WriteInt(rowSelection ? 1 : 0);
    ar.WriteInt(columnSizing ? 1 : 0);
}

bool LayoutRecord::Load(Archive& ar) {
    if (!ar.IsLoading() || !ar.ok())
        return false;
    LayoutRecord read;
    read.headings = ar.ReadString();
    // ReadCount bounds the count by kMaxColumns and by the bytes left, at kColumnBytes per column:
    // for example, a count of 100 with 80 bytes left fails, since 100 columns need 800 bytes.
    const uint32_t count = ar.ReadCount(kColumnBytes, kMaxColumns);
    if (!ar.ok())
        return false;
    read.columns.resize(count);
    std::vector<int> order;
    order.reserve(count);
    for (ColumnPlacement& column : read.columns) {
        column.order = ar.ReadInt();
        column.width = ar.ReadInt();
        order.push_back(column.order);
    }
    read.extendedStyle = ar.ReadDword() & kLayoutAllowedExtendedStyles;
    read.windowStyle = ar.ReadDword() & kLayoutAllowedListStyles;
    read.rowSelection = ar.ReadInt() != 0;
    read.columnSizing = ar.ReadInt() != 0;
    // The archive's state is checked once, after every read. The order must be a permutation of
    // the column indexes, so {2, 0, 1} passes and {0, 0, 1} fails.
    if (!ar.ok() || !IsColumnPermutation(order))
        return false;
    *this = std::move(read);
    return true;
}
