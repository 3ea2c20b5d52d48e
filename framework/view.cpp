// View: creation as a frame's pane, painting through OnDraw, activation and commands from its own children.
#include "framework/view.h"

#include "framework/document.h"
#include "framework/frame_window.h"
#include "framework/gdi.h"

#include <vector>

namespace {
constexpr char kViewClassName[] = "IconToolsView";
}

View::~View() {
    if (document_)
        document_->RemoveView(this);
}

bool View::Create(HWND parent, Document* document, UINT id, const RECT& rect, DWORD style) {
    // Fails when the class name is already registered with a window procedure other than the
    // framework's.
    if (!RegisterWindowClass(kViewClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                             reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)))
        return false;
    WindowCreateParams params = WindowCreateParams::Child(kViewClassName, parent, rect, id, style);
    // A derived view that changes the class name here must have registered that class itself.
    PreCreateWindow(params);
    // Attached before creation, so that handlers of WM_CREATE already see the document.
    if (document)
        document->AddView(this);
    if (Window::Create(params))
        return true;
    // Undoes the attach made before creation, so a view without a window is not left in the
    // document.
    if (document_)
        document_->RemoveView(this);
    return false;
}

FrameWindow* View::GetParentFrame() const {
    if (!hwnd())
        return nullptr;
    // Windows that are not bound, or not frames, are skipped until a frame is found.
    for (HWND h = GetParent(hwnd()); h; h = GetParent(h)) {
        if (auto* frame = dynamic_cast<FrameWindow*>(Window::FromHandle(h)))
            return frame;
    }
    return nullptr;
}

void View::Activate() {
    if (!hwnd())
        return;
    std::vector<FrameWindow*> frames;
    for (HWND h = GetParent(hwnd()); h; h = GetParent(h)) {
        if (auto* frame = dynamic_cast<FrameWindow*>(Window::FromHandle(h)))
            frames.push_back(frame);
        // The walk stops after the first window without WS_CHILD, so the owners of the top-level
        // window are never visited.
        if (!(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    // The activation is announced once, by the outermost frame.
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i]->SetActiveView(this, i + 1 == frames.size());
}

void View::OnInitialUpdate() {
    // Null sender, zero hint and no hint object, which the default OnUpdate turns into a full
    // repaint.
    OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View* /*sender*/, LPARAM /*hint*/, void* /*hintObject*/) {
    // TRUE also erases the background with the class brush before the next WM_PAINT.
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, TRUE);
}

LRESULT View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PaintDC dc(hwnd());
        OnDraw(dc);
        return 0;
    }
    case WM_MOUSEACTIVATE: {
        // The default answer comes first, so a click that must not activate the window does not
        // make this the active view.
        const LRESULT result = DefaultProc(message, wParam, lParam);
        if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
            return result;
        Activate();
        return result;
    }
    case WM_DESTROY:
        // Every frame up to the top level that still names this view as active lets go of it, so
        // none keeps a pointer to a view being destroyed.
        for (HWND h = GetParent(hwnd()); h; h = GetParent(h)) {
            if (auto* frame = dynamic_cast<FrameWindow*>(Window::FromHandle(h));
                frame && frame->GetActiveView() == this)
                frame->SetActiveView(nullptr, false);
            if (!(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
                break;
        }
        return DefaultProc(message, wParam, lParam);
    case WM_SETMESSAGESTRING:
        // The view does not handle the message string itself; it asks its parent.
        return SendMessageA(GetParent(hwnd()), message, wParam, lParam);
    case WM_COMMAND: {
        // Notifications and commands sent to the view itself (from its child controls) go view -> document.
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        auto* control = reinterpret_cast<HWND>(lParam);
        // The view's own handlers have the command first, then its document, then default
        // processing.
        if (OnCommand(id, code, control))
            return 0;
        if (document_ && document_->OnCommand(id, code, control))
            return 0;
        return DefaultProc(message, wParam, lParam);
    }
    default:
        return Window::WindowProc(message, wParam, lParam);
    }
}

void View::OnFinalMessage() {
    // Runs after WM_NCDESTROY, so the document lets go of the view as soon as its window is gone.
    if (document_)
        document_->RemoveView(this);
}
