// Brontel's application and main frame under Wine, made from the program's own resources: caption, filter selector,
// menu, tool bar, status bar, the four panes and their sizes, view styles, command states, filter change, about box.
#include "brontel/brontel_app.h"
#include "brontel/brontel_doc.h"
#include "brontel/group_list.h"
#include "brontel/icon_view.h"
#include "brontel/main_frame.h"
#include "brontel/resource.h"
#include "brontel/view_lookup.h"
#include "framework/doc_template.h"
#include "framework/splitter.h"
#include "iconview/icon_list_wnd.h"
#include "shell/file_list_view.h"
#include "shell/left_view.h"
#include "shell/shell_list.h"
#include "shell/shell_tree.h"
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/message_pump.h"
#include "tests/win/support/test_files.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The client size a main window is given before its panes are made.
constexpr int kClientWidth = 900;
// With a 900 by 600 client the layout test expects a folder tree of 900 / 3 = 300 pixels and a
// file list of 2 * 600 / 3 = 400 pixels.
constexpr int kClientHeight = 600;

// The main frame with its client sized to kClientWidth x kClientHeight before the panes are made, as a window of
// that size would start.
class SizedMainFrame : public CMainFrame {
protected:
    // Runs before CMainFrame::OnCreate makes the splitters, so the panes take their start sizes
    // from this client and not from the default window size.
    int OnCreate(CREATESTRUCTA* create) override {
        RECT rect{0, 0, kClientWidth, kClientHeight};
        // Turns the wanted client rectangle into the outer window rectangle for the window's own
        // style and extended style; TRUE counts the menu bar, which the frame has.
        AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(hwnd(), GWL_STYLE)), TRUE,
                           static_cast<DWORD>(GetWindowLongA(hwnd(), GWL_EXSTYLE)));
        // Without SWP_NOMOVE the window also moves to the screen's top left; the z-order and
        // activation stay as they are.
        SetWindowPos(hwnd(), nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return CMainFrame::OnCreate(create);
    }
};

// One menu item as read back: its text and command id, with 0xFFFFFFFF standing for a pop-up so
// comparisons need no submenu handles.
struct MenuItem {
    std::string text;
    UINT id;
};

// Reads the items by position; the expected lists treat a separator as empty text with id 0.
std::vector<MenuItem> MenuItems(HMENU menu) {
    std::vector<MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Texts longer than 127 characters are cut here.
        char text[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
        const UINT id = GetSubMenu(menu, i) ? 0xFFFFFFFFu : GetMenuItemID(menu, i);
        items.push_back({text, id});
    }
    return items;
}

// Lets EXPECT_EQ compare whole vectors of items.
bool operator==(const MenuItem& a, const MenuItem& b) {
    return a.text == b.text && a.id == b.id;
}

// Lets gtest print a mismatched item as its quoted text and id.
void PrintTo(const MenuItem& item, std::ostream* out) {
    *out << '"' << item.text << "\" " << item.id;
}

struct MenuState {
    bool enabled = false;
    bool radio = false;
    bool checked = false;
};

// Looks the item up by command id (FALSE), so it finds items in nested pop-ups too; an id the menu
// lacks reads as disabled, not radio, not checked.
MenuState StateOf(HMENU menu, UINT id) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_FTYPE;
    MenuState state;
    if (!GetMenuItemInfoA(menu, id, FALSE, &info))
        return state;
    state.enabled = !(info.fState & MFS_GRAYED);
    state.radio = (info.fType & MFT_RADIOCHECK) != 0;
    state.checked = (info.fState & MFS_CHECKED) != 0;
    return state;
}

// The splitter that fills a frame.
Splitter* SplitterOf(HWND frame) {
    // The pane with the first-pane id is the frame's splitter; the cast gives null when that child
    // is no Splitter.
    return dynamic_cast<Splitter*>(Window::FromHandle(GetDlgItem(frame, AFX_IDW_PANE_FIRST)));
}

