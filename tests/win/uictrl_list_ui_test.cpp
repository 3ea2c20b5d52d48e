// Tests of the list control's interaction and drawing under Wine, driven by real input where it matters: the header
// and row context menus with their grey, check and radio marks, hidden columns, refused column sizing, cell hit
// tests, cell tooltips, image lists, owner-drawn and custom-drawn rows, the empty-list text and the sort arrow.
#include "tests/win/support/picture.h"
#include "tests/win/support/window_query.h"
#include "tests/win/uictrl_list_fixture.h"
#include "uictrl/ui_messages.h"
#include "uictrl/uictrl_ids.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using listtest::ClickAt;
using listtest::KeyPress;
using listtest::ListFixture;
using listtest::MenuSnapshot;
using listtest::SnapshotMenu;

// Converts a point from the window's client coordinates to screen coordinates, which is what
// ClickAt takes and what the menu snapshot's rect is compared in.
POINT ScreenPoint(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

// The header control that the list view owns; header clicks and header item rects use its client
// coordinates, not the list's.
HWND HeaderOf(const ListFixture& f) {
    return f.list.List().GetHeaderCtrl().hwnd();
}

// --- Context menus ---

TEST(ListMenuTest, HeaderMenuGraysItsItemsOutsideAnyColumn) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size");
    f.AddRows({{"a", "1"}});
    HWND header = HeaderOf(f);

    // Right of the last column: no column under the click.
    const MenuSnapshot outside = SnapshotMenu(
        f, [&] { ClickAt(ScreenPoint(header, 300, 5), true); }, true);
    ASSERT_TRUE(outside.shown);
    // headerMenuColumn is the column the menu was opened for, taken while the menu was still open;
    // -1 means the click hit no column.
    EXPECT_EQ(-1, outside.headerMenuColumn);
    EXPECT_TRUE(outside.states.count(ID_UILIST_HIDECOLUMN));
    EXPECT_TRUE(outside.Grayed(ID_UILIST_HIDECOLUMN));
    EXPECT_TRUE(outside.Grayed(ID_UILIST_KEEPCOLUMN));
    EXPECT_TRUE(outside.Grayed(ID_UILIST_RESTORECOLUMNS));

    // 150 pixels in lies past column 0, which is 100 wide here, so the click lands on column 1 and
    // all three column items become usable.
    const MenuSnapshot onColumn = SnapshotMenu(
        f, [&] { ClickAt(ScreenPoint(header, 150, 5), true); }, true);
    ASSERT_TRUE(onColumn.shown);
    EXPECT_EQ(1, onColumn.headerMenuColumn);
    EXPECT_FALSE(onColumn.Grayed(ID_UILIST_HIDECOLUMN));
    EXPECT_FALSE(onColumn.Grayed(ID_UILIST_KEEPCOLUMN));
    EXPECT_FALSE(onColumn.Grayed(ID_UILIST_RESTORECOLUMNS));
    // The menu's column is forgotten once it closed, and the header's WM_CONTEXTMENU opened no row menu.
    EXPECT_EQ(-1, f.list.GetHeaderMenuColumn());
    EXPECT_TRUE(f.list.rowMenus.empty());
}

TEST(ListMenuTest, HideAndRestoreColumnsFromTheHeaderMenu) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size|Type");
    // Column 1 gets a width that differs from the default, so the remembered width checked after
    // hiding can only have come from this column.
    f.list.List().SetColumnWidth(1, 140);
    HWND header = HeaderOf(f);

    // The 'H' key picks an item while the menu is open; the header click at 150 puts the menu on
    // column 1.
    const MenuSnapshot hide = SnapshotMenu(
        f, [&] { ClickAt(ScreenPoint(header, 150, 5), true); }, true, [] { KeyPress('H'); });
    ASSERT_TRUE(hide.shown);
    // The command is carried out after the menu closes, so the width is polled for rather than
    // read at once.
    f.PumpUntil([&] { return f.list.List().GetColumnWidth(1) == 0; });
    EXPECT_EQ(0, f.list.List().GetColumnWidth(1));
    // Hiding sets the width to 0 but keeps the old 140 so that restoring can bring it back.
    EXPECT_EQ(140, f.list.GetRememberedWidth(1));
    EXPECT_EQ(-1, f.list.GetHeaderMenuColumn());

    // The menu is opened on column 0 this time. The restore still brings column 1 back to 140 and
    // leaves column 0 at its width of 100.
    const MenuSnapshot restore = SnapshotMenu(
        f, [&] { ClickAt(ScreenPoint(header, 50, 5), true); }, true, [] { KeyPress('S'); });
    ASSERT_TRUE(restore.shown);
    f.PumpUntil([&] { return f.list.List().GetColumnWidth(1) == 140; });
    EXPECT_EQ(140, f.list.List().GetColumnWidth(1));
    EXPECT_EQ(100, f.list.List().GetColumnWidth(0));
}

