// Private messages of the list and tree controls and their views, and the key translation both controls share.
#pragma once

#include <windows.h>

// Control -> parent view: broadcast wParam as hint and lParam as hint object to every view of the document.
constexpr UINT WM_UI_BROADCAST = WM_APP + 1001; // 0x83E9
// The hint that announces a selected tree node; the hint object is a CRefresh.
constexpr LPARAM kHintNodeSelected = 1001;

// Keys turned into messages posted to the control itself (wParam = lParam = 0).
constexpr UINT WM_UI_MENUKEY = WM_APP + 1100;       // 0x844C Shift+F10
constexpr UINT WM_UI_BACKKEY = WM_APP + 1101;       // 0x844D Backspace
constexpr UINT WM_UI_RENAMEKEY = WM_APP + 1102;     // 0x844E F2
constexpr UINT WM_UI_REFRESHKEY = WM_APP + 1103;    // 0x844F F5
constexpr UINT WM_UI_DELETEKEY = WM_APP + 1104;     // 0x8450 Delete
constexpr UINT WM_UI_PROPERTIESKEY = WM_APP + 1105; // 0x8451 Alt+Enter

// The key message that a key-down stands for, or 0 when the key is not one of the library's.
inline UINT UiKeyMessage(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return 0;
    switch (msg.wParam) {
    case VK_F10:
        return GetKeyState(VK_SHIFT) < 0 ? WM_UI_MENUKEY : 0;
    case VK_BACK:
        return WM_UI_BACKKEY;
    case VK_DELETE:
        return WM_UI_DELETEKEY;
    case VK_F2:
        return WM_UI_RENAMEKEY;
    case VK_F5:
        return WM_UI_REFRESHKEY;
    case VK_RETURN:
        // Alt+Enter arrives as a system key.
        return msg.message == WM_SYSKEYDOWN ? WM_UI_PROPERTIESKEY : 0;
    default:
        return 0;
    }
}
