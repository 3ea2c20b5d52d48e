// The user locale's strings and the local calendar time of file times, read through Win32 under Wine.
#include "framework/user_locale.h"

#include <gtest/gtest.h>

namespace {

TEST(UserLocale, StringsOfTheUserLocale) {
    const LocaleStrings strings = ReadUserLocaleStrings();
    // These checks hold for any locale; the exact values further down are checked only for en-US.
    EXPECT_FALSE(strings.decimalSeparator.empty());
    EXPECT_FALSE(strings.shortDatePicture.empty());
    EXPECT_FALSE(strings.timePicture.empty());
    // No terminator is carried into the strings.
    EXPECT_EQ(strings.shortDatePicture.find('\0'), std::string::npos);
    // Compares the user's LCID with en-US and the default sort order.
    if (GetUserDefaultLCID() != MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT))
        GTEST_SKIP() << "the user locale is not en-US";
    EXPECT_EQ(strings.negativeSign, "-");
    EXPECT_EQ(strings.decimalSeparator, ".");
    EXPECT_EQ(strings.thousandsSeparator, ",");
    EXPECT_EQ(strings.shortDatePicture, "M/d/yyyy");
    EXPECT_EQ(strings.timePicture, "h:mm:ss tt");
    // Separators go only into the integer part, with the sign and the fraction kept: -1234567.25
    // becomes -1,234,567.25.
    EXPECT_EQ(GroupDigits("-1234567.25", strings), "-1,234,567.25");

    SYSTEMTIME local = {};
    local.wYear = 2024;
    local.wMonth = 3;
    local.wDay = 5;
    local.wDayOfWeek = 2;
    local.wHour = 21;
    local.wMinute = 7;
    local.wSecond = 3;
    FILETIME localFileTime;
    FILETIME utc;
    // The local time is taken to a local FILETIME and then to UTC. CalendarTimeFromFileTime,
    // converting back to local, must then give the same fields; hour 21 formats as 9 PM through
    // "h" and "tt".
    ASSERT_TRUE(SystemTimeToFileTime(&local, &localFileTime));
    ASSERT_TRUE(LocalFileTimeToFileTime(&localFileTime, &utc));
    CalendarTime time;
    ASSERT_TRUE(CalendarTimeFromFileTime(utc, time));
    EXPECT_EQ(FormatDateTime(time, strings), "3/5/2024 9:07:03 PM");
}

TEST(UserLocale, FileTimeToLocalCalendarTime) {
    // A local time far outside 1970-2038, taken to UTC and back.
    SYSTEMTIME local = {};
    // The year 1850 lies before 1970, so it cannot be held as a 32-bit seconds-since-1970 value.
    local.wYear = 1850;
    local.wMonth = 7;
    local.wDay = 14;
    local.wHour = 23;
    local.wMinute = 59;
    local.wSecond = 58;
    FILETIME localFileTime;
    FILETIME utc;
    ASSERT_TRUE(SystemTimeToFileTime(&local, &localFileTime));
    ASSERT_TRUE(LocalFileTimeToFileTime(&localFileTime, &utc));
    CalendarTime time;
    ASSERT_TRUE(CalendarTimeFromFileTime(utc, time));
    EXPECT_EQ(time.year, 1850);
    EXPECT_EQ(time.month, 7);
    EXPECT_EQ(time.day, 14);
    // wDayOfWeek was left 0 in the input, so this value is the one the conversion computed.
    EXPECT_EQ(time.dayOfWeek, 0); // a Sunday
    EXPECT_EQ(time.hour, 23);
    EXPECT_EQ(time.minute, 59);
    EXPECT_EQ(time.second, 58);

    // Beyond what SYSTEMTIME can hold.
    const FILETIME invalid = {0xFFFFFFFFu, 0xFFFFFFFFu};
    // Only the return value is checked; the fields of time are not examined after the failure.
    EXPECT_FALSE(CalendarTimeFromFileTime(invalid, time));
}

} // namespace
