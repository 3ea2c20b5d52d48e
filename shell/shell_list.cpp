// CNoxShellListCtrl: messages, texts and states on demand, sorting, opening, deleting and the properties sheet.
#include "shell/shell_list.h"

#include "framework/document.h"
#include "framework/message_box.h"
#include "framework/view.h"
#include "shell/left_view.h"
#include "shell/locale_info.h"
#include "shell/shell_compare.h"
#include "shell/shell_messages.h"
#include "shell/shell_operations.h"
#include "shell/shell_rules.h"
#include "shell/system_image_list.h"
#include "uictrl/ui_messages.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr ULONG kAttrLink = 0x00010000;
constexpr ULONG kAttrShared = 0x00020000;
constexpr UINT WM_SETMESSAGESTRING_ = 0x0362;

// Copies text into a display-info buffer: at most size - 1 characters, always terminated.
void CopyToBuffer(const std::string& text, char* buffer, int size) {
    // Nothing is written for a null buffer or a size below 1. Example: size 5 and text "abcdefg"
    // give "abcd" plus the terminator.
    if (!buffer || size < 1)
        return;
    const size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

} // namespace

CNoxShellListCtrl::CNoxShellListCtrl() {
    // A failed lookup leaves internet_ empty.
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_INTERNET, internet_.Put())))
        internet_.Reset();
}

CNoxShellListCtrl::~CNoxShellListCtrl() {
    // The watcher is stopped before the folder it watches is released.
    StopWatcher();
    ReleaseCurrentFolder();
}

bool CNoxShellListCtrl::DisplayStateOf(ULONG attributes, UINT& state, UINT& mask) {
    // The checks run in order, and each match replaces both state and mask: hidden gives the cut
    // state, a link overlay 2, a shared item overlay 1. So shared wins over link, and either
    // overlay drops the cut state. Example: hidden alone gives state = mask = LVIS_CUT, and no
    // bits give false.
    state = 0;
    mask = 0;
    if (attributes & kShellAttrHidden) {
        state = LVIS_CUT;
        mask = LVIS_CUT;
    }
    if (attributes & kAttrLink) {
        state = INDEXTOOVERLAYMASK(2);
        mask = LVIS_OVERLAYMASK;
    }
    if (attributes & kAttrShared) {
        state = INDEXTOOVERLAYMASK(1);
        mask = LVIS_OVERLAYMASK;
    }
    return mask != 0;
}

void CNoxShellListCtrl::SetArmed(bool armed) {
    // Before the watcher exists, the flag is kept in armedBeforeWindow_ and handed over when
    // StartWatcher creates it.
    if (watcher_)
        watcher_->SetArmed(armed);
    else
        armedBeforeWindow_ = armed;
}

ShellListItem* CNoxShellListCtrl::ItemOfRow(int row) const {
    const CUIListCtrlData* data = GetRowData(row);
    // Each row's user value holds its ShellListItem.
    return data ? reinterpret_cast<ShellListItem*>(data->GetUserValue()) : nullptr;
}

std::string CNoxShellListCtrl::PathOfItem(const ShellListItem& item) {
    // Empty when the item has no absolute list or the shell gives no file-system path for it. The
    // last byte is forced to 0 before the string is built.
    char path[MAX_PATH] = {};
    if (!item.absolute || !SHGetPathFromIDListA(item.absolute.get(), path))
        return {};
    path[MAX_PATH - 1] = '\0';
    // Wine answers "::{...}" for some virtual folders: that is no path.
    if (path[0] == ':' && path[1] == ':')
        return {};
    return path;
}

// ---- window ----

void CNoxShellListCtrl::AddCreationStyle(DWORD& style) {
    CUIODListCtrl::AddCreationStyle(style);
    // With LVS_SHAREIMAGELISTS the list view does not destroy the image lists it is given, and
    // these are the system's.
    style |= LVS_SHAREIMAGELISTS;
}

void CNoxShellListCtrl::PreSubclassWindow() {
    // The watcher starts once the window handle exists.
    CUIODListCtrl::PreSubclassWindow();
    StartWatcher();
}

void CNoxShellListCtrl::InitialiseOnce() {
    // Runs once per control and only when there is a window; later calls do nothing.
    if (initialised_ || !hwnd())
        return;
    initialised_ = true;
    ReadSettings();
    AttachImageLists();
    // Without a callback mask the list view never asks for the cut and overlay states.
    SendMessageA(hwnd(), LVM_SETCALLBACKMASK, LVIS_CUT | LVIS_OVERLAYMASK, 0);
}

