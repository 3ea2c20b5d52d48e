// CUITreeView: a view whose client area is one CUITreeCtrl; it broadcasts the tree's selection notices to every
// view of its document.
#pragma once

#include "framework/view.h"
#include "uictrl/refresh.h"
#include "uictrl/tree_ctrl.h"

#include <memory>

class CUITreeView : public View {
public:
    static constexpr DWORD kDefaultCreateStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS;

    explicit CUITreeView(UINT controlId);
    // Destroys the control's window while the control is whole, then the control.
    ~CUITreeView() override;

    CUITreeCtrl* GetTreeControl() const { return treeControl_.get(); }
    // The control object the view hosts; derived views make their own kind.
    virtual std::unique_ptr<CUITreeCtrl> CreateTreeControl();
    // Hint kNodeSelected: a node of the document's tree was selected.
    virtual void OnNodeSelectedHint(CRefresh* /*notice*/) {}

    void OnUpdate(View* sender, LPARAM hint, void* hintObject) override;
    void OnDraw(HDC /*dc*/) override {}

protected:
    void PreCreateWindow(WindowCreateParams& params) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DWORD createStyle_ = kDefaultCreateStyle;
    UINT controlId_;

private:
    int OnCreate(WPARAM wParam, LPARAM lParam);

    std::unique_ptr<CUITreeCtrl> treeControl_;
};
