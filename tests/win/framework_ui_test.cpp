// Tests of the framework's window plumbing under Wine: notification reflection and binding before the first
// message, context menus through the command route, nested pane frames, tool-bar control slots, status-bar prompts
// and key indicators, setting-change forwarding, long profile values and the COM apartment of the application.
#include "framework/app.h"
#include "framework/document.h"
#include "framework/frame_window.h"
#include "framework/host_window.h"
#include "framework/menu.h"
#include "framework/splitter.h"
#include "framework/status_bar.h"
#include "framework/tool_bar.h"
#include "framework/view.h"
#include "tests/win/support/message_pump.h"

#include "framework_test_ids.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A control created through the framework that logs what reaches it and may stop reflected notifications.
class LoggingControl : public Window {
public:
    // Points at the host's log, so child and parent entries land in one list in the order each saw
    // the message.
    Strings* log = nullptr;
    // Returned from OnReflectedMessage; true tells the framework the child took the notification,
    // so the parent's WindowProc never logs it.
    bool stopReflected = false;
    // Every message this object's WindowProc saw, creation messages included, searched by
    // HasMessage.
    std::vector<UINT> messages;
    int measuredHeight = 0; // answered to a reflected WM_MEASUREITEM when non-zero

protected:
    // Records the message and passes it on unchanged, so the list shows what reached the object
    // from its first message on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        return Window::WindowProc(message, wParam, lParam);
    }
    // Logs "child <message>" and decides whether the parent still gets the message; a measure
    // request is answered here when measuredHeight is set, and otherwise the result is
    // stopReflected.
    bool OnReflectedMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result) override {
        if (log)
            log->push_back("child " + std::to_string(message));
        // Example: measuredHeight 40 writes itemHeight 40 and stops the message, so list rows come
        // out 40 pixels tall and the parent logs no WM_MEASUREITEM.
        if (message == WM_MEASUREITEM && measuredHeight > 0) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(measuredHeight);
            result = TRUE;
            return true;
        }
        return stopReflected;
    }
};

// A host that logs "parent <message>" for the three notification kinds reaching it, after any
// reflection to the child has run, and keeps the section of the last setting change.
class LoggingHost : public HostWindow {
public:
    Strings log;
    bool wantsSettings = false;
    std::string settingSection;

    // Reports wantsSettings when asked whether this window takes setting changes.
    bool WantsSettingChange() const override { return wantsSettings; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND || message == WM_NOTIFY || message == WM_MEASUREITEM)
            log.push_back("parent " + std::to_string(message));
        // A null lParam becomes the empty string, since building a std::string from a null pointer
        // is undefined.
        if (message == WM_SETTINGCHANGE)
            settingSection = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return HostWindow::WindowProc(message, wParam, lParam);
    }
};

