// CUIODListCtrl: the library's list control. Items carry row-data objects and callback texts; columns come from one
// "|"-separated heading string and have value types for formatting and sorting; rows may be owner-drawn or coloured
// through custom draw; keys, context menus, hidden columns and cell tooltips are built in. Derived controls
// override the virtual hooks.
#pragma once

#include "framework/app.h"
#include "framework/command.h"
#include "framework/handles.h"
#include "framework/list_view.h"
#include "framework/window.h"
#include "base/locale_format.h"
#include "uictrl/cell_compare.h"
#include "uictrl/column_state.h"
#include "uictrl/header_ctrl.h"
#include "uictrl/layout_record.h"
#include "uictrl/row_data.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

class Archive;
class CUIODListCtrl;

// What LVM_SORTITEMS hands the comparison routine: the direction, the column and its value type, and the list.
struct CUIODSortParams {
    bool ascending = true;
    int columnIndex = 0;
    int columnType = 0;
    const CUIODListCtrl* list = nullptr;
};

class CUIODListCtrl : public Window, public CommandTarget, public MessageFilter {
public:
    static constexpr char kClassName[] = "CUIODListCtrl";
    // The profile section is this prefix, one backslash and the profile name.
    static constexpr char kProfilePrefix[] = "UIODListControl";
    // Value names of the profile section (the layout hooks of this library store nothing under them).
    static constexpr const char* kProfileValueNames[] = {"Headings", "Style",        "RowSelection",
                                                         "ViewType", "ColumnSizing", "SortColumn",
                                                         "Columns",  "ColumnOrder",  "ColumnWidths"};
    // Width of a column built from the heading string.
    static constexpr int kDefaultColumnWidth = 100;
    // Characters an item text buffer holds while a row is drawn or inserted.
    static constexpr int kItemTextChars = 260;

    CUIODListCtrl();
    ~CUIODListCtrl() override;

    // Creates the list window (a child of parent with the given id and style) and attaches the control to it.
    bool CreateList(HWND parent, UINT id, DWORD style, const RECT& rect = {});
    // Takes over an existing list view (a dialog's control) and attaches the control to it.
    bool SubclassList(HWND listView);

    ListView List() const { return ListView(hwnd()); }
    CUIODHeaderCtrl& GetHeader() { return headerWindow; }

    // --- Virtual hooks, in slot order ---
    virtual bool SetRowFont(int row, HFONT font);
    virtual bool SetRowBold(int row, bool bold);
    virtual bool SetCellFont(int row, int column, HFONT font);
    virtual bool SetCellBold(int row, int column, bool bold);
    virtual bool SetColumnAlignment(int column, int format);
    // Runs LoadLayout, then adds the control's creation style and LVS_SHOWSELALWAYS to style.
    virtual void AddCreationStyle(DWORD& style);
    virtual void OnControlCreated() {}
    // Sends WM_UI_VIEWBROADCAST with the two values to the parent window.
    virtual LRESULT SendToParentView(WPARAM hint, LPARAM object);
    virtual int BuildColumns(const char* headings, const char* profileName = nullptr);
    virtual int BuildColumns(UINT iconId, const char* headings, const char* profileName);
    // iconIds: icon resource ids ending with 0 (null for none).
    virtual int BuildColumns(const UINT* iconIds, const char* headings, const char* profileName);
    virtual bool SetCellDate(int row, int column, const CalendarTime& date, int columnType);
    virtual bool SetCellDouble(int row, int column, double value, int columnType);
    virtual bool SetCellInt(int row, int column, int value, int columnType);
    // Records the column's type and stores the text formatted for it; true when the cell had text before.
    virtual bool SetCellText(int row, int column, const char* text, int columnType);
    virtual bool RedrawRow(int row);
    virtual bool SetRowSecondLine(int row, const char* text);
    // The column whose caption holds caption (ignoring case); otherwise appends a column. -1 on failure.
    virtual int AppendColumn(const char* caption);
    // Sorts again by the last sort column and direction; returns the header's previous sort column.
    virtual int Resort();
    virtual void SaveLayout() {}
    virtual void LoadLayout() {}
    virtual void MeasureRow(MEASUREITEMSTRUCT& measure);
    virtual void FormatSecondsAsMinutes(std::string& text);
    virtual void GroupDigits(std::string& text);
    virtual PFNLVCOMPARE GetSortRoutine();
    virtual bool SupplyCellText(NMLVDISPINFOA& info);
    virtual bool OnHeaderClick(NMLISTVIEW& info);
    virtual bool OnRowDoubleClick(NMHDR& /*header*/) { return false; }
    virtual bool OnRowEnter(NMHDR& /*header*/) { return false; }
    virtual bool OnLabelEditDone(NMLVDISPINFOA& info, LRESULT& result);
    virtual bool OnRowSelected(int row, LRESULT& result);
    virtual bool ConfirmRowDelete(int /*row*/) { return false; }
    virtual void ShowItemProperties(int /*row*/) {}
    virtual void RefreshContents() {}
    virtual void OnBackKey(int /*row*/) {}
    virtual bool AcceptEditedText(int /*row*/, int /*column*/, const char* /*text*/) { return false; }
    // Report view: the row and (real) column under a client point and the cell's rectangle; -1 when none.
    virtual int HitTestCell(POINT point, RECT& cell, int& column);
    virtual void OnAllRowsDeleting() {}
    virtual void GetOwnImageLists(HIMAGELIST& small, HIMAGELIST& large);
    virtual void CreateOwnImageLists();
    virtual std::unique_ptr<CUIListCtrlData> CreateRowData(uintptr_t userValue, int row);
    virtual void ShowRowMenu(int row, int column, int x, int y);
    // True when the default row menu is not to be shown.
    virtual bool TrackCustomRowMenu(int row, int column, HMENU menu, int x, int y);
    virtual bool OnRowPrePaint(NMLVCUSTOMDRAW& draw, LRESULT& result);
    virtual bool OnRowPostPaint(NMLVCUSTOMDRAW& draw, LRESULT& result);
    virtual bool OnCellPrePaint(NMLVCUSTOMDRAW& draw, LRESULT& result);
    virtual bool OnCellPostPaint(NMLVCUSTOMDRAW& draw, LRESULT& result);
    virtual void ReleaseAllRowData();

