// Kestrin's main frame under Wine, made from the program's own resources: caption, menu, labelled tool bar with
// the combo gap, the four status panes, and the close sequence while busy and while idle.
#include "framework/app.h"
#include "framework/doc_template.h"
#include "kestrin/kestrin_doc.h"
#include "kestrin/kestrin_view.h"
#include "kestrin/main_frame.h"
#include "kestrin/resource.h"
#include "kestrin/search_state.h"
#include "tests/win/support/dialog_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh app whose single-document template builds the document, the frame and the
// view from the IDR_MAINFRAME resources.
class KestrinFrameTest : public testing::Test {
protected:
    void SetUp() override {
        // The shared command state starts at start-up. TearDown sets it to Idle before the app
        // goes, because a close while busy shows a warning box and keeps the window, as the last
        // test shows.
        g_commandState.SetStartup();
        app_ = std::make_unique<App>();
        app_->AddDocTemplate(std::make_unique<SingleDocTemplate>(
            IDR_MAINFRAME, DocTemplateClasses{[] { return std::make_unique<CKestrinDoc>(); },
                                              [] { return std::make_unique<CMainFrame>(); },
                                              [] { return std::make_unique<CKestrinView>(); }}));
        // An empty command line makes the app open its new document and create the frame.
        ASSERT_TRUE(app_->ProcessShellCommand(CommandLineInfo{}));
        // The dynamic_cast checks that the main frame really is a CMainFrame. The ASSERTs end
        // SetUp early, and the test body does not run.
        frame_ = dynamic_cast<CMainFrame*>(app_->GetMainFrame());
        ASSERT_NE(nullptr, frame_);
        ShowWindow(frame_->hwnd(), SW_SHOW);
        // Pending messages are pumped so the layout is finished before any test reads sizes or
        // rects.
        wintest::PumpPending();
    }
    void TearDown() override {
        g_commandState.SetIdle();
        app_.reset();
    }

    std::unique_ptr<App> app_;
    CMainFrame* frame_ = nullptr;
};

