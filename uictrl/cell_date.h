// Reading back a date and time cell written in the user's short-date and time pictures.
#pragma once

#include "base/locale_format.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Seconds from the zero date, 30 December 1899 00:00:00, of a cell text in the locale's short-date picture followed
// by its time picture ("31/12/2023 13:05:09"), the date alone (midnight), or the time alone (on the zero date, as a
// date-time format leaves out a zero date). Separators must be the pictures' own, blanks around them are free;
// month and day names and the AM/PM designators come from `names`. Two-digit years 00-29 are 2000-2029, 30-99 are
// 1930-1999. Nothing for an empty, unreadable or impossible date (years outside 100-9999, 31 February, 24:00).
std::optional<int64_t> ParseCellDateTime(std::string_view text, const LocaleStrings& locale,
                                         const CalendarNames& names = EnglishCalendarNames());

// Days from the zero date to a proleptic Gregorian date (negative before it).
int64_t DaysFromZeroDate(int year, int month, int day);