void CNoxShellListCtrl::ReadSettings() {
    settings_.Refresh();
}

void CNoxShellListCtrl::AttachImageLists() {
    HIMAGELIST small = SystemSmallImageList();
    HIMAGELIST large = SystemLargeImageList();
    // Both lists are attached, or neither is.
    if (!small || !large)
        return;
    SendMessageA(hwnd(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
    SendMessageA(hwnd(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large));
}

bool CNoxShellListCtrl::StartWatcher() {
    if (!hwnd())
        return false;
    // The watcher is created once and takes the armed flag remembered before it existed; later
    // calls only start it again.
    if (!watcher_) {
        watcher_ = std::make_unique<ListFolderWatcher>(hwnd());
        watcher_->SetArmed(armedBeforeWindow_);
    }
    return watcher_->Start();
}

void CNoxShellListCtrl::StopWatcher() {
    if (watcher_)
        watcher_->Stop();
}

LRESULT CNoxShellListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CUIODListCtrl::WindowProc(message, wParam, lParam);
        // Initialisation and the default columns wait until the base creation succeeds.
        if (result != -1) {
            InitialiseOnce();
            BuildColumns(kDefaultHeadings);
        }
        return result;
    }
    case WM_DESTROY:
        // The system lists belong to the shell: detached, never destroyed.
        SendMessageA(hwnd(), LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        SendMessageA(hwnd(), LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
        StopWatcher();
        return CUIODListCtrl::WindowProc(message, wParam, lParam);
    case WM_SETTINGCHANGE:
        // Settings are read again before the refresh, so the listed rows use them.
        ReadSettings();
        RefreshContents();
        return CUIODListCtrl::WindowProc(message, wParam, lParam);
    case WM_UI_VIEWBROADCAST:
        // A node selected in the tree lists that node's folder, and the notice's userValue is its
        // ShellTreeItem. The hint is answered 1 even when there is no notice.
        if (wParam == static_cast<WPARAM>(kHintNodeSelected)) {
            const auto* notice = reinterpret_cast<const CRefresh*>(lParam);
            if (notice)
                SetFolderFromNode(reinterpret_cast<const ShellTreeItem*>(notice->userValue));
            return 1;
        }
        return CUIODListCtrl::WindowProc(message, wParam, lParam);
    case WM_UI_KEY_DELETE:
        DeleteSelected();
        return 0;
    case WM_UI_KEY_PROPERTIES:
        ShowSelectedProperties();
        return 0;
    case WM_SHELL_LISTCHANGED:
        if (armed())
            RefreshContents();
        return 0;
    case WM_SHELL_QUERYLISTPATH: {
        // wParam is a buffer of kShellPathBufferSize chars. It is emptied first, so virtual
        // folders and folders without a path answer an empty string.
        auto* buffer = reinterpret_cast<char*>(wParam);
        if (!buffer)
            return 0;
        buffer[0] = '\0';
        char path[MAX_PATH] = {};
        if (folderAbsolute_ && SHGetPathFromIDListA(folderAbsolute_.get(), path) && !(path[0] == ':' && path[1] == ':'))
            lstrcpynA(buffer, path, static_cast<int>(kShellPathBufferSize));
        // 1 means the buffer was written, even if only with an empty string; 0 is returned only
        // for a null buffer.
        return 1;
    }
    case WM_SETMESSAGESTRING_:
        // Passed on to the parent window; 0 when there is none.
        if (HWND parent = GetParent(hwnd()))
            return SendMessageA(parent, message, wParam, lParam);
        return 0;
    default:
        return CUIODListCtrl::WindowProc(message, wParam, lParam);
    }
}

void CNoxShellListCtrl::OnBackKey(int /*row*/) {
    AppMessageBox("Needs to be implemented", MB_OK, hwnd());
}

// ---- rows ----

void CNoxShellListCtrl::ReleaseAllRowData() {
    // rows_ is cleared only when there is no window or the list holds no items.
    CUIODListCtrl::ReleaseAllRowData();
    if (!hwnd() || List().GetItemCount() == 0)
        rows_.clear();
}

bool CNoxShellListCtrl::SupplyCellText(NMLVDISPINFOA& info) {
    // Outside shell mode, or without a folder, the base class supplies the cell.
    if (!folder_ || !shellMode_)
        return CUIODListCtrl::SupplyCellText(info);
    // The row is looked up by the item's lParam first, then by its index.
    const CUIListCtrlData* data = FindRow(info.item.lParam);
    if (!data)
        data = GetRowData(info.item.iItem);
    auto* item = data ? reinterpret_cast<ShellListItem*>(data->GetUserValue()) : nullptr;
    if (!item)
        return false;
    // The cache is made or widened to the current column count; a negative count is treated as 0.
    ShellRowCache& cache = item->Cache(pidl_, folderAbsolute_.get(), static_cast<size_t>(std::max(columnCount, 0)));
    if (info.item.mask & (LVIF_IMAGE | LVIF_STATE)) {
        if (info.item.mask & LVIF_IMAGE) {
            // The icon index is looked up once per row and kept in the cache.
            if (cache.iconIndex == -1)
                cache.iconIndex = pidl_.IconIndex(cache.absolute.get(), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
            info.item.iImage = cache.iconIndex;
        }
        UINT state = 0;
        UINT mask = 0;
        // When the item has a cut or overlay state, LVIF_STATE is added to the answer even if only
        // the image was asked for. A state request on a plain item gets 0.
        if (DisplayStateOf(item->attributes, state, mask)) {
            info.item.mask |= LVIF_STATE;
            info.item.state = state;
            info.item.stateMask = mask;
        } else if (info.item.mask & LVIF_STATE) {
            info.item.state = 0;
        }
    }
    // Image or state requests without a usable text buffer end here, already answered.
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax < 1)
        return true;
    const int column = info.item.iSubItem;
    std::string text;
    // A column outside the cache leaves the text empty, so the cell shows nothing.
    if (column >= 0 && static_cast<size_t>(column) < cache.columnTexts.size()) {
        // Without a details source, the control's own column set serves every column.
        if (!details_.IsSet()) {
            OwnColumnText(*item, column, text);
        } else if (column == 0) {
            if (cache.columnTexts[0].empty())
                pidl_.GetNameNormal(item->parentFolder.get(), item->relative.get(), SHGDN_NORMAL, cache.columnTexts[0]);
            text = cache.columnTexts[0];
        } else if (!cache.columnTexts[column].empty()) {
            text = cache.columnTexts[column];
        } else {
            SHELLDETAILS details{};
            if (SUCCEEDED(details_.GetDetailsOf(item->relative.get(), static_cast<UINT>(column), &details)))
                pidl_.StrRetToString(item->relative.get(), details.str, text);
        }
    }
    CopyToBuffer(text, info.item.pszText, info.item.cchTextMax);
    return true;
}

bool CNoxShellListCtrl::OwnColumnText(ShellListItem& item, int column, std::string& out) {
    out.clear();
    // Returns false with an empty out when there is no cache or the column is outside it.
    if (!item.cache || column < 0 || static_cast<size_t>(column) >= item.cache->columnTexts.size())
        return false;
    ShellRowCache& cache = *item.cache;
    std::vector<std::string>& texts = cache.columnTexts;
    switch (column) {
    case 0:
        if (texts[0].empty())
            pidl_.GetNameNormal(item.parentFolder.get(), item.relative.get(), SHGDN_NORMAL, texts[0]);
        break;
    case 1:
    case 3:
        // Size and date are read together, and only when one of them is empty and the row has at
        // least four columns.
        if (texts.size() > 3 && (texts[1].empty() || texts[3].empty()))
            ReadSizeAndDate(item, cache);
        break;
    case 2:
        if (texts[2].empty() && cache.absolute) {
            SHFILEINFOA info{};
            // The type name comes from SHGetFileInfoA, given the absolute list in place of a path.
            // strnlen keeps the copy inside szTypeName.
            if (SHGetFileInfoA(reinterpret_cast<LPCSTR>(cache.absolute.get()), 0, &info, sizeof(info),
                               SHGFI_TYPENAME | SHGFI_PIDL))
                texts[2].assign(info.szTypeName, strnlen(info.szTypeName, sizeof(info.szTypeName)));
        }
        break;
    default:
        // Columns past 3 have no text of their own.
        return false;
    }
    out = texts[column];
    return true;
}

void CNoxShellListCtrl::ReadSizeAndDate(ShellListItem& /*item*/, ShellRowCache& cache) {
    std::string path;
    // The parsing name is the file-system path used by the lookup below.
    if (!cache.absolute || FAILED(pidl_.GetName(cache.absolute.get(), path, nullptr, SHGDN_FORPARSING)))
        return;
    // A drive root ("C:\") has neither.
    if (path.size() <= 3 || cache.columnTexts.size() <= 3)
        return;
    WIN32_FIND_DATAA found{};
    // FindFirstFileA on the exact path yields that item's own data, so the handle is needed only
    // for this one result.
    HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    FindClose(find);
    // Folders get no size text. Example: high 1 and low 0 combine to 4294967296 bytes.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const uint64_t size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        cache.columnTexts[1] = shellrules::FileSizeText(size, GetLocaleStrings());
    }
    FILETIME time = found.ftLastWriteTime;
    // A zero last-write time falls back to the creation time.
    if (time.dwLowDateTime == 0 && time.dwHighDateTime == 0)
        time = found.ftCreationTime;
    cache.columnTexts[3] = CLocaleInfo::Instance().FormatFileTime(time);
}

