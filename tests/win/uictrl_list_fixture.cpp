// The list control tests' fixture: recording list and host, pumping, input and menu snapshots.
#include "uictrl_list_fixture.h"

#include "tests/win/support/message_pump.h"
#include "uictrl/ui_messages.h"

#include <commctrl.h>

namespace listtest {

// Records every row it is asked about and agrees only for rows in confirmRows; with an empty set,
// every delete is refused.
bool RecordingList::ConfirmRowDelete(int row) {
    confirmAsked.push_back(row);
    return confirmRows.count(row) != 0;
}

// Every proposed text is recorded, even one that is refused, so a test can tell whether the
// control was asked at all.
bool RecordingList::AcceptEditedText(int /*row*/, int /*column*/, const char* text) {
    editedTexts.push_back(text);
    return acceptEdits;
}

// Logs the list view's item count when the hook runs, e.g. "hook 3" with three rows. This shows
// the hook runs before the list view deletes anything.
void RecordingList::OnAllRowsDeleting() {
    if (log)
        log->push_back("hook " + std::to_string(List().GetItemCount()));
}

// Records the row, then defers to the base class, so the control's own selection handling and its
// result are unchanged.
bool RecordingList::OnRowSelected(int row, LRESULT& result) {
    selectedRows.push_back(row);
    return CUIODListCtrl::OnRowSelected(row, result);
}

void RecordingList::ShowRowMenu(int row, int column, int x, int y) {
    rowMenus.push_back({row, column});
    CUIODListCtrl::ShowRowMenu(row, column, x, y);
}

// The base class gets the first chance. Only when it supplies nothing is suppliedTexts looked up
// with key row * 100 + column; for example, row 1, column 0 is key 100. The returned pointer
// points into the map entry.
bool RecordingList::SupplyCellText(NMLVDISPINFOA& info) {
    if (CUIODListCtrl::SupplyCellText(info))
        return true;
    const auto found = suppliedTexts.find(info.item.iItem * 100 + info.item.iSubItem);
    if (found == suppliedTexts.end())
        return false;
    info.item.pszText = const_cast<char*>(found->second.c_str());
    return true;
}

// Remembers the pop-up of the last WM_INITMENUPOPUP, which TakeSnapshot reads. It also records
// every message in the WM_UI_KEY_CONTEXTMENU to WM_UI_KEY_PROPERTIES range, then passes every
// message on to the base class.
LRESULT RecordingList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENUPOPUP)
        lastPopup = reinterpret_cast<HMENU>(wParam);
    if (message >= WM_UI_KEY_CONTEXTMENU && message <= WM_UI_KEY_PROPERTIES)
        keyMessages.push_back(message);
    return CUIODListCtrl::WindowProc(message, wParam, lParam);
}

LRESULT ListHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_UI_VIEWBROADCAST) {
        if (log)
            log->push_back("broadcast " + std::to_string(wParam) + " " + std::to_string(lParam));
        // 1 is what the list's SendToParentView is expected to return after logging "broadcast
        // <wParam> <lParam>".
        return 1;
    }
    if (message == WM_UI_COLUMNRESIZED) {
        resized.push_back({reinterpret_cast<HWND>(wParam), static_cast<int>(lParam)});
        return 0;
    }
    // Notifications are logged only while a fixture has set list and log. The shared host outlives
    // each fixture, whose destructor clears both.
    if (message == WM_NOTIFY && list && log) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == list->hwnd() && header->code == LVN_DELETEALLITEMS) {
            log->push_back("all items");
            // Answering TRUE to LVN_DELETEALLITEMS tells the list view not to send LVN_DELETEITEM
            // for each item, which removes the "item" lines from the log.
            return suppressItemNotifications ? TRUE : FALSE;
        }
        if (header->hwndFrom == list->hwnd() && header->code == LVN_DELETEITEM) {
            // The row must still be alive while the list view reports the item.
            const auto* item = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // The item's lParam is the key FindRow looks up; "gone" in the log would show the row
            // was freed before the list view reported its item.
            const CUIListCtrlData* row = list->FindRow(item->lParam);
            log->push_back("item " + (row ? std::to_string(row->GetUserValue()) : std::string("gone")));
            return 0;
        }
    }
    return HostWindow::WindowProc(message, wParam, lParam);
}