// Each test gets a new application and main frame from InitInstance, and closes them again in
// TearDown.
class BrontelFrameTest : public testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<CBrontelApp>();
        ASSERT_TRUE(app_->InitInstance());
        frame_ = dynamic_cast<CMainFrame*>(app_->GetMainFrame());
        ASSERT_NE(nullptr, frame_);
        // Handles the messages left over from creation before a test reads sizes or states.
        wintest::PumpPending();
    }
    void TearDown() override {
        // A test may already have closed the frame, so WM_CLOSE goes only to a window that still
        // exists.
        if (frame_ && IsWindow(frame_->hwnd()))
            SendMessageA(frame_->hwnd(), WM_CLOSE, 0, 0);
        wintest::PumpPending();
        // The application goes after the pump, so no pending message reaches a frame whose
        // application is gone.
        app_.reset();
    }

    // The states the frame gives a pop-up's items, as when the menu opens.
    void UpdatePopup(HMENU popup) {
        // The frame sets item states only on this message, so a test sends it before reading a
        // pop-up's states.
        SendMessageA(frame_->hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    }
    // The View pop-up is the second top-level item, as MenuTextsIdsAndOrder checks.
    HMENU ViewMenu() const { return GetSubMenu(GetMenu(frame_->hwnd()), 1); }

    std::unique_ptr<CBrontelApp> app_;
    // Not owned here: the frame belongs to the application.
    CMainFrame* frame_ = nullptr;
};

