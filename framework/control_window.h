// ControlWindow: a non-owning handle of a control with the calls every control shares; the base of the
// thin control wrappers.
#pragma once

#include <windows.h>

#include <string>

class ControlWindow {
public:
    ControlWindow() = default;
    explicit ControlWindow(HWND hwnd) : hwnd_(hwnd) {}

    HWND hwnd() const { return hwnd_; }
    void Attach(HWND hwnd) { hwnd_ = hwnd; }
    // Takes the control with this id from a dialog or parent window; false when there is none.
    bool AttachDlgItem(HWND parent, int id) { return (hwnd_ = GetDlgItem(parent, id)) != nullptr; }
    explicit operator bool() const { return hwnd_ != nullptr; }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(hwnd_, message, wParam, lParam);
    }
    int GetId() const { return GetDlgCtrlID(hwnd_); }
    bool Enable(bool enable = true) const { return EnableWindow(hwnd_, enable) != FALSE; }
    bool IsEnabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
    bool Show(int command = SW_SHOW) const { return ShowWindow(hwnd_, command) != FALSE; }
    bool Move(const RECT& rect, bool repaint = true) const {
        return MoveWindow(hwnd_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint) != FALSE;
    }
    bool SetText(const char* text) const { return SetWindowTextA(hwnd_, text) != FALSE; }
    std::string GetText() const {
        const int length = GetWindowTextLengthA(hwnd_);
        std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        const int copied = GetWindowTextA(hwnd_, text.data(), static_cast<int>(text.size()));
        text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
        return text;
    }
    void SetFont(HFONT font, bool redraw = true) const { Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
    HFONT GetFont() const { return reinterpret_cast<HFONT>(Send(WM_GETFONT)); }
    void SetRedraw(bool redraw) const { Send(WM_SETREDRAW, redraw ? TRUE : FALSE); }

protected:
    HWND hwnd_ = nullptr;
};
