// The shell folder tree: CShellTreeCtrl fills folder nodes lazily and refreshes them as a difference;
// CNoxShellTreeCtrl adds the drive watchers, selection by path and by identifier list, properties and going up.
#pragma once

#include "shell/shell_items.h"
#include "shell/shell_settings.h"
#include "shell/shell_watcher.h"
#include "uictrl/tree_ctrl.h"

#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <memory>
#include <string>

// lParam = path text: select the folder of that path, expanding the levels on the way.
constexpr UINT WM_SHELLTREE_SELECTPATH = WM_APP + 1005; // 0x83ED
// lParam = absolute identifier list, taken over by the tree: select the node of that list.
constexpr UINT WM_SHELLTREE_SELECTPIDL = WM_APP + 1007; // 0x83EF
// Posted by the tree to itself once rooted: select the root node and send its selection notice.
constexpr UINT WM_SHELLTREE_SELECTROOT = WM_APP + 4008; // 0x8FA8

class CShellTreeCtrl : public CUITreeCtrl {
public:
    CShellTreeCtrl();
    ~CShellTreeCtrl() override;

    // Node records alive in all trees of the process (each node holds one; freed with the node).
    static long LiveItemCount();

    CShellPidlHelper& pidlHelper() { return pidl_; }
    CShellSettings& settings() { return settings_; }
    const std::string& rootPath() const { return rootPath_; }
    HIMAGELIST systemImageList() const { return systemImages_; }
    HTREEITEM GetRootNode() const;
    // The record of a node; null for none or a node without one.
    ShellTreeItem* ItemOf(HTREEITEM node);

    // ---- operations, in the order derived trees know them ----

    // The node's absolute identifier list (owned by the node), or null.
    virtual LPCITEMIDLIST GetNodeAbsolute(HTREEITEM node);
    // The node's file-system path; false (out "") for a node without one (virtual folders, "::{...}" texts).
    virtual bool GetNodePath(HTREEITEM node, std::string& out);
    // Sorts the node's children in their folder's order.
    virtual void SortNodeChildren(HTREEITEM node);
    // The node's own folder; null when a child's folder cannot be bound (only the root falls back to the desktop).
    virtual ComPtr<IShellFolder> GetNodeFolder(HTREEITEM node);
    // Inserts a child for a relative list of parentFolder, which it always takes over (freed when nothing is
    // inserted). Items that are neither folders nor have subfolders are left out. The new node, or null.
    virtual HTREEITEM InsertChild(HTREEITEM parent, UniquePidl relative, IShellFolder* parentFolder);
    // Replaces every node by one root: a special folder (csidl >= 0), a parsed path, or the desktop. True when a
    // root node was inserted.
    virtual bool SetRoot(const char* path = nullptr, int csidl = -1);
    // Inserts the folders of folder under node and sorts them; false when the folder cannot be enumerated.
    virtual bool Populate(HTREEITEM node, IShellFolder* folder);
    // A collapsed node during a refresh: keeps its children; a node without children whose folder can no longer be
    // bound or enumerated loses its expand button.
    virtual void UpdateUnexpanded(HTREEITEM node);
    // Brings an expanded node's children in step with its folder, keeping the nodes that still exist.
    virtual void RefreshChildren(HTREEITEM node);
    // Colour (compressed items), cut state (hidden items) and overlay (shared, shortcut) of a node.
    virtual void ApplyDisplayAttributes(HTREEITEM node, IShellFolder* folder, LPCITEMIDLIST relative);