TEST_F(BrontelFrameTest, StartsWithCaptionFilterAndStatus) {
    EXPECT_EQ("Brontel", wintest::WindowText(frame_->hwnd()));
    EXPECT_TRUE(IsWindowVisible(frame_->hwnd()));
    EXPECT_EQ("Brontel", app_->GetAppTitle());

    HWND combo = frame_->GetFilterCombo();
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(ID_FILTER_COMBO, GetDlgCtrlID(combo));
    EXPECT_EQ(frame_->GetToolBar().hwnd(), GetParent(combo));
    // The first entry, show all, is the one selected at start.
    EXPECT_EQ(0, SendMessageA(combo, CB_GETCURSEL, 0, 0));
    EXPECT_EQ("Show All (Files and Folders)", wintest::WindowText(combo));
    const std::vector<std::string> entries = {
        "Show All (Files and Folders)",
        "Show All Files (*.*)",
        "Show All Files Include Icons (*.ico; *.exe; *.dll; *.ocx; *.scr)",
        "Show Icon Files Only (*.ico)",
        "Show Executable Files Only (*.exe)",
        "Show NON-EXE Files Only (*.dll;*.ocx;*.scr)",
    };
    // The count is asserted first so a short list fails here instead of reading past its end.
    ASSERT_EQ(static_cast<LRESULT>(entries.size()), SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (size_t i = 0; i < entries.size(); ++i) {
        char text[128] = {};
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(entries[i], text) << i;
    }
    const LONG style = GetWindowLongA(combo, GWL_STYLE);
    // The two low bits hold the combo box type; masking them tells a drop-down list apart from a
    // simple or drop-down combo box.
    EXPECT_EQ(static_cast<LONG>(CBS_DROPDOWNLIST), style & 3);
    EXPECT_TRUE(style & CBS_HASSTRINGS);
    EXPECT_TRUE(style & CBS_AUTOHSCROLL);

    StatusBar& status = frame_->GetStatusBar();
    EXPECT_EQ(AFX_IDW_STATUS_BAR, GetDlgCtrlID(status.hwnd()));
    // Pane 0 is the message pane, then the Caps Lock, Num Lock and Scroll Lock indicators.
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    ASSERT_EQ(4, status.GetPaneCount());
    for (int i = 0; i < 4; ++i) {
        UINT id = 0;
        UINT paneStyle = 0;
        int width = 0;
        // Only the id is checked; style and width may differ by platform.
        status.GetPaneInfo(i, id, paneStyle, width);
        EXPECT_EQ(indicators[i], id) << i;
    }
    EXPECT_EQ("Ready", status.GetPaneText(0));
}

// The ids are compared as numbers; 32773 and the four view ids recur as tool-bar buttons below.
TEST_F(BrontelFrameTest, MenuTextsIdsAndOrder) {
    constexpr UINT kPopup = 0xFFFFFFFFu;
    HMENU menu = GetMenu(frame_->hwnd());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ((std::vector<MenuItem>{{"&File", kPopup}, {"&View", kPopup}, {"&Help", kPopup}}), MenuItems(menu));
    EXPECT_EQ((std::vector<MenuItem>{{"&Save Icons\tCtrl+S", 32773}, {"", 0}, {"E&xit", 57665}}),
              MenuItems(GetSubMenu(menu, 0)));
    EXPECT_EQ((std::vector<MenuItem>{{"&Toolbar", 59392},
                                     {"&Status Bar", 59393},
                                     {"", 0},
                                     {"Large Icons", 59409},
                                     {"Small Icons", 59408},
                                     {"List", 59410},
                                     {"Details", 59411}}),
              MenuItems(GetSubMenu(menu, 1)));
    EXPECT_EQ((std::vector<MenuItem>{{"&About Brontel...", 57664}}), MenuItems(GetSubMenu(menu, 2)));
}

TEST_F(BrontelFrameTest, ToolBarButtonsAndTheFilterSlot) {
    ToolBar& bar = frame_->GetToolBar();
    EXPECT_EQ(AFX_IDW_TOOLBAR, GetDlgCtrlID(bar.hwnd()));
    // A zero marks a separator; every other slot must carry the listed id, and the last slot
    // (index 11) is the one the selector sits in.
    const std::vector<UINT> ids = {32775, 32776, 32773, 0, 32772, 0, 59409, 59408, 59410, 59411, 0, 32771};
    ASSERT_EQ(static_cast<int>(ids.size()), bar.GetCount());
    for (size_t i = 0; i < ids.size(); ++i) {
        const int index = static_cast<int>(i);
        // Checks both ways: a zero slot must be a separator and a non-zero slot must not be.
        EXPECT_EQ(ids[i] == 0, (bar.GetButtonStyle(index) & BTNS_SEP) != 0) << i;
        if (ids[i] != 0) {
            EXPECT_EQ(ids[i], bar.GetItemID(index)) << i;
        }
    }
    EXPECT_EQ(16, bar.GetImageSize().cx);
    EXPECT_EQ(15, bar.GetImageSize().cy);

    // The last slot is 400 pixels wide and holds the selector; the selector's list drops 200 pixels below the slot.
    const RECT slot = bar.GetItemRect(11);
    // The slot's width, kFilterWidth, is the selector's width.
    EXPECT_EQ(CMainFrame::kFilterWidth, slot.right - slot.left);
    HWND combo = frame_->GetFilterCombo();
    EXPECT_EQ(combo, bar.GetControl(ID_FILTER_COMBO));
    EXPECT_TRUE(IsWindowVisible(combo));
    // Taken in the tool bar's coordinates, so it compares directly with the slot rectangle.
    const RECT comboRect = wintest::ChildRectInParent(combo);
    EXPECT_EQ(slot.left, comboRect.left);
    EXPECT_EQ(slot.right, comboRect.right);
    // The selector was made 200 pixels taller than the slot for its list: it drops as far as a reference combo box
    // made that tall (the platforms differ in what part of that height they report).
    HWND reference =
        CreateWindowExA(0, WC_COMBOBOXA, "", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_CHILD | WS_VSCROLL, slot.left,
                        slot.top, slot.right - slot.left, slot.bottom - slot.top + CMainFrame::kFilterDropExtent,
                        bar.hwnd(), nullptr, GetModuleHandleA(nullptr), nullptr);
    // The reference combo box sits at the slot with the same width and the same extra drop height
    // as the selector.
    ASSERT_NE(nullptr, reference);
    // The same font gives the same item height, which the dropped rectangle depends on; FALSE
    // skips a redraw.
    SendMessageA(reference, WM_SETFONT, SendMessageA(combo, WM_GETFONT, 0, 0), FALSE);
    RECT dropped{};
    RECT expected{};
    // Both rectangles come back in screen coordinates; with the same parent, position and height,
    // their top and bottom must match.
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    SendMessageA(reference, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&expected));
    // Destroyed right after both reads, so neither result depends on it.
    DestroyWindow(reference);
    EXPECT_EQ(expected.top, dropped.top);
    EXPECT_EQ(expected.bottom, dropped.bottom);
}

