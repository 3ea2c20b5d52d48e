// The file list's views: CNoxShellListView hosts a CNoxShellListCtrl and hands it the folder tree's selection
// notices; CVedOvizeView is the one the right pane frame puts into its upper pane.
#pragma once

#include "shell/shell_list.h"
#include "uictrl/list_view.h"

#include <functional>
#include <memory>

class CNoxShellListView : public CUIListView {
public:
    static constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS;

    CNoxShellListView();

    CNoxShellListCtrl* GetShellList() const { return static_cast<CNoxShellListCtrl*>(GetListControl()); }
    HWND shownChild() const { return shownChild_; }
    // Run when the list reports a selected folder (before the list is shown again for one that is not the
    // Internet folder): the program clears its icon grid and group list here.
    void SetFolderSelectedHandler(std::function<void(bool internet)> handler) { folderSelected_ = std::move(handler); }

    std::unique_ptr<CUIODListCtrl> CreateListControl() override;
    const char* GetRuntimeClassName() const override { return "CNoxShellListView"; }
    // Hint 1001 (a selected tree node): the notice goes to the list. Other hints do nothing.
    void OnUpdate(View* sender, LPARAM hint, void* hintObject) override;

    // ---- operations after the library's ----

    // Shows window in the place of the shown child, which is hidden.
    virtual void ShowChildWindow(HWND window);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND shownChild_ = nullptr;
    std::function<void(bool)> folderSelected_;
};

class CVedOvizeView : public CNoxShellListView {
public:
    CVedOvizeView() = default;
    const char* GetRuntimeClassName() const override { return "CVedOvizeView"; }
};
