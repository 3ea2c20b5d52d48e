// Typed cells: comparison by column type in both directions, dates read back from the locale's pictures, seconds
// as minutes, text cut to a width, bounded copies, and the cell tooltip rules.
#include "uictrl/cell_compare.h"
#include "uictrl/cell_date.h"
#include "uictrl/cell_format.h"
#include "uictrl/cell_text.h"
#include "uictrl/cell_tips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds a locale from a short-date picture and a time picture, with "-" as the negative sign and
// "." and "," as the decimal and thousands separators unless others are given.
LocaleStrings Locale(std::string date, std::string time, std::string decimal = ".", std::string thousands = ",") {
    LocaleStrings locale;
    locale.negativeSign = "-";
    locale.decimalSeparator = std::move(decimal);
    locale.thousandsSeparator = std::move(thousands);
    locale.shortDatePicture = std::move(date);
    locale.timePicture = std::move(time);
    return locale;
}

// Most tests share these two locales. The German one swaps both separators and uses a 24-hour time
// with no AM/PM, so "31.12.2023 13:05:09" and "65,9" only read back under it.
const LocaleStrings kUs = Locale("M/d/yyyy", "h:mm:ss tt");
const LocaleStrings kDe = Locale("dd.MM.yyyy", "HH:mm:ss", ",", ".");

// ASCII case-insensitive comparison, as the locale comparison would give for these texts.
std::optional<int> FoldedCompare(std::string_view a, std::string_view b) {
    // Copies both texts because a string_view cannot be lowered in place. The unsigned char cast
    // keeps bytes above 0x7F from reaching tolower as negative values, which is undefined
    // behaviour. For example, "apple" and "APPLE" both become "apple" and compare equal.
    std::string x(a), y(b);
    for (char& c : x)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : y)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // std::string::compare may answer any negative or positive int, not only -1 or 1. The tests
    // further down show that CompareRowCells reduces such answers to their sign.
    return x.compare(y);
}

// Every comparison test uses the folded comparison above for text. The date cases then read under
// the US pictures M/d/yyyy and h:mm:ss tt unless another locale is passed.
CellCompareContext Context(const LocaleStrings& locale = kUs) {
    CellCompareContext context;
    context.compareText = FoldedCompare;
    context.locale = locale;
    return context;
}

// Seconds since midnight of the zero date 1899-12-30. For example, Seconds(1899, 12, 30, 13, 5, 9)
// is 0 * 86400 + 46800 + 300 + 9 = 47109, which is what a time with no date parses to.
int64_t Seconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DaysFromZeroDate(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

TEST(CellCompare, TypedComparisonTable) {
    struct Case {
        int type;
        const char* a;
        const char* b;
        // The descending check negates this value, so 0 must stay 0 in both directions.
        int expected; // ascending
    };
    // Worked example of the first two rows: type 1 stops at the comma of "1,200" and reads 1,
    // which is less than 950. Type 2 gathers the digits into 1200, which is more than 950.
    const Case cases[] = {
        // Type 1 reads the leading integer, type 2 the integer of the digits and signs.
        {1, "1,200", "950", -1},
        {2, "1,200", "950", 1},
        {1, "  42abc", "42", 0},
        {2, "-1,000", "5", -1},
        // No overflow where the difference of the values would.
        {1, "2147483647", "-2147483648", 1},
        {1, "-2147483648", "2147483647", -1},
        {1, "99999999999999999999", "9223372036854775807", 0}, // both saturate
        {1, "-99999999999999999999", "-9223372036854775807", -1},
        // Decimals: NaN first and equal only to NaN.
        {5, "1.5", "1.25", 1},
        {5, "nan", "-inf", -1},
        {5, "nan", "nan", 0},
        {5, "-inf", "nan", 1},
        {5, "abc", "0", 0},
        {6, "1,234.5", "999", 1},
        {6, "$-3.5", "-3.4", -1},
        // Dates; an empty or unreadable cell is the zero date.
        {9, "", "12/30/1899", 0},
        {9, "", "1/1/1900", -1},
        {9, "garbage", "", 0},
        {9, "12/31/2023 1:05:09 PM", "12/31/2023 9:00:00 AM", 1},
        {9, "1/2/2024", "12/31/2023 11:59:59 PM", 1},
        // Text and the types stored as text: the locale comparison.
        {0, "apple", "APPLE", 0},
        {0, "apple", "banana", -1},
        {3, "1,234", "999", -1},
        {4, "1:5", "2:0", -1},
        {42, "b", "a", 1},
    };
    // One context serves every row, so the date rows must be written in the US month/day/year
    // order.
    const CellCompareContext context = Context();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " '" << c.a << "' '" << c.b << "'");
        // The descending result must be exactly the negated ascending one; one of the two
        // directions must not be derived loosely from the other.
        EXPECT_EQ(CompareRowCells(c.a, c.b, c.type, true, context), c.expected);
        EXPECT_EQ(CompareRowCells(c.a, c.b, c.type, false, context), -c.expected);
    }
}