TEST(ListMenuTest, RowMenuMarksFollowTheView) {
    struct Case {
        const char* name;
        DWORD createStyle;
        DWORD extraStyle;
        UINT radio;
        // Each flag says whether that group of items is usable (not grey) in this view; the marks
        // checked below are independent of them.
        bool reportItems; // row selection, grid lines, column sizing, drag and drop enabled
        bool checkBoxes;  // enabled
        bool editLabel;   // enabled
        bool fullRowChecked;
    };
    // Owner-drawn details is the only case where check boxes are grey and full-row select is
    // unchecked. Label edit is usable only where LVS_EDITLABELS is set and the view is details;
    // the list view case has the style and still expects it grey.
    const Case cases[] = {
        {"details", LVS_REPORT, 0, ID_UILIST_DETAILS, true, true, false, true},
        {"details with label edits", LVS_REPORT | LVS_EDITLABELS, 0, ID_UILIST_DETAILS, true, true, true, true},
        {"owner-drawn details", LVS_REPORT | LVS_OWNERDRAWFIXED, 0, ID_UILIST_DETAILS, true, false, false, false},
        {"list", LVS_LIST | LVS_EDITLABELS, 0, ID_UILIST_LIST, false, true, false, true},
        {"small icons", LVS_SMALLICON, 0, ID_UILIST_SMALLICONS, false, true, false, true},
        {"large icons", LVS_ICON, 0, ID_UILIST_LARGEICONS, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        ASSERT_TRUE(f.Create(c.createStyle, c.extraStyle));
        f.list.BuildColumns("Name|Size");
        // Grid lines are turned on before the menu opens, so the checked mark must come from the
        // control's current extended style.
        f.list.SetExtendedStyleFlag(LVS_EX_GRIDLINES, true);
        // Row -1 opens the menu for no row, at (100, 100).
        const MenuSnapshot menu = SnapshotMenu(f, [&] { f.list.ShowRowMenu(-1, 0, 100, 100); });
        ASSERT_TRUE(menu.shown);
        // The four view items form one radio group, and exactly the one matching the created view
        // must carry the mark.
        for (UINT id : {ID_UILIST_LARGEICONS, ID_UILIST_SMALLICONS, ID_UILIST_DETAILS, ID_UILIST_LIST}) {
            EXPECT_TRUE(menu.radio.count(id)) << id;
            EXPECT_EQ(id == c.radio, menu.Checked(id)) << id;
        }
        for (UINT id : {ID_UILIST_FULLROWSELECT, ID_UILIST_GRIDLINES, ID_UILIST_COLUMNSIZING, ID_UILIST_HEADERDRAGDROP})
            EXPECT_EQ(!c.reportItems, menu.Grayed(id)) << id;
        EXPECT_EQ(!c.checkBoxes, menu.Grayed(ID_UILIST_CHECKBOXES));
        EXPECT_EQ(!c.editLabel, menu.Grayed(ID_UILIST_EDITLABEL));
        EXPECT_TRUE(menu.Checked(ID_UILIST_GRIDLINES));
        EXPECT_TRUE(menu.Checked(ID_UILIST_COLUMNSIZING));
        EXPECT_FALSE(menu.Checked(ID_UILIST_CHECKBOXES));
        EXPECT_FALSE(menu.Checked(ID_UILIST_TRACKSELECT));
        EXPECT_EQ(c.fullRowChecked, menu.Checked(ID_UILIST_FULLROWSELECT));
    }
}

TEST(ListMenuTest, RowMenuCommands) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size");
    f.AddRows({{"a", "1"}});
    struct Step {
        UINT command;
        std::function<bool()> holds;
    };
    // Commands toggle, so the order matters. Grid lines go on and then off, full-row select starts
    // on and goes off and then on, and column sizing starts allowed and goes refused and then
    // allowed again.
    const Step steps[] = {
        {ID_UILIST_LIST, [&] { return f.list.GetViewMode() == LVS_LIST; }},
        {ID_UILIST_DETAILS, [&] { return f.list.GetViewMode() == LVS_REPORT; }},
        {ID_UILIST_GRIDLINES, [&] { return (f.list.GetExtendedStyle() & LVS_EX_GRIDLINES) != 0; }},
        {ID_UILIST_GRIDLINES, [&] { return (f.list.GetExtendedStyle() & LVS_EX_GRIDLINES) == 0; }},
        {ID_UILIST_HEADERDRAGDROP, [&] { return (f.list.GetExtendedStyle() & LVS_EX_HEADERDRAGDROP) != 0; }},
        {ID_UILIST_FULLROWSELECT, [&] { return !f.list.GetFullRowSelect(); }},
        {ID_UILIST_FULLROWSELECT, [&] { return (f.list.GetExtendedStyle() & LVS_EX_FULLROWSELECT) != 0; }},
        {ID_UILIST_COLUMNSIZING, [&] { return !f.list.GetColumnSizingAllowed(); }},
        {ID_UILIST_COLUMNSIZING, [&] { return f.list.GetColumnSizingAllowed(); }},
    };
    for (const Step& step : steps) {
        // OnCommand returns true for every command the list handles, and each state is checked
        // right after its own command.
        EXPECT_TRUE(f.list.OnCommand(step.command, 0, nullptr));
        EXPECT_TRUE(step.holds()) << step.command;
    }
    // A rebuild applies the extended style the user chose.
    f.list.BuildColumns("Other|Columns");
    // Drag and drop of headings was turned on by the steps and stays on after the columns are
    // rebuilt.
    EXPECT_TRUE(f.list.GetExtendedStyle() & LVS_EX_HEADERDRAGDROP);
    // A command id the list does not handle returns false, so the host can deal with it.
    EXPECT_FALSE(f.list.OnCommand(42776, 0, nullptr));
}

