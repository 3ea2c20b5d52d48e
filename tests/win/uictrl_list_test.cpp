// Tests of the library's list control under Wine: columns from heading strings, rows and their values, text requests,
// the layout record, deleting all rows, deleting the selection by key, keys from the label-edit box, sorting through
// header clicks and the end of label edits.
#include "base/archive.h"
#include "tests/win/support/window_query.h"
#include "tests/win/uictrl_list_fixture.h"
#include "uictrl/layout_record.h"
#include "uictrl/ui_messages.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using listtest::KeyDown;
using listtest::KeyPress;
using listtest::KeyUp;
using listtest::ListFixture;
using Strings = std::vector<std::string>;

int ColumnWidth(const ListFixture& f, int column) {
    return f.list.List().GetColumnWidth(column);
}

// The 600-character buffer is larger than the 511-character cut, so even the longest caption the
// control builds comes back whole.
std::string HeaderCaption(const ListFixture& f, int column) {
    char text[600] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    f.list.List().GetHeaderCtrl().GetItem(column, item);
    return text;
}

// Each case builds its columns on a fresh fixture, so one case's columns and headings do not carry
// over into the next.
TEST(ListColumnsTest, HeadingStrings) {
    struct Case {
        const char* name;
        std::string headings;
        int columns;
        std::string lastCaption;
    };
    const std::string a300(300, 'a');
    const std::string b300(300, 'b');
    // Captions are split at '|'. An empty string gives no columns, while a lone "|" gives two
    // empty captions. In the cut case the input is 601 characters, and the cut keeps the 300 a's,
    // the bar and 210 b's.
    const Case cases[] = {
        {"four captions", "Name|Size|Type|Modified", 4, "Modified"},
        {"empty", "", 0, ""},
        {"one caption", "Name", 1, "Name"},
        {"empty captions count", "|", 2, ""},
        // Cut at 511 characters before splitting: the second caption keeps 511 - 301 characters.
        {"cut inside a caption", a300 + "|" + b300, 2, std::string(210, 'b')},
        {"separator past the cut", std::string(511, 'x') + "|y", 1, std::string(511, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        ASSERT_TRUE(f.Create());
        EXPECT_EQ(c.columns, f.list.BuildColumns(c.headings.c_str()));
        EXPECT_EQ(c.columns, f.list.GetColumnCount());
        EXPECT_EQ(c.columns, f.list.List().GetHeaderCtrl().GetItemCount());
        // The stored heading string is expected to be the whole input, even when the captions were
        // built from only its first 511 characters.
        EXPECT_EQ(c.headings, f.list.GetHeadings());
        if (c.columns > 0) {
            EXPECT_EQ(c.lastCaption, HeaderCaption(f, c.columns - 1));
            // Each newly built column gets a width of 100.
            EXPECT_EQ(100, ColumnWidth(f, c.columns - 1));
        }
    }
}

// Rebuilding with an identical heading string must leave rows, cell texts and a changed width
// alone. Any other string clears the rows and rebuilds the columns at width 100.
TEST(ListColumnsTest, SameHeadingsKeepTheItemsOthersRebuild) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    ASSERT_EQ(4, f.list.BuildColumns("Name|Size|Type|Modified"));
    f.AddRows({{"a", "1"}, {"b", "2"}});
    f.list.List().SetColumnWidth(1, 150);

    EXPECT_EQ(4, f.list.BuildColumns("Name|Size|Type|Modified"));
    EXPECT_EQ(2, f.list.List().GetItemCount());
    EXPECT_EQ(150, ColumnWidth(f, 1));
    EXPECT_EQ("b", f.list.GetCellText(1, 0));

    // A string that differs only in case is another string.
    EXPECT_EQ(2, f.list.BuildColumns("name|size"));
    EXPECT_EQ(0, f.list.List().GetItemCount());
    EXPECT_EQ(0, f.list.GetRowCount());
    EXPECT_EQ(2, f.list.List().GetHeaderCtrl().GetItemCount());
    EXPECT_EQ("size", HeaderCaption(f, 1));
    EXPECT_EQ(100, ColumnWidth(f, 1));
}

// With no columns, AddRow answers 0 but the list view holds no item afterwards.
TEST(ListColumnsTest, NoColumnsNoRows) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    EXPECT_EQ(0, f.list.BuildColumns(""));
    EXPECT_EQ(0, f.list.AddRow(7));
    EXPECT_EQ(0, f.list.List().GetItemCount());
}

