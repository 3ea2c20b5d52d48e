// Menus: an owning menu holder, pop-up menus from menu resources, command-state updates of menu items and context
// menus tracked through the command route.
#pragma once

#include "framework/command.h"

#include <windows.h>

#include <functional>
#include <utility>

// Owns a menu (with its sub-menus) and destroys it with DestroyMenu.
class MenuHandle {
public:
    MenuHandle() = default;
    explicit MenuHandle(HMENU menu) : menu_(menu) {}
    ~MenuHandle() { Reset(); }
    MenuHandle(MenuHandle&& other) noexcept : menu_(std::exchange(other.menu_, nullptr)) {}
    MenuHandle& operator=(MenuHandle&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.menu_, nullptr));
        return *this;
    }
    MenuHandle(const MenuHandle&) = delete;
    MenuHandle& operator=(const MenuHandle&) = delete;

    HMENU get() const { return menu_; }
    explicit operator bool() const { return menu_ != nullptr; }
    void Reset(HMENU menu = nullptr) {
        if (menu_)
            DestroyMenu(menu_);
        menu_ = menu;
    }
    HMENU Release() { return std::exchange(menu_, nullptr); }

    // Loads menu resource id of this module; false when there is none.
    bool Load(UINT id) {
        Reset(LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)));
        return menu_ != nullptr;
    }
    // The pop-up at position index of the loaded menu (it stays owned by this holder), or null.
    HMENU SubMenu(int index) const { return menu_ ? GetSubMenu(menu_, index) : nullptr; }

private:
    HMENU menu_ = nullptr;
};

// Where a menu's commands go: update decides an item's state (true when a handler owns the command), command
// carries one out (true when handled). Either may be empty.
struct MenuRoute {
    std::function<bool(CommandUI&)> update;
    std::function<bool(UINT id)> command;
};

// The route of one command target: its OnUpdateCommand and OnCommand (code 0, no control).
MenuRoute RouteOf(CommandTarget& target);

// Applies a decided state to the item at position of menu: grey or enabled, check mark or radio bullet.
void ApplyCommandUI(HMENU menu, UINT position, const CommandUI& ui);
// Asks the route for the state of every command item of popup and applies it; with deep, sub-menus too.
void UpdateMenuItems(HMENU popup, const std::function<bool(CommandUI&)>& update, bool deep = true);

enum class TrackMode {
    kReturn, // the chosen command is only returned
    kRoute,  // the chosen command is also carried out through the route
};

// Shows popup as a context menu at a screen point (see ContextMenuPoint) for owner, after updating its items through
// the route. Returns the chosen command, 0 when the menu was dismissed.
UINT TrackContextMenu(HMENU popup, POINT screenPoint, HWND owner, const MenuRoute& route,
                      TrackMode mode = TrackMode::kRoute);

// Where a context menu of window opens for a WM_CONTEXTMENU with lParam: the mouse point, or for the keyboard
// (-1, -1) the focused item of a list view, the caret item of a tree view or the caret item of a list box, else the
// window's upper-left corner. Screen coordinates.
POINT ContextMenuPoint(HWND window, LPARAM lParam);