// Rename (42786) opens the label editor on the row the menu was opened for.
TEST(ListMenuTest, RenameEditsTheRowOfTheMenu) {
    ListFixture f;
    // Row 0 is selected while the menu is opened for row 1, so the editor showing "beta" proves
    // that the row comes from the menu and not from the selection.
    ASSERT_TRUE(f.Create(LVS_REPORT | LVS_SINGLESEL | LVS_EDITLABELS));
    f.list.BuildColumns("Name|Size");
    f.AddRows({{"alpha"}, {"beta"}, {"gamma"}});
    f.list.SelectRow(0);
    const MenuSnapshot menu = SnapshotMenu(
        f, [&] { f.list.ShowRowMenu(1, 0, 100, 100); }, false, [] { KeyPress('R'); });
    ASSERT_TRUE(menu.shown);
    f.Pump();
    HWND edit = reinterpret_cast<HWND>(SendMessageA(f.list.hwnd(), LVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ("beta", wintest::WindowText(edit));
    // The label edit is cancelled and the queue pumped, so the editor is closed before the fixture
    // goes out of scope.
    SendMessageA(f.list.hwnd(), LVM_CANCELEDITLABEL, 0, 0);
    f.Pump();

    // Without LVS_EDITLABELS the command does nothing.
    ListFixture g;
    ASSERT_TRUE(g.Create());
    g.list.BuildColumns("Name");
    g.AddRows({{"alpha"}});
    g.list.SelectRow(0);
    // The command still reports itself handled, but no edit control appears.
    EXPECT_TRUE(g.list.OnCommand(ID_UILIST_EDITLABEL, 0, nullptr));
    EXPECT_EQ(nullptr, reinterpret_cast<HWND>(SendMessageA(g.list.hwnd(), LVM_GETEDITCONTROL, 0, 0)));
}

TEST(ListMenuTest, KeyboardMenusOpenAtTheRow) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size");
    f.AddRows({{"a"}, {"b"}, {"c"}});

    // Shift+F10 with nothing selected: the default menu at the client origin, for no row.
    const MenuSnapshot none = SnapshotMenu(
        f, [&] { PostMessageA(f.list.hwnd(), WM_UI_KEY_CONTEXTMENU, 0, 0); }, true);
    ASSERT_TRUE(none.shown);
    const POINT origin = ScreenPoint(f.list.hwnd(), 0, 0);
    EXPECT_EQ(origin.x, none.rect.left);
    EXPECT_EQ(origin.y, none.rect.top);
    // rowMenus records each (row, column) pair the row menu was opened for, so its first element
    // is the row.
    ASSERT_EQ(1u, f.list.rowMenus.size());
    EXPECT_EQ(-1, f.list.rowMenus[0].first);

    // The menu key sends (-1, -1): the menu opens below the selected row's label, not at (-1, -1).
    f.list.SelectRow(2);
    const MenuSnapshot key = SnapshotMenu(
        f, [&] { PostMessageA(f.list.hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f.list.hwnd()), -1); }, true);
    ASSERT_TRUE(key.shown);
    RECT label{};
    f.list.List().GetItemRect(2, label, LVIR_LABEL);
    // The expected position is 4 pixels right of the label's left edge, on its bottom line, in
    // screen coordinates.
    const POINT expected = ScreenPoint(f.list.hwnd(), label.left + 4, label.bottom);
    EXPECT_EQ(expected.x, key.rect.left);
    EXPECT_EQ(expected.y, key.rect.top);
    ASSERT_EQ(2u, f.list.rowMenus.size());
    EXPECT_EQ(2, f.list.rowMenus[1].first);
}