// Linear search of a message log.
bool HasMessage(const std::vector<UINT>& messages, UINT message) {
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// A clicked button sends WM_COMMAND to its parent; the framework must hand it to the child first
// and let the child stop it.
TEST(ReflectionTest, ChildSeesItsNotificationFirstAndCanStopIt) {
    LoggingHost host;
    ASSERT_TRUE(host.Create("reflection", 300, 200));
    LoggingControl button;
    button.log = &host.log;
    ASSERT_TRUE(button.Create(
        WindowCreateParams::Child("BUTTON", host.hwnd(), RECT{10, 10, 110, 40}, 77, WS_VISIBLE | BS_PUSHBUTTON)));

    // BM_CLICK makes the button send its notification before SendMessageA returns, so the log is
    // complete at once.
    SendMessageA(button.hwnd(), BM_CLICK, 0, 0);
    const std::string command = std::to_string(WM_COMMAND);
    EXPECT_EQ((Strings{"child " + command, "parent " + command}), host.log);

    host.log.clear();
    // Now the child claims the notification: only the child entry may appear.
    button.stopReflected = true;
    SendMessageA(button.hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ((Strings{"child " + command}), host.log);
}

// An owner-drawn fixed list asks its parent for the row height while it is being created, so the
// object must be bound to the window before its very first message to answer.
TEST(ReflectionTest, ControlIsBoundBeforeItsFirstMessage) {
    LoggingHost host;
    ASSERT_TRUE(host.Create("creation", 300, 200));
    LoggingControl list;
    list.log = &host.log;
    list.measuredHeight = 40;
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    // The list-view class must be registered before the window is created.
    InitCommonControlsEx(&classes);
    ASSERT_TRUE(list.Create(WindowCreateParams::Child(WC_LISTVIEWA, host.hwnd(), RECT{0, 0, 300, 200}, 78,
                                                      WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED)));
    // The handle maps back to the very object that created it.
    EXPECT_EQ(&list, Window::FromHandle(list.hwnd()));
    // The control's own creation messages reached the object.
    EXPECT_TRUE(HasMessage(list.messages, WM_NCCREATE));
    EXPECT_TRUE(HasMessage(list.messages, WM_CREATE));
    // The item height the list asks its parent for while it is made was answered by the control itself.
    const std::string measure = std::to_string(WM_MEASUREITEM);
    EXPECT_NE(std::find(host.log.begin(), host.log.end(), "child " + measure), host.log.end());
    // The child answered the measure request, so it never reached the parent's WindowProc.
    EXPECT_EQ(std::find(host.log.begin(), host.log.end(), "parent " + measure), host.log.end());
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageA(list.hwnd(), LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<char*>("row");
    // The first item inserted into an empty list gets index 0.
    ASSERT_EQ(0, SendMessageA(list.hwnd(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    RECT rect{};
    // LVM_GETITEMRECT reads which part of the item to measure from rect.left on input.
    rect.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(list.hwnd(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect)));
    // 40 is the measuredHeight the control answered during creation.
    EXPECT_EQ(40, rect.bottom - rect.top);

    // The object lets go of the window when it is destroyed with its parent.
    DestroyWindow(host.hwnd());
    // Destroying the parent destroys the child too; the object must drop its handle and not keep a
    // dead one.
    EXPECT_EQ(nullptr, list.hwnd());
}

// GWLP_USERDATA of a window the framework didn't create may hold anything; looking it up must not
// treat that value as an object.
TEST(ReflectionTest, ForeignWindowsUserDataIsNeverTakenForAnObject) {
    LoggingHost host;
    ASSERT_TRUE(host.Create("foreign", 300, 200));
    HWND foreign = CreateWindowExA(0, "STATIC", "x", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, host.hwnd(), nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, foreign);
    // A foreign window's own use of its user data: a value that is no object of ours.
    SetWindowLongPtrA(foreign, GWLP_USERDATA, static_cast<LONG_PTR>(0x12345678));
    // FromHandle gives null for the foreign window yet still finds the host.
    EXPECT_EQ(nullptr, Window::FromHandle(foreign));
    EXPECT_EQ(&host, Window::FromHandle(host.hwnd()));
    // The message loop's pre-translate chain walks through the foreign window safely.
    App app;
    // Aggregate order is hwnd, message, wParam, lParam, time, pt.
    MSG msg{foreign, WM_KEYDOWN, VK_F5, 0, 0, {}};
    // The routing walks the foreign window without using its user data and reports the key as not
    // handled.
    EXPECT_FALSE(app.RouteMessage(msg));
}

// ---- context menus ----

struct MenuState {
    UINT mode = 0;
    UINT start = 0;
    UINT stop = 0;
    UINT unhandled = 0;
    bool seen = false;
};
// The timer callback takes no context, so the menu to read and what to do with it pass through
// these globals.
MenuState g_menuState;
HMENU g_trackedMenu = nullptr;
bool g_chooseFirst = false;

// A one-shot thread timer that fires inside the modal loop of TrackContextMenu, after the route
// has set the item states; it reads them and then either picks the first item or closes the menu.
void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    // Killed at once so it fires only one time per menu.
    KillTimer(nullptr, timer);
    HMENU menu = g_trackedMenu;
    // MF_BYCOMMAND also searches sub-menus, which is how the unhandled item inside one is found.
    g_menuState.mode = GetMenuState(menu, ID_TEST_MODE, MF_BYCOMMAND);
    g_menuState.start = GetMenuState(menu, ID_TEST_START, MF_BYCOMMAND);
    g_menuState.stop = GetMenuState(menu, ID_TEST_STOP, MF_BYCOMMAND);
    g_menuState.unhandled = GetMenuState(menu, ID_TEST_UNHANDLED, MF_BYCOMMAND);
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(menu, ID_TEST_MODE, FALSE, &info);
    if (info.fType & MFT_RADIOCHECK)
        g_menuState.mode |= 0x80000000u; // marks the radio form in the record
    g_menuState.seen = true;
    // The popup is found by the system's menu window class name, so the keys go to the open menu.
    HWND popup = FindWindowA("#32768", nullptr);
    if (g_chooseFirst && popup) {
        // Posted rather than sent: the menu loop handles them after the callback returns; Down
        // highlights the first item and Return chooses it.
        PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
    } else {
        // Closes the menu with nothing chosen, so TrackContextMenu returns 0.
        EndMenu();
    }
}

// Records each command it carries out and gives fixed states to four ids; any other id returns
// false and is left alone.
class CommandLog : public CommandTarget {
public:
    std::vector<UINT> commands;
    bool OnCommand(UINT id, UINT /*code*/, HWND /*control*/) override {
        commands.push_back(id);
        return true;
    }
    bool OnUpdateCommand(CommandUI& ui) override {
        switch (ui.id()) {
        case ID_TEST_MODE:
            ui.SetRadio(true);
            return true;
        case ID_TEST_START:
            ui.Enable(false);
            return true;
        case ID_TEST_STOP:
            ui.SetCheck(1);
            return true;
        case ID_TEST_UNHANDLED:
            ui.Enable(false);
            return true;
        default:
            return false;
        }
    }
};

// Each item's enabled, checked and radio state must come from the route before the menu shows, and
// a chosen item is carried out unless kReturn asks only for the id.
TEST(ContextMenuTest, ItemsTakeTheirStateFromTheRouteBeforeTheyShow) {
    LoggingHost host;
    ASSERT_TRUE(host.Create("menu", 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    MenuHandle menu;
    ASSERT_TRUE(menu.Load(IDR_TEST_CONTEXT));
    HMENU popup = menu.SubMenu(0);
    ASSERT_NE(nullptr, popup);
    CommandLog target;

    g_menuState = {};
    g_trackedMenu = popup;
    g_chooseFirst = false;
    // A null window gives a thread timer; 100 ms lets the menu open before the callback reads it.
    SetTimer(nullptr, 0, 100, &ReadOpenMenu);
    // EndMenu closed the menu with no choice: 0 comes back and no command runs.
    EXPECT_EQ(0u, TrackContextMenu(popup, POINT{50, 50}, host.hwnd(), RouteOf(target)));
    ASSERT_TRUE(g_menuState.seen);
    EXPECT_TRUE(g_menuState.mode & MF_CHECKED);
    // The marker bit set by ReadOpenMenu: SetRadio gave the item the radio form.
    EXPECT_TRUE(g_menuState.mode & 0x80000000u);
    EXPECT_TRUE(g_menuState.start & MF_GRAYED);
    EXPECT_FALSE(g_menuState.stop & MF_GRAYED);
    EXPECT_TRUE(g_menuState.stop & MF_CHECKED);
    EXPECT_TRUE(g_menuState.unhandled & MF_GRAYED); // inside the sub-menu
    EXPECT_TRUE(target.commands.empty());

    // The item chosen from the keyboard is returned and carried out through the route.
    g_menuState = {};
    g_chooseFirst = true;
    SetTimer(nullptr, 0, 100, &ReadOpenMenu);
    // In the default mode the chosen id is returned and also sent through the route once.
    EXPECT_EQ(static_cast<UINT>(ID_TEST_MODE), TrackContextMenu(popup, POINT{50, 50}, host.hwnd(), RouteOf(target)));
    EXPECT_EQ((std::vector<UINT>{ID_TEST_MODE}), target.commands);
    target.commands.clear();
    g_chooseFirst = true;
    SetTimer(nullptr, 0, 100, &ReadOpenMenu);
    // With TrackMode::kReturn the id is returned but the route gets no command.
    EXPECT_EQ(static_cast<UINT>(ID_TEST_MODE),
              TrackContextMenu(popup, POINT{50, 50}, host.hwnd(), RouteOf(target), TrackMode::kReturn));
    EXPECT_TRUE(target.commands.empty());
    g_chooseFirst = false;
}

// A context menu opened from the keyboard arrives with the point (-1, -1); ContextMenuPoint must
// then place it at the focused item, while a mouse point passes through unchanged.
TEST(ContextMenuTest, KeyboardMenuOpensAtTheFocusedItem) {
    LoggingHost host;
    ASSERT_TRUE(host.Create("anchor", 300, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 150, host.hwnd(),
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 200;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < 5; ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>("row");
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    LVITEMA focus{};
    focus.stateMask = LVIS_FOCUSED;
    focus.state = LVIS_FOCUSED;
    // Gives row 3 the focus without selecting it; the menu anchor must follow focus.
    SendMessageA(list, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&focus));
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
    // Item rects are client coordinates; both corners are mapped to the screen coordinates
    // ContextMenuPoint answers in.
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&row), 2);

    const POINT keyboard = ContextMenuPoint(list, MAKELPARAM(-1, -1));
    EXPECT_GE(keyboard.y, row.top);
    EXPECT_LE(keyboard.y, row.bottom);
    // Only the left edge is checked for x, so any point across the row is accepted.
    EXPECT_GE(keyboard.x, row.left);
    // A real mouse point, already in screen coordinates, is returned as given.
    const POINT mouse = ContextMenuPoint(list, MAKELPARAM(123, 45));
    EXPECT_EQ(123, mouse.x);
    EXPECT_EQ(45, mouse.y);

    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, 0, 150, 300, 150, host.hwnd(), nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("node");
    HTREEITEM first =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    HTREEITEM second =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    ASSERT_TRUE(first && second);
    // TVGN_CARET selects the second node, the one the menu must anchor to.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second));
    // TVM_GETITEMRECT takes the item handle in the rect's own memory on input and overwrites it
    // with the rect, hence the union.
    union {
        RECT rect;
        HTREEITEM item;
    } query{};
    query.item = second;
    // TRUE asks for the rect of the item's text only.
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&query)));
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&query.rect), 2);
    const POINT node = ContextMenuPoint(tree, MAKELPARAM(-1, -1));
    EXPECT_GE(node.y, query.rect.top);
    EXPECT_LE(node.y, query.rect.bottom);
}