// This frame is the program's own, with no set size, so only the rule is checked: integer division
// of the client width, e.g. 900 / 3 = 300.
TEST_F(BrontelFrameTest, TheFolderTreeStartsAtAThirdOfTheWidth) {
    RECT client{};
    GetClientRect(frame_->hwnd(), &client);
    Splitter* main = SplitterOf(frame_->hwnd());
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(client.right / 3, main->GetColumnWidth(0));
}

// The pane layout of a main window with a 900-pixel client, made by the program's template with its resources.
TEST(BrontelFrameLayoutTest, FourPanesOnOneDocumentWithTheirStartSizes) {
    // A plain App with the program's template and resources, but with SizedMainFrame as frame, so
    // the start sizes are known numbers.
    App app;
    app.AddDocTemplate(std::make_unique<SingleDocTemplate>(
        IDR_MAINFRAME, DocTemplateClasses{[] { return std::make_unique<CBrontelDoc>(); },
                                          [] { return std::make_unique<SizedMainFrame>(); },
                                          [] { return std::make_unique<CBrontelView>(); }}));
    // An empty command line makes a new document, the frame and its panes.
    ASSERT_TRUE(app.ProcessShellCommand(CommandLineInfo{}));
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainFrame());
    ASSERT_NE(nullptr, frame);
    // The frame is shown by hand; pumping lets the sizing messages settle before the checks.
    ShowWindow(frame->hwnd(), SW_SHOW);
    wintest::PumpPending();
    RECT client{};
    GetClientRect(frame->hwnd(), &client);
    // Asserted because every number below is derived from a 900-pixel client.
    ASSERT_EQ(kClientWidth, client.right);

    Splitter* main = SplitterOf(frame->hwnd());
    ASSERT_NE(nullptr, main);
    ASSERT_EQ(1, main->GetRowCount());
    ASSERT_EQ(2, main->GetColumnCount());
    // A client 900 pixels wide starts with a folder tree 300 pixels wide.
    EXPECT_EQ(300, main->GetColumnWidth(0));
    auto* tree = dynamic_cast<CLeftView*>(Window::FromHandle(main->GetPane(0, 0)));
    ASSERT_NE(nullptr, tree);
    RECT treeRect{};
    GetWindowRect(tree->hwnd(), &treeRect);
    // The tree's window is as wide as its column.
    EXPECT_EQ(300, treeRect.right - treeRect.left);
    auto* right = dynamic_cast<CRightPaneFrame*>(Window::FromHandle(main->GetPane(0, 1)));
    ASSERT_NE(nullptr, right);
    const int rightWidth = main->GetColumnWidth(1);
    // The right column gets the rest of the width less one splitter bar: 900 - 300 - kBarSize.
    EXPECT_EQ(kClientWidth - 300 - Splitter::kBarSize, rightWidth);

    // The right pane frame holds its own splitter of two rows.
    Splitter* rightSplit = SplitterOf(right->hwnd());
    ASSERT_NE(nullptr, rightSplit);
    ASSERT_EQ(2, rightSplit->GetRowCount());
    ASSERT_EQ(1, rightSplit->GetColumnCount());
    auto* files = dynamic_cast<CVedOvizeView*>(Window::FromHandle(rightSplit->GetPane(0, 0)));
    ASSERT_NE(nullptr, files);
    auto* bottom = dynamic_cast<CRightBottomPaneFrame*>(Window::FromHandle(rightSplit->GetPane(1, 0)));
    ASSERT_NE(nullptr, bottom);
    // The file list starts with two thirds of the client's height (taken before the bars were added), the bottom
    // frame with the rest.
    EXPECT_EQ(2 * kClientHeight / 3, rightSplit->GetRowHeight(0));
    EXPECT_GT(rightSplit->GetRowHeight(1), 0);

    Splitter* bottomSplit = SplitterOf(bottom->hwnd());
    ASSERT_NE(nullptr, bottomSplit);
    ASSERT_EQ(1, bottomSplit->GetRowCount());
    ASSERT_EQ(2, bottomSplit->GetColumnCount());
    auto* groups = dynamic_cast<CListView*>(Window::FromHandle(bottomSplit->GetPane(0, 0)));
    ASSERT_NE(nullptr, groups);
    auto* icons = dynamic_cast<CIconView*>(Window::FromHandle(bottomSplit->GetPane(0, 1)));
    ASSERT_NE(nullptr, icons);
    // Integer thirds of the right column; the icon view gets the rest less one bar.
    EXPECT_EQ(rightWidth / 3, bottomSplit->GetColumnWidth(0));
    EXPECT_EQ(rightWidth - rightWidth / 3 - Splitter::kBarSize, bottomSplit->GetColumnWidth(1));

    // All four leaf views belong to the one document, and the lookup finds exactly these.
    Document* document = tree->GetDocument();
    ASSERT_NE(nullptr, document);
    EXPECT_NE(nullptr, dynamic_cast<CBrontelDoc*>(document));
    EXPECT_EQ(document, files->GetDocument());
    EXPECT_EQ(document, groups->GetDocument());
    EXPECT_EQ(document, icons->GetDocument());
    // GetViewOfClass finds each pane by its class alone.
    EXPECT_EQ(tree, GetViewOfClass<CLeftView>());
    EXPECT_EQ(files, GetViewOfClass<CVedOvizeView>());
    EXPECT_EQ(groups, GetViewOfClass<CListView>());
    EXPECT_EQ(icons, GetViewOfClass<CIconView>());
    EXPECT_EQ(tree, frame->GetActiveView());
    // No fixture closes this frame, so the test closes it itself and pumps until the close is
    // done.
    SendMessageA(frame->hwnd(), WM_CLOSE, 0, 0);
    wintest::PumpPending();
}