namespace {

// The host is created on first use and never destroyed, so every fixture in the program reuses one
// top-level window.
ListHost& SharedHost() {
    static ListHost* host = new ListHost;
    return *host;
}

} // namespace

ListFixture::ListFixture() : host(SharedHost()) {}

// Everything on the shared host that points into this fixture is reset, because log and list die
// with the fixture while the host lives on.
ListFixture::~ListFixture() {
    host.SetFillChild(nullptr);
    host.log = nullptr;
    host.list = nullptr;
    host.suppressItemNotifications = false;
    host.resized.clear();
}

// The host window is created only by the first fixture. Later fixtures reuse it and just resize it
// to the requested client size.
bool ListFixture::Create(DWORD createStyle, DWORD extraStyle, int width, int height) {
    host.log = &log;
    host.list = &list;
    list.log = &log;
    if (!host.hwnd() && !host.Create("uictrl list", width, height, WS_OVERLAPPEDWINDOW | WS_VISIBLE))
        return false;
    // AdjustWindowRectEx turns the wanted client rectangle into a window rectangle for the host's
    // current styles. A 480 by 320 client therefore gets a window larger by the frame and caption,
    // which SetWindowPos then applies.
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(host.hwnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(host.hwnd(), GWL_EXSTYLE)));
    SetWindowPos(host.hwnd(), HWND_TOP, 40, 40, frame.right - frame.left, frame.bottom - frame.top, 0);
    list.SetCreateStyle(createStyle);
    DWORD style = WS_CHILD | WS_VISIBLE | extraStyle;
    // AddCreationStyle may add bits to style, so the list is created with the style after that
    // call.
    list.AddCreationStyle(style);
    RECT client{};
    GetClientRect(host.hwnd(), &client);
    if (!list.CreateList(host.hwnd(), kListId, style, client))
        return false;
    list.OnControlCreated();
    host.SetFillChild(list.hwnd());
    // Foreground and focus are set so that real input from SendInput reaches the list; the pump
    // then drains the messages that creation queued.
    SetForegroundWindow(host.hwnd());
    SetFocus(list.hwnd());
    Pump();
    return true;
}

// Column 0 is always stored with type 0; columnType applies only to the other cells of each row.
void ListFixture::AddRows(const std::vector<std::vector<std::string>>& rows, int columnType) {
    for (const auto& cells : rows) {
        const int row = list.AddTextRow();
        for (size_t c = 0; c < cells.size(); ++c)
            list.SetCellText(row, static_cast<int>(c), cells[c].c_str(), c == 0 ? 0 : columnType);
    }
}

std::vector<std::string> ListFixture::ColumnTexts(int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.List().GetItemCount(); ++i)
        texts.push_back(list.GetCellText(i, column));
    return texts;
}

