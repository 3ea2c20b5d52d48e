// The group list: filling it from a file's icon groups, choosing an entry, and its context menu.
#include "brontel/group_list.h"

#include "brontel/icon_view.h"
#include "brontel/resource.h"
#include "brontel/view_lookup.h"
#include "framework/gdi.h"
#include "icons/icon_loader.h"
#include "icons/module_resources.h"
#include "icons/source_types.h"

#include <windowsx.h>

#include <algorithm>

// LBS_SORT is cleared from whatever style is passed, the default included, because ChooseGroup
// relies on entry i + 1 being group i.
bool CGroupListBox::Create(HWND parent, const RECT& rect, UINT id, DWORD style) {
    // Entries keep the order in which they are added.
    return Window::Create(WindowCreateParams::Child("LISTBOX", parent, rect, id, style & ~DWORD{LBS_SORT}));
}

LRESULT CGroupListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The press is forwarded with its own lParam, and the view shows its context menu during the
    // send. If the list box was destroyed meanwhile, default processing is skipped.
    if (message == WM_RBUTTONDOWN) {
        // The list box covers the whole view, so its client point is the view's.
        if (CListView* view = GetViewOfClass<CListView>())
            SendMessageA(view->hwnd(), WM_RBUTTONDOWN, wParam, lParam);
        if (!hwnd())
            return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
}

LRESULT CListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // Base creation runs first. A -1 from it, or a list box that cannot be made, aborts the
        // view's creation. The list box covers the whole client area.
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        if (result == -1)
            return result;
        RECT client{};
        GetClientRect(hwnd(), &client);
        if (!listBox_.Create(hwnd(), client, IDC_GROUP_LIST))
            return -1;
        listBox_.list().SetFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), false);
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        FitListBox();
        return result;
    }
    // wParam carries a path pointer that is valid only during this send; ShowFile copies it.
    case UM_LOADFILE:
        ShowFile(reinterpret_cast<const char*>(wParam));
        return 0;
    case WM_RBUTTONDOWN: {
        // Reached both by presses on the view itself and by those the list box forwards.
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        ShowExportMenu(*this, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return result;
    }
    case WM_DESTROY:
        groupNames_.clear();
        currentPath_.clear();
        return View::WindowProc(message, wParam, lParam);
    default:
        return View::WindowProc(message, wParam, lParam);
    }
}

void CListView::FitListBox() {
    if (!listBox_.hwnd())
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    MoveWindow(listBox_.hwnd(), 0, 0, client.right, client.bottom, TRUE);
}

void CListView::ResetContent() {
    groupNames_.clear();
    if (listBox_.hwnd()) {
        listBox_.list().ResetContent();
        // The scroll extent is zeroed along with the entries, so an empty list offers no
        // horizontal scrolling.
        listBox_.list().SetHorizontalExtent(0);
        FitListBox();
    }
}

void CListView::ShowFile(const char* path) {
    if (!path)
        return;
    // The path may point into a buffer of the sender that the icon view's load outlives; keep a copy first.
    const std::string file = path;
    // The icon view loads before the list is rebuilt, and the send returns only once that load is
    // done.
    if (CIconView* icons = GetViewOfClass<CIconView>())
        SendMessageA(icons->hwnd(), UM_LOADFILE, reinterpret_cast<WPARAM>(file.c_str()), 0);
    currentPath_ = file;
    if (!listBox_.hwnd())
        return;
    const ListBox list = listBox_.list();
    ResetContent();
    // An icon file has no groups: its list is just "All Icons", selected.
    if (IsIconFileExtension(PathExtension(file))) {
        list.AddString(kAllIconsText);
        list.SetCurSel(0);
        return;
    }
    std::unique_ptr<ModuleResources> module = ModuleResources::Open(file.c_str());
    // A file that does not open as a module leaves the list empty, without even "All Icons".
    if (!module)
        return;
    list.AddString(kAllIconsText);
    IconLoader collector(nullptr, BrontelLoaderOptions());
    // With a null sink, the collector only reads group names and labels. A module with no groups
    // keeps only "All Icons", unselected.
    if (!collector.CollectGroupNames(*module) || collector.GroupNames().empty())
        return;
    groupNames_ = collector.GroupNames();
    AddGroupLabels(collector.GroupLabels());
    list.SetCurSel(0);
    FitListBox();
}

