// The user locale's formatting strings and local calendar time of a file time, for the portable formatters.
#pragma once

#include "base/locale_format.h"

#include <windows.h>

// The negative sign, decimal and thousands separators, short-date and time pictures of LOCALE_USER_DEFAULT; a string
// the locale does not give stays empty.
LocaleStrings ReadUserLocaleStrings();

// The local calendar time of a file time (UTC); false when the conversion fails.
bool CalendarTimeFromFileTime(const FILETIME& fileTime, CalendarTime& out);
