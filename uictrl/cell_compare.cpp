// Typed cell comparisons: integers, decimals, dates and locale text, each a three-way comparison.
#include "uictrl/cell_compare.h"

#include "uictrl/cell_date.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

template <typename T> int ThreeWay(T a, T b) {
    // Only operator< is used. Decimals reach this only after CompareDecimals has handled NaN, so
    // the result stays a consistent order.
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The integer at the start of the text as the C library reads it (blanks, a sign, digits), saturated at the limits
// of 64 bits instead of overflowing.
int64_t LeadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // The limit is 2^63, the magnitude of the smallest int64, so a negative value can reach
    // INT64_MIN, while a positive one that large saturates to INT64_MAX.
    constexpr uint64_t kMaxMagnitude = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    uint64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // The overflow check runs before the multiplication. For "9223372036854775808", the last
        // digit finds 922337203685477580 not above (2^63 - 8) / 10, giving exactly 2^63. One more
        // digit saturates.
        if (magnitude > (kMaxMagnitude - digit) / 10) {
            magnitude = kMaxMagnitude;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == kMaxMagnitude ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    return magnitude >= kMaxMagnitude ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}

// The number at the start of the text as strtod reads it.
double LeadingDecimal(std::string_view text) {
    // strtod needs a terminated string, which a string_view does not guarantee, so the text is
    // copied first.
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

// Only the characters of the text that `keep` accepts.
template <typename Keep> std::string Kept(std::string_view text, Keep keep) {
    std::string out;
    for (char c : text) {
        if (keep(c))
            out += c;
    }
    return out;
}

bool IsDigitOrSign(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+';
}

bool IsDigitSignOrPoint(char c) {
    return IsDigitOrSign(c) || c == '.';
}

// NaN first and equal only to itself; other values by value.
int CompareDecimals(double a, double b) {
    const bool nanA = std::isnan(a);
    const bool nanB = std::isnan(b);
    if (nanA || nanB)
        return nanA == nanB ? 0 : (nanA ? -1 : 1);
    return ThreeWay(a, b);
}

int CompareBytes(std::string_view a, std::string_view b) {
    const int result = a.compare(b);
    // The result of compare is reduced to -1, 0 or 1, so the caller can negate it for a descending
    // sort.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int CompareText(std::string_view a, std::string_view b, const CellCompareContext& context) {
    if (context.compareText) {
        // When the locale comparison fails, it falls through to comparing bytes.
        if (const std::optional<int> result = context.compareText(a, b))
            return *result < 0 ? -1 : (*result > 0 ? 1 : 0);
    }
    return CompareBytes(a, b);
}

int64_t DateOrZero(std::string_view text, const CellCompareContext& context) {
    // Text that does not parse counts as 0, the zero date 1899-12-30 at midnight, so such cells
    // sort together with that moment.
    return ParseCellDateTime(text, context.locale, context.names).value_or(0);
}

int CompareAscending(std::string_view a, std::string_view b, int columnType, const CellCompareContext& context) {
    switch (columnType) {
    case kCellLeadingInteger:
        return ThreeWay(LeadingInteger(a), LeadingInteger(b));
    case kCellDigitsInteger:
        // Every character other than a digit or a sign is dropped first, so "1,234 KB" reads as
        // 1234; a sign inside the text stops the number, so "1-2" reads as 1.
        return ThreeWay(LeadingInteger(Kept(a, IsDigitOrSign)), LeadingInteger(Kept(b, IsDigitOrSign)));
    case kCellDecimal:
        return CompareDecimals(LeadingDecimal(a), LeadingDecimal(b));
    case kCellDigitsDecimal:
        return CompareDecimals(LeadingDecimal(Kept(a, IsDigitSignOrPoint)),
                               LeadingDecimal(Kept(b, IsDigitSignOrPoint)));
    case kCellDateTime:
        return ThreeWay(DateOrZero(a, context), DateOrZero(b, context));
    default:
        return CompareText(a, b, context);
    }
}

} // namespace

int CompareRowCells(std::string_view a, std::string_view b, int columnType, bool ascending,
                    const CellCompareContext& context) {
    const int result = CompareAscending(a, b, columnType, context);
    // Negating -1, 0 or 1 simply reverses the order, so descending sorts stay consistent.
    return ascending ? result : -result;
}

SortState NextSortOnHeaderClick(SortState current, int clickedColumn) {
    // A click on another column starts it ascending; a click on the current column flips its
    // direction.
    if (clickedColumn != current.column)
        return {clickedColumn, true};
    return {clickedColumn, !current.ascending};
}