// ---- nested pane frames ----

constexpr UINT kInnerViewCommand = 40101;
constexpr UINT kInnerFrameCommand = 40102;

// A view that logs its name on every command, handles kInnerViewCommand only when it is "bottom"
// and enables ID_TEST_START only there.
class PaneView : public View {
public:
    std::string name;
    Strings* log = nullptr;
    // Client size seen at WM_CREATE, compared with the size after layout.
    RECT createdClient{};

    bool OnCommand(UINT id, UINT /*code*/, HWND /*control*/) override {
        if (log)
            log->push_back(name);
        // False lets the route go on to the next target.
        return id == kInnerViewCommand && name == "bottom";
    }
    bool OnUpdateCommand(CommandUI& ui) override {
        // Any other id returns false and is left to the rest of the route.
        if (ui.id() != ID_TEST_START)
            return false;
        ui.Enable(name == "bottom");
        return true;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CREATE)
            GetClientRect(hwnd(), &createdClient);
        return View::WindowProc(message, wParam, lParam);
    }
};

// State shared by all panes: one document for every view, one log, and non-owning pointers that
// the factories fill in.
struct PaneSet {
    Document document;
    Strings log;
    PaneView* left = nullptr;
    PaneView* top = nullptr;
    PaneView* bottom = nullptr;
};

