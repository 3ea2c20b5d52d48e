// The icon view's window side: the grid, loading files and groups, the selection copy, the context menu, properties
// and the clean-up at destruction.
#include "brontel/icon_view.h"

#include "brontel/group_list.h"
#include "brontel/resource.h"
#include "brontel/view_lookup.h"
#include "framework/menu.h"
#include "iconview/icon_file_save.h"
#include "iconview/icon_property_dlg.h"
#include "icons/source_types.h"
#include "icons/temp_cache.h"

#include <windowsx.h>

IconListOptions BrontelGridOptions() {
    IconListOptions options;
    // The target is looked up at each right click, so it follows whichever icon view exists then,
    // or is null when none does.
    options.rightClickTarget = [] {
        CIconView* view = GetViewOfClass<CIconView>();
        return view ? view->hwnd() : nullptr;
    };
    return options;
}

// Shared by the icon view's loader and the group list's collector, so both read modules with the
// same options.
LoaderOptions BrontelLoaderOptions() {
    LoaderOptions options;
    options.checkModuleExtension = true;
    options.keepGroupLabels = true;
    return options;
}

CIconView::CIconView() = default;

CIconView::~CIconView() = default;

void CIconView::OnInitialUpdate() {
    // A new document runs every view's first update again: one grid and one numbering for the life of the view.
    if (grid_)
        return;
    auto grid = std::make_unique<CIconListWnd>(BrontelGridOptions());
    RECT client{};
    GetClientRect(hwnd(), &client);
    // A failed grid leaves grid_ null, so every operation that checks it does nothing, and the
    // next first update tries again.
    if (!grid->Create(hwnd(), client, IDC_ICON_GRID))
        return;
    grid_ = std::move(grid);
    grid_->SetCellSize(kCellSize, kCellSize);
    // The loader sends icons straight to the grid and holds a pointer to it, which is why
    // ReleaseAll resets the loader before the grid.
    loader_ = std::make_unique<IconLoader>(grid_.get(), BrontelLoaderOptions());
    // The set and the selection copy follow the grid's numbering, so they start empty along with
    // it.
    allIconsSet_.reset();
    selectionCopy_.clear();
}

LRESULT CIconView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_LOADFILE:
        LoadFile(reinterpret_cast<const char*>(wParam));
        return 0;
    case WM_RBUTTONDOWN: {
        // The menu runs modally here, before default processing of the press.
        ShowExportMenu(*this, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return View::WindowProc(message, wParam, lParam);
    }
    case WM_SIZE: {
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        if (grid_ && grid_->hwnd()) {
            RECT client{};
            GetClientRect(hwnd(), &client);
            // Keeps the grid filling the whole client area.
            MoveWindow(grid_->hwnd(), 0, 0, client.right, client.bottom, TRUE);
        }
        return result;
    }
    case WM_DESTROY:
        // Released while the window still exists, before the base class handles destruction.
        ReleaseAll();
        return View::WindowProc(message, wParam, lParam);
    default:
        return View::WindowProc(message, wParam, lParam);
    }
}

void CIconView::LoadFile(const char* path) {
    if (!grid_ || !loader_ || !path)
        return;
    // Old icons, the selection and the cache are cleared before the new file is read; the
    // extension then chooses icon-file or module loading.
    ClearIcons();
    if (IsIconFileExtension(PathExtension(path)))
        loader_->LoadIcoFile(path);
    else
        loader_->LoadModuleIcons(path);
    // Rebuilt after the load, so it matches the grid's new temp numbers.
    RebuildAllIconsSet();
    RepaintAll();
}

void CIconView::ClearIcons() {
    selectionCopy_.clear();
    if (!grid_ || !loader_)
        return;
    // The selection is emptied before the items it refers to are removed.
    grid_->SetSelection({});
    grid_->RemoveAll();
    loader_->ClearCache(false);
}

bool CIconView::LoadIconGroup(const char* modulePath, const ResourceName& name) {
    // False without a grid, loader or path; otherwise the loader's result. It does not clear
    // first; ChooseGroup does that.
    return grid_ && loader_ && modulePath && loader_->LoadIconGroup(modulePath, name);
}

void CIconView::RebuildAllIconsSet() {
    allIconsSet_.reset();
    // Temp numbers are taken in grid order: a grid of 3 items gives {n0, n1, n2}, and an empty or
    // missing grid gives an empty list.
    const uint32_t count = grid_ ? grid_->GetCount() : 0;
    std::vector<uint32_t> numbers(count);
    for (uint32_t i = 0; i < count; ++i)
        numbers[i] = grid_->GetTempNumber(i);
    allIconsSet_ = ReadTempIconImages(numbers);
}

bool CIconView::CanExportSelected() const {
    return grid_ && !selectionCopy_.empty();
}

bool CIconView::CanExportShown() const {
    const CListView* groups = GetViewOfClass<CListView>();
    // A selection of 1 or more means a single group is shown; 0 ("All Icons") and -1 (nothing
    // selected) both disable the command.
    return grid_ && grid_->GetCount() > 0 && groups && groups->GetCurSel() >= 1;
}