// Every type, both directions: antisymmetric and transitive over a table of awkward values, so a sort can rely on
// it.
TEST(CellCompare, StrictWeakOrderingInBothDirections) {
    // These 33 values are chosen to sit on edges of the types: signed zeros, NaN and infinity
    // spellings, out-of-range doubles and integers, an impossible date, the zero date, padded
    // numbers, and texts that mix digits with signs.
    const std::vector<std::string> values = {
        "",
        "0",
        "-0",
        "1",
        "-1",
        "1,200",
        "950",
        "1.5",
        "nan",
        "-nan",
        "inf",
        "-inf",
        "1e308",
        "1e309",
        "-1e309",
        "abc",
        "ABC",
        "a b",
        "+7",
        "--3",
        "2147483647",
        "-2147483648",
        "99999999999999999999",
        "-99999999999999999999",
        "12/31/2023",
        "1/1/1900 1:00:00 AM",
        "2:00:00 PM",
        "2/30/2023",
        "12/30/1899",
        " 5",
        "5 ",
        "$-3.5",
        "1-2",
    };
    const CellCompareContext context = Context();
    // Runs types 0 through 10, including types that have no row in the table above. Each type must
    // still order every value consistently.
    for (int type = 0; type <= 10; ++type) {
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (ascending ? " ascending" : " descending"));
            const size_t n = values.size();
            // Fills a full 33 by 33 matrix first, so each triple check reads stored answers. That
            // is 1089 calls per type and direction, while the cube below covers 35937 triples.
            std::vector<std::vector<int>> cmp(n, std::vector<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (size_t j = 0; j < n; ++j)
                    cmp[i][j] = CompareRowCells(values[i], values[j], type, ascending, context);
            for (size_t i = 0; i < n; ++i) {
                // Reflexive: each value equals itself, including "nan".
                ASSERT_EQ(cmp[i][i], 0) << values[i];
                for (size_t j = 0; j < n; ++j) {
                    // Answers must lie in -1..1. Only then does the negation check below amount to
                    // exact antisymmetry.
                    ASSERT_TRUE(cmp[i][j] >= -1 && cmp[i][j] <= 1);
                    ASSERT_EQ(cmp[i][j], -cmp[j][i]) << values[i] << " / " << values[j];
                    for (size_t k = 0; k < n; ++k) {
                        // Transitivity of "not after". Together with antisymmetry, this also makes
                        // equality transitive, which is what a sort needs. ASSERT stops at the
                        // first broken triple rather than reporting thousands.
                        if (cmp[i][j] <= 0 && cmp[j][k] <= 0) {
                            ASSERT_LE(cmp[i][k], 0) << values[i] << " / " << values[j] << " / " << values[k];
                        }
                    }
                }
            }
        }
    }
}

