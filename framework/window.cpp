// Window: the object-to-HWND binding, the one static window procedure and default processing.
#include "framework/window.h"

Window::~Window() {
    if (!hwnd_)
        return;
    HWND hwnd = hwnd_;
    const bool ownsWindow = previousProc_ == nullptr;
    Unbind();
    if (ownsWindow)
        DestroyWindow(hwnd);
}

bool Window::RegisterWindowClass(const char* className, UINT classStyle, HBRUSH background, HCURSOR cursor) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExA(instance, className, &existing))
        return existing.lpfnWndProc == &Window::StaticWindowProc;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = classStyle;
    wc.lpfnWndProc = &Window::StaticWindowProc;
    wc.hInstance = instance;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return RegisterClassExA(&wc) != 0;
}

bool Window::Create(const WindowCreateParams& params) {
    if (hwnd_)
        return false;
    HWND hwnd = CreateWindowExA(params.exStyle, params.className, params.title, params.style, params.x, params.y,
                                params.width, params.height, params.parent, reinterpret_cast<HMENU>(params.menuOrId),
                                GetModuleHandleA(nullptr), this);
    return hwnd != nullptr && hwnd == hwnd_;
}

bool Window::Subclass(HWND hwnd) {
    if (hwnd_ || !hwnd || FromHandle(hwnd))
        return false;
    Bind(hwnd);
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::StaticWindowProc)));
    if (!previousProc_) {
        Unbind();
        return false;
    }
    return true;
}

void Window::Unsubclass() {
    if (hwnd_ && previousProc_)
        Unbind();
}

Window* Window::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    return reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultProc(message, wParam, lParam);
}

LRESULT Window::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (previousProc_)
        return CallWindowProcA(previousProc_, hwnd_, message, wParam, lParam);
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

void Window::Bind(HWND hwnd) {
    hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void Window::Unbind() {
    if (previousProc_)
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    previousProc_ = nullptr;
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    try {
        result = WindowProc(message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind through the system's frames; the message counts as handled with a neutral result.
        result = 0;
    }
    if (message == WM_NCDESTROY) {
        const bool ownsWindow = previousProc_ == nullptr;
        Unbind();
        if (ownsWindow)
            OnFinalMessage();
    }
    return result;
}

LRESULT CALLBACK Window::StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* self = static_cast<Window*>(create->lpCreateParams);
        if (self && !self->hwnd_)
            self->Bind(hwnd);
    }
    Window* self = FromHandle(hwnd);
    // Messages that come before WM_NCCREATE (WM_GETMINMAXINFO) or after the object let go get default processing.
    if (!self || self->hwnd_ != hwnd)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return self->Dispatch(message, wParam, lParam);
}