    // Refresh all: every expanded node, with redraw off.
    void RefreshContents() override;
    void OnBackKey(HTREEITEM node) override;
    bool WantsSettingChange() const override { return true; }

protected:
    // The tree shows the shell's icons: no icon of its own.
    UINT GetDefaultIconId() override { return 0; }
    // Library set-up, then the shell settings and the small system image list.
    void SetUpTree() override;
    void ReleaseNodeValue(ULONG_PTR value) override;
    // Fills a node the first time it expands.
    BOOL OnNodeExpanding(NMTREEVIEWA& notification) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Selects a node (the library then sends its notice when the caret moved); false when nothing changed.
    bool SelectNode(HTREEITEM node);
    HTREEITEM FirstChild(HTREEITEM node) const;
    HTREEITEM NextSibling(HTREEITEM node) const;
    UINT NodeState(HTREEITEM node, UINT mask) const;
    // Sets or clears a node's expand button.
    void SetChildCount(HTREEITEM node, int count);

private:
    LRESULT OnSettingChange(LPARAM lParam);
    // Takes a record into a new node; the record is freed here when the node is not inserted.
    HTREEITEM InsertItemNode(HTREEITEM parent, std::unique_ptr<ShellTreeItem> item, const char* name,
                             HTREEITEM insertAfter, int image, int openImage, int childCount);

    CShellPidlHelper pidl_;
    std::string rootPath_;
    HIMAGELIST systemImages_ = nullptr; // the shell's: detached, never destroyed
    CShellSettings settings_;
};

class CNoxShellTreeCtrl : public CShellTreeCtrl {
public:
    CNoxShellTreeCtrl();
    ~CNoxShellTreeCtrl() override;

    // The drive watchers (null until the window exists) and the armed flag they share with the tree.
    DriveWatchers* watchers() const { return watchers_.get(); }
    bool armed() const { return watchers_ ? watchers_->armed() : true; }

    // Refresh all with the armed flag cleared for its duration.
    void RefreshContents() override;
    void ShowNodeProperties(HTREEITEM node) override;
    void OnBackKey(HTREEITEM node) override;

    // ---- operations, in the order derived trees know them ----

    // Selects the parent of node (the selected node when null).
    virtual void SelectParent(HTREEITEM node = nullptr);
    // Runs a verb (null: the default action) on the node's absolute list; false without a node or on failure.
    virtual bool RunVerb(HTREEITEM node, const char* verb);
    // Finds the node of an absolute list among the populated nodes under root (the whole tree when null).
    virtual HTREEITEM FindNodeOfPidl(LPCITEMIDLIST absolute, HTREEITEM under = nullptr);
    // Selects the node of an absolute list (My Computer expanded first for items below it); the focus goes to the
    // tree. False when no such node is populated.
    virtual bool SelectPidl(LPCITEMIDLIST absolute);
    virtual void StopWatchers();
    virtual size_t StartDriveWatchers();
    virtual bool StartWatcher(const std::string& rootPath);
    // Depth first through the populated nodes below node (the root when null): the first whose file-system path
    // equals path ignoring case. An empty path matches nothing; nodes without a path never match.
    virtual HTREEITEM FindChildByPath(HTREEITEM node, const char* path);
    // The same search by absolute identifier list: how items without a path (the recycle bin) are found.
    virtual HTREEITEM FindChildByPidl(HTREEITEM node, LPCITEMIDLIST absolute);
    // Selects the node found by path or, for an item without a path, by its absolute list (the file list opening
    // a folder). Nothing when it is selected already; false when none is found.
    virtual bool SelectFromNode(HTREEITEM node, const char* path, LPCITEMIDLIST absolute = nullptr);

    // Select by path: expands each level through unexpanded branches; "%s was not found" when the path parses but
    // no node shows it. False when nothing was selected.
    bool SelectPath(const char* path);
    // Selects the root and sends its notice; false without a root.
    bool SelectRoot();

protected:
    std::unique_ptr<CRefresh> CreateSelectionNotice(HTREEITEM node, ULONG_PTR value) override;
    // The folder tree has no context menu.
    void ShowNodeMenu(HTREEITEM /*node*/, int /*x*/, int /*y*/) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HTREEITEM FindInSubtree(HTREEITEM first, const std::function<bool(HTREEITEM)>& match);

    std::unique_ptr<DriveWatchers> watchers_;
};
