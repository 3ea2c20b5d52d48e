// CListView and CGroupListBox: the narrow pane between the file list and the icon grid that lists the chosen file's
// icon groups ("All Icons" first), relays the chosen file to the icon view and lets the user show one group alone.
#pragma once

#include "framework/list_box.h"
#include "framework/view.h"
#include "icons/resource_name.h"

#include <string>
#include <vector>

// The list box of the group list: entries stay in the order they are added, and a right press is first sent on to
// the group list view, which shows the context menu.
class CGroupListBox : public Window {
public:
    // The style the view asks for; LBS_SORT is taken away before the window is made.
    static constexpr DWORD kRequestedStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_SORT;

    bool Create(HWND parent, const RECT& rect, UINT id, DWORD style = kRequestedStyle);
    ListBox list() const { return ListBox(hwnd()); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CListView : public View {
public:
    static constexpr char kAllIconsText[] = "All Icons";

    void OnDraw(HDC /*dc*/) override {}
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnUpdateCommand(CommandUI& ui) override;

    // Shows a file (UM_LOADFILE): the icon view loads all its icons first, then the list shows "All Icons" and,
    // for a module, one entry per icon group in the module's order.
    void ShowFile(const char* path);
    // Acts on the entry now selected: "All Icons" reloads the whole file, a group shows that group alone.
    void ChooseGroup();
    // Empties the list (a new folder was chosen in the file list).
    void ResetContent();

    int GetCurSel() const { return listBox_.hwnd() ? listBox_.list().GetCurSel() : LB_ERR; }
    const CGroupListBox& GetListBox() const { return listBox_; }
    const std::string& GetCurrentPath() const { return currentPath_; }
    // The groups listed, in list order after "All Icons"; entry i + 1 carries i as its item data.
    const std::vector<ResourceName>& GetGroupNames() const { return groupNames_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Moves the list box over the whole client area again. A list box without LBS_NOINTEGRALHEIGHT shortens itself
    // to whole entries whenever its scroll bars come or go, and never grows back on its own.
    void FitListBox();
    // Adds the labels and widens the list's scroll extent to the longest one.
    void AddGroupLabels(const std::vector<std::string>& labels);

    CGroupListBox listBox_;
    std::string currentPath_;
    // The list's own copy of the groups' names, rebuilt with the list.
    std::vector<ResourceName> groupNames_;
};
