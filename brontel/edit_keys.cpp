// Which key messages belong to a focused edit control rather than to the frame's accelerators.
#include "brontel/edit_keys.h"

namespace {

bool IsEditControl(HWND hwnd) {
    char name[16] = {};
    return hwnd && GetClassNameA(hwnd, name, sizeof(name)) > 0 && lstrcmpiA(name, "Edit") == 0;
}

bool IsDown(int key) {
    return GetKeyState(key) < 0;
}

} // namespace

bool IsEditKeyForFocusedEdit(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    if (msg.hwnd != GetFocus() || !IsEditControl(msg.hwnd))
        return false;
    const bool ctrl = IsDown(VK_CONTROL);
    const bool shift = IsDown(VK_SHIFT);
    // WM_SYSKEYDOWN carries the Alt state in bit 29 of lParam.
    const bool alt = msg.message == WM_SYSKEYDOWN ? (msg.lParam & (1 << 29)) != 0 : IsDown(VK_MENU);
    switch (msg.wParam) {
    case 'C':
    case 'V':
    case 'X':
    case 'Z':
        return ctrl && !alt;
    case VK_INSERT:
        return (ctrl || shift) && !alt;
    case VK_DELETE:
        return shift && !ctrl && !alt;
    case VK_BACK:
        return alt && !ctrl;
    default:
        return false;
    }
}