    // --- Framework-level virtuals ---
    // Writes or reads the layout record. A record read is applied at the next column build of the same headings.
    virtual void Serialize(Archive& ar);
    // The window is attached: cell tooltips when asked for, then the header.
    virtual void PreSubclassWindow();
    // Cell tooltips: the tool id of the cell under point (filling tool), -1 for none.
    virtual INT_PTR OnToolHitTest(POINT point, TOOLINFOA* tool);
    // Owner-drawn rows (LVS_OWNERDRAWFIXED).
    virtual void DrawItem(DRAWITEMSTRUCT& draw);
    bool PreTranslateMessage(MSG& msg) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnUpdateCommand(CommandUI& ui) override;

    // --- Operations ---
    // Appends an item for a new row holding userValue; the index, -1 on failure, 0 when there are no columns.
    int AddRow(uintptr_t userValue, int image = 0);
    // Appends an item for a new string row; the index or -1.
    int AddTextRow(int image = 0);
    // The row object of an item of this control, or null (-1, no such item, an item without row data).
    CUIListCtrlData* GetRowData(int row) const;
    // The row object an item's lParam stands for, when it is one of this control's rows.
    CUIListCtrlData* FindRow(LPARAM lParam) const;
    uintptr_t GetRowValue(int row) const;
    bool SetRowValue(int row, uintptr_t userValue, bool deleteUserObject = false);
    // Deletes the user objects of rows marked with the delete flag when the rows go.
    void SetUserObjectDeleter(UserObjectDeleter deleter) { rowList.SetUserObjectDeleter(std::move(deleter)); }
    bool SetRowTextColor(int row, int column, COLORREF color);
    bool ResetRowTextColor(int row, int column);
    bool SetRowBackColor(int row, int column, COLORREF color);
    bool SetRowImage(int row, int image);
    // Selects and focuses an item; 1, or -1 when the list is empty, row is -1 or the list view refused.
    int SelectRow(int row);
    DWORD GetViewMode() const;
    void SetViewMode(DWORD viewMode, UINT windowFlags = 0);
    DWORD GetExtendedStyle() const;
    // Sets or clears one extended style; returns the previous style.
    DWORD SetExtendedStyleFlag(DWORD flag, bool set);
    void SetFullRowSelect(bool value);
    bool GetFullRowSelect() const { return fullRowSelect; }
    int AddIcon(UINT iconId);
    int AddIcon(HICON icon, UINT iconId);
    // The small-image index of an icon added by resource id, or -1.
    int GetIconIndex(UINT iconId) const;
    void SetProfileName(const char* name);
    const std::string& GetProfileSection() const { return profileSection; }
    // Report view: -2 on the header, else the row under the point (-1 for none) with its column.
    int HitTestRowColumn(POINT point, int& column) const;

    int GetColumnCount() const { return columnCount; }
    int GetRowCount() const { return itemCount; }
    const std::string& GetHeadings() const { return headings; }
    int GetColumnType(int column) const { return columnState.GetType(column); }
    int GetRememberedWidth(int column) const { return columnState.GetWidth(column); }
    int GetSortColumn() const { return sortColumn; }
    bool GetSortAscending() const { return sortAscending; }
    bool GetColumnSizingAllowed() const { return columnSizingAllowed; }
    int GetHeaderMenuColumn() const { return headerMenuColumn; }
    const std::string& GetEmptyText() const { return emptyText; }
    // The tooltip window of the cell tips, or null when they are off.
    HWND GetTipWindow() const { return tipWindow_; }
    // The text of a cell as the list shows it.
    std::string GetCellText(int row, int column);
    // The locale strings that format and compare typed cells (read from the user locale at construction).
    const LocaleStrings& GetLocaleStrings() const { return compareContext.locale; }
    void SetLocaleStrings(const LocaleStrings& strings) { compareContext.locale = strings; }
    const CellCompareContext& GetCompareContext() const { return compareContext; }
    // The row menus of TrackCustomRowMenu: for one selected item, for several; 0 for none.
    void SetRowMenuIds(UINT singleRow, UINT multiRow) {
        singleRowMenuId = singleRow;
        multiRowMenuId = multiRow;
    }
    // Where the commands of the custom row menus go; null: the control itself.
    void SetPopupOwner(CommandTarget* owner) { popupOwner = owner; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Notifications the list sends its parent, offered here first.
    bool OnReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // WM_NOTIFY reaching the list itself: from its header and its tooltip. True when handled (result set).
    virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT& result);

