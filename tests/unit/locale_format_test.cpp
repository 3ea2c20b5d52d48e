// Digit grouping, date-picture conversion and calendar formatting under injected locale strings.
#include "base/locale_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LocaleStrings Locale(std::string negative, std::string decimal, std::string thousands) {
    LocaleStrings locale;
    locale.negativeSign = std::move(negative);
    locale.decimalSeparator = std::move(decimal);
    locale.thousandsSeparator = std::move(thousands);
    return locale;
}

TEST(GroupDigits, Table) {
    const LocaleStrings us = Locale("-", ".", ",");
    const LocaleStrings de = Locale("-", ",", ".");
    const std::string digits128(128, '9');
    const std::string digits129(129, '9');
    std::string grouped128 = "99";
    for (int i = 0; i < 42; ++i)
        grouped128 += ",999";

    struct Case {
        std::string text;
        LocaleStrings locale;
        std::string expected;
    };
    const Case cases[] = {
        {"1234567", us, "1,234,567"},
        {"123", us, "123"},
        {"1234", us, "1,234"},
        {"123456", us, "123,456"},
        {"-12345", us, "-12,345"},
        {"1234.5", us, "1,234.5"},
        // The sign is kept apart from the magnitude, with and without a decimal part.
        {"-1234.5", us, "-1,234.5"},
        {"-123.5", us, "-123.5"},
        {"-123", us, "-123"},
        {"-1234", us, "-1,234"},
        // Only the integer part is grouped.
        {"1234.56789", us, "1,234.56789"},
        {".12345", us, ".12345"},
        {"", us, ""},
        {"-", us, "-"},
        {"1234567,89", de, "1.234.567,89"},
        {"-1234,5", de, "-1.234,5"},
        // An empty thousands separator means no grouping; only the first character of a longer one is used.
        {"1234567", Locale("-", ".", ""), "1234567"},
        {"1234567", Locale("-", ".", "'x"), "1'234'567"},
        // Absent decimal separator or negative sign: the whole text is the integer part.
        {"1234567", Locale("", "", ","), "1,234,567"},
        // A negative sign of more than one character stays whole.
        {"--1234", Locale("--", ".", ","), "--1,234"},
        {digits128, us, grouped128},
        {digits129, us, digits129},
        {"-" + digits128, us, "-" + grouped128},
        {digits129 + ".5", us, digits129 + ".5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GroupDigits(c.text, c.locale), c.expected);
    }
}

TEST(ConvertDatePicture, Table) {
    struct Case {
        std::string picture;
        std::string expected;
    };
    const Case cases[] = {
        {"dd/MM/yyyy", "%d/%m/%Y"},
        {"d. MMMM yyyy", "%#d. %B %Y"},
        {"M/d/yyyy", "%#m/%#d/%Y"},
        {"yy-MM-dd", "%y-%m-%d"},
        {"dddd, MMMM dd, yyyy", "%A, %B %d, %Y"},
        {"ddd, MMM d", "ddd, %b %#d"},
        {"HH:mm:ss", "%H:%M:%S"},
        {"h:mm tt", "%#I:%M %p"},
        {"hh:mm:ss tt", "%I:%M:%S %p"},
        {"H.mm", "%#H.%M"},
        {"tt h:mm", "%p %#I:%M"},
        // Not in the table: copied as they stand, matched case-sensitively and as whole runs.
        {"ddd", "ddd"},
        {"m s t", "m s t"},
        {"MMMMM D YYYY", "MMMMM D YYYY"},
        {"HHmm", "HHmm"},
        // Quoted text is a run of its own between separators and stays as it is.
        {"d 'de' MMMM 'de' yyyy", "%#d 'de' %B 'de' %Y"},
        {"HH 'h' mm", "%H 'h' %M"},
        {"yyyy'y'MM", "yyyy'y'MM"},
        // A '%' is literal text.
        {"%d", "%%d"},
        {"dd %", "%d %%"},
        {"", ""},
        {" -/,.: ", " -/,.: "},
        // A run ends after 4096 characters; the rest starts a new run.
        {std::string(4096, 'x') + "yyyy", std::string(4096, 'x') + "%Y"},
        {std::string(4100, 'y'), std::string(4096, 'y') + "%Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.substr(0, 40));
        EXPECT_EQ(ConvertDatePicture(c.picture), c.expected);
    }
}

CalendarTime At(int year, int month, int day, int dayOfWeek, int hour, int minute, int second) {
    return CalendarTime{year, month, day, dayOfWeek, hour, minute, second};
}

TEST(FormatCalendarTime, Table) {
    const CalendarTime morning = At(2024, 3, 5, 2, 9, 7, 3);
    struct Case {
        const char* codes;
        CalendarTime time;
        std::string expected;
    };
    const Case cases[] = {
        {"%#m/%#d/%Y", morning, "3/5/2024"},
        {"%m/%d/%y", morning, "03/05/24"},
        {"%b %B %A", morning, "Mar March Tuesday"},
        {"%H:%M:%S", morning, "09:07:03"},
        {"%#H|%#I|%I|%p", morning, "9|9|09|AM"},
        {"%#d %#m %#H", At(2024, 12, 25, 3, 23, 0, 0), "25 12 23"},
        // The 12-hour clock: midnight and noon are 12, before noon is AM.
        {"%#I %I %p", At(2024, 1, 1, 1, 0, 0, 0), "12 12 AM"},
        {"%#I %I %p", At(2024, 1, 1, 1, 11, 59, 59), "11 11 AM"},
        {"%#I %I %p", At(2024, 1, 1, 1, 12, 0, 0), "12 12 PM"},
        {"%#I %I %p", At(2024, 1, 1, 1, 13, 5, 0), "1 01 PM"},
        {"%#I %I %p", At(2024, 1, 1, 1, 23, 0, 0), "11 11 PM"},
        // Any year: before 1970, after 2038, and far from both.
        {"%Y %y %B %A", At(1601, 1, 1, 1, 0, 0, 0), "1601 01 January Monday"},
        {"%d.%m.%Y %y", At(1969, 12, 31, 3, 23, 59, 59), "31.12.1969 69"},
        {"%d.%m.%Y %y", At(1900, 2, 28, 3, 0, 0, 0), "28.02.1900 00"},
        {"%Y-%m-%d %A", At(2038, 1, 19, 2, 3, 14, 8), "2038-01-19 Tuesday"},
        {"%Y-%m-%d %b", At(2100, 2, 28, 0, 0, 0, 0), "2100-02-28 Feb"},
        {"%Y %y", At(30827, 12, 31, 5, 0, 0, 0), "30827 27"},
        // Literal percent, unknown codes and a dangling '%' are copied.
        {"100%%", morning, "100%"},
        {"%%d", morning, "%d"},
        {"%j %#M %#Y %q%d", morning, "%j %#M %#Y %q05"},
        {"%", morning, "%"},
        {"x%#", morning, "x%#"},
        {"", morning, ""},
        // Out-of-range fields give numbers as they are and no name.
        {"%m %b %A", At(2024, 13, 1, 7, 0, 0, 0), "13 ? ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        EXPECT_EQ(FormatCalendarTime(c.codes, c.time), c.expected);
    }
}

TEST(FormatCalendarTime, NamesAreInjectable) {
    CalendarNames german = EnglishCalendarNames();
    german.months[2] = "März";
    german.shortMonths[2] = "Mär";
    german.days[2] = "Dienstag";
    german.am = "vorm.";
    german.pm = "nachm.";
    EXPECT_EQ(FormatCalendarTime("%A, %#d. %B (%b) %#I %p", At(2024, 3, 5, 2, 15, 0, 0), german),
              "Dienstag, 5. März (Mär) 3 nachm.");
}

TEST(FormatDateTime, DateBlankTime) {
    LocaleStrings us;
    us.shortDatePicture = "M/d/yyyy";
    us.timePicture = "h:mm:ss tt";
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 2, 9, 7, 3), us), "3/5/2024 9:07:03 AM");
    EXPECT_EQ(FormatDateTime(At(1955, 11, 12, 6, 22, 4, 0), us), "11/12/1955 10:04:00 PM");

    LocaleStrings german;
    german.shortDatePicture = "dd.MM.yyyy";
    german.timePicture = "HH:mm:ss";
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 2, 9, 7, 3), german), "05.03.2024 09:07:03");

    // A '%' in a picture never becomes a code.
    LocaleStrings odd;
    odd.shortDatePicture = "%d";
    odd.timePicture = "HH%";
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 2, 9, 7, 3), odd), "%d HH%");

    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 2, 9, 7, 3), LocaleStrings{}), " ");
}

} // namespace
