// CUITreeView: creating and sizing the tree control, focus, and the broadcast of selection notices.
#include "uictrl/tree_view.h"

#include "framework/document.h"

namespace {
// Class name registered with CS_DBLCLKS; if registration fails, params keeps its default class.
constexpr char kTreeViewClassName[] = "CUITreeView";
}

CUITreeView::CUITreeView(UINT controlId) : controlId_(controlId) {}

CUITreeView::~CUITreeView() {
    // Destroys the control's window before the unique_ptr member releases the control object.
    if (treeControl_ && treeControl_->hwnd())
        DestroyWindow(treeControl_->hwnd());
}

// Returning null makes OnCreate return -1, so creating the view fails.
std::unique_ptr<CUITreeCtrl> CUITreeView::CreateTreeControl() {
    return std::make_unique<CUITreeCtrl>();
}

void CUITreeView::OnUpdate(View* /*sender*/, LPARAM hint, void* hintObject) {
    // Any other hint is ignored; for this hint hintObject must be a CRefresh, as it is cast
    // unchecked.
    if (hint == kHintNodeSelected)
        OnNodeSelectedHint(static_cast<CRefresh*>(hintObject));
}

void CUITreeView::PreCreateWindow(WindowCreateParams& params) {
    // The control covers the whole view: no cursor and no background of the view's own.
    if (RegisterWindowClass(kTreeViewClassName, CS_DBLCLKS, nullptr, nullptr))
        params.className = kTreeViewClassName;
    params.exStyle |= WS_EX_CLIENTEDGE;
}

int CUITreeView::OnCreate(WPARAM wParam, LPARAM lParam) {
    // The base handles WM_CREATE first so that hwnd() exists as the parent of the control.
    if (View::WindowProc(WM_CREATE, wParam, lParam) == -1)
        return -1;
    treeControl_ = CreateTreeControl();
    if (!treeControl_ || !treeControl_->Create(hwnd(), controlId_, createStyle_))
        return -1;
    return 0;
}

LRESULT CUITreeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(wParam, lParam);
    case WM_NOTIFYFORMAT:
        // The control's notifications come in their ANSI form.
        return wParam == NF_QUERY ? NFR_ANSI : View::WindowProc(message, wParam, lParam);
    // Sizes the control to the new client area, e.g. lParam 300 by 200 gives the control 300x200
    // at 0,0.
    case WM_SIZE: {
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        if (treeControl_ && treeControl_->hwnd())
            MoveWindow(treeControl_->hwnd(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        if (treeControl_ && treeControl_->hwnd())
            SetFocus(treeControl_->hwnd());
        return result;
    }
    case WM_UI_VIEWBROADCAST:
        if (Document* document = GetDocument())
            document->UpdateAllViews(nullptr, static_cast<LPARAM>(wParam), reinterpret_cast<void*>(lParam));
        // Returns 1 even when the view has no document.
        return 1;
    default:
        return View::WindowProc(message, wParam, lParam);
    }
}
