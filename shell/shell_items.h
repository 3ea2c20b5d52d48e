// The records that the folder tree keeps per node and the file list per row, with one ownership rule: every
// identifier list is a UniquePidl and every folder a ComPtr, so a record frees what it holds exactly once.
#pragma once

#include "shell/shell_pidl.h"

#include <memory>
#include <string>
#include <vector>

// One folder tree node.
struct ShellTreeItem {
    ComPtr<IShellFolder> parentFolder; // null for the root node
    UniquePidl relative;               // the node's own identifier (the root: the last of its absolute list)
    UniquePidl absolute;               // parent's absolute list followed by `relative`

    // A child node: takes over `relative` (the caller's holder is empty afterwards, whatever the outcome), holds a
    // reference to the parent folder. Null when a list cannot be built.
    static std::unique_ptr<ShellTreeItem> CreateChild(CShellPidlHelper& helper, IShellFolder* parent,
                                                      UniquePidl relative, LPCITEMIDLIST parentAbsolute);
    // The root node of an absolute list (copied). Null when a copy cannot be made.
    static std::unique_ptr<ShellTreeItem> CreateRoot(CShellPidlHelper& helper, LPCITEMIDLIST rootAbsolute);

    bool IsRoot() const { return !parentFolder; }
    // The node's own folder: a child is bound through its parent folder and gives null when that fails; only the
    // root falls back to the desktop (itself when its list is the desktop's, else bound from the desktop).
    ComPtr<IShellFolder> BindFolder(IShellFolder* desktop) const;
};

// What the file list keeps of a row once it has been shown.
struct ShellRowCache {
    std::vector<std::string> columnTexts; // one per column, empty until read
    UniquePidl absolute;                  // built on first need
    int iconIndex = -1;                   // system image list index, -1 until asked
};

// One file list row.
struct ShellListItem {
    ComPtr<IShellFolder> parentFolder; // the listed folder
    UniquePidl relative;               // a copy of the enumerated item's first identifier
    UniquePidl absolute;               // listed folder's absolute list followed by `relative`
    ULONG attributes = 0;              // SFGAO_ bits read when the row was added
    std::unique_ptr<ShellRowCache> cache;

    // A row for an enumerated item (copied; the caller still frees it). Null when a list cannot be built.
    static std::unique_ptr<ShellListItem> Create(CShellPidlHelper& helper, IShellFolder* listedFolder,
                                                 LPCITEMIDLIST folderAbsolute, LPCITEMIDLIST enumerated,
                                                 ULONG attributes);
    // The row's cache, created with `columnCount` empty texts and its absolute list when missing; the texts grow to
    // `columnCount` when the columns grew.
    ShellRowCache& Cache(CShellPidlHelper& helper, LPCITEMIDLIST folderAbsolute, size_t columnCount);
};