// AppendColumn returns the index of the first column whose caption contains the text, ignoring
// case and even inside another caption, and then adds nothing. A new caption is appended at the
// end, and its index is returned.
TEST(ListColumnsTest, AppendColumn) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    ASSERT_EQ(3, f.list.BuildColumns("Name|Size|Type"));
    f.AddRows({{"a", "1"}});
    EXPECT_EQ(1, f.list.AppendColumn("Size"));
    EXPECT_EQ(1, f.list.AppendColumn("ize")); // a match inside a caption
    EXPECT_EQ(1, f.list.AppendColumn("SIZE"));
    EXPECT_EQ(3, f.list.GetColumnCount());

    EXPECT_EQ(3, f.list.AppendColumn("Date"));
    EXPECT_EQ("Name|Size|Type|Date", f.list.GetHeadings());
    EXPECT_EQ(4, f.list.GetColumnCount());
    EXPECT_GT(ColumnWidth(f, 3), 0);
    // The row made for three columns takes a text in the fourth.
    EXPECT_FALSE(f.list.SetCellText(0, 3, "today", 0));
    // The row was built when there were three columns, so SetCellText returns false, yet the
    // fourth cell's text is stored and read back.
    EXPECT_EQ("today", f.list.GetCellText(0, 3));
    EXPECT_EQ(0, f.list.GetColumnType(3));
    // A caption holding the separator is refused with -1, and the column count is unchanged.
    EXPECT_EQ(-1, f.list.AppendColumn("A|B"));
    EXPECT_EQ(4, f.list.GetColumnCount());

    ListFixture empty;
    ASSERT_TRUE(empty.Create());
    empty.list.BuildColumns("");
    // On an empty heading string the first append gives column 0, with no leading separator in the
    // headings.
    EXPECT_EQ(0, empty.list.AppendColumn("Name"));
    EXPECT_EQ("Name", empty.list.GetHeadings());
    EXPECT_EQ(1, empty.list.AppendColumn("Size"));
    EXPECT_EQ("Name|Size", empty.list.GetHeadings());
}

// Deleting column 1 of A|B|C is expected to move C's type record, 3, down to index 1. An index
// past the last column reads as type 0 and cannot take text.
TEST(ListColumnsTest, ColumnRecordsFollowDeletedColumns) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("A|B|C");
    f.AddRows({{"x", "1", "2"}});
    f.list.SetCellText(0, 2, "1234", 3);
    EXPECT_EQ(3, f.list.GetColumnType(2));
    // Deleting a column that does not exist fails and leaves the count at 3.
    EXPECT_FALSE(f.list.List().DeleteColumn(7));
    EXPECT_EQ(3, f.list.GetColumnCount());
    EXPECT_TRUE(f.list.List().DeleteColumn(1));
    EXPECT_EQ(2, f.list.GetColumnCount());
    EXPECT_EQ(3, f.list.GetColumnType(1));
    EXPECT_EQ(0, f.list.GetColumnType(2)); // past the columns
    EXPECT_FALSE(f.list.SetCellText(0, 2, "y", 0));
    // Widths report what the list view did.
    EXPECT_TRUE(f.list.List().SetColumnWidth(1, 50));
    EXPECT_FALSE(f.list.List().SetColumnWidth(9, 50));
}

TEST(ListRowsTest, ValuesColoursAndForeignItems) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size");
    // Values as wide as a pointer: a truncation to 32 bits shows on win64.
    const uintptr_t value = ~static_cast<uintptr_t>(0) - 0x1234;
    const int row = f.list.AddRow(value, 0);
    ASSERT_EQ(0, row);
    EXPECT_EQ(value, f.list.GetRowValue(row));
    // Rows outside the list read as value 0 and refuse SetRowValue.
    EXPECT_EQ(0u, f.list.GetRowValue(-1));
    EXPECT_EQ(0u, f.list.GetRowValue(5));
    EXPECT_FALSE(f.list.SetRowValue(-1, 1));
    EXPECT_TRUE(f.list.SetRowValue(row, 42));
    EXPECT_EQ(42u, f.list.GetRowValue(row));
    // Column -1 colours every cell of the row, so column 1 shows red. ResetRowTextColor then
    // returns that cell to the system window-text colour.
    EXPECT_TRUE(f.list.SetRowTextColor(row, -1, RGB(200, 0, 0)));
    EXPECT_EQ(RGB(200, 0, 0), f.list.GetRowData(row)->GetCellTextColor(1));
    EXPECT_TRUE(f.list.ResetRowTextColor(row, 1));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), f.list.GetRowData(row)->GetCellTextColor(1));
    // A plain row has no texts: SetCellText refuses it.
    EXPECT_FALSE(f.list.SetCellText(row, 0, "x", 0));

    // An item inserted around the control carries no row of it.
    LVITEMA item{};
    // lParam 0x5555 is not a row the control made, so GetRowData finds none and value and colour
    // calls fail, while the list view's own text stays readable.
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 1;
    item.pszText = const_cast<char*>("foreign");
    item.lParam = 0x5555;
    ASSERT_EQ(1, f.list.List().InsertItem(item));
    EXPECT_EQ(nullptr, f.list.GetRowData(1));
    EXPECT_EQ(0u, f.list.GetRowValue(1));
    EXPECT_FALSE(f.list.SetRowTextColor(1, 0, 0));
    EXPECT_EQ("foreign", f.list.GetCellText(1, 0));

    // The host answers WM_UI_VIEWBROADCAST with 1 and logs both parameters, which shows
    // SendToParentView passes them through unchanged.
    EXPECT_EQ(1, f.list.SendToParentView(1001, 77));
    EXPECT_EQ("broadcast 1001 77", f.log.back());
}

