// CUIODListCtrl interaction: keys, deleting the selection, the row and header context menus and their commands,
// hidden columns, refused column sizing, cell hit tests, cell tooltips and the end of label edits.
#include "uictrl/list_ctrl.h"

#include "framework/menu.h"
#include "uictrl/cell_tips.h"
#include "uictrl/column_headings.h"
#include "uictrl/ui_messages.h"
#include "uictrl/uictrl_ids.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

namespace {

// RestoreColumnWidths uses only the low 16 bits of a remembered width. A record whose low 16 bits
// are zero counts as having no width to restore.
constexpr int kWidthMask = 0xFFFF;
// How long a cell tooltip stays up.
constexpr int kTipAutoPopMs = 10000;
// Wide characters a tooltip text may have, its terminator included.
constexpr size_t kWideTipChars = 511;

} // namespace

// --- Keys ---

bool CUIODListCtrl::PreTranslateMessage(MSG& msg) {
    return TranslateControlKey(hwnd(), msg);
}

int CUIODListCtrl::KeyboardMenuRow() const {
    const int focused = List().GetNextItem(-1, LVNI_FOCUSED);
    // A focused item that is not selected is passed over, so the menu never opens for a row
    // outside the selection. For example, with focus on item 5 and items 2 and 7 selected, the
    // first selected item, 2, is returned.
    if (focused >= 0 && (List().GetItemState(focused, LVIS_SELECTED) & LVIS_SELECTED))
        return focused;
    return List().GetNextItem(-1, LVNI_SELECTED);
}

POINT CUIODListCtrl::MenuPointForRow(int row) const {
    POINT point{0, 0};
    RECT label{};
    if (row >= 0 && List().GetItemRect(row, label, LVIR_LABEL)) {
        RECT client{};
        GetClientRect(hwnd(), &client);
        // Clamping keeps the point inside the client area even when the label is scrolled partly
        // out of view. For example, a label starting at x = -10 gives -6, which is clamped to 0.
        // The max with 0 keeps the upper bound from falling below the lower one when the client
        // rectangle is empty.
        point.x = std::clamp<LONG>(label.left + 4, client.left, std::max<LONG>(client.right - 1, 0));
        point.y = std::clamp<LONG>(label.bottom, client.top, std::max<LONG>(client.bottom - 1, 0));
    }
    // With no row, or no label rectangle, the point stays (0, 0) and becomes the client origin in
    // screen coordinates.
    ClientToScreen(hwnd(), &point);
    return point;
}

void CUIODListCtrl::OnKeyContextMenu() {
    const int row = KeyboardMenuRow();
    const POINT point = MenuPointForRow(row);
    // Keyboard menus always pass column 0, so the default TrackCustomRowMenu's first-column check
    // lets them through. With no selected row, row is -1.
    ShowRowMenu(row, 0, point.x, point.y);
}

void CUIODListCtrl::OnKeyDelete() {
    const std::vector<int> selected = List().GetSelectedRows();
    if (selected.empty())
        return;
    // Every selected row is asked afresh, so a mark left by an earlier refused delete does not count.
    for (int item : selected) {
        const bool confirmed = ConfirmRowDelete(item);
        if (CUIListCtrlData* row = GetRowData(item))
            row->SetMarkedForDeletion(confirmed);
    }
    // Taken before the loop deletes anything, so that afterwards the selection can be put back
    // near the same index.
    const int lastSelected = selected.back();
    // Each pass takes the first selected item. A marked item is deleted, which shifts the later
    // items up; an unmarked one is deselected. Example: items 2, 4 and 6 are selected and 4 is
    // refused. Item 2 goes, so old 4 becomes 3 and is deselected, and old 6 (now 5) goes.
    // lastSelected is 6, so the target becomes min(6, count - 1).
    while (List().GetItemCount() > 0) {
        const int first = List().GetNextItem(-1, LVNI_SELECTED);
        if (first < 0)
            break;
        const CUIListCtrlData* row = GetRowData(first);
        if (row && row->IsMarkedForDeletion() && List().DeleteItem(first))
            continue;
        // If deselecting fails, or the item stays selected, the next pass would find the same item
        // again and loop forever, so the loop ends here.
        if (!List().SetItemState(first, 0, LVIS_SELECTED) ||
            (List().GetItemState(first, LVIS_SELECTED) & LVIS_SELECTED))
            break;
    }
    const int count = List().GetItemCount();
    if (count > 0) {
        // The item now at the last selected index, or the new last item when the list got shorter than that.
        const int target = std::min(lastSelected, count - 1);
        List().EnsureVisible(target, false);
        SelectRow(target);
    }
}