TEST(ListMenuTest, RightClickOnACellOpensTheRowMenuForItsColumn) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size|Type");
    f.AddRows({{"a", "1", "x"}, {"b", "2", "y"}});
    // Displayed as Type, Name, Size.
    const std::vector<int> order = {2, 0, 1};
    // The display order changes only where the columns are drawn, not their indices, so the hit
    // test must map the slot back to the column index.
    SendMessageA(f.list.hwnd(), LVM_SETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
    RECT row1{};
    f.list.List().GetItemRect(1, row1, LVIR_BOUNDS);
    const int y = (row1.top + row1.bottom) / 2;
    const MenuSnapshot menu = SnapshotMenu(
        f, [&] { ClickAt(ScreenPoint(f.list.hwnd(), row1.left + 150, y), true); }, true);
    ASSERT_TRUE(menu.shown);
    ASSERT_FALSE(f.list.rowMenus.empty());
    EXPECT_EQ(1, f.list.rowMenus.back().first);
    EXPECT_EQ(0, f.list.rowMenus.back().second);
}

TEST(ListMenuTest, CustomRowMenus) {
    ListFixture f;
    ASSERT_TRUE(f.Create(LVS_REPORT));
    f.list.BuildColumns("Name|Size");
    f.AddRows({{"a"}, {"b"}});
    // The second id is 0, which the last case shows means no menu while several rows are selected.
    f.list.SetRowMenuIds(listtest::kTestRowMenuId, 0);
    f.list.SelectRow(0);
    const MenuSnapshot single = SnapshotMenu(f, [&] { f.list.ShowRowMenu(0, 0, 100, 100); });
    ASSERT_TRUE(single.shown);
    // The custom menu replaces the default one: its command is there and the view items are not.
    EXPECT_TRUE(single.states.count(listtest::kTestRowCommand));
    EXPECT_FALSE(single.states.count(ID_UILIST_DETAILS));
    // Not column 0: the default menu.
    const MenuSnapshot other = SnapshotMenu(f, [&] { f.list.ShowRowMenu(0, 1, 100, 100); });
    ASSERT_TRUE(other.shown);
    EXPECT_TRUE(other.states.count(ID_UILIST_DETAILS));
    // Two selected and no menu for several rows: no menu at all.
    f.list.List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    const MenuSnapshot several = SnapshotMenu(f, [&] { f.list.ShowRowMenu(0, 0, 100, 100); });
    EXPECT_FALSE(several.shown);
}

// --- Column sizing ---

TEST(ListSizingTest, RefusedSizingStopsDragsAndDoubleClicks) {
    // Each case gets a new fixture, so sizing left refused in the first case cannot affect the
    // second.
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "sizing allowed" : "sizing refused");
        ListFixture f;
        ASSERT_TRUE(f.Create());
        f.list.BuildColumns("Name|Size");
        f.AddRows({{"a", "1"}});
        if (!allowed)
            f.list.OnCommand(ID_UILIST_COLUMNSIZING, 0, nullptr);
        ASSERT_EQ(allowed, f.list.GetColumnSizingAllowed());
        HWND header = HeaderOf(f);
        const RECT first = f.list.List().GetHeaderCtrl().GetItemRect(0);
        const int y = (first.top + first.bottom) / 2;

        // The press is one pixel inside the right divider of column 0 and the drag goes 40 pixels
        // right. Allowed, this turns width 100 into about 140.
        SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.right - 1, y));
        SendMessageA(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(first.right + 40, y));
        SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(first.right + 40, y));
        // The messages go straight to the header with SendMessage, and the pump then delivers what
        // the list posted in answer.
        f.Pump();
        const int dragged = f.list.List().GetColumnWidth(0);
        if (allowed) {
            EXPECT_NEAR(140, dragged, 1);
            // host.resized records each (list window, column) resize reported to the host. Exactly
            // one report is expected for the drag, and the list remembers the new width.
            ASSERT_EQ(1u, f.host.resized.size());
            EXPECT_EQ(f.list.hwnd(), f.host.resized[0].first);
            EXPECT_EQ(0, f.host.resized[0].second);
            EXPECT_EQ(dragged, f.list.GetRememberedWidth(0));
        } else {
            EXPECT_EQ(100, dragged);
            EXPECT_TRUE(f.host.resized.empty());
        }

        // A double click on the divider sizes the column to its contents, unless sizing is refused.
        const RECT now = f.list.List().GetHeaderCtrl().GetItemRect(0);
        const int before = f.list.List().GetColumnWidth(0);
        // A double click on the divider is followed by a button-up, as real input would send.
        SendMessageA(header, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(now.right - 1, y));
        SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(now.right - 1, y));
        f.Pump();
        // Sizing to the contents of "a" gives a width other than the dragged one; refused, the
        // width stays put.
        if (allowed)
            EXPECT_NE(before, f.list.List().GetColumnWidth(0));
        else
            EXPECT_EQ(before, f.list.List().GetColumnWidth(0));
    }
}

