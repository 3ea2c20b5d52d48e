// Comparison of two cells of a column by the column's value type, and the sort direction of header clicks.
#pragma once

#include "base/locale_format.h"
#include "uictrl/cell_types.h"

#include <functional>
#include <optional>
#include <string_view>

// The locale's case-insensitive text comparison: negative, 0 or positive; nothing when the comparison fails. The
// Windows side passes CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNOREKANATYPE, ...).
using LocaleTextCompare = std::function<std::optional<int>(std::string_view a, std::string_view b)>;

struct CellCompareContext {
    LocaleTextCompare compareText; // null: byte comparison
    LocaleStrings locale;          // the short-date and time pictures for date columns
    CalendarNames names = EnglishCalendarNames();
};

// Compares cell a (of the first row) with cell b: -1, 0 or 1, negated when descending. A strict weak ordering in
// both directions for every type: integers compare three-way without overflow (saturated past 64 bits), NaN sorts
// before every number and equals only NaN, and a failed locale comparison falls back to comparing bytes.
int CompareRowCells(std::string_view a, std::string_view b, int columnType, bool ascending,
                    const CellCompareContext& context);

// The sort column and direction of a list.
struct SortState {
    int column = 0;
    bool ascending = true;
    bool operator==(const SortState&) const = default;
};

// After a click on a column header: a different column sorts ascending, the same column toggles. A new list starts
// at {0, ascending}, so its first click on column 0 sorts descending.
SortState NextSortOnHeaderClick(SortState current, int clickedColumn);