void CUIODListCtrl::OnKeyProperties() {
    for (int item : List().GetSelectedRows())
        ShowItemProperties(item);
}

// --- Header notifications ---

bool CUIODListCtrl::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT& result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return false;
    // Tooltip text requests are checked before the header test, because they come from the tip
    // window and not the header. The result stays 0 whatever OnTipText returns.
    if (tipWindow_ && header->hwndFrom == tipWindow_ &&
        (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW)) {
        result = 0;
        return OnTipText(*header);
    }
    // The header is looked up anew for each notification, so only messages from the list's current
    // header are handled here.
    HWND headerWindowHandle = reinterpret_cast<HWND>(SendMessageA(hwnd(), LVM_GETHEADER, 0, 0));
    if (!headerWindowHandle || header->hwndFrom != headerWindowHandle)
        return false;
    switch (header->code) {
    case NM_RCLICK:
        OnHeaderRightClick();
        // The click is reported as unhandled even after the header menu has run.
        return false;
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW:
        if (columnSizingAllowed)
            return false;
        // Setting TRUE as the result refuses the drag while column sizing is switched off.
        result = TRUE;
        return true;
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW:
        // The list view sizes the column to its contents on this; refused like a drag.
        if (columnSizingAllowed)
            return false;
        result = 0;
        return true;
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW: {
        const auto* track = reinterpret_cast<const NMHEADERA*>(lParam);
        // The width is read through a posted message, so OnColumnTracked runs after this
        // notification returns and sees the width the column ends up with. The end of the track
        // itself is never refused.
        if (columnSizingAllowed && track->pitem && (track->pitem->mask & HDI_WIDTH))
            PostMessageA(hwnd(), WM_UI_COLUMNTRACKED, reinterpret_cast<WPARAM>(headerWindowHandle), track->iItem);
        return false;
    }
    default:
        return false;
    }
}

void CUIODListCtrl::OnColumnTracked(int column) {
    // The column index arrives in a posted message, so it is checked against the column count,
    // which may have changed in the meantime.
    if (column < 0 || column >= columnCount)
        return;
    // The remembered width is what RestoreColumnWidths brings back after the column has been
    // hidden.
    columnState.SetWidth(column, List().GetColumnWidth(column));
    if (HWND parent = GetParent(hwnd()))
        SendMessageA(parent, WM_UI_COLUMNRESIZED, reinterpret_cast<WPARAM>(hwnd()), column);
}

void CUIODListCtrl::OnHeaderRightClick() {
    HWND header = reinterpret_cast<HWND>(SendMessageA(hwnd(), LVM_GETHEADER, 0, 0));
    // NM_RCLICK carries no point, so the cursor position of the current message is used. It is
    // converted to header coordinates to find the column.
    const DWORD position = GetMessagePos();
    const POINT screen{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    POINT point = screen;
    ScreenToClient(header, &point);
    headerMenuColumn = -1;
    const int count = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    // Header items are tested by index, which is the real column index. headerMenuColumn stays -1
    // when the click falls past the last column.
    for (int i = 0; i < count; ++i) {
        RECT rect{};
        if (SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect)) &&
            PtInRect(&rect, point)) {
            headerMenuColumn = i;
            break;
        }
    }
    MenuHandle menu;
    if (menu.Load(IDR_UILIST_HEADERMENU))
        TrackMenu(menu.SubMenu(0), screen, OpenMenu::kHeader, *this);
    // The column is known only while the header menu is tracked; clearing it afterwards stops any
    // later command from acting on a stale column.
    headerMenuColumn = -1;
}

// --- Context menus ---

UINT CUIODListCtrl::TrackMenu(HMENU popup, POINT screenPoint, OpenMenu kind, CommandTarget& target) {
    if (!popup)
        return 0;
    // The kind of any menu already open is saved and restored. A menu tracked while another one is
    // open therefore hands the outer kind back to OnUpdateCommand and EditLabelAtPopup when it
    // closes.
    const OpenMenu outer = openMenu_;
    openMenu_ = kind;
    const UINT chosen = TrackContextMenu(popup, screenPoint, hwnd(), RouteOf(target), TrackMode::kRoute);
    openMenu_ = outer;
    return chosen;
}

