// CFolderCombo and CFolderTreePopup: the tree's filling, path selection, picking and the combo's drawing and keys.
#include "kestrin/folder_combo.h"

#include "framework/app.h"
#include "framework/gdi.h"
#include "kestrin/folder_browser.h"
#include "kestrin/folder_picker_ids.h"
#include "kestrin/folder_rules.h"
#include "kestrin/search_state.h"
#include "kestrin/search_walk.h"

#include <shellapi.h>
#include <windowsx.h>

#include <vector>

namespace {

constexpr int kImageSize = 16;
constexpr int kInitialImages = 10;
constexpr int kImageGrowth = 5;
// Pop-up height used when CreateDropDown gets no positive height.
constexpr int kDefaultDropDownHeight = 100;

} // namespace

// ---- CFolderTreePopup ----

CFolderTreePopup::~CFolderTreePopup() {
    // Destroying the window sends WM_DESTROY, where FreeRecords deletes the item records the tree
    // still holds.
    if (hwnd())
        DestroyWindow(hwnd());
}

// A second call on a created pop-up fails instead of making another window.
bool CFolderTreePopup::Create(HWND parent) {
    if (hwnd())
        return false;
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    const DWORD style = WS_POPUP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_FULLROWSELECT |
                        TVS_DISABLEDRAGDROP;
    WindowCreateParams params;
    params.className = WC_TREEVIEWA;
    params.style = style;
    params.x = 0;
    params.y = 0;
    params.width = 10;
    params.height = 10;
    params.parent = parent;
    if (!Window::Create(params))
        return false;
    // Images are appended from the strip in order, with black as the mask colour, so black pixels
    // draw transparent; the image list keeps its own copy, so the strip can be released when
    // Create returns.
    images_.Reset(ImageList_Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, kInitialImages, kImageGrowth));
    Bitmap strip(static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_FOLDER_IMAGES), IMAGE_BITMAP, 0, 0, 0)));
    if (images_ && strip)
        ImageList_AddMasked(images_.get(), strip.get(), RGB(0, 0, 0));
    Tree().SetImageList(images_.get());
    return true;
}

// Builds the fixed tree: My Documents, Desktop and My Computer at the root, the drives under My
// Computer, and the browse item last at the root. Nothing is cleared first, so a second call would
// add a second set.
void CFolderTreePopup::Fill(CFolderCombo* owner) {
    owner_ = owner;
    const TreeView tree = Tree();
    InsertFolderItem(std::make_unique<FolderComboItem>(kMyDocumentsImage, kMyDocumentsImage, "My Documents",
                                                       GetSpecialFolderPath(SpecialFolder::kPersonal)),
                     TVI_ROOT);
    HTREEITEM desktop =
        InsertFolderItem(std::make_unique<FolderComboItem>(kDesktopImage, kDesktopImage, "Desktop",
                                                           GetSpecialFolderPath(SpecialFolder::kDesktopDirectory)),
                         TVI_ROOT);
    HTREEITEM computer =
        InsertFolderItem(std::make_unique<FolderComboItem>(kMyComputerImage, kMyComputerImage, std::string(kMyComputer),
                                                           std::string(kMyComputer)),
                         TVI_ROOT);

    HTREEITEM localDrives = nullptr;
    // One bit per drive letter, bit 0 for A: a mask of 0b1101 yields A, C and D.
    const DWORD mask = GetLogicalDrives();
    if (mask != 0) {
        // Both drive-letter strings are rebuilt in A to Z order: g_strLocalDrives gets each drive
        // that kept the local image (neither removable nor CD-ROM), g_strAllDrives every drive.
        g_strAllDrives.clear();
        g_strLocalDrives.clear();
        struct Drive {
            char letter;
            std::string label;
            int image;
        };
        std::vector<Drive> drives;
        for (int i = 0; i < 26; ++i) {
            if ((mask & (1u << i)) == 0)
                continue;
            const char letter = static_cast<char>('A' + i);
            const char root[] = {letter, ':', '\\', '\0'};
            Drive drive{letter, std::string("Drive (") + letter + ":)", kLocalDriveImage};
            SHFILEINFOA info{};
            // The shell's display name replaces the "Drive (C:)" fallback when it has one.
            if (SHGetFileInfoA(root, 0, &info, sizeof(info), SHGFI_DISPLAYNAME) && info.szDisplayName[0])
                drive.label = info.szDisplayName;
            const UINT type = GetDriveTypeA(root);
            if (type == DRIVE_REMOVABLE)
                drive.image = kRemovableDriveImage;
            else if (type == DRIVE_CDROM)
                drive.image = kCdRomDriveImage;
            if (drive.image == kLocalDriveImage)
                g_strLocalDrives += letter;
            drives.push_back(std::move(drive));
        }
        // The combined item is built after the loop because its label depends on the full
        // local-drive list; it goes first under My Computer, ahead of the single drives, and its
        // path equals its label.
        const std::string label = LocalDrivesLabel(g_strLocalDrives);
        localDrives = InsertFolderItem(
            std::make_unique<FolderComboItem>(kLocalDriveImage, kLocalDriveImage, label, label), computer);
        for (Drive& drive : drives) {
            const char root[] = {drive.letter, ':', '\\', '\0'};
            // Each drive item's path is its root, such as "C:\", which FindPath compares ignoring
            // case.
            InsertFolderItem(std::make_unique<FolderComboItem>(drive.image, drive.image, std::move(drive.label), root),
                             computer);
            g_strAllDrives += drive.letter;
        }
    }
    InsertFolderItem(std::make_unique<FolderComboItem>(kFolderImage, kFolderOpenImage, std::string(kBrowseLabel),
                                                       std::string(kBrowseLabel)),
                     TVI_ROOT);
    tree.Expand(desktop);
    tree.Expand(computer);
    // With drives present, the combined local-drives item starts as the current choice.
    if (localDrives)
        SelectAsCurrent(localDrives);
}

