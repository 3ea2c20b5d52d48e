// A loose reader of dates and times in Windows date and time pictures ("d/M/yyyy", "HH:mm:ss", "h:mm tt").
#include "uictrl/cell_date.h"

#include "base/ascii_text.h"

#include <array>
#include <string>

namespace {

// Two-digit years below the pivot fall in the 2000s and the rest in the 1900s: "29" is 2029 and
// "30" is 1930.
constexpr int kTwoDigitYearPivot = 30; // 00-29 are 2000-2029
constexpr int64_t kSecondsPerDay = 86400;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A character of an era name: letters, '.' and bytes above ASCII (names in other code pages).
bool IsEraChar(char c) {
    // Bytes at or above 0x80 count as era characters, so an era name in another code page is
    // skipped whole.
    return IsAsciiLetter(c) || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// The defaults are the zero date at midnight, so a time with no date gives only the seconds since
// that midnight.
struct Fields {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayPeriod = 0; // 0 none, 1 AM, 2 PM
    bool twelveHour = false;
};

class PictureReader {
public:
    PictureReader(std::string_view text, const CalendarNames& names) : text_(text), names_(names) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }
    bool AtEnd() const { return pos_ == text_.size(); }

    // Reads the text at the current position by one picture; false when it does not fit.
    bool Read(std::string_view picture, Fields& fields) {
        size_t i = 0;
        while (i < picture.size()) {
            const char c = picture[i];
            // A quoted literal must appear in the text, matched ignoring case. A quote with no
            // closing quote takes the rest of the picture.
            if (c == '\'') {
                const size_t close = picture.find('\'', i + 1);
                const std::string_view literal =
                    picture.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
                i = close == std::string_view::npos ? picture.size() : close + 1;
                if (!EqualsIgnoreCase(text_.substr(pos_, literal.size()), literal))
                    return false;
                pos_ += literal.size();
                continue;
            }
            if (!IsAsciiLetter(c)) {
                // Separators must be the picture's own (so a time is not read as a date); blanks are free.
                ++i;
                SkipBlanks();
                // A space in the picture only skips blanks, but any other separator must appear in
                // the text. "HH:mm" fails on "12/05" at the ':'.
                if (c != ' ') {
                    if (pos_ >= text_.size() || text_[pos_] != c)
                        return false;
                    ++pos_;
                    SkipBlanks();
                }
                continue;
            }
            // The number of repeated letters chooses the field's form, such as a name for "MMM"
            // against a number for "M".
            size_t run = 1;
            while (i + run < picture.size() && picture[i + run] == c)
                ++run;
            i += run;
            if (!ReadField(c, run, fields))
                return false;
        }
        return true;
    }

private:
    // At most maxDigits digits are read, and at least one is needed. On failure the position and
    // the value stay unchanged.
    bool ReadNumber(size_t maxDigits, int& value) {
        size_t n = 0;
        int result = 0;
        // No range is checked here; ToSeconds rejects out-of-range fields.
        while (n < maxDigits && pos_ + n < text_.size() && IsDigit(text_[pos_ + n])) {
            result = result * 10 + (text_[pos_ + n] - '0');
            ++n;
        }
        if (n == 0)
            return false;
        pos_ += n;
        value = result;
        return true;
    }

    // Matches the longest of the names at the position, ignoring ASCII case; the index or -1.
    template <size_t N> int MatchName(const std::array<std::string, N>& names) {
        int best = -1;
        size_t bestLength = 0;
        for (size_t k = 0; k < N; ++k) {
            const std::string& name = names[k];
            // The longest matching name wins, and on no match bestLength stays 0, so the position
            // does not move.
            if (!name.empty() && name.size() > bestLength && EqualsIgnoreCase(text_.substr(pos_, name.size()), name)) {
                best = static_cast<int>(k);
                bestLength = name.size();
            }
        }
        pos_ += bestLength;
        return best;
    }

    int MatchMonth() {
        const size_t start = pos_;
        const int full = MatchName(names_.months);
        const size_t fullEnd = pos_;
        pos_ = start;
        const int shortName = MatchName(names_.shortMonths);
        // The full name wins when it matches and reaches at least as far as the short one.
        // Otherwise the short name's match, or -1, stands, and the position is left where that
        // match left it.
        if (full >= 0 && fullEnd >= pos_) {
            pos_ = fullEnd;
            return full;
        }
        return shortName;
    }

    bool MatchDayName() {
        const size_t start = pos_;
        if (MatchName(names_.days) >= 0)
            return true;
        pos_ = start;
        // Abbreviated day names are the first three letters of the full ones in the names we are given.
        for (const std::string& day : names_.days) {
            // When no full day name matches, the first three letters of any full name are
            // accepted.
            if (day.size() >= 3 && EqualsIgnoreCase(text_.substr(pos_, 3), std::string_view(day).substr(0, 3))) {
                pos_ += 3;
                return true;
            }
        }
        return false;
    }

    // AM/PM designator, whole or its first character; 1 AM, 2 PM, 0 none.
    int MatchDayPeriod() {
        // Whole designators are tried first, so "PM" is read whole; only then does a single first
        // letter, such as "p", count. AM is tried before PM in both passes.
        for (int period = 1; period <= 2; ++period) {
            const std::string& name = period == 1 ? names_.am : names_.pm;
            if (name.empty())
                continue;
            if (EqualsIgnoreCase(text_.substr(pos_, name.size()), name)) {
                pos_ += name.size();
                return period;
            }
        }
        for (int period = 1; period <= 2; ++period) {
            const std::string& name = period == 1 ? names_.am : names_.pm;
            if (!name.empty() && pos_ < text_.size() && AsciiLower(text_[pos_]) == AsciiLower(name[0])) {
                ++pos_;
                return period;
            }
        }
        return 0;
    }

    bool ReadField(char letter, size_t run, Fields& fields) {
        switch (letter) {
        case 'd':
            if (run >= 3)
                return MatchDayName();
            return ReadNumber(2, fields.day);
        case 'M':
            // For three or more Ms a month name is tried first; if none matches, a number is read
            // instead.
            if (run >= 3) {
                const int month = MatchMonth();
                if (month >= 0) {
                    fields.month = month + 1;
                    return true;
                }
            }
            return ReadNumber(2, fields.month);
        case 'y': {
            const size_t start = pos_;
            // "y" and "yy" read up to four digits, longer runs up to five. A year given with two
            // or fewer digits gets its century from the pivot, so "5" becomes 2005.
            if (!ReadNumber(run <= 2 ? 4 : 5, fields.year))
                return false;
            if (pos_ - start <= 2)
                fields.year += fields.year < kTwoDigitYearPivot ? 2000 : 1900;
            return true;
        }
        case 'h':
            fields.twelveHour = true;
            return ReadNumber(2, fields.hour);
        case 'H':
            return ReadNumber(2, fields.hour);
        case 'm':
            return ReadNumber(2, fields.minute);
        case 's':
            return ReadNumber(2, fields.second);
        case 't':
            // A missing designator reads as none: some pictures carry one that the text leaves out.
            fields.dayPeriod = MatchDayPeriod();
            return true;
        case 'g':
            // An era field consumes any era characters present, possibly none, and never fails.
            while (pos_ < text_.size() && IsEraChar(text_[pos_]))
                ++pos_;
            return true;
        default:
            // Letters that are no field of a picture stand for themselves.
            for (size_t k = 0; k < run; ++k) {
                if (pos_ >= text_.size() || AsciiLower(text_[pos_]) != AsciiLower(letter))
                    return false;
                ++pos_;
            }
            return true;
        }
    }

    std::string_view text_;
    const CalendarNames& names_;
    size_t pos_ = 0;
};

int DaysInMonth(int year, int month) {
    // The month is already known to be 1 to 12 here, because ToSeconds checks that before calling.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<int64_t> ToSeconds(const Fields& fields) {
    int hour = fields.hour;
    // "12:30 AM" gives hour 0 and "1 PM" gives 13. An "h" field with no designator keeps the hour
    // as read, and hours 13 to 23 pass.
    if (fields.twelveHour || fields.dayPeriod != 0) {
        if (fields.dayPeriod != 0 && (hour < 1 || hour > 12))
            return std::nullopt;
        if (fields.dayPeriod == 1 && hour == 12)
            hour = 0;
        else if (fields.dayPeriod == 2 && hour < 12)
            hour += 12;
    }
    // A year under 100 left after the century step, such as "0099" given in four digits, is
    // rejected. So are days past the month's end, such as 29 February in a year that is not a leap
    // year.
    if (fields.year < 100 || fields.year > 9999 || fields.month < 1 || fields.month > 12 || fields.day < 1 ||
        fields.day > DaysInMonth(fields.year, fields.month) || hour > 23 || fields.minute > 59 || fields.second > 59)
        return std::nullopt;
    // The result counts seconds from the zero date, so 1899-12-31 at 01:00 gives 86400 + 3600 =
    // 90000.
    return DaysFromZeroDate(fields.year, fields.month, fields.day) * kSecondsPerDay + hour * 3600 + fields.minute * 60 +
           fields.second;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

int64_t DaysFromZeroDate(int year, int month, int day) {
    // Days from 1970-01-01 by the civil-calendar count over 400-year eras, shifted to 1899-12-30.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    // The division rounds down for negative years, so every date before year 0 still falls in the
    // right 400-year era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    constexpr int64_t kUnixDaysOfZeroDate = -25569;
    // Tracing 1970-01-01: era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080 give 584388 +
    // 135080 - 719468 = 0. Subtracting -25569 then gives 25569, and 1899-12-30 itself gives 0.
    return era * 146097 + dayOfEra - 719468 - kUnixDaysOfZeroDate;
}

std::optional<int64_t> ParseCellDateTime(std::string_view text, const LocaleStrings& locale,
                                         const CalendarNames& names) {
    text = Trim(text);
    if (text.empty())
        return std::nullopt;

    // The date picture is tried first, alone or followed by the time picture. Only when that fails
    // is the time picture tried alone.
    if (!locale.shortDatePicture.empty()) {
        PictureReader reader(text, names);
        Fields fields;
        if (reader.Read(locale.shortDatePicture, fields)) {
            reader.SkipBlanks();
            if (reader.AtEnd())
                return ToSeconds(fields);
            // The time is read on from where the date ended, into the same fields, so a date with
            // a time gives a single moment.
            if (!locale.timePicture.empty() && reader.Read(locale.timePicture, fields)) {
                reader.SkipBlanks();
                if (reader.AtEnd())
                    return ToSeconds(fields);
            }
        }
    }
    if (!locale.timePicture.empty()) {
        // A fresh reader and fresh fields are used here, because a failed date read may have moved
        // the position and set fields.
        PictureReader reader(text, names);
        Fields fields;
        if (reader.Read(locale.timePicture, fields)) {
            reader.SkipBlanks();
            if (reader.AtEnd())
                return ToSeconds(fields);
        }
    }
    return std::nullopt;
}