// Builds a view factory for a splitter cell; it captures set by reference, so the set must outlive
// the splitter, and it stores the raw pointer in slot before giving ownership away.
std::function<std::unique_ptr<View>()> PaneFactory(PaneSet& set, const char* name, PaneView** slot) {
    return [&set, name, slot] {
        auto view = std::make_unique<PaneView>();
        view->name = name;
        view->log = &set.log;
        *slot = view.get();
        return std::unique_ptr<View>(std::move(view));
    };
}

class InnerFrame : public FrameWindow {
public:
    PaneSet* set = nullptr;

    bool OnCommand(UINT id, UINT code, HWND control) override {
        set->log.push_back("inner frame");
        // Logs first, so the test sees that the route reached this frame even when it goes on to
        // the base class.
        return id == kInnerFrameCommand || FrameWindow::OnCommand(id, code, control);
    }

protected:
    // Two rows, one column: top gets two thirds of the client height and bottom one third; a
    // height of 300 gives 200 and 100.
    bool OnCreateClient(CREATESTRUCTA* /*create*/, CreateContext* /*context*/) override {
        auto splitter = std::make_unique<Splitter>();
        if (!splitter->CreateStatic(hwnd(), 2, 1))
            return false;
        RECT client{};
        GetClientRect(hwnd(), &client);
        if (!splitter->CreateView(0, 0, PaneFactory(*set, "top", &set->top), SIZE{client.right, client.bottom * 2 / 3},
                                  &set->document) ||
            !splitter->CreateView(1, 0, PaneFactory(*set, "bottom", &set->bottom),
                                  SIZE{client.right, client.bottom / 3}, &set->document))
            return false;
        // The frame takes ownership of the splitter only once both views exist; on any failure it
        // is dropped and creation fails.
        AdoptPane(std::move(splitter));
        return true;
    }
};

// One row, two columns: a view on the left a third wide and an InnerFrame on the right, so views
// sit in two frames.
class OuterFrame : public FrameWindow {
public:
    PaneSet* set = nullptr;

