// CUIListView: creating and sizing the list control, focus, and the broadcast of the control's requests.
#include "uictrl/list_view.h"

#include "framework/document.h"
#include "uictrl/ui_messages.h"

namespace {
constexpr char kListViewClassName[] = "CUIListView";
}

// The id is the control id the list control is created with.
CUIListView::CUIListView(UINT controlId) : controlId_(controlId) {}

CUIListView::~CUIListView() {
    // The control's window is destroyed here, before the unique_ptr member destroys the control
    // object.
    if (listControl_ && listControl_->hwnd())
        DestroyWindow(listControl_->hwnd());
}

std::unique_ptr<CUIODListCtrl> CUIListView::CreateListControl() {
    // If a derived factory returns null, OnCreate fails window creation with -1.
    return std::make_unique<CUIODListCtrl>();
}

void CUIListView::PreCreateWindow(WindowCreateParams& params) {
    // The control covers the whole view: no cursor and no background of the view's own.
    if (RegisterWindowClass(kListViewClassName, CS_DBLCLKS, nullptr, nullptr))
        params.className = kListViewClassName;
}

int CUIListView::OnCreate(WPARAM wParam, LPARAM lParam) {
    // The base view handles WM_CREATE first. The control is then made, named after the view's
    // class, given its creation style and created as a child with controlId_. Any failure returns
    // -1.
    if (View::WindowProc(WM_CREATE, wParam, lParam) == -1)
        return -1;
    listControl_ = CreateListControl();
    if (!listControl_)
        return -1;
    listControl_->SetProfileName(GetRuntimeClassName());
    DWORD style = createStyle_;
    listControl_->AddCreationStyle(style);
    if (!listControl_->CreateList(hwnd(), controlId_, style))
        return -1;
    listControl_->OnControlCreated();
    return 0;
}

LRESULT CUIListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(wParam, lParam);
    case WM_NOTIFYFORMAT:
        // The control's notifications come in their ANSI form.
        return wParam == NF_QUERY ? NFR_ANSI : View::WindowProc(message, wParam, lParam);
    case WM_SIZE: {
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        if (listControl_ && listControl_->hwnd())
            MoveWindow(listControl_->hwnd(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        if (listControl_ && listControl_->hwnd())
            SetFocus(listControl_->hwnd());
        return result;
    }
    case WM_UI_VIEWBROADCAST:
        // wParam becomes the hint and lParam the hint object. The message returns 1 even without a
        // document.
        if (Document* document = GetDocument())
            document->UpdateAllViews(nullptr, static_cast<LPARAM>(wParam), reinterpret_cast<void*>(lParam));
        return 1;
    default:
        return View::WindowProc(message, wParam, lParam);
    }
}
