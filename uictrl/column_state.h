// What the list remembers per column (value type, order, width), kept at one record per real column, and a stored
// layout waiting for the next column build.
#pragma once

#include <cstddef>
#include <vector>

struct ColumnRecord {
    int type = 0;  // value type of the column's cells (0 plain text)
    int order = 0; // position in the displayed order
    int width = 0; // remembered width; the low 16 bits count
};

// Order and width of one stored column.
struct ColumnPlacement {
    int order = 0;
    int width = 0;
    bool operator==(const ColumnPlacement&) const = default;
};

// What a column build applies to the window once its columns exist.
struct ColumnBuildPlan {
    std::vector<int> order;  // the column order to set; empty to keep the window's
    std::vector<int> widths; // one per column: the width to set, 0 to keep the column's default
};

class ColumnState {
public:
    size_t Count() const { return records_.size(); }
    const std::vector<ColumnRecord>& Records() const { return records_; }

    // Out-of-range columns read as type 0, width 0 and their own index as order; writes to them are ignored.
    int GetType(int column) const;
    void SetType(int column, int type);
    int GetWidth(int column) const;
    void SetWidth(int column, int width);
    int GetOrder(int column) const;
    // Takes the window's column order (one entry per column); ignored when the size differs.
    void SetOrder(const std::vector<int>& order);
    std::vector<int> Order() const;
    // The column shown at position `position` of the order; -1 out of range.
    int ColumnAtPosition(int position) const;

    // A new last column of type 0 at its own order position.
    void Append(int width);
    // No columns and no waiting layout.
    void Clear();

    // A stored layout to apply at the next column build. Its order is used only when it is a permutation of the
    // built columns.
    void SetPendingLayout(std::vector<ColumnPlacement> placements) { pending_ = std::move(placements); }
    bool HasPendingLayout() const { return !pending_.empty(); }

    // After a build of columns with the given current widths: one record per column (type 0); the waiting layout,
    // if any, gives the order and the non-zero widths (low 16 bits), which the returned plan says to apply. A column
    // the layout leaves at its default remembers its current width. The waiting layout is used up.
    ColumnBuildPlan FinishBuild(const std::vector<int>& currentWidths);

private:
    const ColumnRecord* Find(int column) const;
    ColumnRecord* Find(int column);

    std::vector<ColumnRecord> records_;
    std::vector<ColumnPlacement> pending_;
};

// Whether `order` holds each of 0 .. order.size() - 1 exactly once.
bool IsColumnPermutation(const std::vector<int>& order);
