// HostWindow: class registration, creation with a given client size, and the fill-child layout.
#include "framework/host_window.h"

namespace {
// The window class under which every HostWindow is registered and created.
constexpr char kHostClassName[] = "IconToolsHostWindow";
}

bool HostWindow::Create(const char* title, int clientWidth, int clientHeight, DWORD style) {
    if (!RegisterWindowClass(kHostClassName, CS_HREDRAW | CS_VREDRAW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;
    // The requested size is for the client area; AdjustWindowRectEx grows the rect outward by the
    // borders and caption of style (no menu, no extended style), so left and top go negative and
    // the outer size is right - left by bottom - top.
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    WindowCreateParams params;
    params.className = kHostClassName;
    params.title = title;
    params.style = style;
    params.x = 0;
    params.y = 0;
    params.width = frame.right - frame.left;
    params.height = frame.bottom - frame.top;
    return Window::Create(params);
}

void HostWindow::SetFillChild(HWND child) {
    fillChild_ = child;
    LayOutFillChild();
}

void HostWindow::LayOutFillChild() {
    // Does nothing before creation or without a child.
    if (!fillChild_ || !hwnd())
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    // The client rect always starts at 0,0, so right and bottom are its width and height.
    MoveWindow(fillChild_, 0, 0, client.right, client.bottom, TRUE);
}

LRESULT HostWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        LayOutFillChild();
        return 0;
    default:
        return Window::WindowProc(message, wParam, lParam);
    }
}
