// How a typed column's cell text is stored: digits grouped, seconds as minutes:seconds.
#pragma once

#include "base/locale_format.h"
#include "uictrl/cell_types.h"

#include <string>
#include <string_view>

// Rewrites a number of seconds as "minutes:seconds" without zero filling: 65 becomes "1:5", 3600 "60:0", -65
// "-1:5". The text is read as a decimal (truncated toward zero) when it holds the locale's decimal separator, else
// as an integer. Zero, and values beyond 64 bits or not finite, leave the text unchanged.
void FormatSecondsAsMinutes(std::string& text, const LocaleStrings& locale);

// Groups the integer part's digits in place (see the base formatter).
void GroupDigits(std::string& text, const LocaleStrings& locale);

// The text a cell of a column of the given type stores: types 3 and 7 grouped, 4 and 8 as minutes, others as given.
std::string FormatCellText(std::string_view text, int columnType, const LocaleStrings& locale);