TEST_F(KestrinFrameTest, CaptionAndMenu) {
    char caption[64] = {};
    GetWindowTextA(frame_->hwnd(), caption, sizeof(caption));
    EXPECT_STREQ("Kestrin - 1.00", caption);

    HMENU menu = GetMenu(frame_->hwnd());
    ASSERT_EQ(1, GetMenuItemCount(menu));
    char text[64] = {};
    GetMenuStringA(menu, 0, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ("&File", text);
    HMENU file = GetSubMenu(menu, 0);
    struct Item {
        const char* text;
        UINT id;
    };
    // Separators read as empty text with id 0. Note the trailing space in "S&top Searching ".
    const std::vector<Item> expected = {{"&Start Searching Now", 32788},
                                        {"S&top Searching ", 32789},
                                        {"", 0},
                                        {"Save &As...", 32790},
                                        {"", 0},
                                        {"Set &Filters...", 32787},
                                        {"", 0},
                                        {"Save to Search Library", 32794},
                                        {"Read Search Library", 32795},
                                        {"Clear Search Library", 32796},
                                        {"", 0},
                                        {"E&xit", 57665}};
    ASSERT_EQ(static_cast<int>(expected.size()), GetMenuItemCount(file));
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        // The buffer is cleared so a separator, which copies no text, cannot show the previous
        // item's string.
        text[0] = '\0';
        GetMenuStringA(file, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
        EXPECT_STREQ(expected[static_cast<size_t>(i)].text, text) << i;
        EXPECT_EQ(expected[static_cast<size_t>(i)].id, GetMenuItemID(file, i)) << i;
    }
}

TEST_F(KestrinFrameTest, ToolBarShowsLabelsAndHoldsTheComboGap) {
    CTextToolBar& bar = frame_->GetToolBar();
    EXPECT_EQ(AFX_IDW_TOOLBAR, GetDlgCtrlID(bar.hwnd()));
    // There are 11 items: five buttons, each followed by a separator, then the combo slot at index
    // 10.
    ASSERT_EQ(11, bar.GetCount());
    const std::vector<std::pair<UINT, std::string>> buttons = {
        {32788, "Search"}, {32789, "Stop"}, {32790, "Save"}, {32787, "Filters"}, {32797, "Prop"}};
    HDC dc = GetDC(bar.hwnd());
    // The bar's own font is selected so that text extents measure the labels as they are drawn.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(bar.hwnd(), WM_GETFONT, 0, 0)));
    const SIZE buttonSize = bar.GetButtonSize();
    for (size_t k = 0; k < buttons.size(); ++k) {
        // Buttons sit at the even indexes 0 to 8, and each odd index after one is a separator.
        const int index = static_cast<int>(2 * k);
        EXPECT_EQ(buttons[k].first, bar.GetItemID(index));
        EXPECT_EQ(buttons[k].second, bar.GetButtonText(index));
        EXPECT_TRUE(bar.GetButtonStyle(index + 1) & BTNS_SEP);
        // Every button has the one size, wide enough for its label and tall enough for image and label.
        const RECT rect = bar.GetItemRect(index);
        SIZE textSize{};
        GetTextExtentPoint32A(dc, buttons[k].second.c_str(), static_cast<int>(buttons[k].second.size()), &textSize);
        EXPECT_EQ(buttonSize.cx, rect.right - rect.left) << buttons[k].second;
        EXPECT_EQ(buttonSize.cy, rect.bottom - rect.top) << buttons[k].second;
        EXPECT_GT(rect.right - rect.left, textSize.cx) << buttons[k].second;
        // The 16 is the image height asserted just below, so the button must fit the image above
        // the label.
        EXPECT_GT(rect.bottom - rect.top, 16 + textSize.cy) << buttons[k].second;
    }
    SelectObject(dc, old);
    ReleaseDC(bar.hwnd(), dc);
    EXPECT_EQ(16, bar.GetImageSize().cx);
    EXPECT_EQ(16, bar.GetImageSize().cy);

    // The last button became a 350-pixel slot that keeps the combo's id, with the combo inside it; the slot is an
    // empty, disabled button, not a separator, whose line would show around the combo.
    EXPECT_EQ(10, bar.CommandToIndex(ID_FOLDER_COMBO));
    EXPECT_FALSE(bar.GetButtonStyle(10) & BTNS_SEP);
    EXPECT_FALSE(bar.IsButtonEnabled(ID_FOLDER_COMBO));
    EXPECT_EQ(GetDlgItem(bar.hwnd(), ID_FOLDER_COMBO), bar.GetControl(ID_FOLDER_COMBO));
    const RECT gap = bar.GetItemRect(10);
    EXPECT_EQ(CMainFrame::kComboWidth, gap.right - gap.left);
    HWND combo = GetDlgItem(bar.hwnd(), ID_FOLDER_COMBO);
    ASSERT_NE(nullptr, combo);
    EXPECT_TRUE(IsWindowVisible(combo));
    // The combo fills the slot horizontally, from its left edge to its right edge.
    const RECT comboRect = wintest::ChildRectInParent(combo);
    EXPECT_EQ(gap.left, comboRect.left);
    EXPECT_EQ(gap.right, comboRect.right);
    const LONG style = GetWindowLongA(combo, GWL_STYLE);
    // The low two style bits hold the combo type, and CBS_DROPDOWNLIST is the value 3 in them.
    EXPECT_EQ(static_cast<LONG>(CBS_DROPDOWNLIST), style & 3);
    EXPECT_TRUE(style & CBS_OWNERDRAWFIXED);
    EXPECT_TRUE(style & CBS_HASSTRINGS);
}

TEST_F(KestrinFrameTest, StatusBarHasFourPanes) {
    StatusBar& status = frame_->GetStatusBar();
    EXPECT_EQ(AFX_IDW_STATUS_BAR, GetDlgCtrlID(status.hwnd()));
    ASSERT_EQ(4, status.GetPaneCount());
    struct Pane {
        UINT id;
        UINT style;
        int width;
    };
    // The first two panes share id 300. Only the third stretches to take the remaining width.
    const Pane expected[] = {
        {300, SBPS_NORMAL, 150}, {300, SBPS_NORMAL, 150}, {301, SBPS_STRETCH, 300}, {302, SBPS_NORMAL, 30}};
    for (int i = 0; i < 4; ++i) {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        status.GetPaneInfo(i, id, style, width);
        EXPECT_EQ(expected[i].id, id) << i;
        EXPECT_EQ(expected[i].style, style) << i;
        EXPECT_EQ(expected[i].width, width) << i;
    }
    // SB_GETPARTS with a zero count returns the number of parts the control really has.
    EXPECT_EQ(4, static_cast<int>(SendMessageA(status.hwnd(), SB_GETPARTS, 0, 0)));
}

TEST_F(KestrinFrameTest, ClosingWhileBusyWarnsAndKeepsTheWindow) {
    g_commandState.SetBusy();
    std::string boxText;
    {
        // The driver lives only in this block, so it answers the warning box and is gone before
        // the idle close below.
        wintest::DialogDriver answer({}, [&boxText](HWND box) {
            boxText = wintest::ItemText(box, wintest::kMessageBoxTextId);
            wintest::PressButton(box, IDOK);
        });
        // SendMessage returns only after the warning box has been answered, so boxText is set when
        // it is checked.
        SendMessageA(frame_->hwnd(), WM_CLOSE, 0, 0);
    }
    EXPECT_EQ("You should stop first, or you may lost data!", boxText);
    EXPECT_TRUE(IsWindow(frame_->hwnd()));
    // The view's pane window survives as well, not just the frame.
    EXPECT_TRUE(IsWindow(GetDlgItem(frame_->hwnd(), AFX_IDW_PANE_FIRST)));

    g_commandState.SetIdle();
    // The handle is copied first so that the check after the close does not go through frame_.
    HWND frame = frame_->hwnd();
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame));
}

} // namespace
