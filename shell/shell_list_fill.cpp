// CNoxShellListCtrl: the listed folder, filling it through the shell under the filter, and refreshing it.
#include "shell/shell_list.h"

#include "framework/handles.h"
#include "shell/list_filter.h"
#include "shell/list_matches.h"

namespace {
constexpr ULONG kAttrCompressed = 0x04000000;
// Single-click activation styles, on while the shell's double-click setting is off.
constexpr DWORD kSingleClickStyles = LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_UNDERLINEHOT;
// Far more than any folder's details; a guard against a source that never fails.
constexpr UINT kMaxDetailColumns = 256;
} // namespace

// Returns the fill's result, or false for a null node, a node without an absolute list, the
// Internet folder, or a folder that cannot be bound from the desktop.
bool CNoxShellListCtrl::SetFolderFromNode(const ShellTreeItem* node) {
    if (!node || !node->absolute)
        return false;
    // The comparison goes through the desktop folder (a null folder), so both lists are absolute;
    // an unset internet_ list never matches, and that folder is announced to the view but never
    // bound or listed.
    const bool internet = internet_ && pidl_.IsEqual(nullptr, node->absolute.get(), internet_.get());
    SendToParentView(kHintFolderSelected, internet ? 1 : 0);
    if (internet)
        return false;
    ComPtr<IShellFolder> folder = node->BindFolder(pidl_.desktop());
    if (!folder)
        return false;
    SetCurrentFolder(node->parentFolder.get(), node->relative.get(), node->absolute.get(), folder.get());
    return FillWithWaitCursor();
}

// Drops the previous folder and its details source first. Each folder gets a reference of its own
// here, so the caller keeps its own reference.
void CNoxShellListCtrl::SetCurrentFolder(IShellFolder* parent, LPCITEMIDLIST relative, LPCITEMIDLIST absolute,
                                         IShellFolder* folder) {
    ReleaseCurrentFolder();
    folderRelative_ = pidl_.Copy(relative);
    folderAbsolute_ = pidl_.Copy(absolute);
    if (parent)
        parent->AddRef();
    parentFolder_.Reset(parent);
    if (folder)
        folder->AddRef();
    folder_.Reset(folder);
    shellMode_ = true;
    // This makes the next BeginFill rearm the watcher for the new folder; a refill of the same
    // folder leaves the watch as it is.
    folderChanged_ = true;
}

// Only the folder members are reset; shellMode_ and folderChanged_ are left as they are.
void CNoxShellListCtrl::ReleaseCurrentFolder() {
    details_.Release();
    folder_.Reset();
    parentFolder_.Reset();
    folderRelative_.Reset();
    folderAbsolute_.Reset();
}

bool CNoxShellListCtrl::FillWithWaitCursor() {
    const WaitCursor wait;
    return Fill();
}

// The old source is released first, so a folder with neither interface leaves none set and
// BuildHeadings then yields "". IShellFolder2 is only probed: the folder itself is what gets
// attached.
bool CNoxShellListCtrl::AttachDetailsSource(IShellFolder* folder) {
    details_.Release();
    if (!folder)
        return false;
    ComPtr<IShellFolder2> folder2;
    // The null check on folder2 covers a success code that still leaves the pointer null.
    if (SUCCEEDED(folder->QueryInterface(IID_IShellFolder2, reinterpret_cast<void**>(folder2.Put()))) && folder2) {
        details_.Attach(folder);
        return true;
    }
    ComPtr<IShellDetails> shellDetails;
    if (SUCCEEDED(folder->CreateViewObject(hwnd(), IID_IShellDetails, reinterpret_cast<void**>(shellDetails.Put()))) &&
        shellDetails) {
        details_.Attach(shellDetails.get());
        return true;
    }
    return false;
}

