// Window: the object-to-HWND binding, the one static window procedure, notification reflection and default
// processing.
#include "framework/window.h"

#include <commctrl.h>

namespace {

// The property that carries the bound object. A window property of our own, unlike GWLP_USERDATA, is never used
// by a window class we did not write.
constexpr char kObjectProperty[] = "IconTools.WindowObject";

// The object whose window CreateWindowExA is making on this thread right now (a control of a foreign class).
thread_local Window* t_creating = nullptr;
thread_local HHOOK t_creationHook = nullptr;

// The child window a notification message comes from, or null when it carries none (menus, accelerators).
HWND NotifyingChild(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_COMMAND:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<HWND>(lParam);
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return draw && draw->CtlType != ODT_MENU ? draw->hwndItem : nullptr;
    }
    case WM_COMPAREITEM: {
        const auto* compare = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam);
        return compare ? compare->hwndItem : nullptr;
    }
    case WM_DELETEITEM: {
        const auto* deleted = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
        return deleted ? deleted->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        // The structure names the control by id only; the control exists (and is a child) while it asks.
        const auto* measure = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        if (!measure || measure->CtlType == ODT_MENU || wParam == 0)
            return nullptr;
        return GetDlgItem(parent, static_cast<int>(measure->CtlID));
    }
    default:
        return nullptr;
    }
}

} // namespace

Window::~Window() {
    if (!hwnd_)
        return;
    HWND hwnd = hwnd_;
    const bool ownsWindow = ownsWindow_;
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
    if (hwnd_ || !params.className)
        return false;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    const bool ourClass =
        (GetClassInfoExA(instance, params.className, &info) || GetClassInfoExA(nullptr, params.className, &info)) &&
        info.lpfnWndProc == &Window::StaticWindowProc;
    Window* const outerCreating = t_creating;
    HHOOK const outerHook = t_creationHook;
    if (!ourClass) {
        // A foreign class: take the window over the moment it exists, before it handles anything.
        t_creating = this;
        t_creationHook = SetWindowsHookExA(WH_CBT, &Window::CreationHook, nullptr, GetCurrentThreadId());
        if (!t_creationHook) {
            t_creating = outerCreating;
            t_creationHook = outerHook;
            return false;
        }
    }
    ownsWindow_ = true;
    HWND hwnd = CreateWindowExA(params.exStyle, params.className, params.title, params.style, params.x, params.y,
                                params.width, params.height, params.parent, reinterpret_cast<HMENU>(params.menuOrId),
                                instance, ourClass ? this : nullptr);
    if (!ourClass) {
        UnhookWindowsHookEx(t_creationHook);
        t_creating = outerCreating;
        t_creationHook = outerHook;
    }
    if (hwnd && hwnd == hwnd_)
        return true;
    if (!hwnd_)
        ownsWindow_ = false;
    return false;
}

LRESULT CALLBACK Window::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    HHOOK hook = t_creationHook;
    if (code == HCBT_CREATEWND && t_creating) {
        // The first window made is the control; windows it makes for itself (a list view's header) are its own.
        Window* self = t_creating;
        t_creating = nullptr;
        if (!self->Hook(reinterpret_cast<HWND>(wParam)))
            self->ownsWindow_ = false;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

bool Window::Subclass(HWND hwnd) {
    if (hwnd_ || !hwnd || FromHandle(hwnd))
        return false;
    ownsWindow_ = false;
    return Hook(hwnd);
}

bool Window::Hook(HWND hwnd) {
    if (!hwnd || FromHandle(hwnd))
        return false;
    Bind(hwnd);
    if (!hwnd_)
        return false;
    previousProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::StaticWindowProc)));
    if (!previousProc_) {
        Unbind();
        return false;
    }
    return true;
}

void Window::Unsubclass() {
    if (hwnd_ && previousProc_ && !ownsWindow_)
        Unbind();
}

Window* Window::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    return static_cast<Window*>(GetPropA(hwnd, kObjectProperty));
}

bool Window::ReflectToChild(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    HWND child = NotifyingChild(parent, message, wParam, lParam);
    if (!child || child == parent)
        return false;
    Window* object = FromHandle(child);
    if (!object || object->hwnd_ != child)
        return false;
    result = 0;
    try {
        return object->OnReflectedMessage(message, wParam, lParam, result);
    } catch (...) {
        return false;
    }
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
    if (!SetPropA(hwnd, kObjectProperty, this))
        return;
    hwnd_ = hwnd;
}

void Window::Unbind() {
    if (previousProc_ && IsWindow(hwnd_))
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    RemovePropA(hwnd_, kObjectProperty);
    hwnd_ = nullptr;
    previousProc_ = nullptr;
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ReflectToChild(hwnd_, message, wParam, lParam, result))
        return result;
    try {
        result = WindowProc(message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind through the system's frames; the message counts as handled with a neutral result.
        result = 0;
    }
    if (message == WM_NCDESTROY && hwnd_) {
        const bool ownsWindow = ownsWindow_;
        Unbind();
        ownsWindow_ = false;
        if (ownsWindow)
            OnFinalMessage();
    }
    return result;
}

LRESULT CALLBACK Window::StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* self = static_cast<Window*>(create->lpCreateParams);
        if (self && !self->hwnd_ && !FromHandle(hwnd))
            self->Bind(hwnd);
    }
    Window* self = FromHandle(hwnd);
    // Messages that come before WM_NCCREATE (WM_GETMINMAXINFO) or after the object let go get default processing.
    if (!self || self->hwnd_ != hwnd)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return self->Dispatch(message, wParam, lParam);
}
