// CNoxShellTreeCtrl: drive watchers and their notices, selection by path and by identifier list, properties and
// going to the parent folder.
#include "shell/shell_tree.h"

#include "framework/framework_ids.h"
#include "framework/message_box.h"
#include "framework/string_format.h"
#include "shell/shell_messages.h"
#include "shell/shell_operations.h"

#include <cstring>
#include <vector>

namespace {

// Restores a tree's drawing when it goes.
class RedrawOff {
public:
    // Drawing stops as soon as the guard is built, and the destructor turns it back on along every
    // return path.
    explicit RedrawOff(HWND tree) : tree_(tree) { SendMessageA(tree_, WM_SETREDRAW, FALSE, 0); }
    ~RedrawOff() { On(); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;
    // Turns drawing back on and repaints the whole tree. Clearing tree_ makes any later call do
    // nothing, including the destructor's call after an explicit one.
    void On() {
        if (!tree_)
            return;
        SendMessageA(tree_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(tree_, nullptr, TRUE);
        tree_ = nullptr;
    }

private:
    HWND tree_;
};

// The first n identifiers of a list as a list of their own.
UniquePidl Prefix(CShellPidlHelper& helper, LPCITEMIDLIST pidl, UINT n) {
    // Adds up the byte counts of the first n identifiers and stops early at the terminator, so an
    // n larger than the list's count copies the whole list. Example: identifiers of 20 and 14
    // bytes with n = 2 give 34 bytes, in a block of 36.
    UINT bytes = 0;
    LPCITEMIDLIST item = pidl;
    for (UINT i = 0; i < n && item && item->mkid.cb != 0; ++i) {
        bytes += item->mkid.cb;
        item = CShellPidlHelper::Next(item);
    }
    // The extra USHORT leaves room for the two-byte terminator after the copied identifiers. With
    // n = 0 the block holds only that room.
    UniquePidl prefix(helper.Alloc(bytes + sizeof(USHORT)));
    if (prefix && bytes != 0)
        std::memcpy(prefix.get(), pidl, bytes);
    return prefix;
}

} // namespace

CNoxShellTreeCtrl::CNoxShellTreeCtrl() = default;

CNoxShellTreeCtrl::~CNoxShellTreeCtrl() {
    // The watchers are stopped here as well as on WM_DESTROY, so a tree destroyed without that
    // message still stops them.
    StopWatchers();
}

// ---- watchers ----

void CNoxShellTreeCtrl::StopWatchers() {
    if (watchers_)
        watchers_->Stop();
}

size_t CNoxShellTreeCtrl::StartDriveWatchers() {
    // The watcher set is built on hwnd(), so it is created lazily and only once a window exists.
    // Without a window this returns 0 and nothing starts. StartWatcher shares the same set.
    if (!watchers_ && hwnd())
        watchers_ = std::make_unique<DriveWatchers>(hwnd());
    return watchers_ ? watchers_->StartDriveWatchers() : 0;
}

bool CNoxShellTreeCtrl::StartWatcher(const std::string& rootPath) {
    if (!watchers_ && hwnd())
        watchers_ = std::make_unique<DriveWatchers>(hwnd());
    // False when there is no window or when the set refuses the root path.
    return watchers_ && watchers_->StartWatcher(rootPath);
}

void CNoxShellTreeCtrl::RefreshContents() {
    // The base refresh runs between SetArmed(false) and SetArmed(true). With no watcher set yet,
    // the refresh runs without either call.
    if (watchers_)
        watchers_->SetArmed(false);
    CShellTreeCtrl::RefreshContents();
    if (watchers_)
        watchers_->SetArmed(true);
}

// ---- notices, properties, parent ----

std::unique_ptr<CRefresh> CNoxShellTreeCtrl::CreateSelectionNotice(HTREEITEM node, ULONG_PTR value) {
    // No notice is made for a missing node or a zero value. The file list reads a received
    // notice's userValue as a ShellTreeItem.
    if (!node || !value)
        return nullptr;
    return std::make_unique<CRefresh>(value, node);
}

bool CNoxShellTreeCtrl::RunVerb(HTREEITEM node, const char* verb) {
    // Fails without launching when the node has no absolute list; otherwise the result is
    // LaunchItem's.
    LPCITEMIDLIST absolute = GetNodeAbsolute(node);
    return absolute && LaunchItem(hwnd(), absolute, verb);
}

void CNoxShellTreeCtrl::ShowNodeProperties(HTREEITEM node) {
    // A null node means the selected node.
    RunVerb(node ? node : GetSelectedNode(), "properties");
}

void CNoxShellTreeCtrl::SelectParent(HTREEITEM node) {
    if (!node)
        node = GetSelectedNode();
    if (!node)
        return;
    // The parent comes from the tree view's TVGN_PARENT query, which answers null for a top-level
    // node.
    SelectNode(reinterpret_cast<HTREEITEM>(
        SendMessageA(hwnd(), TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node))));
}

// The back key goes up one level, to the parent of node or of the selection.
void CNoxShellTreeCtrl::OnBackKey(HTREEITEM node) {
    SelectParent(node);
}

bool CNoxShellTreeCtrl::SelectRoot() {
    // False only when the tree has no root; otherwise the root ends up selected and is reported
    // once.
    HTREEITEM root = GetRootNode();
    if (!root)
        return false;
    // A caret that moved has been reported by the selection change; one already on the root is reported here.
    if (!SelectNode(root))
        OnNodeSelected(root, GetNodeValue(root));
    return true;
}

// ---- finding ----

HTREEITEM CNoxShellTreeCtrl::FindInSubtree(HTREEITEM first, const std::function<bool(HTREEITEM)>& match) {
    // Searches depth-first in pre-order: each sibling from first is tested before its children, so
    // the first match in that order wins. Recursion depth follows the tree's depth.
    for (HTREEITEM node = first; node; node = NextSibling(node)) {
        if (match(node))
            return node;
        if (HTREEITEM child = FirstChild(node))
            if (HTREEITEM found = FindInSubtree(child, match))
                return found;
    }
    return nullptr;
}

HTREEITEM CNoxShellTreeCtrl::FindNodeOfPidl(LPCITEMIDLIST absolute, HTREEITEM under) {
    if (!absolute || !hwnd())
        return nullptr;
    IShellFolder* desktop = pidlHelper().desktop();
    // Each node is compared by its absolute list, with the desktop folder passed to the
    // comparison.
    const auto match = [&](HTREEITEM node) { return pidlHelper().IsEqual(desktop, GetNodeAbsolute(node), absolute); };
    // When under is given, only under and its descendants are searched, never its siblings.
    // Without it, the whole tree from the root is searched.
    if (under)
        return match(under) ? under : FindInSubtree(FirstChild(under), match);
    return FindInSubtree(GetRootNode(), match);
}

HTREEITEM CNoxShellTreeCtrl::FindChildByPath(HTREEITEM node, const char* path) {
    // A null or empty path never matches.
    if (!path || !*path || !hwnd())
        return nullptr;
    if (!node)
        node = GetRootNode();
    if (!node)
        return nullptr;
    std::string nodePath;
    // Every descendant of node is searched, not only its direct children, and node itself is never
    // tested. Paths compare case-insensitively, and a node whose path cannot be read never
    // matches. nodePath is reused for every candidate.
    return FindInSubtree(FirstChild(node), [&](HTREEITEM candidate) {
        return GetNodePath(candidate, nodePath) && lstrcmpiA(nodePath.c_str(), path) == 0;
    });
}

HTREEITEM CNoxShellTreeCtrl::FindChildByPidl(HTREEITEM node, LPCITEMIDLIST absolute) {
    if (!absolute || !hwnd())
        return nullptr;
    if (!node)
        node = GetRootNode();
    if (!node)
        return nullptr;
    IShellFolder* desktop = pidlHelper().desktop();
    // The same descendant search as FindChildByPath, matching by absolute list instead of by path.
    return FindInSubtree(FirstChild(node), [&](HTREEITEM candidate) {
        return pidlHelper().IsEqual(desktop, GetNodeAbsolute(candidate), absolute);
    });
}

bool CNoxShellTreeCtrl::SelectFromNode(HTREEITEM node, const char* path, LPCITEMIDLIST absolute) {
    // A non-empty path takes precedence; the list is used only when path is null or empty.
    HTREEITEM found = path && *path ? FindChildByPath(node, path) : FindChildByPidl(node, absolute);
    if (!found)
        return false;
    SelectNode(found);
    return true;
}

bool CNoxShellTreeCtrl::SelectPidl(LPCITEMIDLIST absolute) {
    HTREEITEM root = GetRootNode();
    if (!absolute || !root)
        return false;
    UniquePidl drives;
    // When the list starts with the drives folder, that folder's node is expanded first, so its
    // children exist for the search below.
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, drives.Put())) && drives &&
        CShellPidlHelper::Count(absolute) > 0) {
        UniquePidl first = Prefix(pidlHelper(), absolute, 1);
        if (pidlHelper().IsEqual(nullptr, first.get(), drives.get()))
            if (HTREEITEM computer = FindChildByPidl(root, drives.get()))
                SendMessageA(hwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(computer));
    }
    // The search covers the whole tree whether or not the expansion above happened.
    HTREEITEM node = FindNodeOfPidl(absolute);
    if (node)
        SelectNode(node);
    // Focus moves to the tree even when nothing was found.
    SetFocus(hwnd());
    return node != nullptr;
}