void CUIODListCtrl::OnContextMenu(HWND /*source*/, LPARAM lParam) {
    if (GET_X_LPARAM(lParam) == -1 && GET_Y_LPARAM(lParam) == -1) {
        // The menu key: the menu opens at the row it is for, not at (-1, -1).
        OnKeyContextMenu();
        return;
    }
    const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT client = screen;
    ScreenToClient(hwnd(), &client);
    int column = 0;
    const int row = HitTestRowColumn(client, column);
    // A result of -2 means the point is on the header, whose menu comes through NM_RCLICK instead.
    if (row == -2)
        return;
    // A click on empty space gives row -1, which still reaches ShowRowMenu.
    ShowRowMenu(row, column, screen.x, screen.y);
}

void CUIODListCtrl::ShowRowMenu(int row, int column, int x, int y) {
    MenuHandle menu;
    // The load result is not checked. If the load fails, popup is null, and only
    // TrackCustomRowMenu can show a menu.
    menu.Load(IDR_UILIST_ROWMENU);
    HMENU popup = menu.SubMenu(0);
    // popupPoint and popupRow_ hold values only while the menus run, so EditLabelAtPopup can find
    // the row the menu was opened for.
    popupPoint = {0, 0};
    popupRow_ = row;
    // The default row menu appears only when TrackCustomRowMenu returns false and the popup
    // loaded.
    if (!TrackCustomRowMenu(row, column, popup, x, y) && popup) {
        popupPoint = {x, y};
        TrackMenu(popup, popupPoint, OpenMenu::kRow, *this);
    }
    popupPoint = {0, 0};
    popupRow_ = -1;
}

bool CUIODListCtrl::TrackCustomRowMenu(int row, int column, HMENU /*menu*/, int x, int y) {
    const int first = List().GetNextItem(-1, LVNI_SELECTED);
    const int second = first >= 0 ? List().GetNextItem(first, LVNI_SELECTED) : -1;
    // several is true when two or more items are selected.
    const bool several = second >= 0 && second != first;
    const UINT menuId = several ? multiRowMenuId : singleRowMenuId;
    // No custom menu without a menu id, outside the first column, or without a row. Returning
    // several then hides the default menu whenever several items are selected. For example, two
    // selected items with multiRowMenuId 0 give no menu at all.
    if (menuId == 0 || column != 0 || row == -1)
        return several;
    MenuHandle menu;
    if (menu.Load(menuId)) {
        // The owner is filled in on first use, so every later custom menu routes to this control
        // unless SetPopupOwner changes it.
        if (!popupOwner)
            popupOwner = this;
        TrackMenu(menu.SubMenu(0), POINT{x, y}, OpenMenu::kCustom, *popupOwner);
    }
    // True even when the load failed, so the default menu never follows a custom menu id.
    return true;
}

bool CUIODListCtrl::OnCommand(UINT id, UINT /*code*/, HWND /*control*/) {
    switch (id) {
    case ID_UILIST_LARGEICONS:
        SetViewMode(LVS_ICON);
        return true;
    case ID_UILIST_SMALLICONS:
        SetViewMode(LVS_SMALLICON);
        return true;
    case ID_UILIST_DETAILS:
        SetViewMode(LVS_REPORT);
        return true;
    case ID_UILIST_LIST:
        SetViewMode(LVS_LIST);
        return true;
    case ID_UILIST_GRIDLINES:
    case ID_UILIST_CHECKBOXES:
    case ID_UILIST_HEADERDRAGDROP:
    case ID_UILIST_TRACKSELECT: {
        const DWORD flag = id == ID_UILIST_GRIDLINES        ? LVS_EX_GRIDLINES
                           : id == ID_UILIST_CHECKBOXES     ? LVS_EX_CHECKBOXES
                           : id == ID_UILIST_HEADERDRAGDROP ? LVS_EX_HEADERDRAGDROP
                                                            : LVS_EX_TRACKSELECT;
        // Each style command flips its own flag relative to the list's current extended style.
        SetExtendedStyleFlag(flag, !(GetExtendedStyle() & flag));
        return true;
    }
    case ID_UILIST_FULLROWSELECT:
        SetFullRowSelect(!fullRowSelect);
        return true;
    case ID_UILIST_COLUMNSIZING:
        // The flag is read by OnNotify when a drag or a divider double click starts. SaveLayout is
        // called so a derived control can keep the choice.
        columnSizingAllowed = !columnSizingAllowed;
        SaveLayout();
        return true;
    case ID_UILIST_HIDECOLUMN:
        HideHeaderMenuColumn();
        return true;
    case ID_UILIST_KEEPCOLUMN:
        headerMenuColumn = -1;
        return true;
    case ID_UILIST_RESTORECOLUMNS:
        RestoreColumnWidths();
        return true;
    case ID_UILIST_EDITLABEL:
        EditLabelAtPopup();
        return true;
    default:
        return false;
    }
}

