// HostWindow: a plain top-level window that parents controls in tests and small tools; it can keep one child
// filling its client area.
#pragma once

#include "framework/window.h"

class HostWindow : public Window {
public:
    // Creates the window with a client area of the given size (hidden unless style holds WS_VISIBLE).
    bool Create(const char* title, int clientWidth, int clientHeight, DWORD style = WS_OVERLAPPEDWINDOW);
    // A child resized to the whole client area now and on every WM_SIZE; null stops it.
    void SetFillChild(HWND child);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LayOutFillChild();

    HWND fillChild_ = nullptr;
};
