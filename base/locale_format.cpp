// Digit grouping, date-picture conversion and calendar formatting for the user locale's strings.
#include "base/locale_format.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t kMaxGroupedLength = 128;
// A longer run is cut into pieces that are matched separately: 5000 letters become a run of 4096
// and a run of 904, and neither piece matches the table.
constexpr size_t kMaxPictureRun = 4096;

struct PictureCode {
    std::string_view picture;
    std::string_view code;
};

// A run matches only as a whole entry, so "ddd", "m" or "s" have no code and are copied as text. A
// '#' in a code asks FormatCalendarTime to drop the leading zero.
constexpr PictureCode kPictureCodes[] = {
    {"M", "%#m"},   {"MM", "%m"}, {"MMM", "%b"},  {"MMMM", "%B"}, {"d", "%#d"}, {"dd", "%d"},
    {"dddd", "%A"}, {"yy", "%y"}, {"yyyy", "%Y"}, {"H", "%#H"},   {"HH", "%H"}, {"h", "%#I"},
    {"hh", "%I"},   {"mm", "%M"}, {"ss", "%S"},   {"tt", "%p"},
};

bool IsPictureSeparator(char c) {
    return c == ' ' || c == '-' || c == '/' || c == ',' || c == '.' || c == ':';
}

// Appends a number in decimal, filled with a zero to two digits unless `dropZeros`.
void AppendNumber(std::string& out, int value, bool dropZeros) {
    // Negative numbers and numbers of two or more digits are not padded: -5 stays "-5".
    if (!dropZeros && value >= 0 && value < 10)
        out += '0';
    out += std::to_string(value);
}

template <size_t N> const std::string& Name(const std::array<std::string, N>& names, int index) {
    static const std::string unknown = "?";
    // An index outside the array yields "?". For example, month 13 becomes index 12 and prints
    // "?".
    return index >= 0 && static_cast<size_t>(index) < N ? names[static_cast<size_t>(index)] : unknown;
}

// Appends what one code stands for; false for a code this formatter does not know.
bool AppendCode(std::string& out, char letter, bool dropZeros, const CalendarTime& time, const CalendarNames& names) {
    switch (letter) {
    case 'm':
        AppendNumber(out, time.month, dropZeros);
        return true;
    case 'd':
        AppendNumber(out, time.day, dropZeros);
        return true;
    case 'H':
        AppendNumber(out, time.hour, dropZeros);
        return true;
    case 'I':
        // Hours 0 and 12 both print as 12, and hour 13 prints as 1.
        AppendNumber(out, time.hour % 12 == 0 ? 12 : time.hour % 12, dropZeros);
        return true;
    default:
        break;
    }
    // A '#' combines only with m, d, H and I. Any other letter after it is reported unknown, and
    // the caller copies the code as text.
    if (dropZeros)
        return false;
    switch (letter) {
    case 'M':
        AppendNumber(out, time.minute, false);
        return true;
    case 'S':
        AppendNumber(out, time.second, false);
        return true;
    case 'y':
        // The second modulo keeps negative years in 0..99: year -5 gives -5 % 100 = -5, then +100
        // = 95, then % 100 = 95.
        AppendNumber(out, (time.year % 100 + 100) % 100, false);
        return true;
    case 'Y':
        out += std::to_string(time.year);
        return true;
    case 'b':
        out += Name(names.shortMonths, time.month - 1);
        return true;
    case 'B':
        out += Name(names.months, time.month - 1);
        return true;
    case 'A':
        out += Name(names.days, time.dayOfWeek);
        return true;
    case 'p':
        out += time.hour < 12 ? names.am : names.pm;
        return true;
    case '%':
        out += '%';
        return true;
    default:
        return false;
    }
}

} // namespace