TEST(ListRowsTest, BoldRowsGetTheListFontInBold) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size");
    f.AddRows({{"a", "1"}});
    ASSERT_TRUE(f.list.SetRowBold(0, true));
    const CUIListCtrlData* row = f.list.GetRowData(0);
    // -1 asks whether the whole row has a font; column 1 is then read, so the bold font applies
    // beyond the first cell.
    ASSERT_TRUE(row->HasCellFont(-1));
    LOGFONTA listFont{};
    LOGFONTA cellFont{};
    GetObjectA(f.list.List().GetFont(), sizeof(listFont), &listFont);
    GetObjectA(static_cast<HFONT>(row->GetCellFont(1)->Handle()), sizeof(cellFont), &cellFont);
    EXPECT_EQ(FW_BOLD, cellFont.lfWeight);
    // Same height and face as the list's font, with only the weight changed, so the bold font is
    // derived from the list font rather than from a default one.
    EXPECT_EQ(listFont.lfHeight, cellFont.lfHeight);
    EXPECT_STREQ(listFont.lfFaceName, cellFont.lfFaceName);
    ASSERT_TRUE(f.list.SetRowBold(0, false));
    GetObjectA(static_cast<HFONT>(row->GetCellFont(0)->Handle()), sizeof(cellFont), &cellFont);
    EXPECT_EQ(FW_NORMAL, cellFont.lfWeight);
}

// Text requests (LVM_GETITEMTEXT) from both sources: stored texts and texts a derived control supplies.
TEST(ListTextTest, TextRequestsWithSmallBuffers) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size");
    f.AddRows({{"Hello", "1"}});
    ASSERT_EQ(1, f.list.AddRow(9));
    // Row 1 is a plain row without texts. Key 100 is row 1 times 100 plus column 0, so the
    // recording list supplies "Hello" for it. Both rows then give the same text from different
    // sources, and each case must behave the same for both.
    f.list.suppliedTexts[100] = "Hello";

    struct Case {
        int size;
        LRESULT copied;
        std::string text;
    };
    // cchTextMax counts the terminator. A size of 5 copies "Hell" and '\0', returning 4, and a
    // size of 1 leaves room only for '\0', returning 0.
    const Case cases[] = {{1, 0, ""}, {2, 1, "H"}, {5, 4, "Hell"}, {6, 5, "Hello"}, {64, 5, "Hello"}};
    for (int row : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("row " + std::to_string(row) + " size " + std::to_string(c.size));
            char buffer[80];
            // The '#' fill lets the later check see whether the byte just past cchTextMax was
            // written.
            std::fill(std::begin(buffer), std::end(buffer), '#');
            LVITEMA item{};
            item.iSubItem = 0;
            item.pszText = buffer;
            item.cchTextMax = c.size;
            EXPECT_EQ(c.copied, SendMessageA(f.list.hwnd(), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item)));
            EXPECT_EQ(c.text, std::string(buffer));
            EXPECT_EQ('#', buffer[c.size]); // nothing written past the buffer
        }
    }
    // A refused buffer is left alone.
    char untouched[4] = {'#', '#', '#', '\0'};
    // A buffer of size zero is refused without being touched.
    LVITEMA item{};
    item.pszText = untouched;
    item.cchTextMax = 0;
    EXPECT_EQ(0, SendMessageA(f.list.hwnd(), LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ("###", untouched);
    // A null text pointer with a non-zero size is also answered with 0.
    item.pszText = nullptr;
    item.cchTextMax = 10;
    EXPECT_EQ(0, SendMessageA(f.list.hwnd(), LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)));
}

