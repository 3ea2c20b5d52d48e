// Tree node and list row records.
#include "shell/shell_items.h"

std::unique_ptr<ShellTreeItem> ShellTreeItem::CreateChild(CShellPidlHelper& helper, IShellFolder* parent,
                                                          UniquePidl relative, LPCITEMIDLIST parentAbsolute) {
    // On an early return, relative is freed with the parameter, since it was moved in.
    if (!parent || !relative)
        return nullptr;
    auto item = std::make_unique<ShellTreeItem>();
    // absolute is built before relative moves into the item, because the concatenation reads it.
    item->absolute = helper.Concat(parentAbsolute, relative.get());
    if (!item->absolute)
        return nullptr;
    item->relative = std::move(relative);
    // Reset adopts the pointer, so the parent's reference is added first, and the item then keeps
    // the parent folder alive.
    parent->AddRef();
    item->parentFolder.Reset(parent);
    return item;
}

std::unique_ptr<ShellTreeItem> ShellTreeItem::CreateRoot(CShellPidlHelper& helper, LPCITEMIDLIST rootAbsolute) {
    if (!rootAbsolute)
        return nullptr;
    auto item = std::make_unique<ShellTreeItem>();
    item->relative = helper.CopyLast(rootAbsolute);
    item->absolute = helper.Copy(rootAbsolute);
    // Both copies must succeed. The root keeps no parent folder, which is what IsRoot tests.
    if (!item->relative || !item->absolute)
        return nullptr;
    return item;
}

ComPtr<IShellFolder> ShellTreeItem::BindFolder(IShellFolder* desktop) const {
    ComPtr<IShellFolder> folder;
    if (parentFolder) {
        // A child binds its relative identifier through the parent folder. A failed bind returns
        // an empty holder.
        if (FAILED(parentFolder->BindToObject(relative.get(), nullptr, IID_IShellFolder,
                                              reinterpret_cast<void**>(folder.Put()))))
            folder.Reset();
        return folder;
    }
    if (!desktop)
        return folder;
    // A root whose list is empty, or that cannot be bound from the desktop, gets the desktop
    // itself with a reference of its own.
    if (CShellPidlHelper::Count(absolute.get()) == 0 ||
        FAILED(
            desktop->BindToObject(absolute.get(), nullptr, IID_IShellFolder, reinterpret_cast<void**>(folder.Put()))) ||
        !folder) {
        desktop->AddRef();
        folder.Reset(desktop);
    }
    return folder;
}

std::unique_ptr<ShellListItem> ShellListItem::Create(CShellPidlHelper& helper, IShellFolder* listedFolder,
                                                     LPCITEMIDLIST folderAbsolute, LPCITEMIDLIST enumerated,
                                                     ULONG attributes) {
    if (!listedFolder || !enumerated)
        return nullptr;
    auto item = std::make_unique<ShellListItem>();
    // Only the first identifier of the enumerated item is kept; the caller's list is not taken
    // over.
    item->relative = helper.CopyItem(enumerated, 0);
    item->absolute = helper.Concat(folderAbsolute, item->relative.get());
    if (!item->relative || !item->absolute)
        return nullptr;
    item->attributes = attributes;
    listedFolder->AddRef();
    item->parentFolder.Reset(listedFolder);
    return item;
}

ShellRowCache& ShellListItem::Cache(CShellPidlHelper& helper, LPCITEMIDLIST folderAbsolute, size_t columnCount) {
    // The cache is built on first use. Its texts only grow, so a smaller column count keeps the
    // extra texts.
    if (!cache)
        cache = std::make_unique<ShellRowCache>();
    if (cache->columnTexts.size() < columnCount)
        cache->columnTexts.resize(columnCount);
    // The absolute list is built once, from the folder list passed on that first call.
    if (!cache->absolute)
        cache->absolute = helper.Concat(folderAbsolute, relative.get());
    return *cache;
}