std::string GroupDigits(std::string_view text, const LocaleStrings& locale) {
    std::string_view sign;
    std::string_view rest = text;
    const std::string& negative = locale.negativeSign;
    // The sign is recognised only at the very start; a sign anywhere else stays in the digits.
    if (!negative.empty() && rest.substr(0, negative.size()) == negative) {
        sign = rest.substr(0, negative.size());
        rest.remove_prefix(negative.size());
    }
    std::string_view integerPart = rest;
    std::string_view tail;
    if (!locale.decimalSeparator.empty()) {
        // The first occurrence of the separator splits the text, and the separator itself goes to
        // `tail`.
        const size_t p = rest.find(locale.decimalSeparator);
        if (p != std::string_view::npos) {
            integerPart = rest.substr(0, p);
            tail = rest.substr(p);
        }
    }
    if (locale.thousandsSeparator.empty() || integerPart.size() <= 3 || integerPart.size() > kMaxGroupedLength)
        return std::string(text);

    // Only the first character of the thousands separator is used, so a longer separator is cut
    // short.
    const char separator = locale.thousandsSeparator[0];
    std::string result(sign);
    // For "1234567" (7 characters) the first group is 7 % 3 = 1 character, giving "1,234,567". A
    // length divisible by 3 starts with a full group, so "123456" gives "123,456".
    const size_t firstGroup = integerPart.size() % 3 == 0 ? 3 : integerPart.size() % 3;
    result += integerPart.substr(0, firstGroup);
    for (size_t i = firstGroup; i < integerPart.size(); i += 3) {
        result += separator;
        result += integerPart.substr(i, 3);
    }
    result += tail;
    return result;
}

std::string ConvertDatePicture(std::string_view picture) {
    std::string out;
    size_t i = 0;
    while (i < picture.size()) {
        const bool separators = IsPictureSeparator(picture[i]);
        size_t end = i + 1;
        // Runs split only between separators and non-separators, not between letters. "ddMM" with
        // nothing between is therefore one run that matches no entry and is copied as text.
        while (end < picture.size() && end - i < kMaxPictureRun && IsPictureSeparator(picture[end]) == separators)
            ++end;
        const std::string_view run = picture.substr(i, end - i);
        i = end;
        if (separators) {
            out += run;
            continue;
        }
        bool known = false;
        for (const PictureCode& entry : kPictureCodes) {
            if (entry.picture == run) {
                out += entry.code;
                known = true;
                break;
            }
        }
        if (known)
            continue;
        // The '%' is doubled so that FormatCalendarTime's "%%" turns it back into a single literal
        // '%'.
        for (char c : run) {
            out += c;
            if (c == '%')
                out += '%';
        }
    }
    return out;
}

const CalendarNames& EnglishCalendarNames() {
    static const CalendarNames names = {
        {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
         "December"},
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
        "AM",
        "PM",
    };
    return names;
}

std::string FormatCalendarTime(std::string_view codes, const CalendarTime& time, const CalendarNames& names) {
    std::string out;
    size_t i = 0;
    while (i < codes.size()) {
        if (codes[i] != '%') {
            out += codes[i++];
            continue;
        }
        const bool dropZeros = i + 1 < codes.size() && codes[i + 1] == '#';
        const size_t letterAt = i + (dropZeros ? 2 : 1);
        const size_t end = std::min(letterAt + 1, codes.size());
        // An unknown code, or a '%' or "%#" at the end of the text, is copied as it stands: "%q"
        // stays "%q", and a trailing "%#" is copied whole. `end` is capped at the text size so the
        // copy never runs past the end.
        if (letterAt >= codes.size() || !AppendCode(out, codes[letterAt], dropZeros, time, names))
            out += codes.substr(i, end - i);
        i = end;
    }
    return out;
}

std::string FormatDateTime(const CalendarTime& time, const LocaleStrings& locale, const CalendarNames& names) {
    // Each picture is converted and formatted on its own, so a code cannot span the blank between
    // the two parts.
    return FormatCalendarTime(ConvertDatePicture(locale.shortDatePicture), time, names) + ' ' +
           FormatCalendarTime(ConvertDatePicture(locale.timePicture), time, names);
}