TEST(ListTextTest, TypedCellsAreFormattedOnTheWayIn) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    // The expected texts show ',' grouping thousands and '.' marking decimals, with the given date
    // and time patterns.
    f.list.SetLocaleStrings(LocaleStrings{"-", ".", ",", "M/d/yyyy", "h:mm:ss tt"});
    f.list.BuildColumns("Name|Value");
    f.AddRows({{"a"}});
    struct Case {
        const char* text;
        int type;
        const char* stored;
    };
    // Each case stores the text under its type, and the column's type is then expected to become
    // that type. The grouped types insert ',' every three digits, keeping a sign or decimal part.
    // "65" under type 4 becomes "1:5" and "3600" under type 8 becomes "60:0", without padding.
    // Type 1 leaves the digits as given.
    const Case cases[] = {{"1234567", 3, "1,234,567"},
                          {"-12345", 7, "-12,345"},
                          {"1234.5", 3, "1,234.5"},
                          {"123", 3, "123"},
                          {"65", 4, "1:5"},
                          {"3600", 8, "60:0"},
                          {"0", 4, "0"},
                          {"1234567", 1, "1234567"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f.list.SetCellText(0, 1, c.text, c.type);
        EXPECT_EQ(c.stored, f.list.GetCellText(0, 1));
        EXPECT_EQ(c.type, f.list.GetColumnType(1));
    }
    f.list.SetCellDouble(0, 1, 0.1, 5);
    // 0.1 is expected without trailing zeros or stray rounding digits.
    EXPECT_EQ("0.1", f.list.GetCellText(0, 1));
    f.list.SetCellInt(0, 1, -42, 1);
    EXPECT_EQ("-42", f.list.GetCellText(0, 1));
    CalendarTime date;
    date.year = 2023;
    date.month = 12;
    date.day = 31;
    date.hour = 13;
    date.minute = 5;
    date.second = 9;
    f.list.SetCellDate(0, 1, date, 9);
    // Under "M/d/yyyy h:mm:ss tt", month, day and hour have no padding, minutes and seconds keep
    // two digits, and hour 13 reads as 1 PM.
    EXPECT_EQ("12/31/2023 1:05:09 PM", f.list.GetCellText(0, 1));
    // Column 2 does not exist: refused.
    EXPECT_FALSE(f.list.SetCellText(0, 2, "x", 0));
}

TEST(ListLayoutTest, ProfileSection) {
    // No window is created here: the profile section depends only on the name, and a null name
    // gives an empty section rather than the bare prefix.
    ListFixture f;
    f.list.SetProfileName("CNoxShellListView");
    EXPECT_EQ("UIODListControl\\CNoxShellListView", f.list.GetProfileSection());
    f.list.SetProfileName(nullptr);
    EXPECT_EQ("", f.list.GetProfileSection());
}

// The record as read back holds the heading string, the column count, an (order, width) pair for
// each column, the extended style, the window style and two flags. remaining() being 0 shows
// nothing trails the last flag.
TEST(ListLayoutTest, StoredRecordBytes) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size");
    f.list.List().SetColumnWidth(0, 120);
    f.list.List().SetColumnWidth(1, 80);
    Archive out = Archive::Storing();
    f.list.Serialize(out);
    Archive in = Archive::Loading(out.bytes());
    EXPECT_EQ("Name|Size", in.ReadString());
    EXPECT_EQ(2, in.ReadInt());
    EXPECT_EQ((std::vector<int>{0, 120, 1, 80}),
              (std::vector<int>{in.ReadInt(), in.ReadInt(), in.ReadInt(), in.ReadInt()}));
    EXPECT_EQ(f.list.GetExtendedStyle(), in.ReadDword());
    EXPECT_EQ(static_cast<uint32_t>(LVS_REPORT | LVS_SINGLESEL), in.ReadDword());
    EXPECT_EQ(1, in.ReadInt()); // full-row selection follows LVS_EX_FULLROWSELECT
    EXPECT_EQ(1, in.ReadInt());
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(0u, in.remaining());
}