    bool OnCommand(UINT id, UINT code, HWND control) override {
        set->log.push_back("outer frame");
        return FrameWindow::OnCommand(id, code, control);
    }

protected:
    bool OnCreateClient(CREATESTRUCTA* /*create*/, CreateContext* context) override {
        auto splitter = std::make_unique<Splitter>();
        if (!splitter->CreateStatic(hwnd(), 1, 2))
            return false;
        RECT client{};
        GetClientRect(hwnd(), &client);
        if (!splitter->CreateView(0, 0, PaneFactory(*set, "left", &set->left), SIZE{client.right / 3, client.bottom},
                                  &set->document))
            return false;
        // Copied into a local so the lambda holds the pointer itself rather than this.
        PaneSet* panes = set;
        Window* inner = splitter->CreatePane(
            0, 1, SIZE{2 * client.right / 3, client.bottom}, [panes, context](HWND parent, UINT id, const RECT& rect) {
                auto frame = std::make_unique<InnerFrame>();
                frame->set = panes;
                WindowCreateParams params = WindowCreateParams::Child(nullptr, parent, rect, id, WS_CHILD | WS_VISIBLE);
                // The outer creation context is passed on to the inner frame.
                if (!frame->CreateFrame(params, context))
                    return std::unique_ptr<Window>();
                return std::unique_ptr<Window>(std::move(frame));
            });
        if (!inner)
            return false;
        AdoptPane(std::move(splitter));
        return true;
    }
};

