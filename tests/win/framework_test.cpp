// Tests of the application framework under Wine: command routing and updates, frame layout, control bars,
// dialogs, the file finder, synchronisation, threads and the small text helpers.
#include "framework/app.h"
#include "framework/button.h"
#include "framework/dialog.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/file_dialog.h"
#include "framework/file_find.h"
#include "framework/frame_window.h"
#include "framework/message_box.h"
#include "framework/splitter.h"
#include "framework/status_bar.h"
#include "framework/string_format.h"
#include "framework/sync.h"
#include "framework/thread.h"
#include "framework/tool_bar.h"
#include "framework/view.h"
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/test_files.h"

#include "framework_test_ids.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <vector>

namespace {

// Commands each handled by exactly one link of the route.
constexpr UINT kViewCommand = 40001;
constexpr UINT kDocumentCommand = 40002;
constexpr UINT kFrameCommand = 40003;
constexpr UINT kAppCommand = 40004;
// No link returns true for this id, so the route runs through all four handlers and ends unhandled
// at the app.
constexpr UINT kNobodyCommand = 40005;

// Shared log of the handlers a command reaches, in order: each OnCommand override appends its own
// name before deciding whether to take the command. SetUp and Route clear it, and every test
// object writes to it, the splitter test's views included.
std::vector<std::string> g_route;

using wintest::ChildRectInParent;
using wintest::PumpPending;

// Logs "document" and takes only kDocumentCommand; it never calls the base handler, so any other
// id returns false and routing goes on to the frame.
class TestDocument : public Document {
public:
    bool OnCommand(UINT id, UINT /*code*/, HWND /*control*/) override {
        g_route.push_back("document");
        return id == kDocumentCommand;
    }
};

class TestView : public View {
public:
    // Counts OnInitialUpdate calls: 1 after the first new document, 2 after OnFileNew reuses the
    // same view.
    int initialUpdates = 0;
    // Each OnUpdate hint in order of arrival, so a test can see which views an UpdateAllViews call
    // reached and which it skipped.
    std::vector<LPARAM> hints;
    // Command states the view reports for the menu and the tool bar.
    bool startEnabled = false;
    // Passed straight to SetCheck: 1 shows ID_TEST_STOP checked, 0 unchecked.
    int stopCheck = 1;
    bool modeRadio = true;
    // Null turns logging off; a test points it at a local vector and must set it back to null
    // before that vector goes out of scope.
    std::vector<std::string>* preTranslateLog = nullptr;

    void OnInitialUpdate() override {
        ++initialUpdates;
        View::OnInitialUpdate();
    }
    void OnUpdate(View* sender, LPARAM hint, void* hintObject) override {
        hints.push_back(hint);
        View::OnUpdate(sender, hint, hintObject);
    }
    bool OnCommand(UINT id, UINT /*code*/, HWND /*control*/) override {
        g_route.push_back("view");
        return id == kViewCommand;
    }
    // Returning true claims the id so no later handler decides its state; false for any other id
    // leaves the item to the rest of the route or to its resource state.
    bool OnUpdateCommand(CommandUI& ui) override {
        switch (ui.id()) {
        case ID_TEST_START:
            ui.Enable(startEnabled);
            return true;
        case ID_TEST_STOP:
            ui.SetCheck(stopCheck);
            return true;
        case ID_TEST_MODE:
            ui.SetRadio(modeRadio);
            return true;
        default:
            return false;
        }
    }
    // Logs key-downs but always returns false, so the key is never consumed here and goes on to
    // the frame's accelerators.
    bool PreTranslateMessage(MSG& msg) override {
        if (preTranslateLog && msg.message == WM_KEYDOWN)
            preTranslateLog->push_back("view");
        return false;
    }
};

class TestFrame : public FrameWindow {
public:
    ToolBar toolBar;
    StatusBar statusBar;
    // Counts every close request, whether or not the close went ahead.
    int closeRequests = 0;
    // With false, OnClose skips the base close and the frame window stays alive.
    bool allowClose = true;

