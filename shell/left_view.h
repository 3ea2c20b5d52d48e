// The folder tree's views: CNoxShellTreeView hosts a CNoxShellTreeCtrl rooted at the desktop; CLeftView is the one
// the main frame puts into its left pane.
#pragma once

#include "shell/shell_tree.h"
#include "uictrl/tree_view.h"

#include <memory>

class CNoxShellTreeView : public CUITreeView {
public:
    static constexpr UINT kTreeControlId = 228;

    CNoxShellTreeView();

    CNoxShellTreeCtrl* GetShellTree() const { return static_cast<CNoxShellTreeCtrl*>(GetTreeControl()); }
    bool rooted() const { return rooted_; }
    // Roots the tree at a special folder (csidl >= 0), a path, or the desktop; the first update then keeps it.
    bool SetRoot(const char* path = nullptr, int csidl = -1);

    std::unique_ptr<CUITreeCtrl> CreateTreeControl() override;
    // Roots the tree at the desktop unless it was rooted already; the root is then selected, so the file list
    // starts with the desktop's items.
    void OnInitialUpdate() override;
    void OnActivateView(bool activate) override;

private:
    bool rooted_ = false;
};

class CLeftView : public CNoxShellTreeView {
public:
    CLeftView() = default;
};