    // The comparison routine handed to LVM_SORTITEMS: the rows' cell texts compared by the column's type.
    static int CALLBACK CompareRowCellsRoutine(LPARAM row1, LPARAM row2, LPARAM params);
    // Sorts the items with GetSortRoutine.
    void SortRows(int column, bool ascending);
    // Takes over the list's header when it exists and is not ours yet.
    void AttachHeader();
    bool IsOwnerDrawn() const;
    bool IsReportView() const { return GetViewMode() == LVS_REPORT; }

    COLORREF backgroundColor;
    COLORREF textBackgroundColor;
    COLORREF textColor;
    int clientWidth = 0;
    int stateImageWidth = 0;
    bool fullRowSelect = false;
    bool highlightToClientEdge = true;
    bool columnSizingAllowed = true;
    bool sortAscending = true;
    // Set by a derived control before its window is attached.
    bool cellTipsEnabled = false;
    CUIObjList rowList;
    int headerMenuColumn = -1;
    int sortColumn = 0;
    bool hasImages = false;
    int itemCount = 0;
    int columnCount = 0;
    int smallIconWidth = 0;
    int smallIconHeight = 0;
    int largeIconWidth = 0;
    int largeIconHeight = 0;
    // Per column: value type, order and remembered width, one record per real column.
    ColumnState columnState;
    DWORD extendedStyle = LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP;
    DWORD createStyle = LVS_REPORT | LVS_SINGLESEL;
    ImageListHandle smallImages;
    ImageListHandle largeImages;
    std::string headings;
    POINT popupPoint{0, 0};
    HFONT savedFont = nullptr;
    std::string profileSection;
    std::unordered_map<UINT, int> iconIndexById;
    CUIODHeaderCtrl headerWindow;
    std::string tipText;
    std::string emptyText;
    bool labelEditAllowed = true;
    CommandTarget* popupOwner = nullptr;
    UINT singleRowMenuId = 0;
    UINT multiRowMenuId = 0;

private:
    enum class OpenMenu { kNone, kRow, kHeader, kCustom };

    // Message handlers.
    void OnCreated();
    void OnPaintEmptyText();
    LRESULT OnDeleteAllItems(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteColumn(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemText(WPARAM wParam, LPARAM lParam);
    void OnContextMenu(HWND source, LPARAM lParam);
    void OnHeaderRightClick();
    void OnColumnTracked(int column);
    void OnKeyContextMenu();
    void OnKeyDelete();
    void OnKeyProperties();
    bool OnTipText(NMHDR& header);
    void RelayToTip(UINT message, WPARAM wParam, LPARAM lParam);
    void EditLabelAtPopup();
    void HideHeaderMenuColumn();
    void RestoreColumnWidths();
    void ApplyExtendedStyle();
    // The cell text a derived control supplies through SupplyCellText; false when it supplies none.
    bool AskCellText(int row, int column, std::string& text);
    // The item a keyboard menu is for: the focused item when selected, else the first selected; -1 for none.
    int KeyboardMenuRow() const;
    // Where a keyboard menu for a row opens: below the start of its label, else at the client origin (screen).
    POINT MenuPointForRow(int row) const;
    // The row whose bounds hold point and the column under it, walking the columns in display order; -1 for none.
    int FindCell(POINT point, RECT* cell, int& column) const;
    // Tracks a pop-up for this control with commands and states through route; returns the command chosen.
    UINT TrackMenu(HMENU popup, POINT screenPoint, OpenMenu kind, CommandTarget& target);
    bool SetFontOfCells(int row, int column, const RowFontFactory& makeCopy);
    bool SetCellsBold(int row, int column, bool bold);
    int InsertRow(std::unique_ptr<CUIListCtrlData> row, int image);
    // Frees the rows once the list view holds none of them.
    void FreeRows();
    void DetachOwnImageLists();
    // Keeps the per-column records in step after one column left the window.
    void RemoveColumnRecord(int column);
    // Applies a layout read by Serialize when its headings are the ones being built.
    void ApplyPendingLayout();
    HWND tipWindow_ = nullptr;
    INT_PTR currentTipId_ = -1;
    OpenMenu openMenu_ = OpenMenu::kNone;
    int popupRow_ = -1;
    bool attached_ = false;
    std::optional<LayoutRecord> pendingLayout_;
    std::unordered_set<const CUIListCtrlData*> knownRows_;
    CellCompareContext compareContext;
    std::wstring wideTip_;
};