// --- Hit tests ---

TEST(ListHitTest, CellsInDisplayOrder) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size|Type");
    f.AddRows({{"a"}, {"b"}, {"c"}});
    f.list.List().SetColumnWidth(0, 80);
    f.list.List().SetColumnWidth(1, 60);
    f.list.List().SetColumnWidth(2, 40);
    // With widths 80, 60 and 40 and display order Type, Name, Size, the cases below test both
    // edges of each slot: x=39 is still Type and x=40 is already Name.
    const std::vector<int> order = {2, 0, 1}; // Type at 0..40, Name at 40..120, Size at 120..180
    SendMessageA(f.list.hwnd(), LVM_SETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
    RECT row2{};
    f.list.List().GetItemRect(2, row2, LVIR_BOUNDS);
    const int y = (row2.top + row2.bottom) / 2;
    struct Case {
        int x;
        int y;
        int row;
        int column;
    };
    const Case cases[] = {
        {10, y, 2, 2},
        {39, y, 2, 2},
        {40, y, 2, 0},
        {119, y, 2, 0},
        {120, y, 2, 1},
        {179, y, 2, 1},
        {200, y, -1, 0},               // right of the last column
        {10, row2.bottom + 40, -1, 0}, // below the last row
        {10, 2, -2, 0},                // on the header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // -7 is preset so that a column left over from an earlier case cannot pass the check.
        int column = -7;
        EXPECT_EQ(c.row, f.list.HitTestRowColumn(POINT{c.x, c.y}, column));
        if (c.row >= 0) {
            EXPECT_EQ(c.column, column);
        }
        RECT cell{};
        column = -7;
        const int row = f.list.HitTestCell(POINT{c.x, c.y}, cell, column);
        EXPECT_EQ(c.row == -2 ? -1 : c.row, row);
        if (row >= 0) {
            EXPECT_EQ(c.column, column);
            // The cell rect that is returned must contain the tested point.
            EXPECT_TRUE(PtInRect(&cell, POINT{c.x, c.y}));
        }
    }
}

// --- Tooltips ---

TEST(ListTipTest, TipsOnlyForCellsCutByTenPixelsOrMore) {
    ListFixture f;
    // Cell tips are enabled before Create, and the tip window exists right after it.
    f.list.EnableCellTips();
    ASSERT_TRUE(f.Create());
    ASSERT_NE(nullptr, f.list.GetTipWindow());
    f.list.BuildColumns("Name|Description");
    const std::string text = "A description that does not fit";
    f.AddRows({{"a", text}, {"b", "short"}});
    const int textWidth = f.list.List().GetStringWidth(text.c_str());
    RECT row0{};
    f.list.List().GetItemRect(0, row0, LVIR_BOUNDS);
    struct Case {
        int wider;
        bool tip;
    };
    // wider is how many pixels narrower than its text column 1 is set. Cuts of 5 and 9 give no tip
    // and cuts of 10 and 30 do; -20 leaves room to spare.
    for (const Case& c : {Case{-20, false}, Case{5, false}, Case{9, false}, Case{10, true}, Case{30, true}}) {
        SCOPED_TRACE(c.wider);
        f.list.List().SetColumnWidth(1, textWidth - c.wider);
        TOOLINFOA tool{};
        // x=110 lies inside column 1, which starts at 100 because column 0 is 100 wide.
        const INT_PTR id = f.list.OnToolHitTest(POINT{110, (row0.top + row0.bottom) / 2}, &tool);
        if (!c.tip) {
            EXPECT_EQ(-1, id);
            continue;
        }
        // The tool id is (row << 10) + column + 1. Row 0, column 1 gives 2 and row 1, column 1
        // gives 1026; 0 is never a valid cell id.
        EXPECT_EQ(static_cast<INT_PTR>((0 << 10) + 1 + 1), id);
        EXPECT_EQ(f.list.hwnd(), tool.hwnd);
        // The text is asked for later with TTN_GETDISPINFO, which TipTextRequests covers, and the
        // tool rect spans the visible part of the cut cell.
        EXPECT_EQ(LPSTR_TEXTCALLBACKA, tool.lpszText);
        EXPECT_EQ(100, tool.rect.left);
        EXPECT_EQ(100 + textWidth - c.wider, tool.rect.right);
    }
}