// ---- sorting ----

PFNLVCOMPARE CNoxShellListCtrl::GetSortRoutine() {
    // Shell mode sorts with CompareItemsRoutine; otherwise the base routine is used.
    if (!folder_ || !shellMode_)
        return CUIODListCtrl::GetSortRoutine();
    return &CNoxShellListCtrl::CompareItemsRoutine;
}

int CALLBACK CNoxShellListCtrl::CompareItemsRoutine(LPARAM row1, LPARAM row2, LPARAM params) {
    // params holds the list's sort parameters, and row1 and row2 are row lParams looked up with
    // FindRow.
    const auto* sort = reinterpret_cast<const CUIODSortParams*>(params);
    const auto* list = sort ? dynamic_cast<const CNoxShellListCtrl*>(sort->list) : nullptr;
    if (!list)
        return 0;
    const CUIListCtrlData* first = list->FindRow(row1);
    const CUIListCtrlData* second = list->FindRow(row2);
    const auto* a = first ? reinterpret_cast<const ShellListItem*>(first->GetUserValue()) : nullptr;
    const auto* b = second ? reinterpret_cast<const ShellListItem*>(second->GetUserValue()) : nullptr;
    // Rows that cannot be found compare as equal.
    if (!a || !b)
        return 0;
    // Descending is the reverse of the ascending flag, and the order is the listed folder's own
    // comparison.
    return CompareListOrder(list->folder_.get(), sort->columnIndex, !sort->ascending, a->relative.get(),
                            b->relative.get());
}