bool CUIODListCtrl::OnUpdateCommand(CommandUI& ui) {
    if (!hwnd())
        return false;
    const bool report = IsReportView();
    const DWORD view = GetViewMode();
    const DWORD extended = GetExtendedStyle();
    const LONG_PTR style = GetWindowLongPtrA(hwnd(), GWL_STYLE);
    // The header's commands belong to its menu only; the row commands to every other menu of the control.
    const bool headerMenu = openMenu_ == OpenMenu::kHeader;
    switch (ui.id()) {
    case ID_UILIST_HIDECOLUMN:
    case ID_UILIST_KEEPCOLUMN:
    case ID_UILIST_RESTORECOLUMNS:
        // Without a column under the click there is nothing to hide, keep or restore from this menu.
        ui.Enable(headerMenu && headerMenuColumn != -1);
        return true;
    default:
        break;
    }
    // Every other command is left unhandled while the header menu is open.
    if (headerMenu)
        return false;
    switch (ui.id()) {
    case ID_UILIST_LARGEICONS:
        ui.SetRadio(view == LVS_ICON);
        return true;
    case ID_UILIST_SMALLICONS:
        ui.SetRadio(view == LVS_SMALLICON);
        return true;
    case ID_UILIST_DETAILS:
        ui.SetRadio(view == LVS_REPORT);
        return true;
    case ID_UILIST_LIST:
        ui.SetRadio(view == LVS_LIST);
        return true;
    case ID_UILIST_GRIDLINES:
        ui.Enable(report);
        ui.SetCheck((extended & LVS_EX_GRIDLINES) ? 1 : 0);
        return true;
    case ID_UILIST_CHECKBOXES:
        // Checkboxes are disabled for owner-drawn lists, whatever the view.
        ui.Enable(!(style & LVS_OWNERDRAWFIXED));
        ui.SetCheck((extended & LVS_EX_CHECKBOXES) ? 1 : 0);
        return true;
    case ID_UILIST_HEADERDRAGDROP:
        ui.Enable(report);
        ui.SetCheck((extended & LVS_EX_HEADERDRAGDROP) ? 1 : 0);
        return true;
    case ID_UILIST_FULLROWSELECT:
        ui.Enable(report);
        ui.SetCheck(fullRowSelect ? 1 : 0);
        return true;
    case ID_UILIST_TRACKSELECT:
        ui.SetCheck((extended & LVS_EX_TRACKSELECT) ? 1 : 0);
        return true;
    case ID_UILIST_COLUMNSIZING:
        ui.Enable(report);
        ui.SetCheck(columnSizingAllowed ? 1 : 0);
        return true;
    case ID_UILIST_EDITLABEL:
        // Editing a label needs report view, the control's own permission and the LVS_EDITLABELS
        // window style, the same three checks EditLabelAtPopup makes.
        ui.Enable(report && labelEditAllowed && (style & LVS_EDITLABELS));
        return true;
    default:
        return false;
    }
}

void CUIODListCtrl::HideHeaderMenuColumn() {
    if (headerMenuColumn != -1) {
        const int width = List().GetColumnWidth(headerMenuColumn);
        // A column already at width 0 keeps its earlier remembered width, so hiding it twice does
        // not overwrite that width with 0.
        if (width != 0) {
            columnState.SetWidth(headerMenuColumn, width);
            List().SetColumnWidth(headerMenuColumn, 0);
        }
    }
    headerMenuColumn = -1;
}

void CUIODListCtrl::RestoreColumnWidths() {
    for (int column = 0; column < columnCount; ++column) {
        // A remembered width of 0 would hide the column again; it is left as it is.
        const int width = columnState.GetWidth(column) & kWidthMask;
        if (width != 0)
            List().SetColumnWidth(column, width);
    }
    headerMenuColumn = -1;
}