TEST_F(BrontelFrameTest, NewDocumentKeepsTheCaptionAndThePanes) {
    CIconView* icons = GetViewOfClass<CIconView>();
    ASSERT_NE(nullptr, icons);
    // File New sent as the menu item would send it.
    SendMessageA(frame_->hwnd(), WM_COMMAND, ID_FILE_NEW, 0);
    wintest::PumpPending();
    EXPECT_EQ("Brontel", wintest::WindowText(frame_->hwnd()));
    // The same icon view object: the new document reuses the panes and does not make them again.
    EXPECT_EQ(icons, GetViewOfClass<CIconView>());
    EXPECT_EQ(GetViewOfClass<CLeftView>()->GetDocument(), icons->GetDocument());
}

TEST_F(BrontelFrameTest, ViewStylesMarkTheirRadioAndRuleTheArrangeCommand) {
    CVedOvizeView* files = GetViewOfClass<CVedOvizeView>();
    ASSERT_NE(nullptr, files);
    CUIODListCtrl* list = files->GetListControl();
    ASSERT_NE(nullptr, list);
    // A pop-up with the two commands that have no menu item of their own.
    HMENU extra = CreatePopupMenu();
    AppendMenuA(extra, MF_STRING, ID_VIEW_LINEUP, "Arrange");
    AppendMenuA(extra, MF_STRING, ID_VIEW_BYNAME, "By Name");

    struct Case {
        UINT command;
        DWORD type;
        bool arrange;
    };
    // The cases come in a different order than the menu items, so the checked item moves about;
    // only icon and small icon allow arranging.
    const Case cases[] = {{ID_VIEW_DETAILS, LVS_REPORT, false},
                          {ID_VIEW_LARGEICON, LVS_ICON, true},
                          {ID_VIEW_LIST, LVS_LIST, false},
                          {ID_VIEW_SMALLICON, LVS_SMALLICON, true}};
    const UINT styles[] = {ID_VIEW_LARGEICON, ID_VIEW_SMALLICON, ID_VIEW_LIST, ID_VIEW_DETAILS};
    for (const Case& c : cases) {
        SendMessageA(frame_->hwnd(), WM_COMMAND, c.command, 0);
        EXPECT_EQ(c.type, list->GetViewMode()) << c.command;
        // The states are read only after the update message, since the frame sets them there.
        UpdatePopup(ViewMenu());
        for (UINT id : styles) {
            const MenuState state = StateOf(ViewMenu(), id);
            EXPECT_TRUE(state.enabled) << c.command << " " << id;
            // Exactly the style just chosen is checked and drawn as a radio item.
            EXPECT_EQ(id == c.command, state.checked) << c.command << " " << id;
            if (id == c.command) {
                EXPECT_TRUE(state.radio) << c.command;
            }
        }
        // The extra pop-up gets its states through the same update path as the menu bar.
        UpdatePopup(extra);
        EXPECT_EQ(c.arrange, StateOf(extra, ID_VIEW_LINEUP).enabled) << c.command;
        const MenuState byName = StateOf(extra, ID_VIEW_BYNAME);
        EXPECT_TRUE(byName.enabled) << c.command;
        EXPECT_FALSE(byName.checked) << c.command;
        // Arranging changes nothing of the view type.
        SendMessageA(frame_->hwnd(), WM_COMMAND, ID_VIEW_LINEUP, 0);
        // The view mode read back after the arrange command is still the style of this case.
        EXPECT_EQ(c.type, list->GetViewMode()) << c.command;
    }
    // The pop-up belongs to no window, so the test destroys it.
    DestroyMenu(extra);
}