TEST(CellCompare, AFailedLocaleComparisonFallsBackToBytes) {
    CellCompareContext context = Context();
    // Counts how often the locale comparison is consulted. The total of four shows it is asked
    // once per call for both type 0 and type 3, even for identical texts.
    int calls = 0;
    context.compareText = [&calls](std::string_view, std::string_view) -> std::optional<int> {
        ++calls;
        return std::nullopt;
    };
    // When the locale comparison gives no answer, byte order decides: 'a' is 0x61 and 'A' is 0x41,
    // so lowercase sorts after.
    EXPECT_EQ(CompareRowCells("apple", "APPLE", 0, true, context), 1); // 'a' > 'A' as bytes
    EXPECT_EQ(CompareRowCells("APPLE", "apple", 0, true, context), -1);
    EXPECT_EQ(CompareRowCells("same", "same", 0, false, context), 0);
    // Type 3 is stored as text. Descending, "b" against "a" gives -1.
    EXPECT_EQ(CompareRowCells("b", "a", 3, false, context), -1);
    EXPECT_EQ(calls, 4);

    // A comparison that answers outside -1..1 is reduced to its sign.
    context.compareText = [](std::string_view, std::string_view) -> std::optional<int> { return -57; };
    // The answer -57 becomes -1 ascending and 1 descending.
    EXPECT_EQ(CompareRowCells("x", "y", 0, true, context), -1);
    EXPECT_EQ(CompareRowCells("x", "y", 0, false, context), 1);
    // With no comparison function at all, "a" still sorts before "b".
    context.compareText = nullptr;
    EXPECT_EQ(CompareRowCells("a", "b", 0, true, context), -1);
}

// A repeat click on the same column flips the second member of SortState. A click on a new column
// sets it to true, even when that column was last left false, as the last step shows.
TEST(CellCompare, HeaderClicksChooseTheDirection) {
    struct Step {
        int clicked;
        SortState expected;
    };
    // A new list starts at column 0 ascending.
    const Step steps[] = {
        {0, {0, false}}, {0, {0, true}}, {2, {2, true}}, {2, {2, false}}, {1, {1, true}}, {2, {2, true}},
    };
    // The default-constructed state is the starting one; a first click on column 0 turns it into
    // {0, false}.
    SortState state;
    for (const Step& step : steps) {
        // Each click is applied to the state left by the previous click.
        state = NextSortOnHeaderClick(state, step.clicked);
        EXPECT_EQ(state, step.expected) << step.clicked;
    }
}

// Worked count to 1 March 1900: 30 December 1899 is 0, so 1 January is 2. Adding 31 days gives 33
// on 1 February, and adding February's 28 days gives 61.
TEST(CellDate, DaysFromTheZeroDate) {
    EXPECT_EQ(DaysFromZeroDate(1899, 12, 30), 0);
    EXPECT_EQ(DaysFromZeroDate(1899, 12, 29), -1);
    EXPECT_EQ(DaysFromZeroDate(1900, 1, 1), 2);
    EXPECT_EQ(DaysFromZeroDate(1900, 3, 1), 61); // 1900 is no leap year
    EXPECT_EQ(DaysFromZeroDate(2000, 1, 1), 36526);
    // Dates long before the zero date count back as negative days.
    EXPECT_EQ(DaysFromZeroDate(100, 1, 1), -657434);
}