bool CIconView::CanExportAll() const {
    return grid_ && grid_->GetCount() > 0;
}

bool CIconView::CanShowProperties() const {
    // Exactly one icon must be selected, with its index still inside the grid, since the copy is
    // taken at a click and checked again here.
    return grid_ && selectionCopy_.size() == 1 && selectionCopy_[0] < grid_->GetCount();
}

bool CIconView::IsCommandEnabled(UINT id) const {
    switch (id) {
    case ID_EXPORT_SELECTED_ICONS:
        return CanExportSelected();
    case ID_EXPORT_SHOWN_ICONS:
        return CanExportShown();
    case ID_EXPORT_ALL_ICONS:
        return CanExportAll();
    case ID_ICON_PROPERTIES:
        return CanShowProperties();
    default:
        return false;
    }
}

bool CIconView::OnUpdateCommand(CommandUI& ui) {
    switch (ui.id()) {
    case ID_EXPORT_SELECTED_ICONS:
    case ID_EXPORT_SHOWN_ICONS:
    case ID_EXPORT_ALL_ICONS:
    case ID_ICON_PROPERTIES:
        ui.Enable(IsCommandEnabled(ui.id()));
        return true;
    default:
        return View::OnUpdateCommand(ui);
    }
}

bool CIconView::OnCommand(UINT id, UINT code, HWND control) {
    if (id == IDC_ICON_GRID) {
        // The copy is refreshed only on grid clicks, and it is what the export and properties
        // rules read.
        if (code == ICN_CLICK && grid_)
            grid_->GetSelection(selectionCopy_);
        return true;
    }
    // Updates run only at idle, so a command may arrive while its rule no longer holds: each operation checks it.
    switch (id) {
    case ID_EXPORT_SELECTED_ICONS:
        ExportSelectedIcons();
        return true;
    case ID_EXPORT_SHOWN_ICONS:
        ExportShownIcons();
        return true;
    case ID_EXPORT_ALL_ICONS:
        ExportAllIcons();
        return true;
    case ID_ICON_PROPERTIES:
        ShowIconProperties();
        return true;
    default:
        return View::OnCommand(id, code, control);
    }
}

void CIconView::ShowIconProperties() {
    if (!CanShowProperties())
        return;
    const uint32_t index = selectionCopy_[0];
    const std::string tempPath = GetTempIconPath(grid_->GetTempNumber(index));
    // The icon is read back from its temp file by the item's number; sizes of 0 without
    // LR_DEFAULTSIZE ask for the image's actual size. Width, height, depth, size and source all
    // come from the grid.
    auto icon = static_cast<HICON>(LoadImageA(nullptr, tempPath.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    CIconPropertyDlg dialog(icon, static_cast<int>(grid_->GetIconWidth(index)),
                            static_cast<int>(grid_->GetIconHeight(index)), static_cast<int>(grid_->GetBitDepth(index)),
                            grid_->GetFileSize(index), grid_->GetSourcePath(index), OwnerWindow());
    dialog.DoModal();
}

void CIconView::RepaintAll() {
    if (hwnd())
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Prefers the application's main window; without one, the view's top-level ancestor owns the
// dialog.
HWND CIconView::OwnerWindow() const {
    App* app = App::Get();
    HWND mainWindow = app ? app->GetMainWindow() : nullptr;
    return mainWindow ? mainWindow : GetAncestor(hwnd(), GA_ROOT);
}

void CIconView::ReleaseAll() {
    // Order matters: group names go first, then the set and the selection, then the grid's items,
    // then the cache with its folder, and the loader goes before the grid it points to.
    if (loader_)
        loader_->FreeGroupNames();
    allIconsSet_.reset();
    selectionCopy_.clear();
    if (grid_)
        grid_->RemoveAll();
    if (loader_) {
        // Releases the group and icon-file sets with the loader.
        loader_->ClearCache(true);
        loader_.reset();
    }
    grid_.reset();
}

// Used by both panes. Enabling always follows the icon view's rules, while commands go to the
// owner's OnCommand with code 0; there the group list passes exports on to the icon view. The
// click point is converted from the owner's client coordinates to screen coordinates.
void ShowExportMenu(View& owner, POINT client) {
    MenuHandle menu;
    // A missing menu resource or an empty first submenu shows nothing.
    if (!menu.Load(IDR_EXPORT_MENU))
        return;
    HMENU popup = menu.SubMenu(0);
    if (!popup)
        return;
    POINT screen = client;
    ClientToScreen(owner.hwnd(), &screen);
    MenuRoute route;
    route.update = [](CommandUI& ui) {
        CIconView* icons = GetViewOfClass<CIconView>();
        ui.Enable(icons && icons->IsCommandEnabled(ui.id()));
        return true;
    };
    route.command = [&owner](UINT id) { return owner.OnCommand(id, 0, nullptr); };
    TrackContextMenu(popup, screen, owner.hwnd(), route);
}