// ---- selection, opening ----

bool CNoxShellListCtrl::OnRowSelected(int row, LRESULT& result) {
    result = 0;
    // No file is reported while refreshing_ is set.
    if (!refreshing_)
        ReportFile(row);
    return false;
}

void CNoxShellListCtrl::ReportFile(int row) {
    // The target comes from the loadFileTarget_ callback; without a target nothing is sent.
    HWND target = loadFileTarget_ ? loadFileTarget_() : nullptr;
    if (!target || !hwnd() || row >= List().GetItemCount())
        return;
    std::string path;
    // A negative row sends an empty path, as does an item with no file-system path.
    if (row >= 0)
        if (const ShellListItem* item = ItemOfRow(row))
            path = PathOfItem(*item);
    // SendMessageA returns only after the target has handled the message, so the c_str pointer
    // stays valid while it is read.
    SendMessageA(target, UM_LOADFILE, reinterpret_cast<WPARAM>(path.c_str()), 0);
}

bool CNoxShellListCtrl::OnRowDoubleClick(NMHDR& header) {
    // Returns false, leaving the double click unhandled here, when the settings do not ask for
    // double-click opening.
    if (!settings_.DoubleClickToOpen())
        return false;
    const auto& activate = reinterpret_cast<NMITEMACTIVATE&>(header);
    if (activate.iItem >= 0)
        OpenItem(activate.iItem);
    return true;
}

bool CNoxShellListCtrl::OnRowEnter(NMHDR& /*header*/) {
    // Enter opens the focused row, not every selected one.
    const int focused = List().GetNextItem(-1, LVNI_FOCUSED);
    if (focused >= 0)
        OpenItem(focused);
    return true;
}

CNoxShellTreeCtrl* CNoxShellListCtrl::FolderTree() {
    // An installed locator wins. Otherwise the parent view's document is searched for the first
    // tree view, and that view's tree is returned.
    if (treeLocator_)
        return treeLocator_();
    auto* view = hwnd() ? dynamic_cast<View*>(Window::FromHandle(GetParent(hwnd()))) : nullptr;
    Document* document = view ? view->GetDocument() : nullptr;
    if (!document)
        return nullptr;
    for (View* other : document->GetViews())
        if (auto* treeView = dynamic_cast<CNoxShellTreeView*>(other))
            return treeView->GetShellTree();
    return nullptr;
}