TEST(ListLayoutTest, LoadedLayoutAppliesAtTheNextBuildWithoutZeroWidths) {
    LayoutRecord record;
    record.headings = "Name|Size|Type";
    // The first number of each pair is the header position, giving the order 2, 0, 1. For widths,
    // a stored 0 is skipped, and 0x10000 | 70 applies only its low 16 bits, 70.
    record.columns = {{2, 120}, {0, 0}, {1, 0x10000 | 70}};
    record.extendedStyle = LVS_EX_GRIDLINES | 0x80000000u; // a bit no list may be given
    record.windowStyle = LVS_REPORT;
    record.rowSelection = false;
    record.columnSizing = false;
    Archive out = Archive::Storing();
    record.Store(out);

    ListFixture f;
    ASSERT_TRUE(f.Create());
    Archive in = Archive::Loading(out.bytes());
    // Loading only holds the record, apart from the column-sizing flag, which takes effect at
    // once. Widths, order and styles wait for the next BuildColumns with the same heading string.
    f.list.Serialize(in);
    EXPECT_FALSE(f.list.GetColumnSizingAllowed());
    EXPECT_EQ(0, f.list.GetColumnCount()); // nothing applied before the build
    ASSERT_EQ(3, f.list.BuildColumns("Name|Size|Type"));
    EXPECT_EQ(120, ColumnWidth(f, 0));
    EXPECT_EQ(100, ColumnWidth(f, 1)); // a stored 0 (a hidden column) is not applied
    EXPECT_EQ(70, ColumnWidth(f, 2));  // the low 16 bits
    EXPECT_EQ((std::vector<int>{2, 0, 1}), f.list.List().GetHeaderCtrl().GetOrderArray());
    // The extended style is expected to keep LVS_EX_GRIDLINES and drop the high bit.
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_GRIDLINES), f.list.GetExtendedStyle());

    // A damaged record changes nothing.
    ListFixture g;
    ASSERT_TRUE(g.Create());
    std::vector<uint8_t> bytes = out.bytes();
    // Cutting the last 3 bytes makes the read fail part way. Neither the sizing flag nor the
    // widths are expected to be taken from such a record.
    bytes.resize(bytes.size() - 3);
    Archive truncated = Archive::Loading(bytes);
    g.list.Serialize(truncated);
    EXPECT_TRUE(g.list.GetColumnSizingAllowed());
    g.list.BuildColumns("Name|Size|Type");
    EXPECT_EQ(100, ColumnWidth(g, 0));
}

// Deleting all rows: the hook first, then the list view reports every item while its row is alive, then the rows
// (and their user objects) go. Counts change only when a delete happened.
TEST(ListDeleteTest, DeleteAllRowsFreesRowsAfterTheListView) {
    // The test runs twice. When the host answers TRUE to LVN_DELETEALLITEMS, the list view sends
    // no LVN_DELETEITEM, so the "item" lines drop out of the expected log.
    for (bool suppress : {false, true}) {
        SCOPED_TRACE(suppress ? "parent suppresses item notifications" : "item notifications");
        ListFixture f;
        ASSERT_TRUE(f.Create());
        f.host.suppressItemNotifications = suppress;
        f.list.SetUserObjectDeleter([&](uintptr_t value) { f.log.push_back("free " + std::to_string(value)); });
        f.list.BuildColumns("Name");
        for (uintptr_t value : {11u, 12u, 13u})
            f.list.SetRowValue(f.list.AddRow(value), value, value != 12u);

        // A failed delete must not change the control's own item count.
        EXPECT_FALSE(f.list.List().DeleteItem(7));
        EXPECT_EQ(3, f.list.ItemCountField());
        f.log.clear();
        EXPECT_TRUE(f.list.List().DeleteAllItems());
        // The fixed order is the hook with its count of 3, the list view's notice, then the
        // per-item reports, then the frees. Only the middle per-item lines are sorted before the
        // comparison, and only when the log has the expected size, so a short log cannot be sorted
        // past its ends.
        Strings expected = {"hook 3", "all items"};
        if (!suppress)
            expected.insert(expected.end(), {"item 11", "item 12", "item 13"});
        expected.insert(expected.end(), {"free 11", "free 13"});
        // The list view reports the items in an order of its own.
        if (f.log.size() == expected.size())
            std::sort(f.log.begin() + 2, f.log.end() - 2);
        EXPECT_EQ(expected, f.log);
        EXPECT_EQ(0, f.list.ItemCountField());
        EXPECT_EQ(0, f.list.GetRowCount());
    }
}