// Returns the first item whose record path equals path ignoring case. With childrenOnly only the
// direct children of parent are tried; otherwise the search covers every child of parent and all
// their descendants, so TVI_ROOT searches the whole tree.
HTREEITEM CFolderTreePopup::FindPath(HTREEITEM parent, const std::string& path, bool childrenOnly) const {
    const TreeView tree = Tree();
    auto matches = [&](HTREEITEM item) {
        const FolderComboItem* record = GetFolderItem(item);
        return record && lstrcmpiA(record->path.c_str(), path.c_str()) == 0;
    };
    HTREEITEM first = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent);
    if (childrenOnly) {
        for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item))
            if (matches(item))
                return item;
        return nullptr;
    }
    // Pre-order walk with an explicit stack of the siblings still to visit.
    std::vector<HTREEITEM> pending;
    if (first)
        pending.push_back(first);
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        if (matches(item))
            return item;
        // The sibling is pushed before the child so the child is popped first, giving pre-order:
        // an item, its subtree, then its next sibling.
        if (HTREEITEM next = tree.GetNextSiblingItem(item))
            pending.push_back(next);
        if (HTREEITEM child = tree.GetChildItem(item))
            pending.push_back(child);
    }
    return nullptr;
}

void CFolderTreePopup::SelectPath(const char* path) {
    // The first step is looked for anywhere in the tree, each later step only among the children
    // of the item found for the step before. Unmatched steps are inserted as folder items below
    // the last match, or at the root when even the first step matched nothing, and the deepest
    // item becomes current.
    const std::vector<FolderPathStep> steps = FolderPathSteps(path ? path : "");
    if (steps.empty())
        return;
    size_t next = 0;
    HTREEITEM last = FindPath(TVI_ROOT, steps[0].path, false);
    if (last) {
        for (next = 1; next < steps.size(); ++next) {
            HTREEITEM child = FindPath(last, steps[next].path, true);
            if (!child)
                break;
            last = child;
        }
    }
    for (; next < steps.size(); ++next) {
        HTREEITEM added = InsertFolderItem(
            std::make_unique<FolderComboItem>(kFolderImage, kFolderOpenImage, steps[next].label, steps[next].path),
            last ? last : TVI_ROOT);
        // If an insert fails, the deepest item reached so far is still selected.
        if (!added)
            break;
        last = added;
    }
    if (last)
        SelectAsCurrent(last);
}

