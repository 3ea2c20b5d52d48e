// Tooltips for cut-off cells: when a cell gets one, and the tool ids that name a cell.
#pragma once

#include <cstdint>
#include <optional>

// Rows a tool id can name: (row << 10) stays below 2^31.
constexpr int kMaxTipRows = 1 << 21;
// Columns a tool id can name (10 bits).
constexpr int kMaxTipColumns = 1 << 10;

// A cell gets a tip when its text is at least 10 pixels wider than the cell.
bool CellNeedsTip(int textWidth, int cellWidth);

struct TipCell {
    int row = 0;
    int column = 0;
    bool operator==(const TipCell&) const = default;
};

// The tool id of a cell: (row << 10) + column + 1. 0 (no tip) for a negative row or column, a row of kMaxTipRows or
// more, or a column of kMaxTipColumns or more.
uintptr_t EncodeCellTipId(int row, int column);

// The cell a tool id names, when the id is one EncodeCellTipId makes and the cell lies within `rowCount` rows and
// `columnCount` columns.
std::optional<TipCell> DecodeCellTipId(uintptr_t id, int rowCount, int columnCount);