TEST(CellDate, ParseTable) {
    // These pictures cover ISO order, a two-digit year with a month abbreviation and a 12-hour
    // time without seconds, and quoted literal text ('de', 'h') that must match word for word.
    const LocaleStrings iso = Locale("yyyy-MM-dd", "HH:mm:ss");
    const LocaleStrings shortYear = Locale("dd-MMM-yy", "h:mm tt");
    const LocaleStrings quoted = Locale("d 'de' MMMM 'de' yyyy", "HH'h'mm");
    struct Case {
        const char* text;
        const LocaleStrings* locale;
        std::optional<int64_t> expected;
    };
    // The two-digit rows show the century pivot: 24 and 29 read as 2024 and 2029, while 30 and 99
    // read as 1930 and 1999. "january" matching MMM shows that full and lowercase month names are
    // accepted. "1/1/0099" is rejected although "1/1/99" is read as 1999.
    const Case cases[] = {
        {"12/31/2023 1:05:09 PM", &kUs, Seconds(2023, 12, 31, 13, 5, 9)},
        {"12/31/2023 12:00:00 AM", &kUs, Seconds(2023, 12, 31)},
        {"12/31/2023 12:30:00 PM", &kUs, Seconds(2023, 12, 31, 12, 30)},
        {"12/31/2023", &kUs, Seconds(2023, 12, 31)},
        {"  1/2/2024  ", &kUs, Seconds(2024, 1, 2)},
        {"1:05:09 PM", &kUs, Seconds(1899, 12, 30, 13, 5, 9)},
        {"2/29/2024", &kUs, Seconds(2024, 2, 29)},
        {"31.12.2023 13:05:09", &kDe, Seconds(2023, 12, 31, 13, 5, 9)},
        {"13:05:09", &kDe, Seconds(1899, 12, 30, 13, 5, 9)},
        {"2023-12-31 23:59:59", &iso, Seconds(2023, 12, 31, 23, 59, 59)},
        {"05-Jan-24 3:07 PM", &shortYear, Seconds(2024, 1, 5, 15, 7)},
        {"05-january-29", &shortYear, Seconds(2029, 1, 5)},
        {"05-Jan-30", &shortYear, Seconds(1930, 1, 5)},
        {"05-Jan-99", &shortYear, Seconds(1999, 1, 5)},
        {"7 de March de 2021", &quoted, Seconds(2021, 3, 7)},
        {"7 de March de 2021 08h15", &quoted, Seconds(2021, 3, 7, 8, 15)},
        // Unreadable or impossible.
        {"", &kUs, std::nullopt},
        {"   ", &kUs, std::nullopt},
        {"2/30/2023", &kUs, std::nullopt},
        {"2/29/2023", &kUs, std::nullopt},
        {"2/29/1900", &kUs, std::nullopt},
        {"13/1/2023", &kUs, std::nullopt},
        {"12/31/2023 13:00:00 PM", &kUs, std::nullopt},
        {"24:00:00", &kDe, std::nullopt},
        {"31/12/2023", &kDe, std::nullopt}, // not the locale's separator
        {"12/31/2023 1:05:09 PM trailing", &kUs, std::nullopt},
        {"1/1/99", &kUs, Seconds(1999, 1, 1)},
        {"1/1/0099", &kUs, std::nullopt}, // before year 100
        {"1/1/10000", &kUs, std::nullopt},
        {"05-Foo-24", &shortYear, std::nullopt},
        {"7 of March de 2021", &quoted, std::nullopt},
    };
    // Each text is parsed with its own locale; the same text can be valid in one locale and
    // unreadable in another.
    for (const Case& c : cases)
        EXPECT_EQ(ParseCellDateTime(c.text, *c.locale), c.expected) << "'" << c.text << "'";
}

// What the base formatter writes for a date, the reader gives back, in several locales' pictures.
TEST(CellDate, ReadsBackWhatTheFormatterWrites) {
    // Includes a day-name picture (dddd) that the reader must step over, a two-digit year, and
    // 12-hour times with and without seconds.
    const std::vector<LocaleStrings> locales = {
        kUs,
        kDe,
        Locale("yyyy-MM-dd", "HH:mm:ss"),
        Locale("d/M/yy", "h:mm tt"),
        Locale("dd MMMM yyyy", "H:mm"),
        Locale("dddd, MMMM d, yyyy", "hh:mm:ss tt"),
    };
    // The times include 13:05:09, a leap day, 23:59 and noon, so the 12-hour pictures must turn PM
    // and 12 correctly both ways.
    const CalendarTime times[] = {
        {2023, 12, 31, 0, 13, 5, 9},
        {2000, 2, 29, 2, 0, 0, 0},
        {1999, 1, 1, 5, 23, 59, 0},
        {2024, 7, 4, 4, 12, 0, 0},
    };
    for (const LocaleStrings& locale : locales) {
        for (const CalendarTime& time : times) {
            const std::string text = FormatDateTime(time, locale);
            SCOPED_TRACE(text);
            // A time picture without 's' writes no seconds. 13:05:09 under "h:mm tt" therefore
            // reads back as 13:05:00, and the expected value drops the seconds.
            const bool hasSeconds = locale.timePicture.find('s') != std::string::npos;
            EXPECT_EQ(ParseCellDateTime(text, locale),
                      Seconds(time.year, time.month, time.day, time.hour, time.minute, hasSeconds ? time.second : 0));
        }
    }
}