// WM_QUIT is dropped, so a stray quit cannot end anything. Messages that the app's RouteMessage
// takes are neither translated nor dispatched again.
void ListFixture::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        if (!app.RouteMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

// done is checked again after each pump, so a condition met during pumping returns true at once.
// Between rounds, the loop waits up to 10 ms for new input and returns false once kHangGuardMs
// have passed.
bool ListFixture::PumpUntil(const std::function<bool()>& done) {
    const ULONGLONG end = GetTickCount64() + wintest::kHangGuardMs;
    while (!done()) {
        Pump();
        if (done())
            return true;
        if (GetTickCount64() >= end)
            return false;
        // MWMO_INPUTAVAILABLE also wakes the wait for input that is already queued but was seen by
        // an earlier peek.
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return true;
}

// An id missing from the snapshot reads as neither grayed nor checked.
bool MenuSnapshot::Grayed(UINT id) const {
    const auto found = states.find(id);
    return found != states.end() && (found->second & MF_GRAYED);
}

bool MenuSnapshot::Checked(UINT id) const {
    const auto found = states.find(id);
    return found != states.end() && (found->second & MF_CHECKED);
}

namespace {

// State shared with the timer callback, which receives no user argument. SnapshotMenu fills it
// before setting the timer and resets it after killing the timer.
struct SnapshotContext {
    RecordingList* list = nullptr;
    MenuSnapshot* snapshot = nullptr;
    std::function<void()> inMenu;
    int ticks = 0;
};

SnapshotContext g_snapshot;

// A thread timer callback; it also fires inside a menu's modal loop. "#32768" is the window class
// of pop-up menus. It waits until that window is visible and the list has seen WM_INITMENUPOPUP,
// and gives up after 200 ticks of 20 ms, about 4 seconds.
void CALLBACK TakeSnapshot(HWND, UINT, UINT_PTR timer, DWORD) {
    SnapshotContext& context = g_snapshot;
    HWND menuWindow = FindWindowA("#32768", nullptr);
    const bool up = menuWindow && IsWindowVisible(menuWindow) && context.list && context.list->lastPopup;
    if (!up && ++context.ticks < 200)
        return;
    // The timer is killed before the menu is ended or inMenu runs, so the callback cannot fire
    // again while the menu closes.
    KillTimer(nullptr, timer);
    if (up && context.snapshot) {
        MenuSnapshot& snapshot = *context.snapshot;
        snapshot.shown = true;
        GetWindowRect(menuWindow, &snapshot.rect);
        snapshot.headerMenuColumn = context.list->GetHeaderMenuColumn();
        HMENU popup = context.list->lastPopup;
        const int count = GetMenuItemCount(popup);
        for (int i = 0; i < count; ++i) {
            const UINT id = GetMenuItemID(popup, i);
            // GetMenuItemID answers 0 for a separator and -1 for an item that opens a submenu;
            // only command items are recorded.
            if (id == 0 || id == static_cast<UINT>(-1))
                continue;
            snapshot.states[id] = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            MENUITEMINFOA info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE;
            // Radio marks are stored in fType rather than in the state GetMenuState returns, so
            // they are read separately with MIIM_FTYPE.
            if (GetMenuItemInfoA(popup, static_cast<UINT>(i), TRUE, &info) && (info.fType & MFT_RADIOCHECK))
                snapshot.radio.insert(id);
        }
    }
    // inMenu is expected to choose an item itself. Otherwise, and also when no menu came up,
    // EndMenu is called.
    if (up && context.inMenu)
        context.inMenu();
    else
        EndMenu();
}

} // namespace

// lastPopup is cleared so an earlier pop-up is not taken for the new one. The timer is set before
// action runs, because a menu opened by a direct call runs its modal loop inside action, and only
// the timer can act there.
MenuSnapshot SnapshotMenu(ListFixture& fixture, const std::function<void()>& action, bool byInput,
                          const std::function<void()>& inMenu) {
    MenuSnapshot snapshot;
    fixture.list.lastPopup = nullptr;
    g_snapshot = SnapshotContext{&fixture.list, &snapshot, inMenu, 0};
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &TakeSnapshot);
    action();
    // A menu opened by real input opens while the queue is pumped.
    if (byInput)
        fixture.PumpUntil([&] { return snapshot.shown || g_snapshot.ticks >= 200; });
    // When the menu opened inside action, the timer was already killed by the callback; killing it
    // again here covers a menu that never appeared.
    KillTimer(nullptr, timer);
    // Cleared so no later tick finds a pointer to this function's local snapshot.
    g_snapshot = SnapshotContext{};
    fixture.Pump();
    return snapshot;
}

// The cursor is moved first, then the down and up events are sent in one SendInput call, so the
// click lands at that point without other input in between.
void ClickAt(POINT screen, bool right) {
    SetCursorPos(screen.x, screen.y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void KeyDown(WORD vk) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    SendInput(1, &input, sizeof(INPUT));
}

void KeyUp(WORD vk) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(INPUT));
}

// extended sets KEYEVENTF_EXTENDEDKEY on both the press and the release, as keys such as Delete
// and Home in the navigation block need.
void KeyPress(WORD vk, bool extended) {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = vk;
    inputs[0].ki.dwFlags = extended ? KEYEVENTF_EXTENDEDKEY : 0;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(2, inputs, sizeof(INPUT));
}

// The directory of the test program, trailing separator included, followed by name. When the path
// has no separator, name is returned alone.
std::string PicturePath(const char* name) {
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string path = module;
    const size_t slash = path.find_last_of("\\/");
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return path + name;
}

} // namespace listtest