    // Ids other than kFrameCommand go to the base frame, whose answer decides whether the route
    // goes on to the app; this is the path ID_VIEW_TOOLBAR and ID_APP_EXIT take in these tests.
    bool OnCommand(UINT id, UINT code, HWND control) override {
        g_route.push_back("frame");
        if (id == kFrameCommand)
            return true;
        return FrameWindow::OnCommand(id, code, control);
    }

protected:
    // Returning -1 makes window creation fail. The tool bar is built from the IDR_TEST_FRAME
    // resource and registered on the top side, the status bar on the bottom, which is the stacking
    // the layout test checks.
    int OnCreate(CREATESTRUCTA* create) override {
        if (FrameWindow::OnCreate(create) == -1)
            return -1;
        if (!toolBar.Create(hwnd(), WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS) ||
            !toolBar.LoadToolBar(IDR_TEST_FRAME))
            return -1;
        AddControlBar(toolBar.hwnd(), BarSide::kTop);
        // ID_SEPARATOR becomes pane 0, the stretching pane; the CAPS and NUM indicators become
        // panes 1 and 2.
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        if (!statusBar.Create(hwnd()) || !statusBar.SetIndicators(indicators, 3))
            return -1;
        AddControlBar(statusBar.hwnd(), BarSide::kBottom);
        return 0;
    }
    // Counts the request first, so a refused close still shows up in closeRequests.
    void OnClose() override {
        ++closeRequests;
        if (allowClose)
            FrameWindow::OnClose();
    }
};

class TestApp : public App {
public:
    // Last link of the route: takes kAppCommand and hands everything else to the base App.
    bool OnCommand(UINT id, UINT code, HWND control) override {
        g_route.push_back("app");
        if (id == kAppCommand)
            return true;
        return App::OnCommand(id, code, control);
    }
};

// An application with a single-document template whose frame and view are the test classes above.
class FrameworkTest : public testing::Test {
protected:
    // ProcessShellCommand with a default CommandLineInfo, which the command line test shows means
    // kFileNew, makes the template create document, frame and view from the factories below; the
    // dynamic_casts confirm the test classes were used. The fixed 640x480 size gives the layout
    // checks a known start.
    void SetUp() override {
        g_route.clear();
        DocTemplateClasses classes;
        classes.newDocument = [] { return std::make_unique<TestDocument>(); };
        classes.newFrame = [] { return std::make_unique<TestFrame>(); };
        classes.newView = [] { return std::make_unique<TestView>(); };
        // The template is handed to the app, which owns it and, through it, the document, frame
        // and view the raw pointers below refer to.
        app.AddDocTemplate(std::make_unique<SingleDocTemplate>(IDR_TEST_FRAME, std::move(classes)));
        ASSERT_TRUE(app.ProcessShellCommand(CommandLineInfo{}));
        frame = dynamic_cast<TestFrame*>(app.GetMainFrame());
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<TestView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        SetWindowPos(frame->hwnd(), nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Runs any messages still queued, such as those posted while windows were destroyed, before
    // the fixture and its app are torn down.
    void TearDown() override { PumpPending(); }

    // SendMessageA is synchronous, so g_route holds the whole route when it returns; notification
    // code 0 sends the id as a plain menu or accelerator command.
    std::vector<std::string> Route(UINT id) {
        g_route.clear();
        SendMessageA(frame->hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return g_route;
    }

    TestApp app;
    // Non-owning; set in SetUp from the app's main frame.
    TestFrame* frame = nullptr;
    // Non-owning; the frame's active view after SetUp.
    TestView* view = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(FrameworkTest, NewDocumentBuildsFrameViewAndTitle) {
    EXPECT_EQ(std::string("Framework Test"), app.GetAppTitle());
    EXPECT_EQ(std::string("win_framework_tests"), app.GetExeName());
    char caption[128] = {};
    GetWindowTextA(frame->hwnd(), caption, sizeof(caption));
    // The caption is the document name, a dash, then the template's window title string.
    EXPECT_STREQ("Kestrin - 1.00", caption);
    EXPECT_EQ(AFX_IDW_PANE_FIRST, GetDlgCtrlID(view->hwnd()));
    EXPECT_EQ(frame->hwnd(), GetParent(view->hwnd()));
    EXPECT_EQ(1, view->initialUpdates);
    ASSERT_NE(view->GetDocument(), nullptr);
    EXPECT_EQ(1u, view->GetDocument()->GetViews().size());
    EXPECT_EQ(view->GetDocument(), frame->GetActiveDocument());
    EXPECT_EQ(frame, view->GetParentFrame());

    SingleDocTemplate* docTemplate = app.GetDocTemplate();
    // All four doc strings come from the template's IDR_TEST_FRAME resource string; the filter
    // extension part is empty there.
    EXPECT_EQ("1.00", docTemplate->GetDocString(SingleDocTemplate::DocString::kWindowTitle));
    EXPECT_EQ("Kestrin", docTemplate->GetDocString(SingleDocTemplate::DocString::kDocName));
    EXPECT_EQ("Kestrin.Document", docTemplate->GetDocString(SingleDocTemplate::DocString::kRegFileTypeId));
    EXPECT_EQ("", docTemplate->GetDocString(SingleDocTemplate::DocString::kFilterExt));

    // A second new document keeps the frame and view and runs the first update again.
    Document* document = view->GetDocument();
    // A single-document template reuses its one document and the frame for a new file, so only the
    // initial update runs again.
    EXPECT_TRUE(app.OnFileNew());
    EXPECT_EQ(document, app.GetDocTemplate()->GetDocument());
    EXPECT_EQ(frame, app.GetMainFrame());
    EXPECT_EQ(2, view->initialUpdates);

    // A changed document title shows at once.
    document->SetTitle("Other");
    GetWindowTextA(frame->hwnd(), caption, sizeof(caption));
    EXPECT_STREQ("Other - 1.00", caption);
}

TEST_F(FrameworkTest, CommandsRouteViewDocumentFrameApp) {
    // A handled command stops the log at its handler; an unhandled one, as on the last line, shows
    // all four links.
    EXPECT_EQ((Strings{"view"}), Route(kViewCommand));
    EXPECT_EQ((Strings{"view", "document"}), Route(kDocumentCommand));
    EXPECT_EQ((Strings{"view", "document", "frame"}), Route(kFrameCommand));
    EXPECT_EQ((Strings{"view", "document", "frame", "app"}), Route(kAppCommand));
    EXPECT_EQ((Strings{"view", "document", "frame", "app"}), Route(kNobodyCommand));

    // A command a child control sends to the view goes view -> document only.
    g_route.clear();
    // Sent to the view window rather than the frame, with BN_CLICKED as code, so only the view and
    // its document see it.
    SendMessageA(view->hwnd(), WM_COMMAND, MAKEWPARAM(kFrameCommand, BN_CLICKED), 0);
    EXPECT_EQ((Strings{"view", "document"}), g_route);
}

TEST_F(FrameworkTest, PreTranslateChainReachesFrameAccelerators) {
    std::vector<std::string> preTranslate;
    view->preTranslateLog = &preTranslate;
    g_route.clear();
    MSG msg{};
    msg.hwnd = view->hwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F5;
    // Repeat count 1 in the low word, as a real key-down carries.
    msg.lParam = 1;
    // The view sees the key first and lets it pass; the frame's accelerator takes it, but its menu item is
    // disabled by the update route, so no command follows.
    EXPECT_TRUE(app.RouteMessage(msg));
    EXPECT_EQ((Strings{"view"}), preTranslate);
    EXPECT_TRUE(g_route.empty());
    // Enabled, the key becomes a routed command.
    view->startEnabled = true;
    EXPECT_TRUE(app.RouteMessage(msg));
    EXPECT_EQ((Strings{"view", "document", "frame", "app"}), g_route);

    // A key without an accelerator passes the whole chain unconsumed.
    preTranslate.clear();
    g_route.clear();
    msg.wParam = VK_F7;
    // False tells the caller to translate and dispatch the key itself.
    EXPECT_FALSE(app.RouteMessage(msg));
    EXPECT_EQ((Strings{"view"}), preTranslate);
    EXPECT_TRUE(g_route.empty());
    view->preTranslateLog = nullptr;
}

TEST_F(FrameworkTest, MenuItemsTakeTheirStateAtInitMenuPopup) {
    // The first popup of the frame's menu, which holds the test items.
    HMENU popup = GetSubMenu(frame->GetMenu(), 0);
    ASSERT_NE(popup, nullptr);
    // Low word 0 is the popup's index and high word FALSE marks it as not the window menu; the
    // frame answers by running the update route for each item in the popup.
    SendMessageA(frame->hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));
    // With the view's defaults (startEnabled false, stopCheck 1, modeRadio true), Start is grayed,
    // Stop is checked and Mode shows a radio check.
    EXPECT_TRUE(GetMenuState(popup, ID_TEST_START, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(popup, ID_TEST_STOP, MF_BYCOMMAND) & MF_CHECKED);
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfoA(popup, ID_TEST_MODE, FALSE, &info));
    EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
    EXPECT_TRUE(info.fState & MFS_CHECKED);
    // Items no handler decides keep their resource state.
    EXPECT_EQ(0u, GetMenuState(popup, ID_TEST_UNHANDLED, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED));
    EXPECT_EQ(0u, GetMenuState(popup, ID_APP_EXIT, MF_BYCOMMAND) & MF_GRAYED);

    // The next popup shows the new state.
    view->startEnabled = true;
    view->stopCheck = 0;
    view->modeRadio = false;
    // The state is taken again at every WM_INITMENUPOPUP, so the changed flags show on the next
    // opening.
    SendMessageA(frame->hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));
    EXPECT_EQ(0u, GetMenuState(popup, ID_TEST_START, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(0u, GetMenuState(popup, ID_TEST_STOP, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(0u, GetMenuState(popup, ID_TEST_MODE, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(FrameworkTest, ToolBarButtonsTakeTheirStateAtIdle) {
    ToolBar& toolBar = frame->toolBar;
    // Before any idle pass the button has its resource state, which is enabled.
    EXPECT_TRUE(toolBar.IsButtonEnabled(ID_TEST_START));
    // Count 0 is the first idle call after a message; it runs the update route for every button.
    app.OnIdle(0);
    EXPECT_FALSE(toolBar.IsButtonEnabled(ID_TEST_START));
    EXPECT_TRUE(toolBar.IsButtonChecked(ID_TEST_STOP));
    EXPECT_TRUE(toolBar.IsButtonChecked(ID_TEST_MODE));
    // No handler decides ID_TEST_GAP, so it keeps its enabled state.
    EXPECT_TRUE(toolBar.IsButtonEnabled(ID_TEST_GAP));

    view->startEnabled = true;
    view->stopCheck = 0;
    app.OnIdle(0);
    EXPECT_TRUE(toolBar.IsButtonEnabled(ID_TEST_START));
    EXPECT_FALSE(toolBar.IsButtonChecked(ID_TEST_STOP));
    // Only the first idle call after a message updates.
    view->startEnabled = false;
    // A count above 0 skips the update pass, so Start stays enabled though the view now reports it
    // disabled.
    app.OnIdle(1);
    EXPECT_TRUE(toolBar.IsButtonEnabled(ID_TEST_START));
}

TEST_F(FrameworkTest, LayoutStacksBarsAndGivesTheRestToTheView) {
    // Three sizes check that the layout is redone on every resize, not only at creation.
    for (const SIZE size : {SIZE{640, 480}, SIZE{500, 300}, SIZE{800, 600}}) {
        SetWindowPos(frame->hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        GetClientRect(frame->hwnd(), &client);
        const RECT bar = ChildRectInParent(frame->toolBar.hwnd());
        const RECT status = ChildRectInParent(frame->statusBar.hwnd());
        const RECT pane = ChildRectInParent(view->hwnd());
        SCOPED_TRACE(size.cx);
        EXPECT_EQ(0, bar.top);
        // The bar's width equals the client width because the client's left edge is 0.
        EXPECT_EQ(client.right, bar.right - bar.left);
        EXPECT_GT(bar.bottom, bar.top);
        EXPECT_EQ(client.bottom, status.bottom);
        EXPECT_GT(status.bottom, status.top);
        EXPECT_EQ(client.right, status.right - status.left);
        // The pane fills exactly the gap between the tool bar's bottom and the status bar's top.
        EXPECT_EQ(bar.bottom, pane.top);
        EXPECT_EQ(status.top, pane.bottom);
        EXPECT_EQ(0, pane.left);
        EXPECT_EQ(client.right, pane.right);
        // GetPaneRect reports the same vertical span the view window actually got.
        const RECT paneRect = frame->GetPaneRect();
        EXPECT_EQ(pane.top, paneRect.top);
        EXPECT_EQ(pane.bottom, paneRect.bottom);
    }

    // Hiding the tool bar through its standard command gives its room to the view, and the command shows it as
    // unchecked.
    const RECT status = ChildRectInParent(frame->statusBar.hwnd());
    // The frame finds the tool bar by its control id, which is how the standard command locates
    // the bar it toggles.
    EXPECT_EQ(frame->toolBar.hwnd(), frame->GetControlBar(AFX_IDW_TOOLBAR));
    // The first command hides the bar; the layout then gives the pane everything from the client
    // top down to the status bar.
    Route(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(GetWindowLongPtrA(frame->toolBar.hwnd(), GWL_STYLE) & WS_VISIBLE);
    const RECT pane = ChildRectInParent(view->hwnd());
    EXPECT_EQ(0, pane.top);
    EXPECT_EQ(status.top, pane.bottom);
    CommandUI ui(ID_VIEW_TOOLBAR);
    // The update route answers the command, reporting the bar's visibility as the check state.
    EXPECT_TRUE(frame->RouteUpdateCommand(ui));
    EXPECT_EQ(0, ui.check());
    // A second command shows the bar again and the pane starts below it once more.
    Route(ID_VIEW_TOOLBAR);
    EXPECT_EQ(ChildRectInParent(frame->toolBar.hwnd()).bottom, ChildRectInParent(view->hwnd()).top);
}

TEST_F(FrameworkTest, StatusBarPanesWidthsAndTexts) {
    StatusBar& bar = frame->statusBar;
    ASSERT_EQ(3, bar.GetPaneCount());
    EXPECT_EQ(AFX_IDW_STATUS_BAR, GetDlgCtrlID(bar.hwnd()));
    // Pane 1's text comes from the CAPS indicator's resource string.
    EXPECT_EQ("CAP", bar.GetPaneText(1));
    EXPECT_EQ(2, bar.CommandToIndex(ID_INDICATOR_NUM));
    // The ID_SEPARATOR pane gets the stretching, borderless style.
    EXPECT_EQ(SBPS_STRETCH | SBPS_NOBORDERS, bar.GetPaneStyle(0));

    // Four panes set as a program does: the stretching one takes the room the others leave.
    const UINT separators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    ASSERT_TRUE(bar.SetIndicators(separators, 4));
    // Worked edges with border B = kPaneBorder: pane 0 ends at 150+B, pane 1 at 2*(150+B), pane 3
    // takes 30+B from the right edge, and the stretching pane 2 fills between, whatever its stored
    // width of 300.
    bar.SetPaneInfo(0, 300, SBPS_NORMAL, 150);
    bar.SetPaneInfo(1, 300, SBPS_NORMAL, 150);
    bar.SetPaneInfo(2, 301, SBPS_STRETCH, 300);
    bar.SetPaneInfo(3, 302, SBPS_NORMAL, 30);
    for (const int frameWidth : {900, 1100}) {
        // Both widths give the same fixed edges: only the stretching pane changes size.
        SetWindowPos(frame->hwnd(), nullptr, 0, 0, frameWidth, 400, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        GetClientRect(bar.hwnd(), &client);
        int edges[4] = {};
        // SB_GETPARTS returns the number of parts and fills the right edge of each.
        ASSERT_EQ(4, SendMessageA(bar.hwnd(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)));
        constexpr int kBorder = StatusBar::kPaneBorder;
        EXPECT_EQ(150 + kBorder, edges[0]);
        EXPECT_EQ(2 * (150 + kBorder), edges[1]);
        EXPECT_EQ(client.right - (30 + kBorder), edges[2]);
        EXPECT_EQ(client.right, edges[3]);
    }
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    // The stored width of 300 is kept for the stretching pane even though layout ignores it.
    bar.GetPaneInfo(2, id, style, width);
    EXPECT_EQ(301u, id);
    EXPECT_EQ(SBPS_STRETCH, style);
    EXPECT_EQ(300, width);

    ASSERT_TRUE(bar.SetPaneText(1, FormatString("Scanned Files: %u", 42u).c_str()));
    char text[64] = {};
    SendMessageA(bar.hwnd(), SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ("Scanned Files: 42", text);
    EXPECT_EQ("Scanned Files: 42", bar.GetPaneText(1));
    // Index 4 is past the last of the four panes, so the call fails.
    EXPECT_FALSE(bar.SetPaneText(4, "out of range"));
}

TEST_F(FrameworkTest, ToolBarLoadsResourceAndMakesAWideSeparator) {
    ToolBar& bar = frame->toolBar;
    EXPECT_EQ(AFX_IDW_TOOLBAR, GetDlgCtrlID(bar.hwnd()));
    // Zero entries are the resource's separators.
    const UINT expected[] = {ID_TEST_START, 0, ID_TEST_STOP, 0, ID_TEST_MODE, ID_TEST_GAP};
    ASSERT_EQ(6, bar.GetCount());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(expected[i], bar.GetItemID(i)) << i;
        EXPECT_EQ(expected[i] == 0, (bar.GetButtonStyle(i) & BTNS_SEP) != 0) << i;
    }
    EXPECT_EQ(16 + 7, bar.GetButtonSize().cx);
    EXPECT_EQ(15 + 7, bar.GetButtonSize().cy);

    // CommandToIndex counts separators too, so the sixth entry has index 5.
    const int gap = bar.CommandToIndex(ID_TEST_GAP);
    ASSERT_EQ(5, gap);
    // Turning the button into a 350-pixel separator keeps its id and position, leaving a gap that
    // holds the width; the count stays 6.
    ASSERT_TRUE(bar.SetButtonInfo(gap, ID_TEST_GAP, BTNS_SEP, 350));
    const RECT rect = bar.GetItemRect(gap);
    EXPECT_EQ(350, rect.right - rect.left);
    EXPECT_EQ(ID_TEST_GAP, bar.GetItemID(gap));
    EXPECT_TRUE(bar.GetButtonStyle(gap) & BTNS_SEP);
    EXPECT_EQ(6, bar.GetCount());

    // Button text is set on the button at index 0, ID_TEST_START.
    ASSERT_TRUE(bar.SetButtonText(0, "Search"));
    EXPECT_EQ("Search", bar.GetButtonText(0));

    // Broken layouts are refused: an unknown version, and a count larger than the ids present.
    ToolBar other;
    // A different control id keeps this bar from taking the frame's AFX_IDW_TOOLBAR.
    ASSERT_TRUE(other.Create(frame->hwnd(), WS_CHILD, AFX_IDW_TOOLBAR + 5));
    EXPECT_FALSE(other.LoadToolBar(IDR_BAD_VERSION_BAR));
    EXPECT_FALSE(other.LoadToolBar(IDR_SHORT_BAR));
    // No tool bar resource has this id, so loading fails as well.
    EXPECT_FALSE(other.LoadToolBar(IDR_TEST_FRAME + 50));
    // Each refused load leaves the bar without buttons, so a later good load starts from empty.
    EXPECT_EQ(0, other.GetCount());
    EXPECT_TRUE(other.LoadToolBar(IDR_TEST_FRAME));
    EXPECT_EQ(6, other.GetCount());
    // This bar is not registered with the frame, so the test destroys its window itself.
    DestroyWindow(other.hwnd());
}

TEST_F(FrameworkTest, UpdateAllViewsSkipsTheSenderAndCarriesTheHint) {
    CreateContext context;
    context.document = view->GetDocument();
    context.newView = [] { return std::make_unique<TestView>(); };
    // A second view on the same document in the same frame, given the next pane id so it does not
    // take AFX_IDW_PANE_FIRST.
    auto* second = dynamic_cast<TestView*>(frame->CreateView(context, AFX_IDW_PANE_FIRST + 1));
    ASSERT_NE(second, nullptr);
    Document* document = view->GetDocument();
    ASSERT_EQ(2u, document->GetViews().size());
    view->hints.clear();
    // The sender is skipped: only the second view receives hint 7.
    document->UpdateAllViews(view, 7);
    EXPECT_TRUE(view->hints.empty());
    EXPECT_EQ(std::vector<LPARAM>{7}, second->hints);
    // A null sender reaches every view.
    document->UpdateAllViews(nullptr, 9);
    EXPECT_EQ(std::vector<LPARAM>{9}, view->hints);
    EXPECT_EQ((std::vector<LPARAM>{7, 9}), second->hints);

    // A destroyed view leaves the document.
    DestroyWindow(second->hwnd());
    EXPECT_EQ(1u, document->GetViews().size());
    document->UpdateAllViews(nullptr, 11);
    EXPECT_EQ((std::vector<LPARAM>{7, 9}), second->hints);
}

TEST_F(FrameworkTest, ExitCommandGoesThroughTheCloseHook) {
    frame->allowClose = false;
    // The route reaches OnClose, which refuses, so the frame survives and the count is 1.
    Route(ID_APP_EXIT);
    EXPECT_EQ(1, frame->closeRequests);
    EXPECT_TRUE(IsWindow(frame->hwnd()));

    frame->allowClose = true;
    HWND window = frame->hwnd();
    // The same route with closing allowed destroys the window and clears the app's main frame
    // pointer.
    Route(ID_APP_EXIT);
    EXPECT_EQ(2, frame->closeRequests);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, app.GetMainFrame());
    // Closing the main frame ends the message loop.
    MSG msg{};
    // WM_QUIT is left in the queue for the message loop; PM_REMOVE takes it out so it cannot end a
    // later loop.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// A frame split in two columns; the right column is a nested frame split in two rows, as a program with several
// panes over one document builds it.
TEST(SplitterTest, PanesShareTheDocumentAndBarsMove) {
    TestDocument document;
    const auto newView = [] { return std::make_unique<TestView>(); };
    FrameWindow frame;
    WindowCreateParams params;
    params.title = "Split";
    params.style = WS_OVERLAPPEDWINDOW;
    ASSERT_TRUE(frame.CreateFrame(params));
    RECT outer{0, 0, 900, 600};
    // The window rectangle is sized from a wanted 900x600 client area, so the splitter's client
    // width is 900.
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    SetWindowPos(frame.hwnd(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    // The frame takes ownership of the splitter and returns a raw pointer to it.
    auto* split = static_cast<Splitter*>(frame.AdoptPane(std::make_unique<Splitter>()));
    ASSERT_TRUE(split->CreateStatic(frame.hwnd(), 1, 2));
    frame.RecalcLayout();
    RECT client{};
    GetClientRect(split->hwnd(), &client);
    ASSERT_EQ(900, client.right);
    auto* left =
        dynamic_cast<TestView*>(split->CreateView(0, 0, newView, {client.right / 3, client.bottom}, &document));
    ASSERT_NE(left, nullptr);
    auto nested = std::make_unique<FrameWindow>();
    WindowCreateParams paneParams;
    paneParams.style = WS_CHILD | WS_VISIBLE;
    paneParams.parent = split->hwnd();
    // The nested frame's control id names cell (0,1), so the splitter places it in the right
    // column.
    paneParams.menuOrId = Splitter::IdFromRowCol(0, 1);
    ASSERT_TRUE(nested->CreateFrame(paneParams));
    // The right column asks for 600 pixels but starts after the 300-pixel column and one bar,
    // ending at the splitter's right edge.
    auto* right = static_cast<FrameWindow*>(split->AdoptPane(0, 1, std::move(nested), {2 * client.right / 3, 0}));
    auto* inner = static_cast<Splitter*>(right->AdoptPane(std::make_unique<Splitter>()));
    ASSERT_TRUE(inner->CreateStatic(right->hwnd(), 2, 1));
    right->RecalcLayout();
    RECT rightClient{};
    GetClientRect(right->hwnd(), &rightClient);
    auto* top = dynamic_cast<TestView*>(
        inner->CreateView(0, 0, newView, {rightClient.right, 2 * rightClient.bottom / 3}, &document));
    auto* bottom = dynamic_cast<TestView*>(inner->CreateView(1, 0, newView, {rightClient.right, 0}, &document));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);

    EXPECT_EQ(300, ChildRectInParent(left->hwnd()).right);
    EXPECT_EQ(300 + Splitter::kBarSize, ChildRectInParent(right->hwnd()).left);
    EXPECT_EQ(900, ChildRectInParent(right->hwnd()).right);
    EXPECT_EQ(2 * rightClient.bottom / 3, ChildRectInParent(top->hwnd()).bottom);
    EXPECT_EQ(rightClient.bottom, ChildRectInParent(bottom->hwnd()).bottom);
    // The outer splitter is not a frame, so the left view's parent frame is the outer frame, while
    // the top view belongs to the nested frame.
    EXPECT_EQ(&frame, left->GetParentFrame());
    EXPECT_EQ(right, top->GetParentFrame());

    // All three leaf views show the one document.
    EXPECT_EQ((std::vector<View*>{left, top, bottom}), document.GetViews());
    document.UpdateAllViews(top, 5);
    EXPECT_EQ(std::vector<LPARAM>{5}, left->hints);
    EXPECT_TRUE(top->hints.empty());
    EXPECT_EQ(std::vector<LPARAM>{5}, bottom->hints);

    // Dragging the bar by 100 pixels widens the left column; the right one takes what is left.
    SendMessageA(split->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(302, 50));
    SendMessageA(split->hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(402, 50));
    SendMessageA(split->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(402, 50));
    EXPECT_EQ(400, split->GetColumnWidth(0));
    // 900 less the 400-pixel column and the bar is left for column 1.
    EXPECT_EQ(900 - 400 - Splitter::kBarSize, split->GetColumnWidth(1));
    EXPECT_EQ(400, ChildRectInParent(left->hwnd()).right);
    // Moves away from a bar do nothing once the button is up.
    SendMessageA(split->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
    EXPECT_EQ(400, split->GetColumnWidth(0));

    // A narrower frame keeps the left column and shrinks the right one.
    SetWindowPos(frame.hwnd(), nullptr, 0, 0, outer.right - outer.left - 200, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(400, split->GetColumnWidth(0));
    EXPECT_EQ(700 - 400 - Splitter::kBarSize, split->GetColumnWidth(1));
}

// A dialog whose timer checks what OnInitDialog put into the controls, changes them and presses a button.
class ExchangeDialog : public Dialog {
public:
    // IDD_EXCHANGE is the dialog resource whose controls DoDataExchange maps.
    ExchangeDialog() : Dialog(IDD_EXCHANGE) {}

    // Values DoDataExchange writes into the controls when the dialog opens and reads back from
    // them on OK.
    int first = BST_CHECKED;
    int second = BST_UNCHECKED;
    std::string name = "initial name";
    std::string label = "label text";
    int number = 17;
    // Text the first tick types into the number edit box; a test can set something unfit before
    // DoModal.
    std::string numberTyped = "250";

    // What the controls held at the first tick.
    int shownFirst = -1;
    int shownSecond = -1;
    std::string shownName;
    std::string shownLabel;
    std::string shownNumber;
    // Counts ticks of timer 1; each tick moves the dialog on one step.
    int ticks = 0;
    // Set at the second tick, which only runs if the dialog is still open after OK.
    bool okRefused = false;
    HBRUSH brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    LRESULT ctlColorResult = 0;

protected:
    // Each DDX call runs one way per exchange: members to controls when the dialog opens, controls
    // to members on OK.
    void DoDataExchange(DataExchange& dx) override {
        DDX_Check(dx, IDC_CHECK_FIRST, first);
        DDX_Check(dx, IDC_CHECK_SECOND, second);
        DDX_Text(dx, IDC_NAME_EDIT, name);
        DDX_Text(dx, IDC_LABEL, label);
        // The int overload renders 17 as "17" and parses the typed text back, refusing text that
        // is not a whole number.
        DDX_Text(dx, IDC_NUMBER_EDIT, number);
    }
    bool OnInitDialog() override {
        // The base OnInitDialog does the first exchange, filling the controls from the members.
        Dialog::OnInitDialog();
        // The 50 ms timer lets the modal loop start before the controls are read and changed.
        SetTimer(hwnd(), 1, 50, nullptr);
        return true;
    }
    HBRUSH OnCtlColor(HDC /*dc*/, HWND control, UINT message) override {
        // Only the label gets the white brush; null elsewhere leaves default colouring.
        return message == WM_CTLCOLORSTATIC && control == GetItem(IDC_LABEL) ? brush : nullptr;
    }
    bool OnTimer(UINT_PTR timerId) override {
        if (timerId != 1)
            return false;
        ++ticks;
        // The first tick records what the controls hold, checks the colour hook through a real
        // WM_CTLCOLORSTATIC, types new values and posts OK.
        if (ticks == 1) {
            shownFirst = Button(GetItem(IDC_CHECK_FIRST)).GetCheck();
            shownSecond = Button(GetItem(IDC_CHECK_SECOND)).GetCheck();
            shownName = ControlWindow(GetItem(IDC_NAME_EDIT)).GetText();
            shownLabel = ControlWindow(GetItem(IDC_LABEL)).GetText();
            shownNumber = ControlWindow(GetItem(IDC_NUMBER_EDIT)).GetText();
            HDC dc = GetDC(hwnd());
            ctlColorResult = SendMessageA(hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                          reinterpret_cast<LPARAM>(GetItem(IDC_LABEL)));
            ReleaseDC(hwnd(), dc);
            Button(GetItem(IDC_CHECK_FIRST)).SetCheck(BST_UNCHECKED);
            Button(GetItem(IDC_CHECK_SECOND)).SetCheck(BST_CHECKED);
            ControlWindow(GetItem(IDC_NAME_EDIT)).SetText("typed name");
            ControlWindow(GetItem(IDC_NUMBER_EDIT)).SetText(numberTyped.c_str());
            // Posted, not sent, so OK is handled by the modal loop after this tick returns.
            PostMessageA(hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetItem(IDOK)));
        } else if (ticks == 2) {
            // Still open: OK was refused.
            okRefused = true;
            PostMessageA(hwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetItem(IDCANCEL)));
        } else {
            // Third tick: if neither OK nor Cancel closed the dialog, IDABORT ends it so DoModal
            // cannot hang.
            EndDialog(IDABORT);
        }
        return true;
    }
};

TEST(DialogTest, DataExchangeFillsControlsAndReadsThemBack) {
    ExchangeDialog dialog;
    // A good OK runs the exchange back and returns IDOK.
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(BST_CHECKED, dialog.shownFirst);
    EXPECT_EQ(BST_UNCHECKED, dialog.shownSecond);
    EXPECT_EQ("initial name", dialog.shownName);
    EXPECT_EQ("label text", dialog.shownLabel);
    EXPECT_EQ("17", dialog.shownNumber);
    EXPECT_EQ(reinterpret_cast<LRESULT>(dialog.brush), dialog.ctlColorResult);

    EXPECT_EQ(BST_UNCHECKED, dialog.first);
    EXPECT_EQ(BST_CHECKED, dialog.second);
    EXPECT_EQ("typed name", dialog.name);
    // The typed "250" was parsed into the int member.
    EXPECT_EQ(250, dialog.number);
    // After DoModal returns the dialog no longer has a window.
    EXPECT_EQ(nullptr, dialog.hwnd());
}

TEST(DialogTest, UnfitNumberKeepsTheDialogOpen) {
    ExchangeDialog dialog;
    // "12abc" fails the number exchange, so OK is refused and the second tick presses Cancel
    // instead.
    dialog.numberTyped = "12abc";
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(dialog.okRefused);
    // A refused OK leaves number at its starting 17.
    EXPECT_EQ(17, dialog.number);
}

TEST(MessageBoxTest, CaptionIsTheApplicationTitle) {
    // The live TestApp supplies the application title the caption is checked against.
    TestApp app;
    for (const bool wide : {false, true}) {
        std::string caption;
        // The driver runs the callback on the message box once it appears, reading its caption and
        // pressing OK.
        wintest::DialogDriver driver({}, [&caption](HWND box) {
            caption = wintest::WindowText(box);
            wintest::PressButton(box, IDOK);
        });
        const int result = wide ? AppMessageBoxW(L"wide text", MB_OK) : AppMessageBox("ansi text", MB_OK);
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ("Framework Test", caption);
    }
}

TEST(FileDialogTest, FilterTextBecomesNulSeparatedList) {
    // Each bar becomes a NUL; the closing pair of bars gives the two NULs that end the list.
    const std::string converted = ConvertFileFilter("Icon Files(*.ico)|*.ico|All Files (*.*)|*.*||");
    constexpr char kExpected[] = "Icon Files(*.ico)\0*.ico\0All Files (*.*)\0*.*\0\0";
    const std::string expected(kExpected, sizeof(kExpected) - 1);
    EXPECT_EQ(expected, converted);
    // Without the closing bars the list is still ended by two NULs (the second one is the string's terminator).
    EXPECT_EQ(std::string("A\0*.a\0", 6), ConvertFileFilter("A|*.a"));
    // A null filter gives one NUL, which with the string's terminator makes an empty list.
    EXPECT_EQ(std::string("\0", 1), ConvertFileFilter(nullptr));

    struct Case {
        const char* path;
        bool hasExtension;
    };
    // An extension needs a dot in the last path part with text on both sides: a dot in a folder
    // name, a leading dot or a trailing dot does not count.
    for (const Case& c : {Case{"C:\\a\\icons.ico", true}, Case{"C:\\a\\icons", false}, Case{"C:\\a.b\\icons", false},
                          Case{"C:\\a\\.hidden", false}, Case{"C:\\a\\name.", false}, Case{"out.txt", true}})
        EXPECT_EQ(c.hasExtension, HasFileExtension(c.path)) << c.path;
}

TEST(FileDialogTest, SaveDialogReturnsTheTypedFullPath) {
    // The name has no extension, so with no default extension set the chosen path must come back
    // unchanged.
    const std::string path = wintest::TempFolder() + "framework_save_test";
    wintest::DialogDriver driver({}, [&path](HWND box) {
        // The explorer-style dialog has the name in combo box cmb13 on newer systems and edit box edt1 on older ones.
        HWND name = GetDlgItem(box, 0x47C);
        if (!name)
            name = GetDlgItem(box, 0x480);
        if (name)
            SetWindowTextA(name, path.c_str());
        // If no name box is found, Cancel is pressed so the test fails on has_value instead of
        // waiting.
        wintest::PressButton(box, name ? IDOK : IDCANCEL);
    });
    SaveFileDialogOptions options;
    options.filter = "Icon Files(*.ico)|*.ico|All Files (*.*)|*.*||";
    const auto chosen = ShowSaveFileDialog(options);
    ASSERT_TRUE(chosen.has_value());
    // No default extension: the name comes back as typed.
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), chosen->c_str())) << *chosen;
    EXPECT_FALSE(HasFileExtension(*chosen));
}

// A scratch folder that files and folders are added to.
class TempFolder {
public:
    void AddFile(const char* name, DWORD size) {
        // CREATE_ALWAYS replaces any earlier file of that name.
        HANDLE handle =
            CreateFileA(scratch_.PathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        // size bytes of 'x' give a file whose length FileFind can check.
        std::string bytes(size, 'x');
        DWORD written = 0;
        WriteFile(handle, bytes.data(), size, &written, nullptr);
        CloseHandle(handle);
    }
    void AddFolder(const char* name) { CreateDirectoryA(scratch_.PathOf(name).c_str(), nullptr); }
    const std::string& path() const { return scratch_.path(); }

private:
    wintest::ScratchFolder scratch_{"fwfind"};
};

TEST(FileFindTest, WalksEntriesWithPathsAndKinds) {
    TempFolder folder;
    folder.AddFile("a.ico", 10);
    folder.AddFile("b.txt", 3);
    folder.AddFolder("sub");

    FileFind finder;
    // FindFile starts the search; each FindNextFile then loads one entry and returns whether
    // another follows.
    ASSERT_TRUE(finder.FindFile((folder.path() + "\\*.*").c_str()));
    std::set<std::string> names;
    bool more = true;
    int guard = 0;
    // The entry is read after every call, including the last one whose call returned false; guard
    // caps the walk at 99 entries.
    while (more && ++guard < 100) {
        more = finder.FindNextFile();
        const std::string name = finder.GetFileName();
        names.insert(name);
        EXPECT_EQ(folder.path() + "\\" + name, finder.GetFilePath());
        EXPECT_EQ(name == "." || name == "..", finder.IsDots()) << name;
        EXPECT_EQ(name == "sub" || name == "." || name == "..", finder.IsDirectory()) << name;
        if (name == "a.ico") {
            EXPECT_EQ(10u, finder.GetLength());
        }
    }
    // "." and ".." may come back and are dropped before comparing.
    names.erase(".");
    names.erase("..");
    EXPECT_EQ((std::set<std::string>{"a.ico", "b.txt", "sub"}), names);

    // A pattern picks its entries; one with no match finds nothing.
    ASSERT_TRUE(finder.FindFile((folder.path() + "\\*.ico").c_str()));
    // One match: FindNextFile loads a.ico and returns false since nothing follows.
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ("a.ico", finder.GetFileName());
    // No match makes FindFile fail; a later FindNextFile also fails and the name is empty.
    EXPECT_FALSE(finder.FindFile((folder.path() + "\\*.none").c_str()));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ("", finder.GetFileName());
}

TEST(SyncTest, MutexExcludesOtherThreadsUntilUnlocked) {
    Mutex mutex;
    ASSERT_TRUE(mutex.valid());
    std::atomic<int> result{-1};
    // Each call runs Lock on a new thread and waits up to 5000 ms for it to finish, so result is
    // final when read.
    auto tryLock = [&](DWORD timeout) {
        Thread thread;
        ASSERT_TRUE(thread.Start([&] {
            const bool locked = mutex.Lock(timeout);
            result = locked ? 1 : 0;
            if (locked)
                mutex.Unlock();
        }));
        ASSERT_TRUE(thread.Wait(5000));
    };
    {
        MutexLock lock(mutex);
        ASSERT_TRUE(lock.locked());
        // While the scoped lock is held, a 50 ms wait on the other thread times out, giving 0.
        tryLock(50);
        EXPECT_EQ(0, result);
    }
    // After the scope released the mutex, the other thread takes it and sets 1.
    tryLock(1000);
    EXPECT_EQ(1, result);
}

TEST(SyncTest, EventsAndThreadsSignalAcrossThreads) {
    Event go;
    Event done(false, true);
    ASSERT_TRUE(go.valid());
    std::atomic<bool> ran{false};
    // The thread blocks on go, then sets ran and signals done.
    ASSERT_TRUE(StartDetachedThread([&] {
        if (go.Wait(5000))
            ran = true;
        done.Set();
    }));
    // done still unset after 50 ms shows the thread is waiting on go.
    EXPECT_FALSE(done.Wait(50));
    go.Set();
    ASSERT_TRUE(done.Wait(5000));
    EXPECT_TRUE(ran);
    // Manual reset: stays set until reset; auto reset: one wait consumes it.
    EXPECT_TRUE(done.Wait(0));
    done.Reset();
    EXPECT_FALSE(done.Wait(0));
    go.Set();
    EXPECT_TRUE(go.Wait(0));
    EXPECT_FALSE(go.Wait(0));

    Thread thread;
    // A thread never started counts as finished.
    EXPECT_TRUE(thread.Wait(0));
    // The worker sleeps 100 ms, long enough for the two checks below to see it still running.
    ASSERT_TRUE(thread.Start([] { Sleep(100); }, THREAD_PRIORITY_IDLE));
    // Start refuses while a thread is running.
    EXPECT_FALSE(thread.Start([] {}));
    EXPECT_FALSE(thread.Wait(0));
    EXPECT_TRUE(thread.Wait(5000));
    DWORD code = 99;
    EXPECT_TRUE(GetExitCodeThread(thread.handle(), &code));
    // The thread returned normally, giving exit code 0.
    EXPECT_EQ(0u, code);
}

TEST(SyncTest, NamedObjectsReportAnEarlierInstance) {
    NullDaclSecurity security;
    ASSERT_NE(security.get(), nullptr);
    EXPECT_EQ(sizeof(SECURITY_ATTRIBUTES), security.get()->nLength);
    // The process id in the name keeps parallel test runs from sharing objects.
    const std::string base = FormatString("FrameworkTest%lu", GetCurrentProcessId());

    NamedObject event = CreateNamedEvent((base + "Event").c_str(), false, false, security.get());
    ASSERT_TRUE(event.handle.valid());
    EXPECT_FALSE(event.alreadyExisted);
    // Creating the same name again opens the existing event and reports it.
    NamedObject sameEvent = CreateNamedEvent((base + "Event").c_str(), false, false, security.get());
    EXPECT_TRUE(sameEvent.alreadyExisted);

    NamedObject semaphore = CreateNamedSemaphore((base + "Sem").c_str(), 1, 1, security.get());
    ASSERT_TRUE(semaphore.handle.valid());
    EXPECT_FALSE(semaphore.alreadyExisted);
    NamedObject second = CreateNamedSemaphore((base + "Sem").c_str(), 1, 1, security.get());
    EXPECT_TRUE(second.handle.valid());
    EXPECT_TRUE(second.alreadyExisted);
    second.handle.Reset();
    semaphore.handle.Reset();
    // Once every handle is closed the name is free again.
    NamedObject fresh = CreateNamedSemaphore((base + "Sem").c_str(), 1, 1, nullptr);
    EXPECT_FALSE(fresh.alreadyExisted);
}

TEST(TextTest, FormatAndSubStrings) {
    // The largest 32-bit unsigned value prints in full.
    EXPECT_EQ("Scanned Files: 4294967295", FormatString("Scanned Files: %u", 4294967295u));
    EXPECT_EQ("a-7-x", FormatString("%s-%d-%c", "a", 7, 'x'));
    // Output of 1000 characters comes back whole.
    EXPECT_EQ(std::string(1000, 'z'), FormatString("%s", std::string(1000, 'z').c_str()));
    EXPECT_EQ("", FormatString("%s", ""));

    struct Case {
        const char* text;
        int index;
        const char* part;
    };
    // Parts are separated by newlines and counted from 0; an index past the last part or below 0
    // gives an empty string, as does an empty part between two newlines.
    for (const Case& c :
         {Case{"Stop\nStop", 1, "Stop"}, Case{"prompt\ntip", 0, "prompt"}, Case{"one", 0, "one"}, Case{"one", 1, ""},
          Case{"a\n\nc", 1, ""}, Case{"a\n\nc", 2, "c"}, Case{"a\n", 1, ""}, Case{"a", -1, ""}})
        EXPECT_EQ(c.part, ExtractSubString(c.text, c.index)) << c.text << " " << c.index;

    // Part 1 of ID_TEST_START's resource string is its tool tip text.
    EXPECT_EQ("Search", ExtractSubString(LoadResourceString(ID_TEST_START), 1));
    // An id with no string resource gives an empty string.
    EXPECT_EQ("", LoadResourceString(54321));
}

TEST(CommandLineTest, FirstPlainArgumentOpensAFile) {
    struct Case {
        std::vector<std::string> args;
        CommandLineInfo::Shell shell;
        const char* file;
    };
    // Arguments starting with '/' or '-' are skipped; the first other one opens that file, spaces
    // kept, and later plain arguments are ignored.
    const Case cases[] = {
        {{}, CommandLineInfo::Shell::kFileNew, ""},
        {{"/dde", "-x"}, CommandLineInfo::Shell::kFileNew, ""},
        {{"C:\\a b\\c.ico"}, CommandLineInfo::Shell::kFileOpen, "C:\\a b\\c.ico"},
        {{"/x", "first", "second"}, CommandLineInfo::Shell::kFileOpen, "first"},
    };
    for (const Case& c : cases) {
        const CommandLineInfo info = ParseCommandLineArgs(c.args);
        EXPECT_EQ(c.shell, info.shellCommand);
        EXPECT_EQ(c.file, info.fileName);
    }
}

TEST(ProfileTest, RecentFileListIsReadUpToTheCount) {
    TestApp app;
    // Without a registry key the profile calls fail, as the end of this test shows.
    app.SetRegistryKey("Framework Test Company");
    ASSERT_TRUE(app.WriteProfileString("Recent File List", "File1", "C:\\one.ico"));
    ASSERT_TRUE(app.WriteProfileString("Recent File List", "File2", "C:\\two.ico"));
    ASSERT_TRUE(app.WriteProfileString("Recent File List", "File5", "C:\\five.ico"));
    // A count of 4 reads File1 to File4; File3 and File4 are absent and File5 is past the count,
    // so two files come back.
    app.LoadStdProfileSettings(4);
    EXPECT_EQ((Strings{"C:\\one.ico", "C:\\two.ico"}), app.GetRecentFiles());
    EXPECT_EQ(4u, app.GetMaxRecentFiles());
    EXPECT_EQ("C:\\two.ico", app.GetProfileString("Recent File List", "File2"));
    // A missing entry gives the passed default.
    EXPECT_EQ("none", app.GetProfileString("Recent File List", "File9", "none"));
    EXPECT_EQ(3, app.GetProfileInt("Settings", "Missing", 3));
    // Removes the key tree the writes above created under the current user.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Framework Test Company");

    // Without a registry key nothing is read or written.
    TestApp bare;
    // With no registry key set, writing fails and loading finds no recent files.
    EXPECT_FALSE(bare.WriteProfileString("Recent File List", "File1", "x"));
    bare.LoadStdProfileSettings(4);
    EXPECT_TRUE(bare.GetRecentFiles().empty());
}

} // namespace
