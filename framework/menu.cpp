// Menus: item state from command updates, tracking context menus, and where a keyboard's context menu opens.
#include "framework/menu.h"

#include <commctrl.h>

#include <windowsx.h>

#include <algorithm>

namespace {

// Compares the window's class name without regard to case; a class name longer than the buffer is
// cut short before the comparison.
bool HasClass(HWND hwnd, const char* className) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    return lstrcmpiA(name, className) == 0;
}

// The lower-left corner of an item rectangle, kept inside the window's client area; false for an empty rectangle.
bool AnchorInClient(HWND window, const RECT& item, POINT& point) {
    if (item.right <= item.left || item.bottom <= item.top)
        return false;
    RECT client{};
    GetClientRect(window, &client);
    // The anchor sits four pixels in from the item's left edge and is clamped to the last visible
    // pixel. For example, an item at left 500 in a 300-wide client gives x 299. A client width of
    // 0 makes the upper bound 0, so the bounds never cross.
    point.x = std::clamp<LONG>(item.left + 4, client.left, client.right > 0 ? client.right - 1 : 0);
    point.y = std::clamp<LONG>(item.bottom, client.top, client.bottom > 0 ? client.bottom - 1 : 0);
    return true;
}

} // namespace

MenuRoute RouteOf(CommandTarget& target) {
    MenuRoute route;
    // Both lambdas hold target by reference, so the route may be used only while that target
    // lives.
    route.update = [&target](CommandUI& ui) { return target.OnUpdateCommand(ui); };
    route.command = [&target](UINT id) { return target.OnCommand(id, 0, nullptr); };
    return route;
}

void ApplyCommandUI(HMENU menu, UINT position, const CommandUI& ui) {
    // Only states the handler set are touched; an unset enable or check leaves the item as it was.
    if (ui.enableSet())
        EnableMenuItem(menu, position, MF_BYPOSITION | (ui.enabled() ? MF_ENABLED : MF_GRAYED));
    if (!ui.checkSet())
        return;
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    // The current type and state are read first so that only the radio and checked bits change and
    // other flags survive; if the read fails, the check mark is left alone.
    if (!GetMenuItemInfoA(menu, position, TRUE, &info))
        return;
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    info.fType = ui.radio() ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
    info.fState = ui.check() != 0 ? (info.fState | MFS_CHECKED) : (info.fState & ~MFS_CHECKED);
    SetMenuItemInfoA(menu, position, TRUE, &info);
}

void UpdateMenuItems(HMENU popup, const std::function<bool(CommandUI&)>& update, bool deep) {
    if (!popup || !update)
        return;
    // GetMenuItemCount gives -1 on failure, so the loop does not run for an invalid menu.
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        // An item that opens a sub-menu is not itself a command; with deep off, the sub-menu's
        // contents stay as they are.
        if (HMENU sub = GetSubMenu(popup, i)) {
            if (deep)
                UpdateMenuItems(sub, update, deep);
            continue;
        }
        const UINT id = GetMenuItemID(popup, i);
        // Separators have id 0; neither they nor sub-menus are commands.
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        CommandUI ui(id);
        // Only an item whose command some handler owns gets its state applied; the others keep
        // their current state.
        if (update(ui))
            ApplyCommandUI(popup, static_cast<UINT>(i), ui);
    }
}

UINT TrackContextMenu(HMENU popup, POINT screenPoint, HWND owner, const MenuRoute& route, TrackMode mode) {
    if (!popup || !owner)
        return 0;
    // The items are refreshed, sub-menus included, just before the menu is shown, so they reflect
    // the state at the moment it opens.
    UpdateMenuItems(popup, route.update);
    // The owner must be the foreground window, or the menu stays open when the user clicks elsewhere.
    SetForegroundWindow(GetAncestor(owner, GA_ROOT));
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND to the
    // owner, so the command runs only through the route below.
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                                         screenPoint.x, screenPoint.y, 0, owner, nullptr));
    // An empty message is posted to the owner after the menu closes; it is the usual companion of
    // the foreground switch above.
    PostMessageA(owner, WM_NULL, 0, 0);
    // With kReturn, or with no command handler, the id only goes back to the caller, who decides
    // what to do.
    if (chosen != 0 && mode == TrackMode::kRoute && route.command)
        route.command(chosen);
    return chosen;
}

POINT ContextMenuPoint(HWND window, LPARAM lParam) {
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Any point other than (-1, -1) came from the mouse and is already in screen coordinates.
    if (point.x != -1 || point.y != -1 || !window)
        return point;
    // From the keyboard: at the item that has the focus.
    point = {0, 0};
    RECT item{};
    bool found = false;
    if (HasClass(window, WC_LISTVIEWA)) {
        const int focused = ListView_GetNextItem(window, -1, LVNI_FOCUSED);
        if (focused >= 0) {
            // LVM_GETITEMRECT reads which part of the item to measure from the rectangle's left
            // field; LVIR_BOUNDS asks for the whole item.
            item.left = LVIR_BOUNDS;
            found =
                SendMessageA(window, LVM_GETITEMRECT, static_cast<WPARAM>(focused), reinterpret_cast<LPARAM>(&item)) &&
                AnchorInClient(window, item, point);
        }
    } else if (HasClass(window, WC_TREEVIEWA)) {
        if (HTREEITEM caret = TreeView_GetSelection(window)) {
            // TVM_GETITEMRECT takes the item in the rectangle's place.
            union {
                RECT rect;
                HTREEITEM item;
            } query{};
            query.item = caret;
            found = SendMessageA(window, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&query)) &&
                    AnchorInClient(window, query.rect, point);
        }
    } else if (HasClass(window, "ListBox")) {
        // A negative caret index leaves found false.
        const LRESULT caret = SendMessageA(window, LB_GETCARETINDEX, 0, 0);
        if (caret >= 0)
            found = SendMessageA(window, LB_GETITEMRECT, static_cast<WPARAM>(caret), reinterpret_cast<LPARAM>(&item)) !=
                        LB_ERR &&
                    AnchorInClient(window, item, point);
    }
    // Any failure along the way falls back to the client origin, so a keyboard menu opens at the
    // window's top-left corner.
    if (!found)
        point = {0, 0};
    ClientToScreen(window, &point);
    return point;
}