// Views in a frame nested in a splitter pane must be laid out once, become active for the outer
// frame and sit first on its command route.
TEST(PaneFrameTest, CommandsReachTheActiveViewTwoFramesDeep) {
    PaneSet set;
    OuterFrame frame;
    frame.set = &set;
    WindowCreateParams params;
    params.style = WS_OVERLAPPEDWINDOW;
    params.x = 0;
    params.y = 0;
    params.width = 900;
    params.height = 600;
    ASSERT_TRUE(frame.CreateFrame(params));
    // All three factories ran and recorded their views.
    ASSERT_TRUE(set.left && set.top && set.bottom);

    // Every view was made at the size it has once everything is laid out.
    for (PaneView* view : {set.left, set.top, set.bottom}) {
        RECT now{};
        GetClientRect(view->hwnd(), &now);
        EXPECT_GT(now.right, 0) << view->name;
        // Equal sizes at WM_CREATE and now show the views weren't resized after creation.
        EXPECT_EQ(now.right, view->createdClient.right) << view->name;
        EXPECT_EQ(now.bottom, view->createdClient.bottom) << view->name;
    }
    RECT client{};
    GetClientRect(frame.hwnd(), &client);
    RECT left{};
    GetClientRect(set.left->hwnd(), &left);
    // Integer third of the outer client width; a width of 884 gives 294.
    EXPECT_EQ(client.right / 3, left.right);

    // A click in the bottom view of the nested frame makes it active for the outer frame too.
    SendMessageA(set.bottom->hwnd(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame.hwnd()),
                 MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(set.bottom, frame.GetActiveView());
    set.log.clear();
    SendMessageA(frame.hwnd(), WM_COMMAND, MAKEWPARAM(kInnerViewCommand, 0), 0);
    // The bottom view handled the command, so nothing after it on the route ran.
    EXPECT_EQ((Strings{"bottom"}), set.log);
    // The pane frame between the view and the outer frame comes next on the route.
    set.log.clear();
    SendMessageA(frame.hwnd(), WM_COMMAND, MAKEWPARAM(kInnerFrameCommand, 0), 0);
    // The view declined, the inner frame took it, and the outer frame never logged.
    EXPECT_EQ((Strings{"bottom", "inner frame"}), set.log);
    CommandUI ui(ID_TEST_START);
    // The update route reaches the active bottom view, which enables the item.
    EXPECT_TRUE(frame.RouteUpdateCommand(ui));
    EXPECT_TRUE(ui.enabled());

    // Next and previous pane walk all views, whatever frame holds them.
    SendMessageA(frame.hwnd(), WM_COMMAND, MAKEWPARAM(ID_NEXT_PANE, 0), 0);
    EXPECT_EQ(set.left, frame.GetActiveView());
    SendMessageA(frame.hwnd(), WM_COMMAND, MAKEWPARAM(ID_NEXT_PANE, 0), 0);
    EXPECT_EQ(set.top, frame.GetActiveView());
    SendMessageA(frame.hwnd(), WM_COMMAND, MAKEWPARAM(ID_PREV_PANE, 0), 0);
    EXPECT_EQ(set.left, frame.GetActiveView());
    // Previous from left wraps to bottom.
    SendMessageA(frame.hwnd(), WM_COMMAND, MAKEWPARAM(ID_PREV_PANE, 0), 0);
    EXPECT_EQ(set.bottom, frame.GetActiveView());
    // A fresh CommandUI, so the earlier enabled state cannot carry over.
    ui = CommandUI(ID_TEST_START);
    SendMessageA(frame.hwnd(), WM_COMMAND, MAKEWPARAM(ID_PREV_PANE, 0), 0);
    EXPECT_EQ(set.top, frame.GetActiveView());
    EXPECT_TRUE(frame.RouteUpdateCommand(ui));
    // Now top is active and disables the item.
    EXPECT_FALSE(ui.enabled());
    // Destroyed while set and the frame object still exist, since the windows point into them.
    DestroyWindow(frame.hwnd());
}

// ---- tool bar, status bar, setting changes ----

class BarFrame : public FrameWindow {
public:
    // Both bars are owned by the frame object and created in OnCreate.
    ToolBar toolBar;
    StatusBar statusBar;
    bool gapEnabled = false;

    // Only ID_TEST_GAP is decided here; every other id goes to the frame's own route.
    bool OnUpdateCommand(CommandUI& ui) override {
        if (ui.id() == ID_TEST_GAP) {
            ui.Enable(gapEnabled);
            return true;
        }
        return FrameWindow::OnUpdateCommand(ui);
    }

protected:
    // Runs the base creation first; any -1 fails window creation; the tool bar docks on top and
    // the status bar on the bottom.
    int OnCreate(CREATESTRUCTA* create) override {
        if (FrameWindow::OnCreate(create) == -1)
            return -1;
        if (!toolBar.Create(hwnd(), WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS) ||
            !toolBar.LoadToolBar(IDR_TEST_FRAME))
            return -1;
        AddControlBar(toolBar.hwnd(), BarSide::kTop);
        // Pane order gives the message pane index 0, caps lock 1 and num lock 2, the indices the
        // tests read.
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        if (!statusBar.Create(hwnd()) || !statusBar.SetIndicators(indicators, 3))
            return -1;
        AddControlBar(statusBar.hwnd(), BarSide::kBottom);
        return 0;
    }
};

// A visible 640 by 400 frame with both bars.
bool CreateBarFrame(BarFrame& frame) {
    WindowCreateParams params;
    params.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    params.x = 0;
    params.y = 0;
    params.width = 640;
    params.height = 400;
    return frame.CreateFrame(params);
}

// A tool-bar slot for a control must keep its command id, take the control's width and pass its
// update state to the control, never to a button.
TEST(ControlBarTest, ControlSlotHoldsTheControlAndTakesItsCommandState) {
    BarFrame frame;
    ASSERT_TRUE(CreateBarFrame(frame));
    RECT rect{};
    // Makes the ID_TEST_GAP button a 220-pixel slot and returns where a control with a 150-pixel
    // drop-down fits.
    ASSERT_TRUE(frame.toolBar.PlaceControl(ID_TEST_GAP, 220, 150, rect));
    RECT none{};
    // ID_TEST_UNHANDLED gets no slot.
    EXPECT_FALSE(frame.toolBar.PlaceControl(ID_TEST_UNHANDLED, 220, 150, none));
    const int index = frame.toolBar.CommandToIndex(ID_TEST_GAP);
    ASSERT_GE(index, 0);
    // The slot stays a real item, not a separator.
    EXPECT_FALSE(frame.toolBar.GetButtonStyle(index) & BTNS_SEP);
    const RECT slot = frame.toolBar.GetItemRect(index);
    EXPECT_EQ(220, slot.right - slot.left);
    EXPECT_EQ(slot.left, rect.left);
    // The rect reaches 150 pixels below the slot so the combo's list can drop down.
    EXPECT_EQ(slot.bottom + 150, rect.bottom);
    // Child of the tool bar with the slot's command id.
    HWND combo = CreateWindowExA(0, WC_COMBOBOXA, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, frame.toolBar.hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_TEST_GAP)), GetModuleHandleA(nullptr),
                                 nullptr);
    ASSERT_NE(nullptr, combo);
    frame.toolBar.AttachControl(ID_TEST_GAP, combo);

    frame.gapEnabled = false;
    // UpdateControlBars runs the update route; BarFrame's answer for ID_TEST_GAP enables or
    // disables the combo.
    frame.UpdateControlBars();
    EXPECT_FALSE(IsWindowEnabled(combo));
    frame.gapEnabled = true;
    frame.UpdateControlBars();
    EXPECT_TRUE(IsWindowEnabled(combo));
    // The slot itself never lights up as a button.
    EXPECT_FALSE(frame.toolBar.IsButtonEnabled(ID_TEST_GAP));
    DestroyWindow(frame.hwnd());
}

