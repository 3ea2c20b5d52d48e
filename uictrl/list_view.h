// CUIListView: a view whose client area is one CUIODListCtrl; it broadcasts the control's requests to every view of
// its document.
#pragma once

#include "framework/view.h"
#include "uictrl/list_ctrl.h"

#include <memory>

class CUIListView : public View {
public:
    static constexpr DWORD kDefaultCreateStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS;

    explicit CUIListView(UINT controlId);
    // Destroys the control's window while the control is whole, then the control.
    ~CUIListView() override;

    CUIODListCtrl* GetListControl() const { return listControl_.get(); }
    // The control object the view hosts; derived views make their own kind.
    virtual std::unique_ptr<CUIODListCtrl> CreateListControl();
    // The view's class name: the profile name of its control, so that each kind of view has its own section.
    virtual const char* GetRuntimeClassName() const { return "CUIListView"; }

    void OnDraw(HDC /*dc*/) override {}

protected:
    void PreCreateWindow(WindowCreateParams& params) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DWORD createStyle_ = kDefaultCreateStyle;
    UINT controlId_;

private:
    int OnCreate(WPARAM wParam, LPARAM lParam);

    std::unique_ptr<CUIODListCtrl> listControl_;
};