bool CNoxShellTreeCtrl::SelectPath(const char* path) {
    HTREEITEM node = GetRootNode();
    if (!path || !*path || !node)
        return false;
    UniquePidl parsed;
    // A path that cannot be parsed returns false with no message; the not-found box is shown only
    // for paths that parse.
    if (FAILED(pidlHelper().ParsePath(path, parsed)) || !parsed)
        return false;
    // Drawing stays off while levels expand one after another, so the tree is painted once at the
    // end.
    RedrawOff redraw(hwnd());
    // Levels above the root must be the root's own.
    const UINT rootLevels = CShellPidlHelper::Count(GetNodeAbsolute(node));
    const UINT levels = CShellPidlHelper::Count(parsed.get());
    // Example: a root list of 1 identifier and a parsed path of 3 give rootLevels 1 and levels 3.
    // The path's first identifier must equal the root's list, and the loop then looks for the 2-
    // and 3-identifier prefixes in turn. A path shorter than the root's list is never reached.
    bool reached =
        rootLevels <= levels &&
        pidlHelper().IsEqual(nullptr, Prefix(pidlHelper(), parsed.get(), rootLevels).get(), GetNodeAbsolute(node));
    for (UINT n = rootLevels + 1; reached && n <= levels; ++n) {
        UniquePidl prefix = Prefix(pidlHelper(), parsed.get(), n);
        // Each prefix is looked for among the descendants of the node reached so far.
        HTREEITEM child = FindChildByPidl(node, prefix.get());
        if (!child) {
            reached = false;
            break;
        }
        // Expanding fills the level below on its first time.
        SendMessageA(hwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(child));
        node = child;
    }
    // The last node reached must equal the whole parsed list. This also covers a path equal to the
    // root's own list, where the loop does not run.
    if (reached && pidlHelper().IsEqual(nullptr, GetNodeAbsolute(node), parsed.get())) {
        // Drawing is back on before selecting, so the selection is painted.
        redraw.On();
        SelectNode(node);
        return true;
    }
    // Drawing also comes back on before the message box, so the tree behind it repaints.
    redraw.On();
    AppMessageBox(FormatString("%s was not found", path).c_str(), MB_OK | MB_ICONHAND, hwnd());
    return false;
}

