// Window: binds a C++ object to an HWND and dispatches its messages to one virtual handler per class.
#pragma once

#include <windows.h>

// What CreateWindowExA needs, in one place.
struct WindowCreateParams {
    const char* className = nullptr;
    const char* title = "";
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    HWND parent = nullptr;
    UINT_PTR menuOrId = 0; // a menu handle for top-level windows, the control id for child windows

    // A child window of `parent` with control id `id` covering `rect` (parent client coordinates).
    static WindowCreateParams Child(const char* className, HWND parent, const RECT& rect, UINT id, DWORD style) {
        WindowCreateParams params;
        params.className = className;
        params.style = style | WS_CHILD;
        params.x = rect.left;
        params.y = rect.top;
        params.width = rect.right - rect.left;
        params.height = rect.bottom - rect.top;
        params.parent = parent;
        params.menuOrId = id;
        return params;
    }
};

class Window {
public:
    Window() = default;
    // Destroys a window that is still alive; the object is detached first, so no handler of a destroyed
    // derived part runs.
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }

    // Registers a class whose window procedure is the framework's; true when it is (or already was) registered.
    static bool RegisterWindowClass(const char* className, UINT classStyle, HBRUSH background,
                                    HCURSOR cursor = LoadCursor(nullptr, IDC_ARROW));

    // Creates a window of a class registered with RegisterWindowClass; the object is bound at WM_NCCREATE.
    bool Create(const WindowCreateParams& params);
    // Binds this object to an existing window (a control) and routes its messages through WindowProc, falling
    // back to the window's previous procedure.
    bool Subclass(HWND hwnd);
    // Restores the previous procedure of a subclassed window and unbinds the object.
    void Unsubclass();

    // The object bound to a window, or null.
    static Window* FromHandle(HWND hwnd);

protected:
    // The message switch of a class; overrides handle their messages and pass the rest to the base class.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing: the previous window procedure of a subclassed window, else DefWindowProcA.
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after WM_NCDESTROY, once the object is unbound.
    virtual void OnFinalMessage() {}

private:
    static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Bind(HWND hwnd);
    void Unbind();

    HWND hwnd_ = nullptr;
    WNDPROC previousProc_ = nullptr; // set while subclassing an existing window
};
