// CNoxShellTreeView: the shell tree's control, its root at the first update and the focus on activation.
#include "shell/left_view.h"

CNoxShellTreeView::CNoxShellTreeView() : CUITreeView(kTreeControlId) {}

std::unique_ptr<CUITreeCtrl> CNoxShellTreeView::CreateTreeControl() {
    return std::make_unique<CNoxShellTreeCtrl>();
}

bool CNoxShellTreeView::SetRoot(const char* path, int csidl) {
    CNoxShellTreeCtrl* tree = GetShellTree();
    if (!tree || !tree->hwnd())
        return false;
    rooted_ = tree->SetRoot(path, csidl);
    return rooted_;
}

void CNoxShellTreeView::OnInitialUpdate() {
    CUITreeView::OnInitialUpdate();
    if (!rooted_)
        SetRoot();
}

void CNoxShellTreeView::OnActivateView(bool activate) {
    CUITreeView::OnActivateView(activate);
    if (activate)
        if (CUITreeCtrl* tree = GetTreeControl(); tree && tree->hwnd())
            SetFocus(tree->hwnd());
}