// The Delete key: every selected row is asked, confirmed rows go, the others are deselected, and the row now at the
// last selected index is selected and shown.
TEST(ListDeleteTest, DeleteKeyRemovesConfirmedRowsAndReselects) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        std::set<int> confirm;
        Strings remaining;
        int selectedAfter;
    };
    // In "one of two confirmed", r3 goes, r1 is deselected, and index 3 now holds r4, which is
    // selected. In "none confirmed", nothing goes, and index 3 keeps r3.
    const Case cases[] = {
        {"one of two confirmed", {1, 3}, {3}, {"r0", "r1", "r2", "r4"}, 3},
        {"both confirmed", {1, 3}, {1, 3}, {"r0", "r2", "r4"}, 2}, // index 3 is gone: the new last row
        {"none confirmed", {1, 3}, {}, {"r0", "r1", "r2", "r3", "r4"}, 3},
        {"the last row", {4}, {4}, {"r0", "r1", "r2", "r3"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        ASSERT_TRUE(f.Create(LVS_REPORT));
        f.list.BuildColumns("Name");
        f.AddRows({{"r0"}, {"r1"}, {"r2"}, {"r3"}, {"r4"}});
        for (int row : c.selected)
            f.list.List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        f.list.confirmRows = c.confirm;
        SetFocus(f.list.hwnd());
        // A real keystroke is used, so Delete passes through the pump's pre-translate chain and
        // becomes exactly one private key message.
        KeyPress(VK_DELETE, true);
        ASSERT_TRUE(f.PumpUntil([&] { return !f.list.confirmAsked.empty() && f.list.keyMessages.size() == 1; }));
        f.Pump();
        EXPECT_EQ(c.selected, f.list.confirmAsked);
        EXPECT_EQ(c.remaining, f.ColumnTexts());
        EXPECT_EQ(1u, f.list.List().GetSelectedCount());
        EXPECT_EQ(c.selectedAfter, f.list.List().GetNextItem(-1, LVNI_SELECTED));
        EXPECT_EQ(c.selectedAfter, f.list.List().GetNextItem(-1, LVNI_FOCUSED));
        EXPECT_EQ(static_cast<int>(c.remaining.size()), f.list.ItemCountField());
    }
}

// Keys are turned into the private messages only when they are aimed at the list itself: the label-edit box keeps
// its own Delete, Backspace and F5.
TEST(ListKeysTest, KeysOfTheLabelEditBoxAreNotTranslated) {
    ListFixture f;
    ASSERT_TRUE(f.Create(LVS_REPORT | LVS_SINGLESEL | LVS_EDITLABELS));
    f.list.BuildColumns("Name|Size");
    f.AddRows({{"alpha"}, {"beta"}});
    f.list.confirmRows = {0, 1};
    f.list.SelectRow(0);
    SetFocus(f.list.hwnd());
    // LVM_EDITLABELA returns the edit box and moves the focus to it.
    HWND edit = reinterpret_cast<HWND>(SendMessageA(f.list.hwnd(), LVM_EDITLABELA, 0, 0));
    ASSERT_NE(nullptr, edit);
    f.Pump();
    EXPECT_EQ(edit, GetFocus());
    for (WORD vk : {VK_DELETE, VK_BACK, VK_F5, VK_F2}) {
        // The message is aimed at the edit box, so PreTranslateMessage must leave every one of
        // these keys alone, F2 included.
        MSG msg{edit, WM_KEYDOWN, vk, 0, 0, {}};
        EXPECT_FALSE(f.list.PreTranslateMessage(msg)) << vk;
    }
    // Real Delete and Backspace keys in the box edit its text; the rows stay.
    KeyPress(VK_HOME, true);
    // Home, then two Deletes, remove "al" from "alpha", which leaves "pha" in the box.
    KeyPress(VK_DELETE, true);
    KeyPress(VK_DELETE, true);
    f.PumpUntil([&] { return wintest::WindowText(edit) == "pha"; });
    EXPECT_EQ("pha", wintest::WindowText(edit));
    EXPECT_TRUE(f.list.keyMessages.empty());
    EXPECT_TRUE(f.list.confirmAsked.empty());
    EXPECT_EQ(2, f.list.List().GetItemCount());
    SendMessageA(f.list.hwnd(), LVM_CANCELEDITLABEL, 0, 0);
    f.Pump();
}

TEST(ListKeysTest, KeysAimedAtTheList) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM key;
        bool shift;
        UINT posted; // 0: not translated
    };
    // Alt+Enter arrives as WM_SYSKEYDOWN. Plain F10 is not translated, but with Shift held it
    // becomes the context-menu message, and a key-up is never translated.
    const Case cases[] = {
        {"Backspace", WM_KEYDOWN, VK_BACK, false, WM_UI_KEY_BACK},
        {"Delete", WM_KEYDOWN, VK_DELETE, false, WM_UI_KEY_DELETE},
        {"F2", WM_KEYDOWN, VK_F2, false, WM_UI_KEY_EDIT},
        {"F5", WM_KEYDOWN, VK_F5, false, WM_UI_KEY_REFRESH},
        {"Alt+Enter", WM_SYSKEYDOWN, VK_RETURN, false, WM_UI_KEY_PROPERTIES},
        {"Enter", WM_KEYDOWN, VK_RETURN, false, 0},
        {"F10", WM_SYSKEYDOWN, VK_F10, false, 0},
        {"Shift+F10", WM_SYSKEYDOWN, VK_F10, true, WM_UI_KEY_CONTEXTMENU},
        {"key up", WM_KEYUP, VK_DELETE, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        ASSERT_TRUE(f.Create(LVS_REPORT));
        f.list.BuildColumns("Name");
        f.AddRows({{"a"}, {"b"}, {"c"}});
        f.list.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        f.list.List().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        // The message carries no modifier. Shift is therefore held with real input and pumped into
        // the thread's key state before PreTranslateMessage runs.
        if (c.shift)
            KeyDown(VK_SHIFT);
        f.Pump();
        MSG msg{f.list.hwnd(), c.message, c.key, 0, 0, {}};
        const bool translated = f.list.PreTranslateMessage(msg);
        if (c.shift)
            KeyUp(VK_SHIFT);
        // The context menu of Shift+F10 is not tracked here.
        if (c.posted == WM_UI_KEY_CONTEXTMENU) {
            EXPECT_TRUE(translated);
            MSG queued{};
            // The posted message is removed by hand, so it never reaches the list and no menu
            // opens.
            EXPECT_TRUE(PeekMessageA(&queued, f.list.hwnd(), c.posted, c.posted, PM_REMOVE));
            f.Pump();
            continue;
        }
        f.Pump();
        EXPECT_EQ(c.posted != 0, translated);
        EXPECT_EQ(c.posted != 0 ? std::vector<UINT>{c.posted} : std::vector<UINT>{}, f.list.keyMessages);
        // Backspace reports only row 0, the first selected row, while Alt+Enter reports both
        // selected rows, 0 and 2.
        EXPECT_EQ(c.posted == WM_UI_KEY_BACK ? std::vector<int>{0} : std::vector<int>{}, f.list.backRows);
        EXPECT_EQ((c.posted == WM_UI_KEY_PROPERTIES ? std::vector<int>{0, 2} : std::vector<int>{}),
                  f.list.propertyRows);
        EXPECT_EQ(c.posted == WM_UI_KEY_REFRESH ? 1 : 0, f.list.refreshes);
    }
}

