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
    // Destroys a window this object created and still holds; the object is detached first, so no handler of a
    // destroyed derived part runs. A window taken over with Subclass is only given back.
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }

    // Registers a class whose window procedure is the framework's; true when it is (or already was) registered.
    static bool RegisterWindowClass(const char* className, UINT classStyle, HBRUSH background,
                                    HCURSOR cursor = LoadCursor(nullptr, IDC_ARROW));

    // Creates a window and binds this object to it before its first message: a class registered with
    // RegisterWindowClass is bound at WM_NCCREATE, any other class (a common control) is taken over as the window
    // is made, so the object sees the control's own WM_NCCREATE and WM_CREATE and what the control sends its parent
    // while it is created. The object owns the window.
    bool Create(const WindowCreateParams& params);
    // Binds this object to an existing window (a control of a dialog) and routes its messages through WindowProc,
    // falling back to the window's previous procedure. The window stays the creator's.
    bool Subclass(HWND hwnd);
    // Restores the previous procedure of a subclassed window and unbinds the object.
    void Unsubclass();

    // The object bound to a window, or null. Only windows bound by this framework carry the mark that is read, so
    // a foreign window (a shell or common-control child) is never mistaken for one of ours.
    static Window* FromHandle(HWND hwnd);

    // Offers a notification that `parent` received to the object of the child it came from: WM_NOTIFY,
    // WM_COMMAND from a control, WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM, WM_CTLCOLOR*,
    // WM_VKEYTOITEM, WM_CHARTOITEM and scroll-bar messages. True when the child handled it; result is then the
    // parent's answer. Called for every window of the framework before its own handlers; dialogs call it too.
    static bool ReflectToChild(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // True for windows that want WM_SETTINGCHANGE, which only top-level windows receive: the main frame passes it
    // on to them.
    virtual bool WantsSettingChange() const { return false; }

protected:
    // The message switch of a class; overrides handle their messages and pass the rest to the base class.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification this window sent its parent, offered here first (see ReflectToChild). Return true to stop it,
    // with the value the parent should return in result; false lets the parent's handlers have it.
    virtual bool OnReflectedMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) {
        return false;
    }
    // The default processing: the previous window procedure of a subclassed window, else DefWindowProcA.
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after WM_NCDESTROY, once the object is unbound, for windows the object created.
    virtual void OnFinalMessage() {}

private:
    static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Bind(HWND hwnd);
    // Binds and puts the framework's procedure in front of the window's own.
    bool Hook(HWND hwnd);
    void Unbind();

    HWND hwnd_ = nullptr;
    WNDPROC previousProc_ = nullptr; // set while the window runs a procedure of its class behind ours
    bool ownsWindow_ = false;        // created by this object (destroyed with it)
};
