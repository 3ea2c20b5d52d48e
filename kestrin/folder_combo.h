// CFolderCombo and CFolderTreePopup: Kestrin's start-folder picker, an owner-drawn combo box whose drop-down is a
// pop-up tree of the special folders, the drives, the folders browsed to and "Browse...".
#pragma once

#include "framework/handles.h"
#include "framework/tree_view.h"
#include "framework/window.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

// Sent (not posted) to the main window when an item is picked: wParam the item's FolderComboItem*, lParam 0.
inline constexpr UINT WM_FOLDERPICKED = WM_USER + 102;

// Indices in the tree's image strip.
inline constexpr int kFolderImage = 0;
inline constexpr int kFolderOpenImage = 1;
inline constexpr int kDesktopImage = 3;
inline constexpr int kMyComputerImage = 4;
inline constexpr int kRemovableDriveImage = 5;
inline constexpr int kLocalDriveImage = 6;
inline constexpr int kCdRomDriveImage = 7;
inline constexpr int kMyDocumentsImage = 9;

// One tree item's record, owned by the tree through the item's parameter.
struct FolderComboItem {
    FolderComboItem(int image, int expandedImage, std::string label, std::string path)
        : image(image), expandedImage(expandedImage), label(std::move(label)), path(std::move(path)) {}
    virtual ~FolderComboItem() = default;

    int image;         // shown while collapsed
    int expandedImage; // shown while expanded
    std::string label;
    // What a pick passes on: the label for the pseudo-folders and "Browse...", "X:\" for drives, else the
    // file-system path.
    std::string path;
};

class CFolderCombo;

class CFolderTreePopup : public Window {
public:
    CFolderTreePopup() = default;
    // Destroys the tree window, which frees every record.
    ~CFolderTreePopup() override;

    // Creates the hidden pop-up tree (owned by parent's top-level window) with its image list (bitmap 147).
    bool Create(HWND parent);
    // Inserts the special folders, "My Computer" with the local-drives item and the drives, and "Browse...";
    // fills g_strAllDrives and g_strLocalDrives; the local-drives item becomes current.
    void Fill(CFolderCombo* owner);
    // Finds or inserts the items of a folder path (one per level) and makes the deepest one current.
    void SelectPath(const char* path);
    // The current item becomes item, and the caret item.
    void SelectAsCurrent(HTREEITEM item);
    // Appends an item under parent (TVI_ROOT for the root) holding the record; null when insertion failed.
    HTREEITEM InsertFolderItem(std::unique_ptr<FolderComboItem> item, HTREEITEM parent);
    // Shows the tree at a screen rectangle, not topmost.
    void ShowAt(const RECT& screenRect);
    void Hide();
    bool IsShown() const { return hwnd() && IsWindowVisible(hwnd()); }

    HTREEITEM GetCurrent() const { return m_hCurrent; }
    FolderComboItem* GetFolderItem(HTREEITEM item) const;
    HIMAGELIST GetImageList() const { return images_.get(); }
    TreeView Tree() const { return TreeView(hwnd()); }

    // Makes item current and reports it to the main window; hides the tree first when asked.
    void Pick(HTREEITEM item, bool hide);
    // Sets the expanding or collapsing item's images; false (the change is allowed).
    LRESULT OnItemExpanding(const NMTREEVIEWA& change);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The tree's expanding notifications, sent to its owner, come back here.
    bool OnReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void FreeRecords();
    // The first item, depth-first from below parent (item, its children, its following siblings), whose path
    // equals path ignoring case; childrenOnly looks only at parent's direct children.
    HTREEITEM FindPath(HTREEITEM parent, const std::string& path, bool childrenOnly) const;

    HTREEITEM m_hCurrent = nullptr;
    ImageListHandle images_; // a tree view never destroys its image list
    CFolderCombo* owner_ = nullptr;
};

class CFolderCombo : public Window {
public:
    CFolderCombo() = default;
    ~CFolderCombo() override;

    // Creates the combo box (style such as CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_CHILD |
    // WS_VISIBLE). Its WM_DRAWITEM and the tree's notifications come back to their objects through the framework's
    // reflection, so the parent needs no code for them (it must be a window or dialog of the framework).
    bool Create(HWND parent, const RECT& rect, UINT id, DWORD style);
    // Takes over an existing owner-drawn combo box instead.
    bool SubclassCombo(HWND combo);
    // Creates and fills the tree; width <= 0 means the combo's client width, height <= 0 means 100.
    bool CreateDropDown(int width, int height);
    // Selects (or adds) the folder in the tree and repaints.
    void SetPath(const char* path);

    // Shows the tree one pixel below the combo's lower-left corner, or hides it when it is shown.
    void ToggleDropDown();
    void ShowDropDown();
    // Steps the current item to the next (+1) or previous (-1) visible item and picks it.
    void StepCurrent(int direction);

    // The text the combo shows: the current item's label for the local-drives item and "My Computer", else the
    // start folder; empty without a current item.
    std::string GetDisplayText() const;
    // Draws the combo's one line.
    void DrawItem(const DRAWITEMSTRUCT& draw);

    // Where picks are reported: the application's main window, else the combo's top-level window.
    HWND GetPickTarget() const;
    CFolderTreePopup& GetTree() { return tree_; }
    int GetDropDownWidth() const { return dropDownWidth_; }
    int GetDropDownHeight() const { return dropDownHeight_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The combo's WM_DRAWITEM, sent to its parent, comes back here.
    bool OnReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    int imageWidth_ = 16;
    int dropDownHeight_ = 100;
    int dropDownWidth_ = 0;
    CFolderTreePopup tree_;
};

// The main frame's WM_FOLDERPICKED handling: "Browse..." runs the browse dialog (caption "Kestrin") and a confirmed
// folder becomes the start folder and the combo's path; the local-drives item and "My Computer" set their
// pseudo-folder; anything else sets its path.
void OnFolderPicked(HWND owner, CFolderCombo& combo, const FolderComboItem& item);
