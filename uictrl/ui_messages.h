// Private messages of the list and tree controls and the keys they stand for.
#pragma once

#include <windows.h>

// Sent by a control to its parent view: broadcast wParam (a hint) and lParam (an object) to the document's views.
constexpr UINT WM_UI_VIEWBROADCAST = WM_APP + 1001;
// Posted by the list to itself after the user dragged a column divider: wParam = header, lParam = column.
constexpr UINT WM_UI_COLUMNTRACKED = WM_APP + 1020;
// Sent by the list to its parent once a dragged column's width is remembered: wParam = list, lParam = column.
constexpr UINT WM_UI_COLUMNRESIZED = WM_APP + 1021;

// Keys turned into messages posted to the control itself (wParam = lParam = 0).
constexpr UINT WM_UI_KEY_CONTEXTMENU = WM_APP + 1100; // Shift+F10
constexpr UINT WM_UI_KEY_BACK = WM_APP + 1101;        // Backspace
constexpr UINT WM_UI_KEY_EDIT = WM_APP + 1102;        // F2
constexpr UINT WM_UI_KEY_REFRESH = WM_APP + 1103;     // F5
constexpr UINT WM_UI_KEY_DELETE = WM_APP + 1104;      // Delete
constexpr UINT WM_UI_KEY_PROPERTIES = WM_APP + 1105;  // Alt+Enter

// The key message a key-down stands for, or 0. Only WM_KEYDOWN and WM_SYSKEYDOWN count; Enter only with Alt (as
// WM_SYSKEYDOWN), F10 only while Shift is down.
inline UINT KeyCommandMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return 0;
    switch (msg.wParam) {
    case VK_F10:
        return GetKeyState(VK_SHIFT) < 0 ? WM_UI_KEY_CONTEXTMENU : 0;
    case VK_BACK:
        return WM_UI_KEY_BACK;
    case VK_DELETE:
        return WM_UI_KEY_DELETE;
    case VK_F2:
        return WM_UI_KEY_EDIT;
    case VK_F5:
        return WM_UI_KEY_REFRESH;
    case VK_RETURN:
        return msg.message == WM_SYSKEYDOWN ? WM_UI_KEY_PROPERTIES : 0;
    default:
        return 0;
    }
}

// Posts the key message a key-down aimed at control itself stands for; true when one was posted. Keys aimed at
// other windows (a label-edit box inside the control) are left alone.
inline bool TranslateControlKey(HWND control, const MSG& msg) {
    if (!control || msg.hwnd != control)
        return false;
    const UINT message = KeyCommandMessage(msg);
    return message != 0 && PostMessageA(control, message, 0, 0) != FALSE;
}