// The first status pane shows menu and tool-bar prompts and the idle text, once SetMessageBar
// names the bar; the key panes follow toggle state.
TEST(ControlBarTest, StatusBarShowsPromptsAndFollowsTheKeys) {
    BarFrame frame;
    ASSERT_TRUE(CreateBarFrame(frame));
    StatusBar& bar = frame.statusBar;
    // Without a message bar the first pane is left alone.
    SendMessageA(frame.hwnd(), WM_MENUSELECT, MAKEWPARAM(ID_TEST_START, MF_STRING), 1);
    EXPECT_EQ("", bar.GetPaneText(0));

    frame.SetMessageBar(&bar);
    // Setting the bar writes the idle text at once.
    EXPECT_EQ("Ready", bar.GetPaneText(0));
    HMENU menu = GetMenu(frame.hwnd());
    SendMessageA(frame.hwnd(), WM_MENUSELECT, MAKEWPARAM(ID_TEST_START, MF_STRING),
                 reinterpret_cast<LPARAM>(menu ? menu : HMENU(1)));
    EXPECT_EQ("Start searching", bar.GetPaneText(0));
    // A popup item has no prompt, so the pane is cleared.
    SendMessageA(frame.hwnd(), WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), 1);
    EXPECT_EQ("", bar.GetPaneText(0));
    // Flags 0xFFFF with a null menu handle mean the menu closed, which brings back the idle text.
    SendMessageA(frame.hwnd(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ("Ready", bar.GetPaneText(0));

    // A hot tool-bar button shows its prompt, leaving it shows the idle text again.
    const RECT stop = frame.toolBar.GetItemRect(frame.toolBar.CommandToIndex(ID_TEST_STOP));
    // Mouse to the middle of the Stop button, making it the hot item.
    SendMessageA(frame.toolBar.hwnd(), WM_MOUSEMOVE, 0,
                 MAKELPARAM((stop.left + stop.right) / 2, (stop.top + stop.bottom) / 2));
    EXPECT_EQ("Stop searching", bar.GetPaneText(0));
    // The notification the tool bar sends when the hot item is left.
    NMTBHOTITEM leave{};
    leave.hdr.hwndFrom = frame.toolBar.hwnd();
    leave.hdr.idFrom = AFX_IDW_TOOLBAR;
    leave.hdr.code = TBN_HOTITEMCHANGE;
    leave.idOld = ID_TEST_STOP;
    leave.dwFlags = HICF_LEAVING;
    SendMessageA(frame.hwnd(), WM_NOTIFY, AFX_IDW_TOOLBAR, reinterpret_cast<LPARAM>(&leave));
    EXPECT_EQ("Ready", bar.GetPaneText(0));
    // A prompt sent by a pane reaches the bar too.
    SendMessageA(frame.hwnd(), WM_SETMESSAGESTRING, ID_TEST_STOP, 0);
    EXPECT_EQ("Stop searching", bar.GetPaneText(0));

    // The indicators show their key only while it is toggled on.
    BYTE keys[256] = {};
    ASSERT_TRUE(GetKeyboardState(keys));
    const BYTE saved[2] = {keys[VK_CAPITAL], keys[VK_NUMLOCK]};
    keys[VK_CAPITAL] |= 1;
    keys[VK_NUMLOCK] &= ~1;
    SetKeyboardState(keys);
    frame.UpdateControlBars();
    // Caps lock toggled on: pane 1 enabled, pane 2 disabled.
    EXPECT_FALSE(bar.GetPaneStyle(1) & SBPS_DISABLED);
    EXPECT_TRUE(bar.GetPaneStyle(2) & SBPS_DISABLED);
    keys[VK_CAPITAL] &= ~1;
    keys[VK_NUMLOCK] |= 1;
    SetKeyboardState(keys);
    frame.UpdateControlBars();
    EXPECT_TRUE(bar.GetPaneStyle(1) & SBPS_DISABLED);
    EXPECT_FALSE(bar.GetPaneStyle(2) & SBPS_DISABLED);
    keys[VK_CAPITAL] = saved[0];
    keys[VK_NUMLOCK] = saved[1];
    SetKeyboardState(keys);
    DestroyWindow(frame.hwnd());
}

class SettingChild : public Window {
public:
    bool wants = false;
    std::string section;
    int received = 0;

    bool WantsSettingChange() const override { return wants; }
    // Called once per child, so RegisterWindowClass must succeed when the class already exists.
    bool Create(HWND parent, int y) {
        if (!RegisterWindowClass("FrameworkTestSettingChild", 0, nullptr))
            return false;
        return Window::Create(
            WindowCreateParams::Child("FrameworkTestSettingChild", parent, RECT{0, y, 50, y + 20}, 0, WS_VISIBLE));
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SETTINGCHANGE) {
            ++received;
            // A null lParam becomes the empty string, as in LoggingHost.
            section = lParam ? reinterpret_cast<const char*>(lParam) : "";
        }
        return Window::WindowProc(message, wParam, lParam);
    }
};

