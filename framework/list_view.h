// ListView: thin calls over a list-view control.
#pragma once

#include "framework/control_window.h"
#include "framework/header.h"

#include <commctrl.h>

#include <vector>

// Each member wraps one LVM_ message to the list-view control or reads and writes its window
// style.
class ListView : public ControlWindow {
public:
    using ControlWindow::ControlWindow;

    int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
    // For owner-data lists: the number of rows, with LVSICF_ flags.
    bool SetItemCountEx(int count, DWORD flags = LVSICF_NOINVALIDATEALL) const {
        // LVSICF_NOINVALIDATEALL keeps the control from repainting every row when the count
        // changes.
        return Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), static_cast<LPARAM>(flags)) != 0;
    }
    int InsertItem(const LVITEMA& item) const {
        return static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    }
    // index is the position asked for; the return is the index the row really got, or -1.
    int InsertItem(int index, const char* text, int image = 0) const {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = index;
        item.pszText = const_cast<char*>(text);
        item.iImage = image;
        return InsertItem(item);
    }
    bool SetItem(const LVITEMA& item) const { return Send(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0; }
    bool GetItem(LVITEMA& item) const { return Send(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0; }
    bool SetItemText(int index, int subItem, const char* text) const {
        // Only iSubItem and pszText matter to LVM_SETITEMTEXT; subItem 0 is the item's own label.
        LVITEMA item{};
        item.iSubItem = subItem;
        item.pszText = const_cast<char*>(text);
        return Send(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
    }
    std::string GetItemText(int index, int subItem) const {
        // Texts longer than the 1024-byte buffer come back cut short by the control.
        char buffer[1024] = {};
        LVITEMA item{};
        item.iSubItem = subItem;
        item.pszText = buffer;
        item.cchTextMax = sizeof(buffer);
        const auto length = Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        // The returned character count is used as the length; zero, a negative count or one that
        // fills the whole buffer yields an empty string.
        return std::string(
            buffer, static_cast<size_t>(length > 0 && length < static_cast<LRESULT>(sizeof(buffer)) ? length : 0));
    }
    bool DeleteItem(int index) const { return Send(LVM_DELETEITEM, static_cast<WPARAM>(index)) != 0; }
    bool DeleteAllItems() const { return Send(LVM_DELETEALLITEMS) != 0; }
    // start -1 searches from the first row; the answer is the next matching row after start, or
    // -1.
    int GetNextItem(int start, UINT flags) const {
        return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(start), static_cast<LPARAM>(flags)));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(Send(LVM_GETSELECTEDCOUNT)); }
    // The selected rows in ascending order; a list that answers out of order ends the walk instead of looping.
    std::vector<int> GetSelectedRows() const {
        std::vector<int> rows;
        for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED)) {
            // Each row must come after the previous one; otherwise the loop stops rather than
            // walking forever.
            if (!rows.empty() && row <= rows.back())
                break;
            rows.push_back(row);
        }
        return rows;
    }
    UINT GetItemState(int index, UINT mask) const {
        return static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
    }
    bool SetItemState(int index, UINT state, UINT mask) const {
        // Only the bits in mask change: state LVIS_SELECTED with mask LVIS_SELECTED | LVIS_FOCUSED
        // selects the row and takes its focus. Index -1 applies to every row.
        LVITEMA item{};
        item.state = state;
        item.stateMask = mask;
        return Send(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
    }
    int InsertColumn(int index, const LVCOLUMNA& column) const {
        return static_cast<int>(Send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
    }
    int InsertColumn(int index, const char* heading, int format, int width) const {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(heading);
        column.fmt = format;
        column.cx = width;
        // The column shows the sub-item whose number equals its insertion index.
        column.iSubItem = index;
        return InsertColumn(index, column);
    }
    bool DeleteColumn(int index) const { return Send(LVM_DELETECOLUMN, static_cast<WPARAM>(index)) != 0; }
    int GetColumnWidth(int index) const {
        return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)));
    }
    bool SetColumnWidth(int index, int width) const {
        // The width travels in the low word of lParam.
        return Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0)) != 0;
    }
    Header GetHeaderCtrl() const { return Header(reinterpret_cast<HWND>(Send(LVM_GETHEADER))); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    // wParam 0 is an empty mask, which makes the control take every bit from style, so style
    // replaces the whole extended style rather than adding to it; the old style is returned.
    DWORD SetExtendedStyle(DWORD style) const {
        return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }
    // LV_VIEW_ICON, LV_VIEW_DETAILS, LV_VIEW_SMALLICON or LV_VIEW_LIST, through the window style.
    DWORD GetViewType() const { return static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE) & LVS_TYPEMASK); }
    // Only the LVS_TYPEMASK bits change: the old type bits are cleared and just the type bits of
    // the argument are set, so the other style bits stay.
    void SetViewType(DWORD type) const {
        const LONG_PTR style = GetWindowLongPtrA(hwnd_, GWL_STYLE);
        SetWindowLongPtrA(hwnd_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | (type & LVS_TYPEMASK));
    }
    // Returns the list of that type that was set before.
    HIMAGELIST SetImageList(HIMAGELIST images, int type) const {
        return reinterpret_cast<HIMAGELIST>(
            Send(LVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(images)));
    }
    // With partialOk false, the control scrolls until the row is fully visible.
    bool EnsureVisible(int index, bool partialOk) const {
        return Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk ? TRUE : FALSE) != 0;
    }
    bool RedrawItems(int first, int last) const { return Send(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last) != 0; }
    bool Arrange(UINT code) const { return Send(LVM_ARRANGE, code) != 0; }
    bool SortItems(PFNLVCOMPARE compare, LPARAM data) const {
        // LVM_SORTITEMS takes the caller's value in wParam and the callback in lParam; the
        // callback gets two rows' item data and this value.
        return Send(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)) != 0;
    }
    int HitTest(LVHITTESTINFO& info) const {
        // info.pt is in client coordinates; the control fills info.flags and returns the row under
        // the point or -1.
        return static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    }
    int SubItemHitTest(LVHITTESTINFO& info) const {
        return static_cast<int>(Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    }
    bool GetItemRect(int index, RECT& rect, int code) const {
        // LVM_GETITEMRECT reads which part to measure (LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL,
        // LVIR_SELECTBOUNDS) from rect.left before filling in the rect, so code must be placed
        // there first.
        rect.left = code;
        return Send(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) != 0;
    }
    int GetStringWidth(const char* text) const {
        return static_cast<int>(Send(LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
    }
    // Meaningful in list and report views; the icon views answer 0.
    int GetTopIndex() const { return static_cast<int>(Send(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(Send(LVM_GETCOUNTPERPAGE)); }
};
