// Reads the user locale's strings with GetLocaleInfoA and converts file times to local calendar time.
#include "framework/user_locale.h"

#include <vector>

namespace {

std::string LocaleString(LCTYPE type) {
    // A first call with no buffer asks for the length in characters, terminating null included;
    // zero means the type is unknown or the call failed, and the string stays empty.
    const int size = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, nullptr, 0);
    if (size <= 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(size));
    const int written = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer.data(), size);
    if (written <= 0)
        return {};
    // written counts the terminating null, so it is dropped: a decimal separator "." gives written
    // 2 and a one-character string.
    return std::string(buffer.data(), static_cast<size_t>(written - 1));
}

} // namespace

LocaleStrings ReadUserLocaleStrings() {
    LocaleStrings strings;
    strings.negativeSign = LocaleString(LOCALE_SNEGATIVESIGN);
    strings.decimalSeparator = LocaleString(LOCALE_SDECIMAL);
    strings.thousandsSeparator = LocaleString(LOCALE_STHOUSAND);
    strings.shortDatePicture = LocaleString(LOCALE_SSHORTDATE);
    strings.timePicture = LocaleString(LOCALE_STIMEFORMAT);
    return strings;
}

bool CalendarTimeFromFileTime(const FILETIME& fileTime, CalendarTime& out) {
    FILETIME local;
    SYSTEMTIME system;
    // When either conversion fails, out is left as it was.
    if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &system))
        return false;
    out.year = system.wYear;
    out.month = system.wMonth;
    out.day = system.wDay;
    out.dayOfWeek = system.wDayOfWeek;
    out.hour = system.wHour;
    out.minute = system.wMinute;
    out.second = system.wSecond;
    return true;
}
