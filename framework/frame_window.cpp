// FrameWindow: creation from resources, control-bar layout, the command route, menu and tool-bar updates.
#include "framework/frame_window.h"

#include "framework/document.h"
#include "framework/menu.h"
#include "framework/status_bar.h"
#include "framework/string_format.h"
#include "framework/tool_bar.h"
#include "framework/view.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// FrameWindow creates itself from a resource id: the title is the first field of the resource
// string, and the id also names the menu and the accelerators. While WM_CREATE runs it builds its
// view from a CreateContext that is held only for the duration of that call. Control bars are
// stacked at the top and bottom of the client area in the order of bars_, and the band left over
// goes to the child with id AFX_IDW_PANE_FIRST. Commands and update requests go first to the
// active view, then to its document, any pane frames in between, this frame and the app. Menu
// items and tool-bar buttons get their states through that same route. Hover prompts go to the
// top-level frame's message bar.
constexpr char kFrameClassName[] = "IconToolsFrame";

// Compares the class name with the common-control tool-bar class without regard to case; a name
// longer than 63 characters is cut off when it is read.
bool IsToolBar(HWND hwnd) {
    char className[64] = {};
    GetClassNameA(hwnd, className, sizeof(className));
    return lstrcmpiA(className, TOOLBARCLASSNAMEA) == 0;
}

// The key shown by a status-bar indicator pane, or 0 for other panes.
int IndicatorKey(UINT id) {
    // UpdateControlBars reads the toggle state of the virtual key returned here.
    switch (id) {
    case ID_INDICATOR_CAPS:
        return VK_CAPITAL;
    case ID_INDICATOR_NUM:
        return VK_NUMLOCK;
    case ID_INDICATOR_SCRL:
        return VK_SCROLL;
    default:
        return 0;
    }
}

// EnumChildWindows callback: lParam carries the vector, and returning TRUE keeps the enumeration
// going.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

// Every window inside parent, depth-first in z-order.
std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> windows;
    EnumChildWindows(parent, &CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Reads WS_VISIBLE from the bar's own style rather than calling IsWindowVisible, so the layout can
// be worked out while the frame itself is still hidden.
bool HasVisibleStyle(HWND hwnd) {
    return (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The outer height of the window, non-client parts included.
int WindowHeight(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect.bottom - rect.top;
}

// TB_GETSTATE returns -1 when the bar has no button with this id, and such ids are left alone. A
// check value of 1 sets checked, 2 sets indeterminate, and any other value clears both.
void ApplyToToolBarButton(HWND toolBar, UINT id, const CommandUI& ui) {
    const LRESULT current = SendMessageA(toolBar, TB_GETSTATE, id, 0);
    if (current == -1)
        return;
    auto state = static_cast<BYTE>(current);
    if (ui.enableSet())
        state = ui.enabled() ? (state | TBSTATE_ENABLED) : (state & ~TBSTATE_ENABLED);
    if (ui.checkSet()) {
        state &= ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
        if (ui.check() == 1)
            state |= TBSTATE_CHECKED;
        if (ui.check() == 2)
            state |= TBSTATE_INDETERMINATE;
    }
    // Setting an unchanged state would repaint the button at every idle moment.
    if (state != static_cast<BYTE>(current))
        SendMessageA(toolBar, TB_SETSTATE, id, MAKELPARAM(state, 0));
}

} // namespace

// The app's main-frame pointer is also cleared here, so the app does not go on pointing at a
// destroyed frame when no final message arrived.
FrameWindow::~FrameWindow() {
    // The pane objects go first (each destroys its window); the base class then destroys the unbound frame.
    if (App* app = App::Get(); app && app->GetMainFrame() == this)
        app->SetMainFrame(nullptr);
    panes_.clear();
}

// For example, a resource string "Editor\nDoc..." gives the title "Editor". Only a frame that is
// not a child loads a menu. When creation fails, the menu is destroyed here because no window took
// it. The accelerators are kept for PreTranslateMessage.
bool FrameWindow::LoadFrame(UINT resourceId, DWORD style, HWND parent, CreateContext* context) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    title_ = ExtractSubString(LoadResourceString(resourceId), 0);
    HMENU menu = (style & WS_CHILD) ? nullptr : LoadMenuA(instance, MAKEINTRESOURCEA(resourceId));
    accelerators_ = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(resourceId));
    WindowCreateParams params;
    params.title = title_.c_str();
    params.style = style;
    params.parent = parent;
    params.menuOrId = reinterpret_cast<UINT_PTR>(menu);
    if (!CreateFrame(params, context)) {
        if (menu)
            DestroyMenu(menu);
        return false;
    }
    menu_ = menu;
    return true;
}