// Header clicks sort by the column's value type: another column ascending, the same column toggles; a new list's
// first click on column 0 sorts descending. The header carries the arrow in the sort column.
TEST(ListSortTest, HeaderClicksSortByColumnType) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.SetLocaleStrings(LocaleStrings{"-", ".", ",", "M/d/yyyy", "h:mm:ss tt"});
    f.list.BuildColumns("Name|Size|Modified|Count");
    f.AddRows({{"beta"}, {"Alpha"}, {"gamma"}});
    // Sizes and counts hold the same texts under different types. Type 2 compares whole numbers
    // with the separators taken into account. Type 1 uses only the leading integer, so "1,200"
    // counts as 1.
    const char* sizes[] = {"1,200", "950", "30"};
    const char* dates[] = {"12/31/2023 1:05:09 PM", "", "1/2/2024 9:00:00 AM"};
    const char* counts[] = {"1,200", "950", "30"};
    for (int row = 0; row < 3; ++row) {
        f.list.SetCellText(row, 1, sizes[row], 2);
        f.list.SetCellText(row, 2, dates[row], 9);
        f.list.SetCellText(row, 3, counts[row], 1);
    }
    HWND header = f.list.List().GetHeaderCtrl().hwnd();
    // Button down and up are sent to the header at the item's centre, in the header's client
    // coordinates. The header reacts as to a click without the real cursor moving.
    auto click = [&](int column) {
        RECT rect = f.list.List().GetHeaderCtrl().GetItemRect(column);
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(header, WM_LBUTTONUP, 0, at);
        f.Pump();
    };
    struct Step {
        int column;
        Strings names;
        bool ascending;
    };
    // "Alpha" sorts before "beta", so names compare without regard to case. In the date steps,
    // Alpha's empty date sorts as the earliest value.
    const Step steps[] = {
        {0, {"gamma", "beta", "Alpha"}, false}, // the first click on column 0 sorts descending
        {0, {"Alpha", "beta", "gamma"}, true},
        {1, {"gamma", "Alpha", "beta"}, true}, // 30 < 950 < 1,200 (digits and signs kept)
        {1, {"beta", "Alpha", "gamma"}, false},
        {3, {"beta", "gamma", "Alpha"}, true}, // leading integers: 1 < 30 < 950
        {2, {"Alpha", "beta", "gamma"}, true}, // the empty date is the zero date
        {2, {"gamma", "beta", "Alpha"}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("column " + std::to_string(step.column));
        click(step.column);
        EXPECT_EQ(step.names, f.ColumnTexts());
        EXPECT_EQ(step.column, f.list.GetSortColumn());
        EXPECT_EQ(step.ascending, f.list.GetSortAscending());
        EXPECT_EQ(step.column, f.list.GetHeader().GetArrowColumn());
        EXPECT_EQ(step.ascending, f.list.GetHeader().GetArrowAscending());
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        f.list.List().GetHeaderCtrl().GetItem(step.column, item);
        // Each clicked column's header item is expected to be owner-drawn.
        EXPECT_TRUE(item.fmt & HDF_OWNERDRAW);
    }
    // Resort keeps the direction and reports the header's previous column.
    f.AddRows({{"delta"}});
    // Resort returns 2, the last sort column, and keeps the descending order. "delta" has no date,
    // which counts as the zero date, so it stays last.
    EXPECT_EQ(2, f.list.Resort());
    EXPECT_EQ((Strings{"gamma", "beta", "Alpha", "delta"}), f.ColumnTexts());
}

