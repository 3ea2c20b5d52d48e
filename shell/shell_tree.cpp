// CShellTreeCtrl: the root, lazy filling of folder nodes, refresh as a difference, display attributes, settings.
#include "shell/shell_tree.h"

#include "framework/handles.h"
#include "shell/shell_compare.h"
#include "shell/system_image_list.h"

#include <atomic>
#include <cstring>
#include <map>
#include <vector>

namespace {

// This is incremented by InsertItemNode and decremented by ReleaseNodeValue, so it counts the
// records that nodes currently hold across every tree. LiveItemCount reads it.
std::atomic<long> g_liveItems{0};

constexpr ULONG kInsertAttributes = SFGAO_HASSUBFOLDER | SFGAO_FOLDER; // 0xA0000000
constexpr ULONG kDisplayAttributes = 0x020F0000;
constexpr ULONG kAttrCompressed = 0x04000000;
constexpr ULONG kAttrShare = 0x00020000;
constexpr ULONG kAttrLink = 0x00010000;
// A COLORREF is laid out as 0x00BBGGRR, so this value is pure blue.
constexpr COLORREF kCompressedColor = 0xFF0000;
// INDEXTOOVERLAYMASK moves an overlay image index into the state bits. These are overlays 1 and 2
// of the image list.
constexpr UINT kOverlayShared = INDEXTOOVERLAYMASK(1);
constexpr UINT kOverlayLink = INDEXTOOVERLAYMASK(2);

// Tree order of two nodes' records; the folder is the sort's parameter.
int CALLBACK CompareNodes(LPARAM first, LPARAM second, LPARAM folder) {
    const auto* a = reinterpret_cast<const ShellTreeItem*>(first);
    const auto* b = reinterpret_cast<const ShellTreeItem*>(second);
    // A node without a record sorts as equal to its neighbour.
    if (!a || !b)
        return 0;
    return CompareTreeOrder(reinterpret_cast<IShellFolder*>(folder), a->relative.get(), b->relative.get());
}

// Orders relative lists by their folder's comparison, for the difference of a refresh.
struct FolderOrder {
    IShellFolder* folder;
    // This is a strict weak order for std::map. Two lists that compare as 0 count as the same key,
    // so the second child with an equal list is not entered and stays untouched by the refresh.
    bool operator()(LPCITEMIDLIST a, LPCITEMIDLIST b) const { return CompareTreeOrder(folder, a, b) < 0; }
};

ULONG AttributesOf(IShellFolder* folder, LPCITEMIDLIST relative, ULONG wanted) {
    // GetAttributesOf uses the value both ways: it reads the bits asked for and writes the answer
    // back. A missing folder or a failed call gives 0, which callers read as no attributes at all.
    ULONG attributes = wanted;
    LPCITEMIDLIST items[1] = {relative};
    if (!folder || FAILED(folder->GetAttributesOf(1, items, &attributes)))
        return 0;
    return attributes;
}

} // namespace

CShellTreeCtrl::CShellTreeCtrl() = default;

CShellTreeCtrl::~CShellTreeCtrl() {
    // The records go with their nodes, while this part of the object still sees the deletions.
    if (hwnd())
        SendRaw(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

long CShellTreeCtrl::LiveItemCount() {
    return g_liveItems.load();
}

HTREEITEM CShellTreeCtrl::GetRootNode() const {
    return hwnd() ? reinterpret_cast<HTREEITEM>(SendMessageA(hwnd(), TVM_GETNEXTITEM, TVGN_ROOT, 0)) : nullptr;
}

HTREEITEM CShellTreeCtrl::FirstChild(HTREEITEM node) const {
    // A null node asks for the top level, the children of TVI_ROOT.
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(hwnd(), TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node ? node : TVI_ROOT)));
}

HTREEITEM CShellTreeCtrl::NextSibling(HTREEITEM node) const {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(hwnd(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node)));
}

UINT CShellTreeCtrl::NodeState(HTREEITEM node, UINT mask) const {
    return node ? static_cast<UINT>(SendMessageA(hwnd(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node), mask)) : 0;
}