TEST(ListTipTest, TipTextRequests) {
    ListFixture f;
    f.list.EnableCellTips();
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Description");
    const std::string longText(600, 'w');
    f.AddRows({{"a", "second cell"}, {"b", longText}});
    HWND tip = f.list.GetTipWindow();

    // Sends the list a wide TTN_GETDISPINFO for the given tool id. "unchanged" is left in place
    // when the list does not answer the id.
    auto askWide = [&](UINT_PTR id, std::wstring& text) {
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = tip;
        info.hdr.idFrom = id;
        info.hdr.code = TTN_GETDISPINFOW;
        info.lpszText = const_cast<wchar_t*>(L"unchanged");
        SendMessageA(f.list.hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        text = info.lpszText;
    };
    std::wstring text;
    askWide((0 << 10) + 1 + 1, text);
    EXPECT_EQ(L"second cell", text);
    askWide((1 << 10) + 1 + 1, text);
    // The 600-character cell comes back as 510 characters.
    EXPECT_EQ(std::wstring(510, L'w'), text); // cut to the buffer, terminated
    // The rejected ids are: 0; row 2, column 0, where only rows 0 and 1 exist; row 0, column 2,
    // where only two columns exist; and a value with rows far out of range.
    for (UINT_PTR bad : {UINT_PTR{0}, UINT_PTR{(2 << 10) + 1}, UINT_PTR{(0 << 10) + 2 + 1}, UINT_PTR{0x7FFFFFFF}}) {
        askWide(bad, text);
        EXPECT_EQ(L"unchanged", text) << bad;
    }
    NMTTDISPINFOA ansi{};
    ansi.hdr.hwndFrom = tip;
    // (0 << 10) + 0 + 1 is row 0, column 0, asked for through the ANSI notification.
    ansi.hdr.idFrom = (0 << 10) + 0 + 1;
    ansi.hdr.code = TTN_GETDISPINFOA;
    SendMessageA(f.list.hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ansi));
    ASSERT_NE(nullptr, ansi.lpszText);
    EXPECT_STREQ("a", ansi.lpszText);
}

TEST(ListTipTest, HoveringACutCellShowsItsTip) {
    ListFixture f;
    f.list.EnableCellTips();
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Description");
    f.AddRows({{"a", "A description that is far too long for its column"}});
    f.list.List().SetColumnWidth(1, 60);
    RECT row0{};
    f.list.List().GetItemRect(0, row0, LVIR_BOUNDS);
    const POINT at = ScreenPoint(f.list.hwnd(), 120, (row0.top + row0.bottom) / 2);
    // The cursor is put one pixel left and then moved one pixel by SendInput, so a real mouse move
    // reaches the list at the cell.
    SetCursorPos(at.x - 1, at.y);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dwFlags = MOUSEEVENTF_MOVE;
    move.mi.dx = 1;
    SendInput(1, &move, sizeof(INPUT));
    HWND tip = f.list.GetTipWindow();
    EXPECT_TRUE(f.PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }));
    wchar_t shown[128] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.lpszText = shown;
    SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // uId 2 is row 0, column 1 by the (row << 10) + column + 1 scheme.
    EXPECT_EQ(static_cast<UINT_PTR>(2), tool.uId);
    f.PumpUntil([&] {
        RECT shownRect{};
        GetWindowRect(tip, &shownRect);
        // The tip may show before it is sized, so the poll waits for a window rect with width.
        return shownRect.right > shownRect.left;
    });
    RECT tipRect{};
    GetClientRect(tip, &tipRect);
    // Wider than four times its height means the long text was laid out on one line.
    EXPECT_GT(tipRect.right, 4 * tipRect.bottom); // one line, not a column of words
    HDC dc = GetDC(tip);
    wintest::SaveBmp(wintest::CapturePixels(dc, tipRect), listtest::PicturePath("uictrl_list_tooltip.bmp"));
    ReleaseDC(tip, dc);
}

// --- Image lists ---

// A list whose large image list refuses every icon.
class BrokenLargeList : public listtest::RecordingList {
public:
    // The small list is a real image list that the object owns and frees in its destructor.
    HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR16 | ILC_MASK, 1, 1);
    ~BrokenLargeList() override { ImageList_Destroy(small); }
    void GetOwnImageLists(HIMAGELIST& smallList, HIMAGELIST& largeList) override {
        smallList = small;
        // The large list handle was not made by ImageList_Create. The test expects adding an icon
        // to fail and the small list to be left without the icon as well.
        largeList = reinterpret_cast<HIMAGELIST>(static_cast<uintptr_t>(0x1234));
    }
};

