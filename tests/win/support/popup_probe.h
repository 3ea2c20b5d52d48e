// Reading a context menu while it is open: its items' texts and states, taken from a timer inside the menu's loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace wintest {

struct PopupItem {
    UINT id = 0;
    std::string text;
    bool grayed = false;
};

struct PopupSnapshot {
    bool shown = false;
    RECT rect{};                  // the menu window on the screen
    std::vector<PopupItem> items; // in menu order, separators left out
};

// Runs open (which shows a pop-up menu and returns when it closes) and reads the first menu window that comes up.
// Then the menu is dismissed, or, when choose is not 0, the item with that id is chosen with the keyboard.
PopupSnapshot ProbePopupMenu(const std::function<void()>& open, UINT choose = 0);

} // namespace wintest