void CUIODListCtrl::EditLabelAtPopup() {
    const LONG_PTR style = GetWindowLongPtrA(hwnd(), GWL_STYLE);
    if (!IsReportView() || !labelEditAllowed || !(style & LVS_EDITLABELS))
        return;
    // From the row menu: the row it opened for; otherwise (an accelerator, another menu) the keyboard's row.
    const int row = openMenu_ == OpenMenu::kRow && popupRow_ >= 0 ? popupRow_ : KeyboardMenuRow();
    if (row < 0)
        return;
    // The list must have the focus before LVM_EDITLABEL starts an edit.
    SetFocus(hwnd());
    SendMessageA(hwnd(), LVM_EDITLABELA, static_cast<WPARAM>(row), 0);
}

// --- Hit tests ---

int CUIODListCtrl::FindCell(POINT point, RECT* cell, int& column) const {
    const int count = List().GetItemCount();
    if (count <= 0)
        return -1;
    // Only the items on the visible page are tested, with the last one clamped to the final item.
    // For example, top 10 with 20 per page and 25 items tests rows 10 to 24.
    const int top = std::max(List().GetTopIndex(), 0);
    const int last = std::min(top + List().GetCountPerPage(), count - 1);
    for (int row = top; row <= last; ++row) {
        RECT bounds{};
        if (!List().GetItemRect(row, bounds, LVIR_BOUNDS) || !PtInRect(&bounds, point))
            continue;
        // Columns in the order the header shows them, from the row's left edge.
        std::vector<int> order = List().GetHeaderCtrl().GetOrderArray();
        // With an empty order array, the columns are taken in index order from 0 to columnCount -
        // 1.
        if (order.empty())
            for (int i = 0; i < columnCount; ++i)
                order.push_back(i);
        // x starts at the row's left edge, which moves left as the list scrolls horizontally, so
        // it matches the columns as they are drawn.
        int x = bounds.left;
        for (int index : order) {
            const int width = List().GetColumnWidth(index);
            // Zero-width (hidden) columns never match, so a hidden column is never reported.
            if (width > 0 && point.x >= x && point.x < x + width) {
                column = index;
                if (cell) {
                    RECT client{};
                    GetClientRect(hwnd(), &client);
                    *cell = RECT{x, bounds.top, std::min<LONG>(x + width, client.right), bounds.bottom};
                }
                return row;
            }
            x += width;
        }
        // A point inside the row but past the last column gives -1 without testing any further
        // rows.
        return -1;
    }
    return -1;
}

int CUIODListCtrl::HitTestRowColumn(POINT point, int& column) const {
    column = 0;
    if (!hwnd())
        return -1;
    // Outside report view the list view's own hit test decides, and column stays 0.
    if (!IsReportView()) {
        LVHITTESTINFO info{};
        info.pt = point;
        return List().HitTest(info);
    }
    HWND header = reinterpret_cast<HWND>(SendMessageA(hwnd(), LVM_GETHEADER, 0, 0));
    if (header && IsWindowVisible(header)) {
        RECT headerRect{};
        GetClientRect(header, &headerRect);
        // The header's height is compared with the point's y in list client coordinates, so a
        // point in that top band returns -2.
        if (point.y >= 0 && point.y < headerRect.bottom)
            return -2;
    }
    return FindCell(point, nullptr, column);
}

int CUIODListCtrl::HitTestCell(POINT point, RECT& cell, int& column) {
    if (!hwnd() || !IsReportView())
        return -1;
    return FindCell(point, &cell, column);
}

// --- Tooltips ---

