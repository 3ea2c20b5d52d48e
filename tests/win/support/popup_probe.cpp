// The pop-up menu probe of the Windows tests.
#include "tests/win/support/popup_probe.h"

#include "tests/win/support/window_query.h"

namespace wintest {

namespace {

// With the 20 ms timer, 500 ticks give the menu about 10 seconds to appear before the probe stops
// looking.
constexpr int kGiveUpTicks = 500;

// ProbeState is shared by ProbePopupMenu and the timer callback. It is thread_local because a
// thread timer fires only on the thread that set it.
struct ProbeState {
    PopupSnapshot* snapshot = nullptr;
    UINT choose = 0;
    int ticks = 0;
    bool done = false;
};

thread_local ProbeState t_probe;

void ClickAt(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    INPUT inputs[2]{};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// Runs from the modal loop of the menu, which dispatches the timer. It looks for a visible #32768
// window, first among this thread's windows and then anywhere, and asks it for its menu.
void CALLBACK ReadMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    ProbeState& state = t_probe;
    if (state.done)
        return;
    HWND window = FindThreadWindow(GetCurrentThreadId(), WindowQuery{"#32768"});
    if (!window)
        window = FindWindowA("#32768", nullptr);
    auto menu =
        window && IsWindowVisible(window) ? reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0)) : nullptr;
    if (!menu) {
        if (++state.ticks >= kGiveUpTicks) {
            state.done = true;
            KillTimer(nullptr, timer);
        }
        return;
    }
    // done is set before the menu is read, so ProbePopupMenu knows the timer is already killed.
    state.done = true;
    KillTimer(nullptr, timer);
    PopupSnapshot& snapshot = *state.snapshot;
    snapshot.shown = true;
    GetWindowRect(window, &snapshot.rect);
    int choosePosition = -1;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        // GetMenuItemID gives 0 for separators and -1 for submenu items; both are left out of the
        // snapshot.
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        PopupItem item;
        item.id = id;
        char text[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
        item.text = text;
        item.grayed = (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
        snapshot.items.push_back(item);
        if (id == state.choose)
            choosePosition = i;
    }
    RECT itemRect{};
    // A click at the centre of the chosen item's screen rectangle ends the menu with that command.
    // Without a match, EndMenu closes the menu with nothing chosen.
    if (choosePosition >= 0 && GetMenuItemRect(nullptr, menu, static_cast<UINT>(choosePosition), &itemRect)) {
        ClickAt(POINT{(itemRect.left + itemRect.right) / 2, (itemRect.top + itemRect.bottom) / 2});
        return;
    }
    EndMenu();
}

} // namespace

// The timer is set before open, because open blocks inside the menu loop until the menu closes.
// The state is cleared afterwards because it points at this function's local snapshot.
PopupSnapshot ProbePopupMenu(const std::function<void()>& open, UINT choose) {
    PopupSnapshot snapshot;
    t_probe = ProbeState{&snapshot, choose, 0, false};
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &ReadMenu);
    open();
    // When done is already true, the callback has killed the timer itself.
    if (!t_probe.done)
        KillTimer(nullptr, timer);
    t_probe = ProbeState{};
    return snapshot;
}

} // namespace wintest