TEST_F(BrontelFrameTest, PropertiesAndExportsAreDisabledAtStart) {
    // One idle pass runs the command updates that set the tool-bar button states.
    app_->OnIdle(0);
    ToolBar& bar = frame_->GetToolBar();
    for (UINT id : {ID_ICON_PROPERTIES, ID_EXPORT_SELECTED_ICONS, ID_EXPORT_SHOWN_ICONS, ID_EXPORT_ALL_ICONS})
        EXPECT_FALSE(bar.IsButtonEnabled(id)) << id;
    for (UINT id : {ID_VIEW_LARGEICON, ID_VIEW_SMALLICON, ID_VIEW_LIST, ID_VIEW_DETAILS})
        EXPECT_TRUE(bar.IsButtonEnabled(id)) << id;
    HMENU file = GetSubMenu(GetMenu(frame_->hwnd()), 0);
    // The File pop-up's states are set only by the update message.
    UpdatePopup(file);
    EXPECT_FALSE(StateOf(file, ID_EXPORT_SELECTED_ICONS).enabled);
    EXPECT_TRUE(StateOf(file, ID_APP_EXIT).enabled);
    // The disabled commands do nothing when sent anyway: no dialog comes up.
    for (UINT id : {ID_ICON_PROPERTIES, ID_EXPORT_SELECTED_ICONS, ID_EXPORT_SHOWN_ICONS, ID_EXPORT_ALL_ICONS})
        SendMessageA(frame_->hwnd(), WM_COMMAND, id, 0);
    EXPECT_EQ(nullptr, wintest::FindThreadWindow(GetCurrentThreadId()));
}