INT_PTR CUIODListCtrl::OnToolHitTest(POINT point, TOOLINFOA* tool) {
    if (!cellTipsEnabled || !hwnd())
        return -1;
    RECT cell{};
    int column = 0;
    const int row = HitTestCell(point, cell, column);
    if (row < 0)
        return -1;
    const std::string text = GetCellText(row, column);
    // CellNeedsTip is given the text's pixel width and the cell's width; when it declines, no tool
    // is offered.
    if (!CellNeedsTip(List().GetStringWidth(text.c_str()), cell.right - cell.left))
        return -1;
    const uintptr_t id = EncodeCellTipId(row, column);
    // An id of 0 is treated as no tip, since RelayToTip adds tools only for positive ids.
    if (id == 0)
        return -1;
    if (tipWindow_) {
        SendMessageA(tipWindow_, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTipAutoPopMs);
        // The whole cell text on one line; only a text wider than the screen wraps (at 30 pixels every word would
        // stand on a line of its own).
        SendMessageA(tipWindow_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
    }
    if (tool) {
        tool->hwnd = hwnd();
        tool->uId = id;
        tool->rect = cell;
        // The text is asked for later through TTN_GETDISPINFO, which OnTipText answers.
        tool->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return static_cast<INT_PTR>(id);
}

void CUIODListCtrl::RelayToTip(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!tipWindow_)
        return;
    if (message == WM_MOUSEMOVE) {
        TOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        const INT_PTR id = OnToolHitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &tool);
        // The tool changes only when the cell under the mouse changes. The old cell's tool is
        // removed before the new one is added, so the tip window holds at most one cell tool.
        if (id != currentTipId_) {
            if (currentTipId_ > 0) {
                TOOLINFOA old{};
                old.cbSize = TTTOOLINFOA_V2_SIZE;
                old.hwnd = hwnd();
                old.uId = static_cast<UINT_PTR>(currentTipId_);
                SendMessageA(tipWindow_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&old));
            }
            currentTipId_ = -1;
            // currentTipId_ records the new id only when the tip window accepted the tool;
            // otherwise it stays -1.
            if (id > 0 && SendMessageA(tipWindow_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)))
                currentTipId_ = id;
        }
    }
    MSG msg{};
    msg.hwnd = hwnd();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(GetMessageTime());
    const DWORD position = GetMessagePos();
    msg.pt = POINT{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    // Every message passed here, not only mouse moves, reaches the tip window with the current
    // message time and cursor position.
    SendMessageA(tipWindow_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

bool CUIODListCtrl::OnTipText(NMHDR& header) {
    // The id is decoded with the current item and column counts; when no cell results, no text is
    // supplied.
    const std::optional<TipCell> cell = DecodeCellTipId(header.idFrom, List().GetItemCount(), columnCount);
    if (!cell)
        return false;
    // The text is kept in a member so that the pointer handed back stays valid after this method
    // returns.
    tipText = GetCellText(cell->row, cell->column);
    if (header.code == TTN_GETDISPINFOA) {
        auto& info = reinterpret_cast<NMTTDISPINFOA&>(header);
        info.hinst = nullptr;
        info.lpszText = tipText.data();
        return true;
    }
    auto& info = reinterpret_cast<NMTTDISPINFOW&>(header);
    // For wide requests, a first call measures the converted length, and a second fills wideTip_
    // from the ANSI code page.
    const int needed = MultiByteToWideChar(CP_ACP, 0, tipText.data(), static_cast<int>(tipText.size()), nullptr, 0);
    wideTip_.assign(static_cast<size_t>(std::max(needed, 0)), L'\0');
    if (needed > 0)
        MultiByteToWideChar(CP_ACP, 0, tipText.data(), static_cast<int>(tipText.size()), wideTip_.data(), needed);
    // The text is capped at kWideTipChars - 1 characters; for example, 600 converted characters
    // become 510.
    if (wideTip_.size() > kWideTipChars - 1)
        wideTip_.resize(kWideTipChars - 1);
    info.hinst = nullptr;
    info.lpszText = wideTip_.data();
    return true;
}

// --- Label edits ---

bool CUIODListCtrl::OnLabelEditDone(NMLVDISPINFOA& info, LRESULT& result) {
    // The result stays 0 on every path, so the list view never stores the edited text itself;
    // accepted texts are stored by this method.
    result = 0;
    // A null text means the edit was cancelled, and nothing changes.
    if (!info.item.pszText)
        return true;
    const std::string text = info.item.pszText;
    const int column = info.item.iSubItem;
    // An item index of -1 marks the edit of a column caption rather than a cell.
    if (info.item.iItem == -1) {
        // A column caption: the heading string keeps one caption per column, so "|" cannot be part of one.
        std::string updated = headings;
        // The caption is replaced in a copy, so headings stays unchanged when the text holds "|",
        // when the replacement fails or when the derived control refuses it.
        if (text.find('|') != std::string::npos || !ReplaceCaption(updated, column, text) ||
            !AcceptEditedText(-1, column, text.c_str()))
            return true;
        headings = std::move(updated);
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = const_cast<char*>(text.c_str());
        List().GetHeaderCtrl().SetItem(column, item);
        return true;
    }
    // The default AcceptEditedText refuses, so cell edits are kept only by derived controls. An
    // accepted text is stored with the column's recorded type, then the row is redrawn.
    if (AcceptEditedText(info.item.iItem, column, text.c_str())) {
        SetCellText(info.item.iItem, column, text.c_str(), columnState.GetType(column));
        RedrawRow(info.item.iItem);
    }
    return true;
}