// Asks the source for titles with a null item, from column 0 upwards, until the first failure or
// kMaxDetailColumns. For example, titles Name, Size and Type give "Name|Size|Type"; a source that
// fails on column 0 gives "".
std::string CNoxShellListCtrl::BuildHeadings() {
    std::string headings;
    if (!details_.IsSet())
        return headings;
    for (UINT column = 0; column < kMaxDetailColumns; ++column) {
        SHELLDETAILS details{};
        if (FAILED(details_.GetDetailsOf(nullptr, column, &details)))
            break;
        std::string title;
        // Its status is not checked, so each column keeps its place and the heading positions
        // match the source's column numbers.
        pidl_.StrRetToString(nullptr, details.str, title);
        if (column > 0)
            headings += '|';
        headings += title;
    }
    return headings;
}

std::string CNoxShellListCtrl::HeadingsOrDefault() {
    std::string headings = BuildHeadings();
    return headings.empty() ? std::string(kDefaultHeadings) : headings;
}

// Needs both a folder and a window. It rebuilds the columns for this folder's details source on
// every fill. It then enumerates with the settings' flags, keeps the children that Accept passes,
// and adds a row whose data is the record's address and whose icon is asked for on demand. Returns
// true once enumeration has started, even if a row later fails.
bool CNoxShellListCtrl::Fill() {
    if (!folder_ || !hwnd())
        return false;
    InitialiseOnce();
    AttachDetailsSource(folder_.get());
    const std::string headings = HeadingsOrDefault();
    BuildColumns(headings.c_str());
    // The single-click styles are on exactly when the settings do not ask for a double-click to
    // open.
    SetExtendedStyleFlag(kSingleClickStyles, !settings_.DoubleClickToOpen());

    ComPtr<IEnumIDList> items;
    // The list's parent is the owner window for any UI the folder shows while enumerating.
    const HRESULT hr = folder_->EnumObjects(GetParent(hwnd()), settings_.ListEnumFlags(), items.Put());
    if (FAILED(hr) || !items)
        return false;
    // BeginFill fails only while a fill is already running; rows are then appended to that fill
    // and EndFill is left to it.
    const bool began = BeginFill();
    for (;;) {
        UniquePidl child;
        ULONG fetched = 0;
        // Anything but S_OK ends the loop, both S_FALSE at the end of the list and errors.
        if (items->Next(1, child.Put(), &fetched) != S_OK || fetched == 0 || !child)
            break;
        LPCITEMIDLIST asked = child.get();
        // GetAttributesOf takes the asked bits in and returns the ones held; on failure the item
        // is judged with no attributes.
        ULONG attributes = kAskedAttributes;
        if (FAILED(folder_->GetAttributesOf(1, &asked, &attributes)))
            attributes = 0;
        if (!Accept(folder_.get(), child.get(), attributes))
            continue;
        std::unique_ptr<ShellListItem> item =
            ShellListItem::Create(pidl_, folder_.get(), folderAbsolute_.get(), child.get(), attributes);
        // A record that cannot be made ends the fill, keeping the rows added so far.
        if (!item)
            break;
        ShellListItem* record = item.get();
        // rows_ owns the record and the list view holds only its address, so the record is stored
        // before the row exists.
        rows_.push_back(std::move(item));
        const int row = AddRow(reinterpret_cast<uintptr_t>(record), I_IMAGECALLBACK);
        // When the view refuses the row, its record is dropped again, so rows_ never holds a
        // record without a row.
        if (row < 0) {
            rows_.pop_back();
            break;
        }
        // The colour applies to every column (-1) of a compressed item, and only when the settings
        // ask for it.
        if ((attributes & kAttrCompressed) && settings_.ShowCompressedInColor())
            SetRowTextColor(row, -1, kCompressedColor);
    }
    if (began)
        EndFill();
    return true;
}