// The frame forwards WM_SETTINGCHANGE to each descendant that asks for it, at any depth, even
// under a child that doesn't ask.
TEST(ControlBarTest, SettingChangeReachesTheDescendantsThatAskForIt) {
    BarFrame frame;
    ASSERT_TRUE(CreateBarFrame(frame));
    SettingChild wanting;
    SettingChild grandchild;
    SettingChild other;
    wanting.wants = true;
    grandchild.wants = true;
    ASSERT_TRUE(wanting.Create(frame.hwnd(), 40));
    ASSERT_TRUE(other.Create(frame.hwnd(), 70));
    ASSERT_TRUE(grandchild.Create(other.hwnd(), 0));
    const char section[] = "ShellState";
    // The section text is passed by pointer in lParam.
    SendMessageA(frame.hwnd(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(section));
    EXPECT_EQ(1, wanting.received);
    EXPECT_EQ("ShellState", wanting.section);
    EXPECT_EQ(1, grandchild.received);
    // other doesn't ask, so it never gets the message though its child does.
    EXPECT_EQ(0, other.received);
    DestroyWindow(frame.hwnd());
}

// ---- application ----

TEST(ProfileValuesTest, LongStringsIntegersAndBinaryValuesRoundTrip) {
    App app;
    // Values go under the user's Software key of this name, deleted at the end.
    app.SetRegistryKey("Framework Test Company");
    // 5003 characters in all, to show long values round-trip whole.
    const std::string longText(5000, 'x');
    ASSERT_TRUE(app.WriteProfileString("Values", "Long", (longText + "end").c_str()));
    EXPECT_EQ(longText + "end", app.GetProfileString("Values", "Long", "default"));
    ASSERT_TRUE(app.WriteProfileString("Values", "Empty", ""));
    // An empty stored string is returned as empty, not as the default.
    EXPECT_EQ("", app.GetProfileString("Values", "Empty", "default"));
    ASSERT_TRUE(app.WriteProfileInt("Values", "Number", -42));
    EXPECT_EQ(-42, app.GetProfileInt("Values", "Number", 7));
    // A value of another type is not taken for the one asked.
    EXPECT_EQ(7, app.GetProfileInt("Values", "Long", 7));
    EXPECT_EQ("default", app.GetProfileString("Values", "Number", "default"));
    std::vector<uint8_t> bytes(3000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(app.WriteProfileBinary("Values", "Blob", bytes.data(), bytes.size()));
    std::vector<uint8_t> read;
    ASSERT_TRUE(app.GetProfileBinary("Values", "Blob", read));
    EXPECT_EQ(bytes, read);
    // A missing entry reports false.
    EXPECT_FALSE(app.GetProfileBinary("Values", "Missing", read));
    // A null value deletes the entry, so the default comes back.
    ASSERT_TRUE(app.WriteProfileString("Values", "Long", nullptr));
    EXPECT_EQ("gone", app.GetProfileString("Values", "Long", "gone"));
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Framework Test Company");
}

// Probes the thread's apartment from inside InitInstance, where the application is running.
class ComProbeApp : public App {
public:
    HRESULT insideResult = E_FAIL;
    bool InitInstance() override {
        // Joining an apartment of the same kind again answers S_FALSE when the application already made one.
        insideResult = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(insideResult))
            CoUninitialize();
        // False ends the run right after the probe.
        return false;
    }
};

TEST(AppComTest, MainRunsInASingleThreadedApartmentAndLeavesIt) {
    HRESULT inside = E_FAIL;
    HRESULT after = E_FAIL;
    // A fresh thread starts outside any apartment, so the test thread's COM state can't sway the
    // result.
    std::thread thread([&] {
        ComProbeApp app;
        app.Main();
        inside = app.insideResult;
        // Left again: a multi-threaded apartment can now be joined.
        after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(after))
            CoUninitialize();
    });
    thread.join();
    EXPECT_EQ(S_FALSE, inside);
    EXPECT_EQ(S_OK, after);
}

} // namespace
