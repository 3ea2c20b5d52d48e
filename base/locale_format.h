// Locale-dependent number and date formatting without the C library's locale: digit grouping, conversion of
// Windows date and time pictures to strftime-style codes, and a formatter for those codes.
#pragma once

#include <array>
#include <string>
#include <string_view>

// The user locale's strings as the platform gives them; an empty string means the locale had none.
struct LocaleStrings {
    std::string negativeSign;
    std::string decimalSeparator;
    std::string thousandsSeparator;
    std::string shortDatePicture;
    std::string timePicture;
};

// Groups the integer part of a number's text by threes with the first character of the thousands separator:
// "-1234.5" becomes "-1,234.5". The sign and the part from the decimal separator on are kept apart. Integer parts
// of 3 characters or fewer, or more than 128, and an empty thousands separator leave the text unchanged.
std::string GroupDigits(std::string_view text, const LocaleStrings& locale);

// Converts a Windows date or time picture ("dd/MM/yyyy", "h:mm tt") to strftime-style codes ("%d/%m/%Y",
// "%#I:%M %p"). Runs of " -/,.:" are copied; other runs are replaced when they are one of the 16 known pictures and
// copied otherwise, with '%' doubled so that it stays literal text.
std::string ConvertDatePicture(std::string_view picture);

// A calendar date and time as the platform's local time gives it.
struct CalendarTime {
    int year = 1601;
    int month = 1; // 1-12
    int day = 1;
    int dayOfWeek = 0; // 0 = Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;
};

struct CalendarNames {
    std::array<std::string, 12> months;
    std::array<std::string, 12> shortMonths;
    std::array<std::string, 7> days; // from Sunday
    std::string am;
    std::string pm;
};

const CalendarNames& EnglishCalendarNames();

// Formats the codes that ConvertDatePicture produces: %#m %m %b %B %#d %d %A %y %Y %#H %H %#I %I %M %S %p and %%
// ('#' drops leading zeros). Other codes are copied as they stand. Any year works (no time_t range).
std::string FormatCalendarTime(std::string_view codes, const CalendarTime& time,
                               const CalendarNames& names = EnglishCalendarNames());

// The converted short-date picture, one blank, the converted time picture, both applied to `time`.
std::string FormatDateTime(const CalendarTime& time, const LocaleStrings& locale,
                           const CalendarNames& names = EnglishCalendarNames());