void CFolderTreePopup::SelectAsCurrent(HTREEITEM item) {
    // m_hCurrent is the combo's choice; the tree's own selection also follows the mouse, so the
    // two can differ while the pop-up is open.
    m_hCurrent = item;
    Tree().SelectItem(item);
}

// On success the record's ownership moves into the tree item's data, to be deleted by FreeRecords;
// on failure the unique_ptr deletes it.
HTREEITEM CFolderTreePopup::InsertFolderItem(std::unique_ptr<FolderComboItem> item, HTREEITEM parent) {
    if (!hwnd() || !item)
        return nullptr;
    HTREEITEM inserted = Tree().InsertItem(item->label.c_str(), item->image, item->image,
                                           reinterpret_cast<LPARAM>(item.get()), parent, TVI_LAST);
    if (inserted)
        item.release();
    return inserted;
}

FolderComboItem* CFolderTreePopup::GetFolderItem(HTREEITEM item) const {
    return item ? reinterpret_cast<FolderComboItem*>(Tree().GetItemData(item)) : nullptr;
}

void CFolderTreePopup::ShowAt(const RECT& screenRect) {
    // screenRect is in screen coordinates, which is what a pop-up window is positioned in.
    SetWindowPos(hwnd(), HWND_NOTOPMOST, screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                 screenRect.bottom - screenRect.top, SWP_SHOWWINDOW);
}

void CFolderTreePopup::Hide() {
    ShowWindow(hwnd(), SW_HIDE);
}

// SendMessageA waits until the pick target has handled the message, so the record pointer it
// carries stays valid for that handling. The combo is then repainted to show the new current item.
void CFolderTreePopup::Pick(HTREEITEM item, bool hide) {
    if (!item)
        return;
    SelectAsCurrent(item);
    if (hide)
        Hide();
    FolderComboItem* record = GetFolderItem(item);
    if (record && owner_)
        SendMessageA(owner_->GetPickTarget(), WM_FOLDERPICKED, reinterpret_cast<WPARAM>(record), 0);
    if (owner_)
        InvalidateRect(owner_->hwnd(), nullptr, TRUE);
}

bool CFolderTreePopup::OnReflectedMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The message is checked before the header is read, so lParam is only read as a notification
    // header for WM_NOTIFY.
    if (message != WM_NOTIFY || (header->code != TVN_ITEMEXPANDINGA && header->code != TVN_ITEMEXPANDINGW))
        return false;
    // The item fields used are laid out alike in the ANSI and wide forms.
    result = OnItemExpanding(*reinterpret_cast<const NMTREEVIEWA*>(lParam));
    return true;
}

LRESULT CFolderTreePopup::OnItemExpanding(const NMTREEVIEWA& change) {
    const FolderComboItem* record = GetFolderItem(change.itemNew.hItem);
    const bool expanding = (change.action & TVE_EXPAND) != 0;
    // An item without a record falls back to the plain folder icons.
    const int image =
        record ? (expanding ? record->expandedImage : record->image) : (expanding ? kFolderOpenImage : kFolderImage);
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = change.itemNew.hItem;
    item.iImage = image;
    item.iSelectedImage = image;
    Tree().SetItem(item);
    // FALSE lets the expansion or collapse go ahead; only the icon changes.
    return FALSE;
}

void CFolderTreePopup::OnLButtonDown(POINT point) {
    const TreeView tree = Tree();
    HTREEITEM hit = tree.HitTest(point);
    // A click outside any item picks the tree's selected item, which mouse moves keep on the last
    // row hovered.
    Pick(hit ? hit : tree.GetSelectedItem(), true);
    if (owner_)
        SetFocus(owner_->hwnd());
}

void CFolderTreePopup::OnMouseMove(POINT point) {
    const TreeView tree = Tree();
    HTREEITEM hit = tree.HitTest(point);
    // The selection tracks the mouse, so Enter and a click in empty space pick the highlighted
    // row.
    if (hit && hit != tree.GetSelectedItem())
        tree.SelectItem(hit);
}