bool CNoxShellListCtrl::OpenItem(int row) {
    ShellListItem* item = ItemOfRow(row);
    if (!item || !item->absolute)
        return false;
    std::string path;
    // Names starting with "::" are virtual and get no path.
    if (FAILED(pidl_.GetName(item->absolute.get(), path, nullptr, SHGDN_FORPARSING)) || path.compare(0, 2, "::") == 0)
        path.clear();
    const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
    // The failure value has the directory bit: items without a path open as folders, through the tree.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        CNoxShellTreeCtrl* tree = FolderTree();
        if (!tree || !tree->hwnd())
            return false;
        // The target list is copied now, because the selection below may free this row's item.
        UniquePidl target = pidl_.Copy(item->absolute.get());
        std::string current;
        if (folderAbsolute_ && (FAILED(pidl_.GetName(folderAbsolute_.get(), current, nullptr, SHGDN_FORPARSING)) ||
                                current.compare(0, 2, "::") == 0))
            current.clear();
        // The current folder's list is copied for the same reason.
        UniquePidl currentAbsolute = pidl_.Copy(folderAbsolute_.get());
        HTREEITEM node = nullptr;
        if (HTREEITEM root = tree->GetRootNode()) {
            // The current folder's node is found by path first, then by list, and last by matching
            // the root itself. The searches cover every descendant of the root.
            node = !current.empty() ? tree->FindChildByPath(root, current.c_str()) : nullptr;
            if (!node && currentAbsolute)
                node = tree->FindChildByPidl(root, currentAbsolute.get());
            if (!node && currentAbsolute && pidl_.IsEqual(nullptr, currentAbsolute.get(), tree->GetNodeAbsolute(root)))
                node = root;
        }
        if (!node)
            return false;
        // The current folder's children are rebuilt, with drawing off, before the opened item is
        // searched for among them.
        SendMessageA(tree->hwnd(), WM_SETREDRAW, FALSE, 0);
        tree->RefreshChildren(node);
        SendMessageA(tree->hwnd(), WM_SETREDRAW, TRUE, 0);
        SendMessageA(tree->hwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
        // The selection lists the folder here through the tree's notice; this row may be gone afterwards.
        if (!tree->SelectFromNode(node, path.c_str(), target.get()))
            return false;
        if (HTREEITEM selected = tree->GetSelectedNode()) {
            // The newly selected folder is expanded and scrolled into view.
            SendMessageA(tree->hwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(selected));
            SendMessageA(tree->hwnd(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(selected));
        }
        return true;
    }
    // A file is launched only when it can be opened for reading; otherwise the result is false.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return LaunchItem(hwnd(), item->absolute.get(), nullptr);
}

// ---- delete, properties ----

bool CNoxShellListCtrl::DeleteSelected() {
    if (!hwnd())
        return false;
    std::vector<std::string> paths;
    for (int row : List().GetSelectedRows())
        if (const ShellListItem* item = ItemOfRow(row)) {
            // Rows without a path cannot be deleted this way; the others still are.
            std::string path = PathOfItem(*item);
            if (!path.empty())
                paths.push_back(std::move(path));
        }
    // Nothing happens when no selected row has a path.
    if (paths.empty())
        return false;
    // The watcher is disarmed before the delete and armed again at once if the delete fails.
    SetArmed(false);
    if (!DeleteItems(hwnd(), paths)) {
        SetArmed(true);
        return false;
    }
    // Listed again now. The flag is left as it is: clear until the notice our delete caused has come and been
    // swallowed, or set already when the watcher saw that notice while the shell was still busy.
    RefreshKeepingSelection(false);
    return true;
}

void CNoxShellListCtrl::ShowSelectedProperties() {
    if (!hwnd())
        return;
    // Each selected row opens its own properties sheet: by path when it has one, otherwise by its
    // absolute list. Rows with neither are skipped.
    for (int row : List().GetSelectedRows()) {
        const ShellListItem* item = ItemOfRow(row);
        if (!item)
            continue;
        const std::string path = PathOfItem(*item);
        if (!path.empty())
            LaunchPath(hwnd(), path.c_str(), "properties");
        else if (item->absolute)
            LaunchItem(hwnd(), item->absolute.get(), "properties");
    }
}