void CListView::AddGroupLabels(const std::vector<std::string>& labels) {
    const ListBox list = listBox_.list();
    int widest = 0;
    ClientDC dc(listBox_.hwnd());
    const SelectedObject font(dc, list.GetFont());
    // Item data i ties an entry to groupNames_[i]; for example, the third label added becomes
    // entry 3 with data 2. Each label is measured in the list's font, and the widest one sets the
    // horizontal scroll extent.
    for (size_t i = 0; i < labels.size(); ++i) {
        const int entry = list.AddString(labels[i].c_str());
        if (entry >= 0)
            list.SetItemData(entry, static_cast<LPARAM>(i));
        SIZE extent{};
        if (GetTextExtentPoint32A(dc, labels[i].c_str(), static_cast<int>(labels[i].size()), &extent))
            widest = std::max(widest, static_cast<int>(extent.cx));
    }
    list.SetHorizontalExtent(widest + 8);
}

void CListView::ChooseGroup() {
    CIconView* icons = GetViewOfClass<CIconView>();
    // Nothing happens without an icon view, a list box and a selection.
    if (!icons || !listBox_.hwnd())
        return;
    const ListBox list = listBox_.list();
    const int selected = list.GetCurSel();
    if (selected < 0)
        return;
    if (selected == 0) {
        // Entry 0 sends a pointer to a local copy, so the characters stay put for the whole load
        // even if currentPath_ changes.
        const std::string file = currentPath_;
        SendMessageA(icons->hwnd(), UM_LOADFILE, reinterpret_cast<WPARAM>(file.c_str()), 0);
        return;
    }
    // The grid is cleared before the item data is checked, so an entry whose data is not an index
    // into groupNames_ leaves the grid empty.
    icons->ClearIcons();
    const LRESULT data = list.GetItemData(selected);
    if (data != LB_ERR && data >= 0 && static_cast<size_t>(data) < groupNames_.size())
        icons->LoadIconGroup(currentPath_.c_str(), groupNames_[static_cast<size_t>(data)]);
    RedrawWindow(icons->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool CListView::OnCommand(UINT id, UINT code, HWND control) {
    // All notifications from the list are consumed here, and only a selection change acts.
    if (id == IDC_GROUP_LIST) {
        if (code == LBN_SELCHANGE)
            ChooseGroup();
        return true;
    }
    switch (id) {
    case ID_EXPORT_SELECTED_ICONS:
    case ID_EXPORT_SHOWN_ICONS:
    case ID_EXPORT_ALL_ICONS: {
        // The icon view checks each export's rule itself.
        CIconView* icons = GetViewOfClass<CIconView>();
        // Still reported as handled when no icon view exists, so the command goes no further.
        if (!icons)
            return true;
        if (id == ID_EXPORT_SELECTED_ICONS)
            icons->ExportSelectedIcons();
        else if (id == ID_EXPORT_SHOWN_ICONS)
            icons->ExportShownIcons();
        else
            icons->ExportAllIcons();
        return true;
    }
    default:
        return View::OnCommand(id, code, control);
    }
}

bool CListView::OnUpdateCommand(CommandUI& ui) {
    switch (ui.id()) {
    case ID_EXPORT_SELECTED_ICONS:
    case ID_EXPORT_SHOWN_ICONS:
    case ID_EXPORT_ALL_ICONS: {
        const CIconView* icons = GetViewOfClass<CIconView>();
        // Enabled only when an icon view exists and its own rule for that command holds.
        ui.Enable(icons && icons->IsCommandEnabled(ui.id()));
        return true;
    }
    default:
        return View::OnUpdateCommand(ui);
    }
}
