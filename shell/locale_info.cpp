// The user locale's strings and the file list's date and size texts.
#include "shell/locale_info.h"

#include "framework/user_locale.h"
#include "shell/shell_rules.h"

const CLocaleInfo& CLocaleInfo::Instance() {
    static const CLocaleInfo instance(ReadUserLocaleStrings());
    return instance;
}

std::string CLocaleInfo::FormatFileTime(const FILETIME& fileTime) const {
    CalendarTime time;
    if (!CalendarTimeFromFileTime(fileTime, time))
        return {};
    return FormatDateTime(time, strings_);
}

std::string CLocaleInfo::FormatSize(uint64_t bytes) const {
    return shellrules::FileSizeText(bytes, strings_);
}