// The end of a label edit: an accepted cell text keeps its column's type; a caption edit replaces that caption in
// the heading string only when accepted and when it holds no "|".
TEST(ListLabelEditTest, EditsKeepTypesAndCaptions) {
    ListFixture f;
    ASSERT_TRUE(f.Create(LVS_REPORT | LVS_SINGLESEL | LVS_EDITLABELS));
    f.list.SetLocaleStrings(LocaleStrings{"-", ".", ",", "M/d/yyyy", "h:mm:ss tt"});
    f.list.BuildColumns("Name|Size|Type");
    f.AddRows({{"a", "1"}});
    f.list.SetCellText(0, 1, "1000", 3);

    // The notification is built by hand and passed to OnLabelEditDone directly. result starts at
    // 7, so the checks show the handler writes 0 every time.
    auto edit = [&](int item, int column, const char* text) {
        NMLVDISPINFOA info{};
        info.hdr.hwndFrom = f.list.hwnd();
        info.hdr.code = LVN_ENDLABELEDITA;
        info.item.iItem = item;
        info.item.iSubItem = column;
        info.item.pszText = const_cast<char*>(text);
        LRESULT result = 7;
        EXPECT_TRUE(f.list.OnLabelEditDone(info, result));
        EXPECT_EQ(0, result);
    };
    // acceptEdits is still false, so the typed cell keeps its earlier grouped text.
    edit(0, 1, "2500000");
    EXPECT_EQ("1,000", f.list.GetCellText(0, 1)); // refused
    f.list.acceptEdits = true;
    // Once accepted, the new text is formatted under the column's type 3, and the column keeps
    // that type.
    edit(0, 1, "2500000");
    EXPECT_EQ("2,500,000", f.list.GetCellText(0, 1));
    EXPECT_EQ(3, f.list.GetColumnType(1));
    edit(0, 0, nullptr); // cancelled
    EXPECT_EQ("a", f.list.GetCellText(0, 0));

    // Item -1 aims the edit at a header caption. Column 1's part of the heading string and its
    // header item both become "Bytes".
    edit(-1, 1, "Bytes");
    EXPECT_EQ("Name|Bytes|Type", f.list.GetHeadings());
    EXPECT_EQ("Bytes", HeaderCaption(f, 1));
    const size_t asked = f.list.editedTexts.size();
    edit(-1, 2, "Kind|Sort");
    EXPECT_EQ("Name|Bytes|Type", f.list.GetHeadings());
    EXPECT_EQ("Type", HeaderCaption(f, 2));
    EXPECT_EQ(asked, f.list.editedTexts.size()); // refused before the control is asked
    f.list.acceptEdits = false;
    // A caption that AcceptEditedText refuses leaves the heading string unchanged.
    edit(-1, 0, "File");
    EXPECT_EQ("Name|Bytes|Type", f.list.GetHeadings());

    // A real edit through the list view's own edit box.
    f.list.acceptEdits = true;
    SetFocus(f.list.hwnd());
    HWND box = reinterpret_cast<HWND>(SendMessageA(f.list.hwnd(), LVM_EDITLABELA, 0, 0));
    ASSERT_NE(nullptr, box);
    // The box's text is set directly, and a real Enter ends the edit the way a user would. The
    // text must arrive through the list view's own notification rather than a hand-built one.
    SetWindowTextA(box, "renamed");
    KeyPress(VK_RETURN);
    f.PumpUntil([&] { return f.list.GetCellText(0, 0) == "renamed"; });
    EXPECT_EQ("renamed", f.list.GetCellText(0, 0));
}

} // namespace
