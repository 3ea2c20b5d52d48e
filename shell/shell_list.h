// CNoxShellListCtrl: the file list. Its rows are the shell items of the folder selected in the folder tree, narrowed
// by a filter; texts, icons and states are asked for on demand; a watcher thread refreshes it when the folder changes.
#pragma once

#include "shell/shell_details.h"
#include "shell/shell_items.h"
#include "shell/shell_settings.h"
#include "shell/shell_watcher.h"
#include "uictrl/list_ctrl.h"
#include "uictrl/refresh.h"

#include <windows.h>
#include <shlobj.h>

#include "shell/shell_messages.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CNoxShellTreeCtrl;

// wParam of the list's WM_UI_VIEWBROADCAST to its view when a folder is selected: lParam 1 for the Internet folder.
constexpr WPARAM kHintFolderSelected = 1002;

class CNoxShellListCtrl : public CUIODListCtrl {
public:
    static constexpr UINT kControlId = 229;
    static constexpr char kDefaultHeadings[] = "Name|Size|Type|Modified";
    // Text colour of compressed items when the settings ask for it.
    static constexpr COLORREF kCompressedColor = 0xFF0000;
    // Attributes asked for each enumerated item.
    static constexpr ULONG kAskedAttributes = 0xA20F0000;

    CNoxShellListCtrl();
    ~CNoxShellListCtrl() override;

    // The item state of a row's attributes: cut for hidden items, else overlay 2 for links, overlay 1 for shared
    // items (later ones win). False (state and mask 0) when none applies.
    static bool DisplayStateOf(ULONG attributes, UINT& state, UINT& mask);

    CShellPidlHelper& pidlHelper() { return pidl_; }
    CShellSettings& settings() { return settings_; }
    CShellDetails& details() { return details_; }
    ListFolderWatcher* watcher() const { return watcher_.get(); }
    bool armed() const { return watcher_ ? watcher_->armed() : armedBeforeWindow_; }
    void SetArmed(bool armed);
    bool shellMode() const { return shellMode_; }
    bool filling() const { return filling_; }
    IShellFolder* listedFolder() const { return folder_.get(); }
    LPCITEMIDLIST listedAbsolute() const { return folderAbsolute_.get(); }
    const std::string& filterText() const { return filterText_; }
    // Sets the filter text (the frame then asks for a refresh keeping the selection).
    void SetFilterText(const std::string& text) { filterText_ = text; }
    const std::vector<std::string>& matchList() const { return matches_; }
    // The record of a row (an index of the list view), or null.
    ShellListItem* ItemOfRow(int row) const;
    // The file-system path of an item ("" when it has none).
    static std::string PathOfItem(const ShellListItem& item);
    // Where the selected file's path goes (the group list); null or a null window: nowhere.
    void SetLoadFileTarget(std::function<HWND()> target) { loadFileTarget_ = std::move(target); }
    // The folder tree that opening a folder row moves; by default the tree view of the view's document.
    void SetFolderTreeLocator(std::function<CNoxShellTreeCtrl*()> locator) { treeLocator_ = std::move(locator); }

    // Delete of the selected rows through the shell; true when the shell reported success.
    bool DeleteSelected();
    // The properties sheet of every selected row.
    void ShowSelectedProperties();

    // ---- library hooks ----
    void AddCreationStyle(DWORD& style) override;
    void PreSubclassWindow() override;
    void ReleaseAllRowData() override;
    bool SupplyCellText(NMLVDISPINFOA& info) override;
    PFNLVCOMPARE GetSortRoutine() override;
    bool OnRowDoubleClick(NMHDR& header) override;
    bool OnRowEnter(NMHDR& header) override;
    bool OnRowSelected(int row, LRESULT& result) override;
    // Refresh keeping the selection.
    void RefreshContents() override;
    void OnBackKey(int row) override;
    void ShowRowMenu(int /*row*/, int /*column*/, int /*x*/, int /*y*/) override {}
    bool WantsSettingChange() const override { return true; }

    // ---- operations, in the order derived lists know them ----

    // Opens a row: a folder (or an item without a path) through the folder tree, a readable file through the shell.
    virtual bool OpenItem(int row);
    // Lists the folder of a tree node (the selection notice's record).
    virtual bool SetFolderFromNode(const ShellTreeItem* node);
    // Replaces the listed folder; the lists are copied, the folders held.
    virtual void SetCurrentFolder(IShellFolder* parent, LPCITEMIDLIST relative, LPCITEMIDLIST absolute,
                                  IShellFolder* folder);
    // Deletes the rows, rearms the watcher and builds the match list; false when a fill runs already.
    virtual bool BeginFill();
    virtual void EndFill();
    virtual void StopWatcher();
    virtual bool FillWithWaitCursor();
    // The column titles the details source gives, joined with '|'; "" when it gives none.
    virtual std::string BuildHeadings();
    virtual std::string HeadingsOrDefault();
    virtual void AttachImageLists();
    virtual bool Fill();
    virtual void ReadSettings();
    virtual bool Accept(IShellFolder* folder, LPCITEMIDLIST item, ULONG attributes);
    // Texts of the default columns (no details source): name, size, type, modified.
    virtual bool OwnColumnText(ShellListItem& item, int column, std::string& out);
    virtual void ReadSizeAndDate(ShellListItem& item, ShellRowCache& cache);
    virtual bool StartWatcher();
    virtual void ReleaseCurrentFolder();
    // Attaches the folder's details source (the folder itself as IShellFolder2, else its IShellDetails view
    // object); false when it has none (the default columns are then used).
    virtual bool AttachDetailsSource(IShellFolder* folder);
    virtual void BuildMatchList();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Sends UM_LOADFILE with the row's path (an empty path for -1) to the load-file target.
    void ReportFile(int row);
    // Lists the folder again, keeping the selected item (by equality, else by index). With `ownArmedFlag` the armed
    // flag is clear meanwhile and set afterwards; without, it is left to the watcher.
    void RefreshKeepingSelection(bool ownArmedFlag);

private:
    static int CALLBACK CompareItemsRoutine(LPARAM row1, LPARAM row2, LPARAM params);
    void InitialiseOnce();
    // The row whose record compares equal to `item` in the listed folder, or -1.
    int FindEqualRow(LPCITEMIDLIST relative) const;
    CNoxShellTreeCtrl* FolderTree();

    CShellPidlHelper pidl_;
    CShellSettings settings_;
    CShellDetails details_;
    std::unique_ptr<ListFolderWatcher> watcher_;
    std::vector<std::unique_ptr<ShellListItem>> rows_;
    ComPtr<IShellFolder> parentFolder_;
    ComPtr<IShellFolder> folder_;
    UniquePidl folderRelative_;
    UniquePidl folderAbsolute_;
    UniquePidl internet_;
    std::string filterText_;
    std::vector<std::string> matches_;
    std::function<HWND()> loadFileTarget_;
    std::function<CNoxShellTreeCtrl*()> treeLocator_;
    bool shellMode_ = false;
    bool filling_ = false;
    bool initialised_ = false;
    bool armedBeforeWindow_ = true;
    bool refreshing_ = false;
    // The listed folder changed since the watcher last asked for it.
    bool folderChanged_ = false;
};