TEST(ListImageTest, IconsStayInStepAndListsAreTheControls) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    // AddIcon with an id returns the image index and records the id, so 7 maps to index 0 and
    // GetIconIndex(7) gives 0.
    EXPECT_EQ(0, f.list.AddIcon(icon, 7));
    EXPECT_EQ(1, f.list.AddIcon(icon, 0));
    // The overload that takes only an id loads the icon from the program's resources. An id with
    // no resource (9999) gives -1 and adds nothing.
    EXPECT_EQ(2, f.list.AddIcon(listtest::kTestIconId));
    EXPECT_EQ(0, f.list.GetIconIndex(7));
    EXPECT_EQ(2, f.list.GetIconIndex(listtest::kTestIconId));
    EXPECT_EQ(-1, f.list.AddIcon(9999));
    HIMAGELIST small = nullptr;
    HIMAGELIST large = nullptr;
    f.list.GetOwnImageLists(small, large);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(3, ImageList_GetImageCount(small));
    // Both lists hold 3 images, so each index means the same icon in either list.
    EXPECT_EQ(3, ImageList_GetImageCount(large));

    // The window goes first: the lists are still the control's, whole, until it goes too.
    DestroyWindow(f.list.hwnd());
    EXPECT_EQ(3, ImageList_GetImageCount(small));
    EXPECT_EQ(3, ImageList_GetImageCount(large));

    BrokenLargeList broken;
    EXPECT_EQ(-1, broken.AddIcon(icon, 5));
    // The failed add left the small list empty too, and no index was recorded for id 5.
    EXPECT_EQ(0, ImageList_GetImageCount(broken.small));
    EXPECT_EQ(-1, broken.GetIconIndex(5));
}

// --- Drawing ---

int CountPixels(const wintest::Picture& picture, const std::function<bool(COLORREF)>& match, const RECT& area) {
    // The area is clamped to the picture, so rects partly outside it count only their inside
    // pixels.
    int count = 0;
    for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, picture.height); ++y)
        for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, picture.width); ++x)
            count += match(picture.At(x, y)) ? 1 : 0;
    return count;
}

int CountPixels(const wintest::Picture& picture, COLORREF color, const RECT& area) {
    return CountPixels(
        picture, [color](COLORREF pixel) { return pixel == color; }, area);
}

// Text drawn in a colour is smoothed at its edges: pixels near the colour count.
std::function<bool(COLORREF)> Near(COLORREF color) {
    // The colour matches when the sum of the three channel differences is below 90. For RGB(0, 0,
    // 200), the pixel (20, 20, 180) sums to 60 and counts, while (30, 30, 170) sums to 90 and does
    // not.
    return [color](COLORREF pixel) {
        return std::abs(GetRValue(pixel) - GetRValue(color)) + std::abs(GetGValue(pixel) - GetGValue(color)) +
                   std::abs(GetBValue(pixel) - GetBValue(color)) <
               90;
    };
}

