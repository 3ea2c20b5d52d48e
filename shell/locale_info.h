// The process's user-locale strings, read once, and the date and size texts of the file list.
#pragma once

#include "base/locale_format.h"

#include <windows.h>

#include <cstdint>
#include <string>

class CLocaleInfo {
public:
    // The process-wide object, built on first call (thread-safe) from the user locale.
    static const CLocaleInfo& Instance();

    explicit CLocaleInfo(LocaleStrings strings) : strings_(std::move(strings)) {}

    // A string the locale did not give is "" (digit grouping is then skipped).
    const LocaleStrings& strings() const { return strings_; }

    // A file time (UTC) as local short date, one blank, time: "3/5/2040 2:07:09 PM". Any year a SYSTEMTIME holds
    // works; "" when the time cannot be converted.
    std::string FormatFileTime(const FILETIME& fileTime) const;
    // A file size as the size column shows it: "1,206 KB".
    std::string FormatSize(uint64_t bytes) const;

private:
    LocaleStrings strings_;
};