void CShellTreeCtrl::SetChildCount(HTREEITEM node, int count) {
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_CHILDREN;
    item.hItem = node;
    item.cChildren = count;
    SendMessageA(hwnd(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

bool CShellTreeCtrl::SelectNode(HTREEITEM node) {
    if (!node || GetSelectedNode() == node)
        return false;
    // The result is true only when the caret really ended on node; this is checked again after the
    // message instead of trusting its return value.
    return SendMessageA(hwnd(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node)) != 0 &&
           GetSelectedNode() == node;
}

ShellTreeItem* CShellTreeCtrl::ItemOf(HTREEITEM node) {
    return node ? reinterpret_cast<ShellTreeItem*>(GetNodeValue(node)) : nullptr;
}

// ---- node records ----

void CShellTreeCtrl::ReleaseNodeValue(ULONG_PTR value) {
    // A zero value is a node without a record, so nothing was ever counted for it.
    if (!value)
        return;
    delete reinterpret_cast<ShellTreeItem*>(value);
    --g_liveItems;
}

HTREEITEM CShellTreeCtrl::InsertItemNode(HTREEITEM parent, std::unique_ptr<ShellTreeItem> item, const char* name,
                                         HTREEITEM insertAfter, int image, int openImage, int childCount) {
    if (!item)
        return nullptr;
    // The count is raised before inserting. On a failed insert the release below lowers it again,
    // which keeps the count balanced.
    ++g_liveItems;
    // From here the node's value owns the record.
    ShellTreeItem* record = item.release();
    HTREEITEM node =
        InsertNode(parent, name, reinterpret_cast<ULONG_PTR>(record), insertAfter, image, openImage, childCount);
    // A failed insert keeps no row, so no deletion will ever free the record.
    if (!node)
        ReleaseNodeValue(reinterpret_cast<ULONG_PTR>(record));
    return node;
}

LPCITEMIDLIST CShellTreeCtrl::GetNodeAbsolute(HTREEITEM node) {
    const ShellTreeItem* item = ItemOf(node);
    return item ? item->absolute.get() : nullptr;
}

bool CShellTreeCtrl::GetNodePath(HTREEITEM node, std::string& out) {
    out.clear();
    LPCITEMIDLIST absolute = GetNodeAbsolute(node);
    if (!absolute)
        return false;
    // One character beyond MAX_PATH, zero-filled, so the buffer always holds a terminated string.
    char path[MAX_PATH + 1]{};
    // Virtual folders have no path; some (the Internet folder) answer with a "::{...}" text instead.
    if (!SHGetPathFromIDListA(absolute, path) || path[0] == '\0' || std::strncmp(path, "::", 2) == 0)
        return false;
    out = path;
    return true;
}

ComPtr<IShellFolder> CShellTreeCtrl::GetNodeFolder(HTREEITEM node) {
    const ShellTreeItem* item = ItemOf(node);
    if (!item)
        return {};
    return item->BindFolder(pidl_.desktop());
}

void CShellTreeCtrl::SortNodeChildren(HTREEITEM node) {
    ComPtr<IShellFolder> folder = GetNodeFolder(node);
    if (folder)
        SortChildren(node, &CompareNodes, reinterpret_cast<LPARAM>(folder.get()));
}

// ---- filling ----

HTREEITEM CShellTreeCtrl::InsertChild(HTREEITEM parent, UniquePidl relative, IShellFolder* parentFolder) {
    if (!relative || !parentFolder)
        return nullptr;
    // A plain file reports neither bit and is dropped. Its list is then freed as the UniquePidl
    // leaves scope.
    const ULONG attributes = AttributesOf(parentFolder, relative.get(), kInsertAttributes);
    if (!(attributes & kInsertAttributes))
        return nullptr;
    std::string name;
    // When the name cannot be had, name is left "" and the node is still inserted, just without
    // text.
    pidl_.GetNameNormal(parentFolder, relative.get(), SHGDN_INFOLDER, name);
    const ShellTreeItem* parentItem = ItemOf(parent);
    auto item = ShellTreeItem::CreateChild(pidl_, parentFolder, std::move(relative),
                                           parentItem ? parentItem->absolute.get() : nullptr);
    if (!item)
        return nullptr;
    int image = 0;
    int openImage = 0;
    pidl_.IconPair(item->absolute.get(), image, openImage);
    // This is read before item is moved. It stays valid while the node owns the record; when the
    // insert fails, node is null and the pointer is never used.
    const LPCITEMIDLIST childRelative = item->relative.get();
    // Nodes go in first because every caller sorts afterwards. An icon index of -1 becomes 0, and
    // the expand button is shown only for SFGAO_HASSUBFOLDER.
    HTREEITEM node = InsertItemNode(parent, std::move(item), name.c_str(), TVI_FIRST, image < 0 ? 0 : image,
                                    openImage < 0 ? 0 : openImage, (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0);
    if (node)
        ApplyDisplayAttributes(node, parentFolder, childRelative);
    return node;
}

bool CShellTreeCtrl::Populate(HTREEITEM node, IShellFolder* folder) {
    if (!node || !folder)
        return false;
    ComPtr<IEnumIDList> items;
    // Anything other than S_OK counts as failure, including S_FALSE, which may come with no
    // enumerator.
    if (folder->EnumObjects(nullptr, settings_.TreeEnumFlags(), items.Put()) != S_OK || !items)
        return false;
    for (;;) {
        UniquePidl relative;
        ULONG fetched = 0;
        // Items are fetched one at a time. The loop ends at the end of the list (S_FALSE) or on
        // any error.
        if (items->Next(1, relative.Put(), &fetched) != S_OK || fetched == 0 || !relative)
            break;
        InsertChild(node, std::move(relative), folder);
    }
    // Sorting happens once, after every insert.
    SortChildren(node, &CompareNodes, reinterpret_cast<LPARAM>(folder));
    // Folders claim subfolders even when they have none: an expansion that found nothing loses its button.
    if (!FirstChild(node))
        SetChildCount(node, 0);
    return true;
}

bool CShellTreeCtrl::SetRoot(const char* path, int csidl) {
    // The tree is set up lazily: the first SetRoot finds no image list yet.
    if (!systemImages_)
        SetUpTree();
    const WaitCursor wait;
    // Every node and record goes first, so the tree stays empty even when rooting fails below.
    SendRaw(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    IShellFolder* desktop = pidl_.desktop();
    if (!desktop)
        return false;
    UniquePidl rootPidl;
    bool fromPath = false;
    // A csidl wins over a path. If the special folder, the parse, or both are absent, the code
    // falls back to the desktop: with csidl -1 and an unparseable path, the desktop becomes the
    // root and rootPath_ keeps its old value.
    if (csidl >= 0) {
        if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, rootPidl.Put())))
            rootPidl.Reset();
    } else if (path && *path) {
        fromPath = SUCCEEDED(pidl_.ParsePath(path, rootPidl)) && rootPidl;
        if (!fromPath)
            rootPidl.Reset();
    }
    if (!rootPidl && FAILED(SHGetSpecialFolderLocation(nullptr, 0 /* CSIDL_DESKTOP */, rootPidl.Put())))
        return false;
    auto item = ShellTreeItem::CreateRoot(pidl_, rootPidl.get());
    if (!item)
        return false;
    // The folder is bound while item is still owned here, before it moves into the node.
    ComPtr<IShellFolder> folder = item->BindFolder(desktop);
    if (fromPath)
        rootPath_ = path;
    std::string name;
    pidl_.DisplayName(rootPidl.get(), name);
    int image = 0;
    int openImage = 0;
    pidl_.IconPair(rootPidl.get(), image, openImage);
    HTREEITEM root = InsertItemNode(TVI_ROOT, std::move(item), name.c_str(), TVI_LAST, image < 0 ? 0 : image,
                                    openImage < 0 ? 0 : openImage, 0);
    if (!root)
        return false;
    Populate(root, folder.get());
    SendMessageA(hwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    // The message is posted, not sent, so the root is selected only after SetRoot has returned.
    PostMessageA(hwnd(), WM_SHELLTREE_SELECTROOT, 0, 0);
    return true;
}

BOOL CShellTreeCtrl::OnNodeExpanding(NMTREEVIEWA& notification) {
    HTREEITEM node = notification.itemNew.hItem;
    const ShellTreeItem* item = ItemOf(node);
    // A node fills once: the root when it is set, a folder at its first expansion (later changes come through
    // refreshes).
    if (!item || item->IsRoot() || FirstChild(node))
        return FALSE;
    ComPtr<IShellFolder> folder = GetNodeFolder(node);
    // A folder that cannot be bound is left empty.
    if (!folder) {
        SetChildCount(node, 0);
        return FALSE;
    }
    // When enumeration fails, UpdateUnexpanded tries again and clears the button if that also
    // fails.
    if (!Populate(node, folder.get()))
        UpdateUnexpanded(node);
    // Returning FALSE to TVN_ITEMEXPANDING lets the expansion go ahead.
    return FALSE;
}

// ---- refresh ----

void CShellTreeCtrl::UpdateUnexpanded(HTREEITEM node) {
    if (!node || FirstChild(node))
        return;
    ComPtr<IShellFolder> folder = GetNodeFolder(node);
    ComPtr<IEnumIDList> items;
    // Only whether the folder can be enumerated is checked, and nothing is fetched. So a folder
    // that enumerates but holds no subfolders keeps its button until it is expanded.
    if (!folder || folder->EnumObjects(nullptr, SHCONTF_FOLDERS, items.Put()) != S_OK)
        SetChildCount(node, 0);
}

void CShellTreeCtrl::ApplyDisplayAttributes(HTREEITEM node, IShellFolder* folder, LPCITEMIDLIST relative) {
    if (!node || !folder || !relative)
        return;
    const ULONG attributes = AttributesOf(folder, relative, kDisplayAttributes);
    // The colour is reset when the setting is off, so turning the setting off restores the default
    // colour at the next refresh.
    if ((attributes & kAttrCompressed) && settings_.ShowCompressedInColor())
        SetNodeTextColor(node, kCompressedColor);
    else
        ResetNodeTextColor(node);
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = node;
    // Both bits are in the mask, so a bit that is not set gets cleared. An item that is no longer
    // hidden loses its cut state.
    item.stateMask = TVIS_CUT | TVIS_OVERLAYMASK;
    if (attributes & kShellAttrHidden)
        item.state |= TVIS_CUT;
    // A shared item shows the shared overlay even when it is also a shortcut.
    if (attributes & kAttrShare)
        item.state |= kOverlayShared;
    else if (attributes & kAttrLink)
        item.state |= kOverlayLink;
    SendMessageA(hwnd(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void CShellTreeCtrl::RefreshChildren(HTREEITEM node) {
    if (!node)
        return;
    // A collapsed node is never enumerated here.
    if (!(NodeState(node, TVIS_EXPANDED) & TVIS_EXPANDED)) {
        UpdateUnexpanded(node);
        return;
    }
    ComPtr<IShellFolder> folder = GetNodeFolder(node);
    if (!folder)
        return;
    // Keys are compared by the folder's order, not by pointer, so a freshly enumerated list finds
    // the node of the same item.
    std::map<LPCITEMIDLIST, HTREEITEM, FolderOrder> existing(FolderOrder{folder.get()});
    for (HTREEITEM child = FirstChild(node); child; child = NextSibling(child)) {
        if (const ShellTreeItem* item = ItemOf(child); item && item->relative)
            existing.emplace(item->relative.get(), child);
    }
    std::vector<UniquePidl> added;
    ComPtr<IEnumIDList> items;
    if (folder->EnumObjects(nullptr, settings_.TreeEnumFlags(), items.Put()) == S_OK && items) {
        for (;;) {
            UniquePidl relative;
            ULONG fetched = 0;
            if (items->Next(1, relative.Put(), &fetched) != S_OK || fetched == 0 || !relative)
                break;
            const auto found = existing.find(relative.get());
            if (found != existing.end()) {
                ApplyDisplayAttributes(found->second, folder.get(), relative.get());
                // Matched entries are removed from the map. Whatever is left once enumeration ends
                // is gone from the folder.
                existing.erase(found);
            } else {
                added.push_back(std::move(relative));
            }
        }
    }
    // What the folder no longer holds (everything when it cannot be enumerated any more).
    for (const auto& [relative, child] : existing)
        SendMessageA(hwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
    bool inserted = false;
    for (UniquePidl& relative : added)
        inserted = InsertChild(node, std::move(relative), folder.get()) != nullptr || inserted;
    if (inserted)
        SortChildren(node, &CompareNodes, reinterpret_cast<LPARAM>(folder.get()));
    // The folder is released before recursing, so each child binds its own folder and the parent's
    // is not held during the whole descent.
    folder.Reset();
    // The recursion covers both kept and new children; collapsed ones only reach UpdateUnexpanded.
    for (HTREEITEM child = FirstChild(node); child; child = NextSibling(child))
        RefreshChildren(child);
}

void CShellTreeCtrl::RefreshContents() {
    HTREEITEM root = GetRootNode();
    if (!root)
        return;
    const WaitCursor wait;
    // Drawing is switched off for the whole recursive refresh, then the control is invalidated so
    // it repaints in one pass.
    SendMessageA(hwnd(), WM_SETREDRAW, FALSE, 0);
    RefreshChildren(root);
    SendMessageA(hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CShellTreeCtrl::OnBackKey(HTREEITEM node) {
    if (!node)
        return;
    // A top-level node has no parent. SelectNode then receives null and does nothing.
    SelectNode(reinterpret_cast<HTREEITEM>(
        SendMessageA(hwnd(), TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node))));
}

// ---- window ----

void CShellTreeCtrl::SetUpTree() {
    CUITreeCtrl::SetUpTree();
    settings_.Refresh();
    systemImages_ = SystemSmallImageList();
    // The image list belongs to the shell; the tree only attaches it.
    if (systemImages_)
        SendRaw(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(systemImages_));
}

LRESULT CShellTreeCtrl::OnSettingChange(LPARAM lParam) {
    const char* section = reinterpret_cast<const char*>(lParam);
    // A null or empty section returns 0 without rereading the settings.
    if (!section || !*section)
        return 0;
    // The match ignores case, like IsShellStateSection. Any other non-empty section returns 1
    // without a refresh.
    if (lstrcmpiA(section, "ShellState") == 0) {
        settings_.Refresh();
        RefreshContents();
    }
    return 1;
}

LRESULT CShellTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // The shell's image list is detached before the base class handles the destruction.
        SendRaw(TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
        systemImages_ = nullptr;
        // The nodes go now, while the records can still be released through this object.
        SendRaw(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        return CUITreeCtrl::WindowProc(message, wParam, lParam);
    case WM_SETTINGCHANGE:
        return OnSettingChange(lParam);
    default:
        return CUITreeCtrl::WindowProc(message, wParam, lParam);
    }
}