// The records must be read through the items before DeleteAllItems removes them; the walk is the
// same pre-order as FindPath.
void CFolderTreePopup::FreeRecords() {
    const TreeView tree = Tree();
    std::vector<HTREEITEM> pending;
    if (HTREEITEM root = tree.GetRootItem())
        pending.push_back(root);
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        delete GetFolderItem(item);
        if (HTREEITEM next = tree.GetNextSiblingItem(item))
            pending.push_back(next);
        if (HTREEITEM child = tree.GetChildItem(item))
            pending.push_back(child);
    }
    tree.DeleteAllItems();
    m_hCurrent = nullptr;
}

LRESULT CFolderTreePopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        UINT flags = 0;
        // A click on an expand button goes to the tree's default handling, so the branch opens or
        // closes instead of an item being picked.
        if (Tree().HitTest(point, &flags) && (flags & TVHT_ONITEMBUTTON))
            break;
        OnLButtonDown(point);
        return 0;
    }
    case WM_MOUSEMOVE:
        OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            Pick(Tree().GetSelectedItem(), true);
            if (owner_)
                SetFocus(owner_->hwnd());
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            Hide();
            return 0;
        }
        break;
    case WM_CHAR:
        // The characters of the keys handled above would otherwise start an incremental search.
        if (wParam == '\r' || wParam == 0x1B)
            return 0;
        break;
    case WM_KILLFOCUS: {
        POINT cursor{};
        GetCursorPos(&cursor);
        // A click on the combo takes the focus but leaves the pop-up shown, so the combo's toggle
        // closes it rather than this hiding it and the toggle reopening it.
        if (!owner_ || WindowFromPoint(cursor) != owner_->hwnd())
            Hide();
        break;
    }
    // Records are freed while the items still exist.
    case WM_DESTROY:
        FreeRecords();
        break;
    default:
        break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

// ---- CFolderCombo ----

CFolderCombo::~CFolderCombo() {
    // The tree goes while this object is whole: its last messages still look at the combo.
    if (tree_.hwnd())
        DestroyWindow(tree_.hwnd());
}

bool CFolderCombo::Create(HWND parent, const RECT& rect, UINT id, DWORD style) {
    if (hwnd() || !parent)
        return false;
    return Window::Create(WindowCreateParams::Child(WC_COMBOBOXA, parent, rect, id, style));
}

bool CFolderCombo::SubclassCombo(HWND combo) {
    return Subclass(combo);
}

// The pop-up is created on the combo's parent and filled once; its width defaults to the combo's
// client width and its height to kDefaultDropDownHeight.
bool CFolderCombo::CreateDropDown(int width, int height) {
    if (!hwnd() || !tree_.Create(GetParent(hwnd())))
        return false;
    tree_.Fill(this);
    RECT client{};
    GetClientRect(hwnd(), &client);
    dropDownWidth_ = width > 0 ? width : client.right - client.left;
    dropDownHeight_ = height > 0 ? height : kDefaultDropDownHeight;
    return true;
}