// The records are freed only once the view confirms it is empty, because rows still shown point at
// them.
bool CNoxShellListCtrl::BeginFill() {
    if (filling_)
        return false;
    filling_ = true;
    SendMessageA(hwnd(), LVM_DELETEALLITEMS, 0, 0);
    if (List().GetItemCount() == 0)
        rows_.clear();
    // A refill of the same folder keeps the watch: a change already signalled is then not lost.
    if (watcher_ && folderChanged_) {
        watcher_->Rearm();
        folderChanged_ = false;
    }
    // Only a Patterns filter needs the match list; any other kind clears it, so Accept never sees
    // matches from an earlier folder.
    if (listfilter::KindOf(filterText_) == listfilter::FilterKind::Patterns)
        BuildMatchList();
    else
        matches_.clear();
    return true;
}

void CNoxShellListCtrl::EndFill() {
    filling_ = false;
    Resort();
}

// Uses the folder's parsing name from the desktop. A missing name, or one starting with "::", is
// not a file-system path, and the match list then stays empty.
void CNoxShellListCtrl::BuildMatchList() {
    matches_.clear();
    std::string path;
    if (!folderAbsolute_ || FAILED(pidl_.GetName(folderAbsolute_.get(), path, nullptr, SHGDN_FORPARSING)) ||
        path.empty() || path.compare(0, 2, "::") == 0)
        return;
    matches_ = FindFilterMatches(path, filterText_);
}

// The All kind accepts without gathering the item's facts; the attributes are not used here.
bool CNoxShellListCtrl::Accept(IShellFolder* folder, LPCITEMIDLIST item, ULONG /*attributes*/) {
    if (listfilter::KindOf(filterText_) == listfilter::FilterKind::All)
        return true;
    return listfilter::Accept(filterText_, ItemFactsOf(pidl_, folder, item), matches_);
}

// ---- refresh ----

void CNoxShellListCtrl::RefreshContents() {
    // The list's own refresh takes charge of the armed flag while it fills.
    RefreshKeepingSelection(true);
}

// Searches row by row, comparing through the listed folder because the relative lists belong to
// it; the first equal row wins.
int CNoxShellListCtrl::FindEqualRow(LPCITEMIDLIST relative) const {
    if (!relative || !folder_)
        return -1;
    const int count = List().GetItemCount();
    for (int row = 0; row < count; ++row)
        if (const ShellListItem* item = ItemOfRow(row))
            if (pidl_.IsEqual(folder_.get(), item->relative.get(), relative))
                return row;
    return -1;
}

// The selected item is copied before the fill frees its record. After the fill it is reselected
// wherever it now is, or else at the same index if that index still exists. For example, with row
// 3 selected and a new file sorted above it, the item is found at row 4 and reselected there.
void CNoxShellListCtrl::RefreshKeepingSelection(bool ownArmedFlag) {
    if (!folder_ || !hwnd())
        return;
    if (ownArmedFlag)
        SetArmed(false);
    SendMessageA(hwnd(), WM_SETREDRAW, FALSE, 0);
    const int selected = List().GetNextItem(-1, LVNI_SELECTED);
    UniquePidl selectedItem;
    if (const ShellListItem* item = selected >= 0 ? ItemOfRow(selected) : nullptr)
        selectedItem = pidl_.Copy(item->relative.get());
    refreshing_ = true;
    FillWithWaitCursor();
    const int count = List().GetItemCount();
    int reselected = -1;
    if (selected >= 0 && count > 0) {
        // The same item where it is now; a file created above it must not move the selection to another file.
        reselected = FindEqualRow(selectedItem.get());
        if (reselected < 0 && selected < count)
            reselected = selected;
        if (reselected >= 0) {
            SelectRow(reselected);
            List().EnsureVisible(reselected, false);
        }
    }
    refreshing_ = false;
    // The target hears once: the reselected row's path, or an empty path when nothing was selected
    // before. A selection lost from a list that had one sends nothing.
    if (reselected >= 0)
        ReportFile(List().GetNextItem(-1, LVNI_SELECTED));
    else if (selected < 0)
        ReportFile(-1);
    SendMessageA(hwnd(), WM_SETREDRAW, TRUE, 0);
    // The whole window is invalidated because drawing was off during the fill.
    InvalidateRect(hwnd(), nullptr, TRUE);
    if (ownArmedFlag)
        SetArmed(true);
}