wintest::Picture CaptureList(const ListFixture& f, const char* bmpName) {
    // RDW_UPDATENOW with RDW_ALLCHILDREN paints the host and the list before returning, so the
    // capture sees the finished frame.
    RedrawWindow(f.host.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client{};
    GetClientRect(f.list.hwnd(), &client);
    // Pixels are read through the list's own DC over its client rect, which takes in the header at
    // the top of the list.
    HDC dc = GetDC(f.list.hwnd());
    wintest::Picture picture = wintest::CapturePixels(dc, client);
    ReleaseDC(f.list.hwnd(), dc);
    if (bmpName)
        wintest::SaveBmp(picture, listtest::PicturePath(bmpName));
    return picture;
}

TEST(ListDrawTest, OwnerDrawnRowsReachTheClientEdgeAndPaintingEnds) {
    ListFixture f;
    ASSERT_TRUE(f.Create(LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED));
    f.list.BuildColumns("Name|Size|Type");
    f.AddRows({{"first.ico", "1,024", "Icon"},
               {"A file name far too long for its column.exe", "123,456,789", "Application"},
               {"third.dll", "77", "Library"}});
    // Row 2 gets a second line below its columns, one of the three lines in each row's height.
    f.list.SetRowSecondLine(2, "A second line below the columns");
    // Column -1 gives the colour to every cell of row 0.
    f.list.SetRowTextColor(0, -1, RGB(0, 0, 200));
    f.list.SetFullRowHighlight(true);
    f.list.SelectRow(1);
    SetFocus(f.list.hwnd());
    // Building with the same headings leaves the columns alone.
    f.list.BuildColumns("Name|Size|Type"); // same headings: nothing happens
    f.Pump();

    // Rows are three small-icon lines high, measured before any image list existed.
    RECT row1{};
    ASSERT_TRUE(f.list.List().GetItemRect(1, row1, LVIR_BOUNDS));
    // The height is fixed at three small-icon lines plus one pixel each; with 16-pixel icons, (16
    // + 1) * 3 = 51.
    EXPECT_EQ((GetSystemMetrics(SM_CYSMICON) + 1) * 3, row1.bottom - row1.top);

    const wintest::Picture picture = CaptureList(f, "uictrl_list_owner_drawn.bmp");
    ASSERT_GT(picture.width, 0);
    // The selected row's highlight runs past the last column up to the client edge.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const int y = row1.top + 3;
    EXPECT_EQ(highlight, picture.At(picture.width - 3, y));
    // Both points lie past the bounds of row 1: one 5 pixels right of the last column and one 3
    // pixels from the client's right edge.
    EXPECT_EQ(highlight, picture.At(row1.right + 5, y));
    // Row 0 is drawn in its own text colour.
    RECT row0{};
    f.list.List().GetItemRect(0, row0, LVIR_BOUNDS);
    EXPECT_GT(CountPixels(picture, Near(RGB(0, 0, 200)), row0), 10);

    // Painting ends: nothing is left to paint once the list painted.
    UpdateWindow(f.list.hwnd());
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(f.list.hwnd(), &update, FALSE));
    MSG msg{};
    // An owner-drawn row that kept its area invalid would leave an update rect or a pending
    // WM_PAINT behind.
    EXPECT_FALSE(PeekMessageA(&msg, f.list.hwnd(), WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST(ListDrawTest, CustomDrawColoursSortArrowAndEmptyText) {
    ListFixture f;
    ASSERT_TRUE(f.Create(LVS_REPORT | LVS_SINGLESEL));
    f.list.BuildColumns("Name|Size|Type");
    f.AddRows({{"first.ico", "1,024", "Icon"},
               {"A file name far too long for its column.exe", "123,456,789", "Application"},
               {"third.dll", "77", "Library"}},
              2);
    const COLORREF red = RGB(220, 0, 0);
    const COLORREF yellow = RGB(255, 255, 0);
    // Only cell (2, 1) gets red text on yellow.
    f.list.SetRowTextColor(2, 1, red);
    f.list.SetRowBackColor(2, 1, yellow);
    f.list.SetRowBold(0, true);
    f.list.SelectRow(1);
    SetFocus(f.list.hwnd());
    NMLISTVIEW click{};
    click.iSubItem = 1;
    // A header click on column 1 sorts by that column, so rows move and the row of "third.dll" is
    // looked up by its text afterwards.
    f.list.OnHeaderClick(click);
    f.Pump();

    const wintest::Picture picture = CaptureList(f, "uictrl_list_custom_drawn.bmp");
    ASSERT_GT(picture.width, 0);
    int row = -1;
    for (int i = 0; i < 3; ++i)
        if (f.list.GetCellText(i, 0) == "third.dll")
            row = i;
    ASSERT_GE(row, 0);
    RECT cell{};
    // For LVM_GETSUBITEMRECT, top carries the subitem index and left the rect kind.
    cell.top = 1;
    cell.left = LVIR_BOUNDS;
    SendMessageA(f.list.hwnd(), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
    EXPECT_GT(CountPixels(picture, yellow, cell), 50);
    // The background is drawn in exact yellow, but the red text is smoothed, so Near is used for
    // it.
    EXPECT_GT(CountPixels(picture, Near(red), cell), 5);
    // The sort arrow of column 1: both its edges stand out from the head's face.
    const RECT head = f.list.List().GetHeaderCtrl().GetItemRect(1);
    // The arrow is looked for in the right 30 pixels of the column 1 head, less a 4-pixel margin
    // and one pixel at top and bottom.
    const RECT arrow{head.right - 30, head.top + 1, head.right - 4, head.bottom - 1};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_GT(CountPixels(
                  picture, [&](COLORREF pixel) { return !Near(face)(pixel); }, arrow),
              12);

    // Without rows the empty-list text shows 10 pixels below the header.
    f.list.List().DeleteAllItems();
    const wintest::Picture empty = CaptureList(f, "uictrl_list_empty.bmp");
    ASSERT_FALSE(f.list.GetEmptyText().empty());
    // Text must show from 10 pixels below the header, and the band from 1 to 9 pixels below it
    // must be free of text-coloured pixels.
    const RECT below{0, head.bottom + 10, empty.width, head.bottom + 40};
    EXPECT_GT(CountPixels(empty, GetSysColor(COLOR_WINDOWTEXT), below), 20);
    const RECT gap{0, head.bottom + 1, empty.width, head.bottom + 9};
    EXPECT_EQ(0, CountPixels(empty, GetSysColor(COLOR_WINDOWTEXT), gap));
}

TEST(ListSelectTest, RowSelectedHookOnClick) {
    ListFixture f;
    ASSERT_TRUE(f.Create());
    f.list.BuildColumns("Name|Size");
    f.AddRows({{"a"}, {"b"}, {"c"}});
    RECT row2{};
    f.list.List().GetItemRect(2, row2, LVIR_LABEL);
    // false makes ClickAt send a left click; the true used for the menus above is the right
    // button.
    ClickAt(ScreenPoint(f.list.hwnd(), row2.left + 5, (row2.top + row2.bottom) / 2), false);
    // selectedRows records the rows that the hook reported, in order. The hook is polled because
    // the click comes through the input queue.
    EXPECT_TRUE(f.PumpUntil([&] { return !f.list.selectedRows.empty(); }));
    EXPECT_EQ(2, f.list.selectedRows.back());
}

} // namespace
