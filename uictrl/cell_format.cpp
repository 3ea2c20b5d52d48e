// Minutes-and-seconds and digit-grouping rewrites of typed cells.
#include "uictrl/cell_format.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Magnitudes at or beyond this do not fit a 64-bit integer (2^63).
constexpr double kDecimalLimit = 9223372036854775808.0;

// The text's seconds: false when they cannot be read as a 64-bit value.
bool ReadSeconds(const std::string& text, const LocaleStrings& locale, int64_t& seconds) {
    // The decimal path needs a non-empty separator, because finding an empty string matches at
    // position 0 of every text.
    if (!locale.decimalSeparator.empty() && text.find(locale.decimalSeparator) != std::string::npos) {
        const double value = std::trunc(std::strtod(text.c_str(), nullptr));
        // The bound rejects both +2^63 and -2^63, so this path never yields INT64_MIN. NaN,
        // infinities and anything else beyond 64 bits also leave the text unchanged.
        if (!std::isfinite(value) || std::fabs(value) >= kDecimalLimit)
            return false;
        seconds = static_cast<int64_t>(value);
        return true;
    }
    // strtoll sets errno only on failure, so a leftover ERANGE from an earlier call would reject a
    // good value.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    seconds = value;
    return true;
}

} // namespace

void FormatSecondsAsMinutes(std::string& text, const LocaleStrings& locale) {
    int64_t seconds = 0;
    if (!ReadSeconds(text, locale, seconds) || seconds == 0)
        return;
    const bool negative = seconds < 0;
    // Negating as unsigned keeps INT64_MIN from strtoll representable: its magnitude 2^63 fits
    // uint64_t, where -seconds would overflow.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
    // Example: -125 gives magnitude 125, which becomes "-" + "2" + ":" + "5", that is "-2:5".
    text = (negative ? "-" : "") + std::to_string(magnitude / 60) + ":" + std::to_string(magnitude % 60);
}

void GroupDigits(std::string& text, const LocaleStrings& locale) {
    // The explicit string_view picks the base formatter's overload instead of recursing into this
    // one.
    text = GroupDigits(std::string_view(text), locale);
}

std::string FormatCellText(std::string_view text, int columnType, const LocaleStrings& locale) {
    std::string stored(text);
    // Types outside these four cases, such as 0 and 9, keep the text as given.
    switch (columnType) {
    case kCellGrouped:
    case kCellGroupedAlt:
        GroupDigits(stored, locale);
        break;
    case kCellSeconds:
    case kCellSecondsAlt:
        FormatSecondsAsMinutes(stored, locale);
        break;
    default:
        break;
    }
    return stored;
}
