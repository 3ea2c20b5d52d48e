// CNoxShellListView: creating the file list, routing the tree's notices to it, and the child window it shows.
#include "shell/file_list_view.h"

#include "framework/frame_window.h"
#include "shell/shell_tree.h"
#include "uictrl/ui_messages.h"

namespace {
constexpr UINT WM_SETMESSAGESTRING_ = 0x0362;
constexpr UINT kAnsweredWithoutAction[] = {WM_SHELLTREE_SELECTPATH, WM_SHELLTREE_SELECTPIDL};
} // namespace

CNoxShellListView::CNoxShellListView() : CUIListView(CNoxShellListCtrl::kControlId) {
    createStyle_ = kListStyle;
}

std::unique_ptr<CUIODListCtrl> CNoxShellListView::CreateListControl() {
    return std::make_unique<CNoxShellListCtrl>();
}

// Only the tree's node-selected hint is passed on. It reaches the list control as a
// WM_UI_VIEWBROADCAST carrying the hint object, and is dropped while the control has no window
// yet.
void CNoxShellListView::OnUpdate(View* /*sender*/, LPARAM hint, void* hintObject) {
    if (hint != kHintNodeSelected)
        return;
    if (CUIODListCtrl* list = GetListControl(); list && list->hwnd())
        SendMessageA(list->hwnd(), WM_UI_VIEWBROADCAST, static_cast<WPARAM>(kHintNodeSelected),
                     reinterpret_cast<LPARAM>(hintObject));
}

// A null, destroyed or already shown window is ignored. The new child takes the old child's
// rectangle, mapped from screen to this view's client coordinates; with no live shown child, it
// fills the client area.
void CNoxShellListView::ShowChildWindow(HWND window) {
    if (!window || !IsWindow(window) || window == shownChild_)
        return;
    RECT place{};
    if (shownChild_ && IsWindow(shownChild_)) {
        GetWindowRect(shownChild_, &place);
        MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&place), 2);
        ShowWindow(shownChild_, SW_HIDE);
    } else {
        GetClientRect(hwnd(), &place);
    }
    ShowWindow(window, SW_SHOW);
    MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    shownChild_ = window;
}

LRESULT CNoxShellListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // These tree messages are answered with 0 before the base class can see them.
    for (UINT quiet : kAnsweredWithoutAction)
        if (message == quiet)
            return 0;
    switch (message) {
    // The base creation returns -1 on failure. Otherwise the list control becomes the shown child
    // from the start, which ShowChildWindow later swaps.
    case WM_CREATE: {
        const LRESULT result = CUIListView::WindowProc(message, wParam, lParam);
        if (result != -1 && GetListControl())
            shownChild_ = GetListControl()->hwnd();
        return result;
    }
    case WM_UI_VIEWBROADCAST:
        // The handler runs first with whether lParam is nonzero. For lParam 0 the list control is
        // put back in place of any other child. Other broadcast hints go to the base class.
        if (wParam == kHintFolderSelected) {
            if (folderSelected_)
                folderSelected_(lParam != 0);
            if (lParam == 0 && GetListControl())
                ShowChildWindow(GetListControl()->hwnd());
            return 1;
        }
        return CUIListView::WindowProc(message, wParam, lParam);
    case WM_SIZE: {
        // The base class sizes the list. A different shown child is stretched over the new client
        // size packed into lParam.
        const LRESULT result = CUIListView::WindowProc(message, wParam, lParam);
        if (shownChild_ && IsWindow(shownChild_) && (!GetListControl() || shownChild_ != GetListControl()->hwnd()))
            MoveWindow(shownChild_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return result;
    }
    // The status-text message goes unchanged to the parent frame; without a frame it is answered
    // with 0.
    case WM_SETMESSAGESTRING_:
        if (FrameWindow* frame = GetParentFrame())
            return SendMessageA(frame->hwnd(), message, wParam, lParam);
        return 0;
    default:
        return CUIListView::WindowProc(message, wParam, lParam);
    }
}