// Whole minutes, a colon, then seconds without zero padding. Fractions are cut toward zero, so
// 65.9 and -65.9 both give 5 seconds. Worked limit: 9223372036854775807 is 153722867280912930 * 60
// + 7. Where the whole seconds come to 0, as in "0" and "0.5", the text is left as it was.
TEST(CellFormat, SecondsAsMinutes) {
    // Only the separators matter for this formatting, so the date and time pictures are left
    // empty.
    const LocaleStrings us = Locale("", "");
    const LocaleStrings de = Locale("", "", ",", ".");
    struct Case {
        const char* text;
        const LocaleStrings* locale;
        const char* expected;
    };
    const Case cases[] = {
        {"65", &us, "1:5"},
        {"3600", &us, "60:0"},
        {"59", &us, "0:59"},
        {"0", &us, "0"},
        {"", &us, ""},
        {"abc", &us, "abc"},
        {"-65", &us, "-1:5"},
        {"-1", &us, "-0:1"},
        {"65.9", &us, "1:5"},
        {"-65.9", &us, "-1:5"},
        {"0.5", &us, "0.5"},
        {"65,9", &de, "1:5"},
        {"9223372036854775807", &us, "153722867280912930:7"},
        {"-9223372036854775808", &us, "-153722867280912930:8"},
        // Out of range or not finite: unchanged.
        {"99999999999999999999", &us, "99999999999999999999"},
        {"-99999999999999999999", &us, "-99999999999999999999"},
        {"1.0e300", &us, "1.0e300"},
        {"-1.0e300", &us, "-1.0e300"},
        {"9223372036854775808.0", &us, "9223372036854775808.0"},
        {"nan.", &us, "nan."},
        {"inf.", &us, "inf."},
    };
    for (const Case& c : cases) {
        // The formatter rewrites its argument in place, so each case works on its own copy.
        std::string text = c.text;
        FormatSecondsAsMinutes(text, *c.locale);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// In these rows, types 3 and 7 group digits, types 4 and 8 show seconds as minutes, and types 0,
// 1, 5 and 9 leave the stored text alone. GroupDigits groups only the part before the decimal
// separator.
TEST(CellFormat, StoredTextByColumnType) {
    const LocaleStrings us = Locale("", "");
    struct Case {
        int type;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {3, "1234567", "1,234,567"}, {7, "-12345", "-12,345"},  {3, "123", "123"}, {4, "65", "1:5"},
        {8, "3600", "60:0"},         {0, "1234567", "1234567"}, {1, "65", "65"},   {9, "1234", "1234"},
        {5, "1234.5", "1234.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCellText(c.text, c.type, us), c.expected) << c.type << " " << c.text;
    std::string grouped = "1234.5";
    GroupDigits(grouped, us);
    EXPECT_EQ(grouped, "1,234.5");
}

// 10 pixels a byte; "..." is 30 pixels.
int MeasureBytes(std::string_view text) {
    // A fixed 10 pixels per byte makes every width exact. "..." measures 30 pixels.
    return static_cast<int>(text.size()) * 10;
}

bool LeadByte(unsigned char byte) {
    // Marks 0x81..0x9F as lead bytes. Each such byte and the byte after it then form one character
    // for the fitter.
    return byte >= 0x81 && byte <= 0x9F;
}

// Worked rule: the whole text fits while its extent plus the margin is at most the width.
// Otherwise, the longest prefix is kept for which prefix + 30 + margin is at most the width, with
// one character as the least. For "Hello" at 53, whole needs 54, and even 1 character needs 44...
// so 4 characters need 74; only "H..." remains.
TEST(CellText, FitTable) {
    struct Case {
        const char* text;
        int width;
        int margin;
        const char* expected;
    };
    const Case cases[] = {
        {"", 0, 4, ""},
        {"Hello", 54, 4, "Hello"}, // exact fit: extent + margin = width
        {"Hello", 53, 4, "H..."},  // one pixel narrower: 4 characters no longer fit with the ellipsis
        {"Hello", 84, 4, "Hello"},
        {"Hello world", 104, 4, "Hello w..."}, // 7 characters + 30 + 4 = 104
        {"Hello world", 103, 4, "Hello ..."},
        {"Hello", 0, 4, "H..."}, // nothing fits: the first character
        {"Hello", -50, 12, "H..."},
        {"H", 5, 4, "H..."},
        {"Hi", INT_MIN, INT_MAX, "H..."},
        {"Hi", INT_MAX, 0, "Hi"},
    };
    // The measuring function is passed in, so no device context is involved.
    for (const Case& c : cases)
        EXPECT_EQ(FitTextToWidth(c.text, c.width, c.margin, MeasureBytes), c.expected) << c.text << " " << c.width;
}

// Double-byte text is never cut between a lead byte and its trail byte, whatever the width.
TEST(CellText, FitKeepsDoubleByteCharactersWhole) {
    // Nine bytes: A, a pair, B, two pairs, then C. Cuts may only fall after whole characters,
    // which gives the boundary list below; 0 is absent because at least one character stays.
    const std::string text = "A\x82\xA0"
                             "B\x83\x40\x84\x41"
                             "C";
    const std::vector<size_t> boundaries = {1, 3, 4, 6, 8, 9};
    // The whole text needs 94 pixels. This width range therefore covers every cut, the
    // one-character minimum, and the full text.
    for (int width = -10; width <= 130; ++width) {
        const std::string fitted = FitTextToWidth(text, width, 4, MeasureBytes, LeadByte);
        if (fitted == text)
            continue;
        ASSERT_GE(fitted.size(), 4u);
        ASSERT_EQ(fitted.substr(fitted.size() - 3), "...");
        // The cut point is the length of the kept prefix before the ellipsis.
        const size_t cut = fitted.size() - 3;
        EXPECT_NE(std::find(boundaries.begin(), boundaries.end(), cut), boundaries.end()) << width << " " << cut;
        EXPECT_EQ(fitted.substr(0, cut), text.substr(0, cut));
    }
    // A lone double-byte character that does not fit stays whole; so does a trailing lead byte without its trail.
    EXPECT_EQ(FitTextToWidth("\x82\xA0", 0, 4, MeasureBytes, LeadByte), "\x82\xA0...");
    // "ab\x82" needs 34 pixels, one more than 33, and "a" plus the ellipsis needs 44. So it falls
    // to the one-character minimum "a...".
    EXPECT_EQ(FitTextToWidth("ab\x82", 33, 4, MeasureBytes, LeadByte), "a...");
    EXPECT_EQ(FitTextToWidth("\x82", 0, 4, MeasureBytes, LeadByte), "\x82...");
    // The same bytes read as a single-byte code page cut inside.
    EXPECT_EQ(FitTextToWidth("\x82\xA0"
                             "B",
                             0, 4, MeasureBytes),
              "\x82...");
    // Told about lead bytes, the first character is both bytes, so they stay together.
    EXPECT_EQ(FitTextToWidth("\x82\xA0"
                             "B",
                             0, 4, MeasureBytes, LeadByte),
              "\x82\xA0...");
}

// Worked rule: at most size - 1 bytes are copied, then a terminator. "Hello world" into 11 bytes
// copies 10 and returns 10.
TEST(CellText, CopyItemTextTerminatesWithinTheBuffer) {
    struct Case {
        const char* text;
        int size;
        int expected;
        const char* copied;
    };
    const Case cases[] = {
        {"Hello world", 20, 11, "Hello world"},
        {"Hello world", 12, 11, "Hello world"},
        {"Hello world", 11, 10, "Hello worl"},
        {"Hello world", 5, 4, "Hell"},
        {"Hello", 1, 0, ""},
        {"", 8, 0, ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        // Filling the buffer with '#' makes any write at or beyond the given size visible.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(CopyItemText(c.text, buffer, c.size), c.expected) << c.text << " " << c.size;
        EXPECT_STREQ(buffer, c.copied);
        for (size_t i = static_cast<size_t>(c.size); i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "written past the buffer at " << i;
    }
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(CopyItemText("text", buffer, 0), 0);
    EXPECT_EQ(CopyItemText("text", buffer, -5), 0);
    // A size of zero or less writes nothing, not even a terminator.
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(CopyItemText("text", nullptr, 10), 0);
}

// A tip appears only when the text is at least 10 pixels wider than the cell: 110 against 100
// shows one, 109 does not. The INT_MIN and INT_MAX rows show that widths whose difference is
// beyond int range are still decided by their real difference.
TEST(CellTips, ATipOnlyWhenTheTextIsTenPixelsWider) {
    struct Case {
        int textWidth;
        int cellWidth;
        bool expected;
    };
    const Case cases[] = {
        {105, 100, false},         {109, 100, false},        {110, 100, true},
        {200, 100, true},          {50, 100, false},         {INT_MIN, INT_MAX, false},
        {INT_MIN, INT_MIN, false}, {INT_MAX, INT_MIN, true}, {5, -5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellNeedsTip(c.textWidth, c.cellWidth), c.expected) << c.textWidth << " " << c.cellWidth;
}

// Worked encoding: id = row * 1024 + column + 1, so (2, 5) is 2048 + 5 + 1 = 2054. The largest row
// ends at exactly 2^31, which makes kMaxTipRows equal to 2^21. 0 means no tip.
TEST(CellTips, ToolIdsEncodeAndDecodeInRange) {
    struct Case {
        int row;
        int column;
        uintptr_t id;
    };
    const Case cases[] = {
        {0, 0, 1},
        {0, 5, 6},
        {1, 0, 1025},
        {2, 5, 2054},
        {0, 1023, 1024},
        {kMaxTipRows - 1, 1023, uintptr_t{1} << 31},
        // No tip: a row or column the id cannot carry.
        {kMaxTipRows, 0, 0},
        {INT_MAX, 0, 0},
        {-1, 0, 0},
        {0, 1024, 0},
        {0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(EncodeCellTipId(c.row, c.column), c.id);
        // Only ids that name a cell are decoded back; 0 has no cell to compare with.
        if (c.id != 0) {
            EXPECT_EQ(DecodeCellTipId(c.id, kMaxTipRows, kMaxTipColumns), (TipCell{c.row, c.column}));
        }
    }
    EXPECT_EQ(DecodeCellTipId(0, 10, 10), std::nullopt);
    EXPECT_EQ(DecodeCellTipId(EncodeCellTipId(9, 3), 10, 4), (TipCell{9, 3}));
    // The limits are counts, so row 10 of a ten-row list is already past its end.
    EXPECT_EQ(DecodeCellTipId(EncodeCellTipId(10, 3), 10, 4), std::nullopt); // row past the list
    EXPECT_EQ(DecodeCellTipId(EncodeCellTipId(9, 4), 10, 4), std::nullopt);  // column past the list
    // One past the largest id the encoder can produce decodes to nothing.
    EXPECT_EQ(DecodeCellTipId((uintptr_t{1} << 31) + 1, kMaxTipRows, kMaxTipColumns), std::nullopt);
    // An all-ones id is refused even when the limits are as large as they can be.
    EXPECT_EQ(DecodeCellTipId(~uintptr_t{0}, INT_MAX, INT_MAX), std::nullopt);
}

} // namespace