// WM_CREATE arrives inside Window::Create, and OnCreate reads pendingContext_ there. The pointer
// is reset afterwards so a later creation never sees a context that may already be gone. A handle
// left behind by a failed Create is destroyed.
bool FrameWindow::CreateFrame(WindowCreateParams params, CreateContext* context) {
    if (!RegisterWindowClass(kFrameClassName, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;
    params.className = kFrameClassName;
    if (!params.title)
        params.title = title_.c_str();
    pendingContext_ = context;
    const bool created = Window::Create(params);
    pendingContext_ = nullptr;
    if (!created && hwnd())
        DestroyWindow(hwnd());
    return created;
}

// Returns null when there is no view factory, the frame has no window, the factory returns null,
// or the view's Create fails. Otherwise the frame's panes_ takes ownership of the view.
View* FrameWindow::CreateView(CreateContext& context, UINT id, HWND parent) {
    if (!context.newView || !hwnd())
        return nullptr;
    std::unique_ptr<View> view = context.newView();
    if (!view)
        return nullptr;
    // A view that fills this frame starts at its final size, so what it builds while it is created fits.
    const RECT rect = (!parent || parent == hwnd()) && id == AFX_IDW_PANE_FIRST ? GetPaneRect() : RECT{0, 0, 0, 0};
    if (!view->Create(parent ? parent : hwnd(), context.document, id, rect, WS_CHILD | WS_VISIBLE))
        return nullptr;
    return static_cast<View*>(AdoptPane(std::move(view)));
}

// panes_ owns the pane. The returned pointer stays valid until panes_ is cleared in the
// destructor, because the vector moves only the unique_ptrs and never the objects they point to.
Window* FrameWindow::AdoptPane(std::unique_ptr<Window> pane) {
    panes_.push_back(std::move(pane));
    return panes_.back().get();
}

// The bar is removed first, so adding it again moves it to the end instead of listing it twice.
// Order matters: earlier top bars sit higher, and earlier bottom bars sit lower.
void FrameWindow::AddControlBar(HWND bar, BarSide side) {
    if (!bar)
        return;
    RemoveControlBar(bar);
    bars_.push_back({bar, side});
    RecalcLayout();
}

void FrameWindow::RemoveControlBar(HWND bar) {
    bars_.erase(std::remove_if(bars_.begin(), bars_.end(), [bar](const ControlBar& b) { return b.hwnd == bar; }),
                bars_.end());
}

// Bars are matched by control id, so the view-bar commands find a bar only when its control id
// equals the command id. The first match wins.
HWND FrameWindow::GetControlBar(UINT id) const {
    for (const ControlBar& bar : bars_)
        if (static_cast<UINT>(GetDlgCtrlID(bar.hwnd)) == id)
            return bar.hwnd;
    return nullptr;
}

// SW_SHOWNA shows the bar without activating it.
void FrameWindow::ShowControlBar(HWND bar, bool show) {
    if (!bar)
        return;
    ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

// Uses the same arithmetic as RecalcLayout without moving anything. For example, a 300-pixel
// client area with a 28-pixel top bar and a 20-pixel bottom bar gives top 28 and bottom 280. The
// bottom is clamped so the height is never negative.
RECT FrameWindow::GetPaneRect() const {
    RECT client{};
    if (!hwnd())
        return client;
    GetClientRect(hwnd(), &client);
    for (const ControlBar& bar : bars_) {
        if (!IsWindow(bar.hwnd) || !HasVisibleStyle(bar.hwnd))
            continue;
        const int height = WindowHeight(bar.hwnd);
        if (bar.side == BarSide::kTop)
            client.top += height;
        else
            client.bottom -= height;
    }
    if (client.bottom < client.top)
        client.bottom = client.top;
    return client;
}

// Top bars stack downwards from 0 and bottom bars stack upwards from the client bottom. The pane
// gets the band between them, with its height clamped to 0.
void FrameWindow::RecalcLayout() {
    if (!hwnd())
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    const int width = client.right;
    int top = 0;
    int bottom = client.bottom;
    for (const ControlBar& bar : bars_) {
        if (!IsWindow(bar.hwnd) || !HasVisibleStyle(bar.hwnd))
            continue;
        if (bar.side == BarSide::kTop) {
            // A tool bar works out its own height for its buttons; the frame places it.
            if (IsToolBar(bar.hwnd))
                SendMessageA(bar.hwnd, TB_AUTOSIZE, 0, 0);
            const int height = WindowHeight(bar.hwnd);
            MoveWindow(bar.hwnd, 0, top, width, height, TRUE);
            top += height;
        } else {
            // A status bar works out its height when its parent's size changes.
            SendMessageA(bar.hwnd, WM_SIZE, 0, 0);
            const int height = WindowHeight(bar.hwnd);
            MoveWindow(bar.hwnd, 0, bottom - height, width, height, TRUE);
            bottom -= height;
        }
    }
    // Only the child with the pane id is resized; other views keep their size.
    if (HWND pane = GetDlgItem(hwnd(), AFX_IDW_PANE_FIRST))
        MoveWindow(pane, 0, top, width, std::max(0, bottom - top), TRUE);
}

// With notify false only the pointer changes. Otherwise the previous view is deactivated before
// the new one is activated.
void FrameWindow::SetActiveView(View* view, bool notify) {
    if (view == activeView_)
        return;
    View* previous = activeView_;
    activeView_ = view;
    if (!notify)
        return;
    if (previous)
        previous->OnActivateView(false);
    if (view)
        view->OnActivateView(true);
}

// The child with the pane id is tried first, then the first owned pane that is a view and still
// has a window.
View* FrameWindow::FindFirstView() const {
    if (!hwnd())
        return nullptr;
    if (auto* pane = dynamic_cast<View*>(Window::FromHandle(GetDlgItem(hwnd(), AFX_IDW_PANE_FIRST))))
        return pane;
    for (const auto& pane : panes_)
        if (auto* view = dynamic_cast<View*>(pane.get()); view && view->hwnd())
            return view;
    return nullptr;
}

Document* FrameWindow::GetActiveDocument() const {
    if (activeView_)
        return activeView_->GetDocument();
    View* view = FindFirstView();
    return view ? view->GetDocument() : nullptr;
}

// For example, a document title "icon1.ico" with the frame title "Editor" gives "icon1.ico -
// Editor". Without addToTitle_, or without a document, the caption is the frame title alone.
void FrameWindow::OnUpdateFrameTitle() {
    if (!hwnd())
        return;
    Document* document = addToTitle_ ? GetActiveDocument() : nullptr;
    const std::string caption = document ? document->GetTitle() + " - " + title_ : title_;
    SetWindowTextA(hwnd(), caption.c_str());
}

// The frame is centred in the work area and clamped to its top-left corner. For example, a
// 1200-pixel-wide frame in a 1000-pixel area gives (1000-1200)/2 = -100, which is raised to 0, so
// the frame never starts to the left of or above the area.
void FrameWindow::CenterWindow() {
    if (!hwnd())
        return;
    RECT frame{};
    GetWindowRect(hwnd(), &frame);
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = std::max<int>(area.left, area.left + (area.right - area.left - width) / 2);
    const int y = std::max<int>(area.top, area.top + (area.bottom - area.top - height) / 2);
    SetWindowPos(hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Walks up the parents from the view to this frame and collects the framework frames, nearest
// first. Meeting a window that is not a child before reaching this frame means the view lies
// outside it, and the result is then empty.
std::vector<FrameWindow*> FrameWindow::FramesBetween(View* view) {
    std::vector<FrameWindow*> frames;
    if (!view || !view->hwnd() || !hwnd())
        return frames;
    for (HWND h = GetParent(view->hwnd()); h && h != hwnd(); h = GetParent(h)) {
        if (auto* frame = dynamic_cast<FrameWindow*>(Window::FromHandle(h)))
            frames.push_back(frame);
        if (!(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
            return {};
    }
    return frames;
}

// The first handler that returns true ends the route. Without any view, the route starts at this
// frame.
bool FrameWindow::RouteCommand(UINT id, UINT code, HWND control) {
    View* view = activeView_ ? activeView_ : FindFirstView();
    if (view) {
        if (view->OnCommand(id, code, control))
            return true;
        if (Document* document = view->GetDocument(); document && document->OnCommand(id, code, control))
            return true;
        // Pane frames between the view and this frame come before it.
        for (FrameWindow* frame : FramesBetween(view))
            if (frame->OnCommand(id, code, control))
                return true;
    }
    if (OnCommand(id, code, control))
        return true;
    App* app = App::Get();
    return app && app->OnCommand(id, code, control);
}

// Follows the same order as RouteCommand. A false result means no handler set the state, and
// callers then leave the item as it is.
bool FrameWindow::RouteUpdateCommand(CommandUI& ui) {
    View* view = activeView_ ? activeView_ : FindFirstView();
    if (view) {
        if (view->OnUpdateCommand(ui))
            return true;
        if (Document* document = view->GetDocument(); document && document->OnUpdateCommand(ui))
            return true;
        for (FrameWindow* frame : FramesBetween(view))
            if (frame->OnUpdateCommand(ui))
                return true;
    }
    if (OnUpdateCommand(ui))
        return true;
    App* app = App::Get();
    return app && app->OnUpdateCommand(ui);
}

// Climbs while the current window is a child. The last framework frame met becomes the result, and
// ancestors without a framework object are skipped.
FrameWindow* FrameWindow::GetTopLevelFrame() {
    FrameWindow* top = this;
    if (!hwnd())
        return top;
    for (HWND h = hwnd(); h && (GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD);) {
        h = GetParent(h);
        if (auto* frame = dynamic_cast<FrameWindow*>(Window::FromHandle(h)))
            top = frame;
    }
    return top;
}

// Only visible views count, taken in descendant order, and the choice wraps around. For example,
// with 3 views and the first active, previous gives (0+3-1)%3 = 2. With no active view, next picks
// the first view and previous picks the last.
void FrameWindow::ActivateNextPane(bool next) {
    std::vector<View*> views;
    for (HWND h : Descendants(hwnd()))
        if (auto* view = dynamic_cast<View*>(Window::FromHandle(h));
            view && (GetWindowLongPtrA(h, GWL_STYLE) & WS_VISIBLE))
            views.push_back(view);
    if (views.empty())
        return;
    const auto current = std::find(views.begin(), views.end(), activeView_);
    size_t index = 0;
    if (current != views.end()) {
        const size_t at = static_cast<size_t>(current - views.begin());
        index = next ? (at + 1) % views.size() : (at + views.size() - 1) % views.size();
    } else if (!next) {
        index = views.size() - 1;
    }
    View* view = views[index];
    view->Activate();
    SetFocus(view->hwnd());
}

// The idle text is shown as soon as a bar is set.
void FrameWindow::SetMessageBar(StatusBar* bar) {
    messageBar_ = bar;
    if (bar)
        SetMessageText(GetIdleText().c_str());
}

std::string FrameWindow::GetIdleText() const {
    return LoadResourceString(AFX_IDS_IDLEMESSAGE);
}

// Any id other than the idle message shows the first '\n' field of its string, the prompt.
void FrameWindow::SetMessageText(UINT id) {
    SetMessageText(id == AFX_IDS_IDLEMESSAGE ? GetIdleText().c_str()
                                             : ExtractSubString(LoadResourceString(id), 0).c_str());
}

// Text always goes to the top-level frame's bar, and null counts as "". Unchanged text is not set
// again, which avoids a repaint each time.
void FrameWindow::SetMessageText(const char* text) {
    FrameWindow* top = GetTopLevelFrame();
    if (top != this) {
        top->SetMessageText(text);
        return;
    }
    if (messageBar_ && messageBar_->hwnd() && messageBar_->GetPaneText(0) != (text ? text : ""))
        messageBar_->SetPaneText(0, text, false);
}

// A flags value of 0xFFFF with no menu means the menu has closed, so the idle text returns.
// Popups, separators and system-menu items clear the text; any other item shows its prompt.
void FrameWindow::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && !menu) {
        SetMessageText(GetIdleText().c_str());
        return;
    }
    if (flags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU)) {
        SetMessageText("");
        return;
    }
    SetMessageText(item);
}

// Every descendant is visited, not only direct children, but only windows whose framework object
// asks for the message receive it.
void FrameWindow::ForwardSettingChange(WPARAM wParam, LPARAM lParam) {
    for (HWND h : Descendants(hwnd())) {
        Window* window = Window::FromHandle(h);
        if (window && window->WantsSettingChange())
            SendMessageA(h, WM_SETTINGCHANGE, wParam, lParam);
    }
}

// Each item's state is asked for through RouteUpdateCommand.
void FrameWindow::UpdateMenuPopup(HMENU popup) {
    UpdateMenuItems(
        popup, [this](CommandUI& ui) { return RouteUpdateCommand(ui); }, false);
}

// Separators and buttons with id 0 are skipped. A button whose update no handler answered keeps
// its current state.
void FrameWindow::UpdateControlBars() {
    for (const ControlBar& bar : bars_) {
        if (!IsWindow(bar.hwnd))
            continue;
        if (auto* status = dynamic_cast<StatusBar*>(Window::FromHandle(bar.hwnd))) {
            // Key indicators show their text while their key is toggled on.
            for (int i = 0; i < status->GetPaneCount(); ++i) {
                const int key = IndicatorKey(status->GetItemID(i));
                if (key == 0)
                    continue;
                const UINT style = status->GetPaneStyle(i);
                const UINT wanted = (GetKeyState(key) & 1) ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
                if (wanted != style)
                    status->SetPaneStyle(i, wanted);
            }
            continue;
        }
        if (!IsToolBar(bar.hwnd))
            continue;
        auto* toolBar = dynamic_cast<ToolBar*>(Window::FromHandle(bar.hwnd));
        const int count = static_cast<int>(SendMessageA(bar.hwnd, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON button{};
            if (!SendMessageA(bar.hwnd, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)))
                continue;
            if ((button.fsStyle & BTNS_SEP) || button.idCommand == 0)
                continue;
            CommandUI ui(static_cast<UINT>(button.idCommand));
            if (!RouteUpdateCommand(ui))
                continue;
            // A slot holding a control passes the enabled state to the control.
            if (HWND control = toolBar ? toolBar->GetControl(ui.id()) : nullptr) {
                if (ui.enableSet() && (IsWindowEnabled(control) != FALSE) != ui.enabled())
                    EnableWindow(control, ui.enabled());
                continue;
            }
            ApplyToToolBarButton(bar.hwnd, ui.id(), ui);
        }
    }
}

// Only key messages are translated, and only when an accelerator table was loaded.
bool FrameWindow::PreTranslateMessage(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !accelerators_ || !hwnd())
        return false;
    // Accelerators belong to the top-level frame; a frame that is a pane leaves keys to it.
    if (GetWindowLongPtrA(hwnd(), GWL_STYLE) & WS_CHILD)
        return false;
    return TranslateAcceleratorA(hwnd(), accelerators_, &msg) != 0;
}

// Exit closes the root window, so a pane frame closes the whole top-level window. A pane frame
// returns false for the pane commands, so the route goes on. The bar commands return false when
// this frame has no bar with that id.
bool FrameWindow::OnCommand(UINT id, UINT /*code*/, HWND /*control*/) {
    switch (id) {
    case ID_APP_EXIT:
        SendMessageA(GetAncestor(hwnd(), GA_ROOT), WM_CLOSE, 0, 0);
        return true;
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
        if (GetWindowLongPtrA(hwnd(), GWL_STYLE) & WS_CHILD)
            return false;
        ActivateNextPane(id == ID_NEXT_PANE);
        return true;
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
        if (HWND bar = GetControlBar(id)) {
            ShowControlBar(bar, !HasVisibleStyle(bar));
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The check mark follows the bar's own WS_VISIBLE style.
bool FrameWindow::OnUpdateCommand(CommandUI& ui) {
    if (ui.id() != ID_VIEW_TOOLBAR && ui.id() != ID_VIEW_STATUS_BAR)
        return false;
    HWND bar = GetControlBar(ui.id());
    if (!bar)
        return false;
    ui.SetCheck(HasVisibleStyle(bar) ? 1 : 0);
    return true;
}

// For example, "Save the file\nSave" shows "Save", and a string without a second field shows its
// first. toolTipText_ keeps the text alive after returning, because lpszText points into it. Tips
// identified by a window handle are left to the default handling.
bool FrameWindow::OnToolTipText(NMHDR* header) {
    // Tool-bar buttons show the second part ("prompt\ntip") of the string of their command id.
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    if (info->uFlags & TTF_IDISHWND)
        return false;
    const std::string text = LoadResourceString(static_cast<UINT>(header->idFrom));
    const std::string tip = ExtractSubString(text, 1);
    toolTipText_ = tip.empty() ? ExtractSubString(text, 0) : tip;
    info->lpszText = toolTipText_.data();
    info->hinst = nullptr;
    return true;
}

// Returning -1 from WM_CREATE makes window creation fail.
int FrameWindow::OnCreate(CREATESTRUCTA* create) {
    if (!OnCreateClient(create, pendingContext_))
        return -1;
    RecalcLayout();
    return 0;
}

// Without a context or a view factory the frame is created without a view and still succeeds.
bool FrameWindow::OnCreateClient(CREATESTRUCTA* /*create*/, CreateContext* context) {
    if (!context || !context->newView)
        return true;
    return CreateView(*context) != nullptr;
}

// Closing destroys the frame window at once.
void FrameWindow::OnClose() {
    DestroyWindow(hwnd());
}

// The active view's window is gone, so the pointer is dropped.
void FrameWindow::OnFinalMessage() {
    activeView_ = nullptr;
    if (App* app = App::Get(); app && app->GetMainFrame() == this)
        app->SetMainFrame(nullptr);
}

// Window messages arrive here and go to the frame's handlers. Messages not named in the switch go
// to the base Window procedure.
LRESULT FrameWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam)) == -1 ? -1 : 0;
    // A minimized frame keeps its last layout instead of being laid out at a zero size.
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            RecalcLayout();
        return 0;
    case WM_COMMAND:
        if (RouteCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)))
            return 0;
        return DefaultProc(message, wParam, lParam);
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == TTN_GETDISPINFOA && OnToolTipText(header))
            return 0;
        if (header && header->code == TBN_HOTITEMCHANGE) {
            const auto* hot = reinterpret_cast<const NMTBHOTITEM*>(lParam);
            if (hot->dwFlags & HICF_LEAVING)
                SetMessageText(GetIdleText().c_str());
            else
                SetMessageText(static_cast<UINT>(hot->idNew));
            return 0;
        }
        return DefaultProc(message, wParam, lParam);
    }
    // A non-zero high word of lParam marks the window menu, whose items are not updated.
    case WM_INITMENUPOPUP:
        if (!HIWORD(lParam))
            UpdateMenuPopup(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_EXITMENULOOP:
        SetMessageText(GetIdleText().c_str());
        return DefaultProc(message, wParam, lParam);
    // A non-zero wParam carries a string id; otherwise lParam carries the text.
    case WM_SETMESSAGESTRING:
        if (wParam)
            SetMessageText(static_cast<UINT>(wParam));
        else
            SetMessageText(reinterpret_cast<const char*>(lParam));
        return 0;
    // Only the top-level frame forwards the change, so descendants of pane frames do not receive
    // it twice.
    case WM_SETTINGCHANGE:
        if (!(GetWindowLongPtrA(hwnd(), GWL_STYLE) & WS_CHILD))
            ForwardSettingChange(wParam, lParam);
        return DefaultProc(message, wParam, lParam);
    // Focus passes on to the active view when it has a window.
    case WM_SETFOCUS:
        if (activeView_ && activeView_->hwnd()) {
            SetFocus(activeView_->hwnd());
            return 0;
        }
        return DefaultProc(message, wParam, lParam);
    case WM_CLOSE:
        OnClose();
        return 0;
    // Destroying the app's main frame ends the message loop.
    case WM_DESTROY:
        if (App* app = App::Get(); app && app->GetMainFrame() == this)
            PostQuitMessage(0);
        return DefaultProc(message, wParam, lParam);
    default:
        return Window::WindowProc(message, wParam, lParam);
    }
}