// ---- messages ----

LRESULT CNoxShellTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CShellTreeCtrl::WindowProc(message, wParam, lParam);
        // Watchers start only when the base creation did not fail with -1.
        if (result != -1)
            StartDriveWatchers();
        return result;
    }
    case WM_DESTROY:
        // The watchers are stopped before the base handler runs.
        StopWatchers();
        return CShellTreeCtrl::WindowProc(message, wParam, lParam);
    case WM_SHELL_TREECHANGED:
        // A change notice refreshes the tree only while armed; otherwise it is dropped.
        if (armed())
            RefreshContents();
        return 0;
    case WM_SHELLTREE_SELECTPATH:
        // lParam is the path as a char string, read only during this call.
        SelectPath(reinterpret_cast<const char*>(lParam));
        return 0;
    case WM_SHELLTREE_SELECTPIDL: {
        // The list in lParam is taken over and freed when this case returns, so the sender hands
        // over an allocated list and must not free it.
        UniquePidl absolute(reinterpret_cast<LPITEMIDLIST>(lParam));
        SelectPidl(absolute.get());
        return 0;
    }
    case WM_SHELLTREE_SELECTROOT:
        SelectRoot();
        return 0;
    case WM_SETMESSAGESTRING:
        // Passed on to the parent window, whose answer is returned.
        return SendMessageA(GetParent(hwnd()), message, wParam, lParam);
    default:
        return CShellTreeCtrl::WindowProc(message, wParam, lParam);
    }
}