void CFolderCombo::SetPath(const char* path) {
    tree_.SelectPath(path);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void CFolderCombo::ShowDropDown() {
    if (!tree_.hwnd())
        return;
    RECT combo{};
    GetWindowRect(hwnd(), &combo);
    // The pop-up opens one pixel below the combo, left-aligned with it: a combo bottom of 42 and a
    // height of 100 give top 43 and bottom 143.
    const RECT rect{combo.left, combo.bottom + 1, combo.left + dropDownWidth_, combo.bottom + 1 + dropDownHeight_};
    tree_.ShowAt(rect);
    // The frame keeps its active look while the pop-up has the activation.
    HWND frame = GetAncestor(hwnd(), GA_ROOT);
    SendMessageA(frame, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(frame, WM_SETREDRAW, TRUE, 0);
}

void CFolderCombo::ToggleDropDown() {
    if (tree_.IsShown())
        tree_.Hide();
    else
        ShowDropDown();
}

// Moves to the next or previous visible row, so rows in collapsed branches are skipped; Pick with
// hide false sends a pick for each step and leaves the pop-up as it is.
void CFolderCombo::StepCurrent(int direction) {
    HTREEITEM current = tree_.GetCurrent();
    if (current) {
        HTREEITEM next = tree_.Tree().GetNextItem(current, direction > 0 ? TVGN_NEXTVISIBLE : TVGN_PREVIOUSVISIBLE);
        if (next)
            tree_.Pick(next, false);
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
}

std::string CFolderCombo::GetDisplayText() const {
    const FolderComboItem* record = tree_.GetFolderItem(tree_.GetCurrent());
    if (!record)
        return {};
    // ComboShowsItemLabel chooses between the item's label and the start folder, which can hold a
    // browsed or derived path rather than the label.
    return ComboShowsItemLabel(record->label) ? record->label : g_strStartFolder;
}

void CFolderCombo::DrawItem(const DRAWITEMSTRUCT& draw) {
    const FolderComboItem* record = tree_.GetFolderItem(tree_.GetCurrent());
    if (!record)
        return;
    const std::string text = GetDisplayText();
    HDC dc = draw.hDC;
    // The line is drawn whole each time, so a shorter text leaves nothing of a longer one.
    FillRect(dc, &draw.rcItem, GetSysColorBrush(COLOR_WINDOW));

    RECT client{};
    GetClientRect(hwnd(), &client);
    // The icon is centred vertically: a client 22 pixels high gives y = (22 - 16) / 2 = 3.
    ImageList_Draw(tree_.GetImageList(), record->image, dc, 4, (client.bottom - client.top - kImageSize) / 2,
                   ILD_TRANSPARENT);

    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    RECT rect = draw.rcItem;
    rect.left += imageWidth_ + 2;
    rect.top += 1;
    rect.bottom -= 1;
    // The highlight covers only the text and a small margin, not the whole line.
    rect.right = rect.left + extent.cx + 4;

    COLORREF textColour = GetSysColor(COLOR_WINDOWTEXT);
    if (draw.itemState & ODS_SELECTED) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        DrawFocusRect(dc, &rect);
        // Inverting the low 24 bits keeps the text readable on the highlight: black 0x000000
        // becomes white 0xFFFFFF.
        textColour = ~textColour & 0xFFFFFF;
    }
    const COLORREF oldColour = SetTextColor(dc, textColour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    rect.left += 2;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

// Picks go to the application's main window when there is one, otherwise to the combo's top-level
// window.
HWND CFolderCombo::GetPickTarget() const {
    if (App* app = App::Get()) {
        if (HWND main = app->GetMainWindow())
            return main;
    }
    return GetAncestor(hwnd(), GA_ROOT);
}

LRESULT CFolderCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Handled here and not passed on, so the combo's own empty list never opens; a click
        // toggles the tree pop-up instead.
        ToggleDropDown();
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_DOWN:
        case VK_RIGHT:
            // Down/Right and Up/Left change the current item without opening the pop-up.
            StepCurrent(1);
            return 0;
        case VK_UP:
        case VK_LEFT:
            StepCurrent(-1);
            return 0;
        case VK_F4: // would drop the combo's own (empty) list
            ShowDropDown();
            return 0;
        default:
            break;
        }
        break;
    // Alt+Down and Alt+Up open the tree pop-up in place of the combo's own list.
    case WM_SYSKEYDOWN:
        if (wParam == VK_DOWN || wParam == VK_UP) {
            ShowDropDown();
            return 0;
        }
        break;
    default:
        break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

bool CFolderCombo::OnReflectedMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result) {
    if (message != WM_DRAWITEM)
        return false;
    // The combo's face is drawn from the reflected WM_DRAWITEM; TRUE tells the parent the item was
    // drawn.
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
}

// ---- the main frame's pick handling ----

void OnFolderPicked(HWND owner, CFolderCombo& combo, const FolderComboItem& item) {
    // The browse item's path is its label, which is how it is recognised; the browser starts with
    // nothing preselected, and on OK the chosen path becomes the start folder and is selected in
    // the tree, with its missing levels inserted.
    if (item.path == kBrowseLabel) {
        CFolderBrowser browser("Kestrin", "Please select a directory...", "", owner);
        if (browser.Run() == IDOK) {
            g_strStartFolder = browser.GetPath();
            combo.SetPath(browser.GetPath());
        }
    } else {
        // Any other item's path becomes the start folder through StartFolderForPick.
        g_strStartFolder = StartFolderForPick(item.path);
    }
    if (combo.hwnd())
        InvalidateRect(combo.hwnd(), nullptr, TRUE);
}
