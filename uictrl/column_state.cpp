// Per-column records with range-checked access, and the stored layout applied at a column build.
#include "uictrl/column_state.h"

#include <utility>

namespace {

constexpr int kWidthMask = 0xFFFF;

} // namespace

bool IsColumnPermutation(const std::vector<int>& order) {
    // An entry fails on being negative, too large or seen before. An empty order counts as a
    // permutation.
    std::vector<bool> seen(order.size(), false);
    for (int entry : order) {
        if (entry < 0 || static_cast<size_t>(entry) >= order.size() || seen[static_cast<size_t>(entry)])
            return false;
        seen[static_cast<size_t>(entry)] = true;
    }
    return true;
}

const ColumnRecord* ColumnState::Find(int column) const {
    // This single range check serves both overloads.
    return column >= 0 && static_cast<size_t>(column) < records_.size() ? &records_[static_cast<size_t>(column)]
                                                                        : nullptr;
}

ColumnRecord* ColumnState::Find(int column) {
    // The const_cast only removes the const that std::as_const added, since this overload runs on
    // a non-const object.
    return const_cast<ColumnRecord*>(std::as_const(*this).Find(column));
}

int ColumnState::GetType(int column) const {
    const ColumnRecord* record = Find(column);
    return record ? record->type : 0;
}

void ColumnState::SetType(int column, int type) {
    if (ColumnRecord* record = Find(column))
        record->type = type;
}

int ColumnState::GetWidth(int column) const {
    const ColumnRecord* record = Find(column);
    return record ? record->width : 0;
}

void ColumnState::SetWidth(int column, int width) {
    if (ColumnRecord* record = Find(column))
        record->width = width;
}

int ColumnState::GetOrder(int column) const {
    const ColumnRecord* record = Find(column);
    // An out-of-range column reads as its own index, which matches the identity order.
    return record ? record->order : column;
}

void ColumnState::SetOrder(const std::vector<int>& order) {
    if (order.size() != records_.size())
        return;
    for (size_t i = 0; i < order.size(); ++i)
        records_[i].order = order[i];
}

std::vector<int> ColumnState::Order() const {
    std::vector<int> order;
    order.reserve(records_.size());
    for (const ColumnRecord& record : records_)
        order.push_back(record.order);
    return order;
}

int ColumnState::ColumnAtPosition(int position) const {
    const ColumnRecord* record = Find(position);
    // The record is indexed by position and its order entry is returned, since SetOrder stores the
    // window's order array entry by entry.
    return record ? record->order : -1;
}

void ColumnState::Append(int width) {
    // The new column's order is the old count: with 3 records, it gets order 3.
    records_.push_back({0, static_cast<int>(records_.size()), width});
}

void ColumnState::Clear() {
    records_.clear();
    // Dropping the waiting layout too means a layout meant for the old columns is not applied to
    // the next build.
    pending_.clear();
}

ColumnBuildPlan ColumnState::FinishBuild(const std::vector<int>& currentWidths) {
    const size_t count = currentWidths.size();
    ColumnBuildPlan plan;
    plan.widths.assign(count, 0);
    // Records are rebuilt from scratch: type 0, identity order, current widths.
    records_.assign(count, ColumnRecord{});
    for (size_t i = 0; i < count; ++i) {
        records_[i].order = static_cast<int>(i);
        records_[i].width = currentWidths[i];
    }
    // The order is taken only when the layout covers exactly the built columns and forms a
    // permutation. Otherwise plan.order stays empty and the window keeps its order.
    if (pending_.size() == count) {
        std::vector<int> order;
        for (const ColumnPlacement& placement : pending_)
            order.push_back(placement.order);
        if (IsColumnPermutation(order)) {
            for (size_t i = 0; i < count; ++i)
                records_[i].order = order[i];
            plan.order = std::move(order);
        }
    }
    // Widths apply up to the shorter of the two lists: a 2-entry layout for 3 columns sets only
    // the first two.
    for (size_t i = 0; i < count && i < pending_.size(); ++i) {
        // Only the low 16 bits count: 0x10064 gives 100, while 0x10000 gives 0 and the column
        // keeps its current width.
        const int width = pending_[i].width & kWidthMask;
        if (width != 0) {
            plan.widths[i] = width;
            records_[i].width = width;
        }
    }
    pending_.clear();
    return plan;
}