TEST_F(BrontelFrameTest, EachFilterEntryHandsItsPatternToTheFileList) {
    wintest::ScratchFolder folder("brontel_frame");
    ASSERT_TRUE(wintest::CopyFixture("icons32.dll", folder.PathOf("mod.dll")));
    CIconView* icons = GetViewOfClass<CIconView>();
    CVedOvizeView* files = GetViewOfClass<CVedOvizeView>();
    ASSERT_NE(nullptr, icons);
    ASSERT_NE(nullptr, files);
    ASSERT_NE(nullptr, files->GetShellList());
    HWND combo = frame_->GetFilterCombo();
    // Entries 1 to 5 each move away from the entry before; the module is reloaded each time
    // because a filter change empties the grid.
    for (int index = 1; index < 6; ++index) {
        icons->LoadFile(folder.PathOf("mod.dll").c_str());
        wintest::PumpPending();
        ASSERT_GT(icons->GetGrid()->GetCount(), 0u);
        // A choice in the list: the selector tells its parent, the tool bar.
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // CB_SETCURSEL sends no notification, so the test sends the CBN_SELCHANGE that the
        // selector would send its parent.
        SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(ID_FILTER_COMBO, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        wintest::PumpPending();
        EXPECT_EQ(0u, icons->GetGrid()->GetCount()) << index;
        // The list gets the pattern of the chosen entry in kFilterEntries.
        EXPECT_EQ(kFilterEntries[index].pattern, files->GetShellList()->filterText()) << index;
    }
    // One past each end of the six entries gives an empty pattern.
    EXPECT_STREQ("", FilterPattern(6));
    EXPECT_STREQ("", FilterPattern(-1));
    // Drops the loaded icons before the fixture closes the frame.
    icons->ClearIcons();
}

TEST_F(BrontelFrameTest, AFilterChoiceWithAFileSelectedEndsWithAnEmptyGridAndNoSelection) {
    wintest::ScratchFolder folder("brontel_filter");
    ASSERT_TRUE(wintest::CopyFixture("icons32.dll", folder.PathOf("mod.dll")));
    ASSERT_TRUE(wintest::CopyFixture("main.ico", folder.PathOf("main.ico")));
    CLeftView* tree = GetViewOfClass<CLeftView>();
    CVedOvizeView* files = GetViewOfClass<CVedOvizeView>();
    CListView* groups = GetViewOfClass<CListView>();
    CIconView* icons = GetViewOfClass<CIconView>();
    ASSERT_TRUE(tree && files && groups && icons);
    ASSERT_TRUE(tree->GetShellTree()->SelectPath(folder.path().c_str()));
    CNoxShellListCtrl* list = files->GetShellList();
    HWND listWindow = list->hwnd();
    // The row whose item's path is the named file in the scratch folder, or -1 when no row shows
    // it.
    const auto rowOf = [&](const std::string& name) {
        for (int row = 0; row < ListView_GetItemCount(listWindow); ++row) {
            const ShellListItem* item = list->ItemOfRow(row);
            if (item && CNoxShellListCtrl::PathOfItem(*item) == folder.PathOf(name))
                return row;
        }
        return -1;
    };
    // Pumps until the file list shows the module, since the row may come only after later
    // messages.
    ASSERT_TRUE(wintest::PumpUntil([&] { return rowOf("mod.dll") >= 0; }));

    // The module chosen in the list: its groups and icons come up.
    ListView_SetItemState(listWindow, rowOf("mod.dll"), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(wintest::PumpUntil([&] { return icons->GetGrid()->GetCount() > 0; }));
    const int groupCount = groups->GetListBox().list().GetCount();
    // More than one entry: "All Icons" and at least one group.
    ASSERT_GT(groupCount, 1);

    // Icon files only: the module is filtered out; then everything again, where the refresh may report it anew.
    HWND combo = frame_->GetFilterCombo();
    // Entry 3 shows icon files only, entry 0 shows everything again.
    for (int index : {3, 0}) {
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(ID_FILTER_COMBO, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        wintest::PumpPending();
        EXPECT_EQ(0u, icons->GetGrid()->GetCount()) << index;
        // The filter change leaves no row selected.
        EXPECT_EQ(-1, ListView_GetNextItem(listWindow, -1, LVNI_SELECTED)) << index;
        EXPECT_GE(rowOf("main.ico"), 0) << index;
        // The module is listed again only under entry 0.
        EXPECT_EQ(index == 0, rowOf("mod.dll") >= 0) << index;
    }
}

TEST_F(BrontelFrameTest, AboutBoxOpensAndCloses) {
    std::string caption;
    std::string text;
    HICON icon = nullptr;
    {
        // The callback runs on the about box while it is open and closes it with OK, which ends
        // its modal loop.
        wintest::DialogDriver driver({}, [&](HWND box) {
            caption = wintest::WindowText(box);
            // The statics: the application icon and the version line.
            for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                // SS_TYPEMASK isolates the static's type; every other child but OK adds its text.
                if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                    icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
                else if (GetDlgCtrlID(child) != IDOK)
                    text += wintest::WindowText(child);
            }
            wintest::PressButton(box, IDOK);
        });
        // SendMessageA returns only after the modal box has closed.
        SendMessageA(frame_->hwnd(), WM_COMMAND, ID_APP_ABOUT, 0);
        // Checked while the driver still exists.
        EXPECT_TRUE(driver.ran());
    }
    EXPECT_EQ("About Brontel", caption);
    EXPECT_EQ("Brontel Version 1.0", text);
    EXPECT_NE(nullptr, icon);
    EXPECT_EQ(nullptr, wintest::FindThreadWindow(GetCurrentThreadId()));
    // The frame is enabled again once the modal box has gone.
    EXPECT_TRUE(IsWindowEnabled(frame_->hwnd()));
}

} // namespace
