// CUIODListCtrl drawing and sorting: owner-drawn rows, custom-draw colours and fonts, the empty-list text, and
// sorting by a column's value type with the header's arrow.
#include "uictrl/list_ctrl.h"

#include "framework/gdi.h"
#include "uictrl/cell_text.h"
#include "uictrl/gdi_row_font.h"

#include <algorithm>
#include <string>

namespace {

// Text widths in the DC's current font, for cutting texts to a cell.
MeasureText MeasureIn(HDC dc) {
    // The callable keeps the DC handle and measures in whatever font is selected into it when it
    // is called, so a font selected after MeasureIn still changes the widths it returns.
    return [dc](std::string_view text) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
}

// FitTextToWidth uses this so that a cut never splits a double-byte character; the test follows
// the system ANSI code page.
bool IsLeadByte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

void DrawCellText(HDC dc, const std::string& text, RECT rect, UINT align) {
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
}

} // namespace

// Each row is three lines of the small-icon height plus one pixel, which leaves room for the
// second line drawn under the columns. For example, 16-pixel icons give (16 + 1) * 3 = 51.
void CUIODListCtrl::MeasureRow(MEASUREITEMSTRUCT& measure) {
    // Before the image lists exist the small-icon size is not read yet; the system's is the one they will have.
    const int iconHeight = smallIconHeight > 0 ? smallIconHeight : GetSystemMetrics(SM_CYSMICON);
    measure.itemHeight = static_cast<UINT>((iconHeight + 1) * 3);
}

void CUIODListCtrl::DrawItem(DRAWITEMSTRUCT& draw) {
    HDC dc = draw.hDC;
    const int item = static_cast<int>(draw.itemID);
    const bool focused = GetFocus() == hwnd();
    // The client width is read only while the cached value is 0; once it is non-zero, it is used
    // as it stands.
    if (clientWidth == 0) {
        RECT client{};
        GetClientRect(hwnd(), &client);
        clientWidth = client.right;
    }

    char itemText[kItemTextChars] = {};
    LVITEMA lvItem{};
    lvItem.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    lvItem.iItem = item;
    // All 16 low state bits are requested, so the focus bit, the overlay index and the state-image
    // index all arrive in one call.
    lvItem.stateMask = 0xFFFF;
    lvItem.pszText = itemText;
    lvItem.cchTextMax = sizeof(itemText);
    // If the item cannot be read, nothing is drawn and the DC is left unchanged.
    if (!List().GetItem(lvItem))
        return;
    // A callback or null text pointer draws as an empty label, and strnlen keeps the length inside
    // the buffer.
    const char* labelText = lvItem.pszText && lvItem.pszText != LPSTR_TEXTCALLBACKA ? lvItem.pszText : "";
    const std::string label(labelText, strnlen(labelText, kItemTextChars - 1));
    CUIListCtrlData* row = FindRow(lvItem.lParam);
    const UINT state = lvItem.state;
    // Without focus, a selection shows only with LVS_SHOWSELALWAYS; a drop highlight shows in
    // every case.
    const bool showSelection = focused || (GetWindowLongPtrA(hwnd(), GWL_STYLE) & LVS_SHOWSELALWAYS);
    const bool selected = (showSelection && (state & LVIS_SELECTED)) || (state & LVIS_DROPHILITED);

    RECT bounds{};
    RECT labelRect{};
    List().GetItemRect(item, bounds, LVIR_BOUNDS);
    List().GetItemRect(item, labelRect, LVIR_LABEL);
    RECT highlight = bounds;
    highlight.left = labelRect.left;
    // The strip right of the last column is part of the row's highlight; drawing it here (not by invalidating from
    // the paint handler) keeps painting finite.
    if (highlightToClientEdge && fullRowSelect && highlight.right < clientWidth)
        highlight.right = clientWidth;

    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = GetTextColor(dc);
    const COLORREF oldBack = GetBkColor(dc);
    HGDIOBJ oldFont = nullptr;
    // The row font is used only when every slot holds a font object, and then it is column 0's
    // font. If GdiFontOf gives null, oldFont stays null and nothing is restored later.
    if (row && row->HasCellFont(-1))
        if (HFONT font = GdiFontOf(row->GetCellFont(0)))
            oldFont = SelectObject(dc, font);

    // There are three looks. A focused selection uses the system highlight colours. An unfocused
    // selection uses the row's column-0 colours, framed in the highlight colour. An unselected row
    // uses its own colours; without row data, only the background is filled and the DC's text
    // colour is kept.
    if (selected && focused) {
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else if (selected) {
        const COLORREF text = row ? row->GetCellTextColor(0) : textColor;
        const COLORREF fill = row ? row->GetCellBackColor(0) : textBackgroundColor;
        SetTextColor(dc, text);
        SetBkColor(dc, fill);
        Brush brush(CreateSolidBrush(fill));
        FillRect(dc, &highlight, brush.get());
        FrameRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else if (row) {
        SetTextColor(dc, row->GetCellTextColor(0));
        SetBkColor(dc, row->GetCellBackColor(0));
        Brush brush(CreateSolidBrush(row->GetCellBackColor(0)));
        FillRect(dc, &highlight, brush.get());
    } else {
        Brush brush(CreateSolidBrush(textBackgroundColor));
        FillRect(dc, &highlight, brush.get());
    }

    UINT imageStyle = ILD_TRANSPARENT;
    COLORREF blend = backgroundColor;
    // Cut items and selected items draw their icon blended at 50 percent. A cut item blends with
    // backgroundColor, and a selected one blends with the highlight colour.
    if (state & LVIS_CUT) {
        imageStyle = ILD_BLEND50 | ILD_TRANSPARENT;
    } else if (selected) {
        imageStyle = ILD_BLEND50 | ILD_TRANSPARENT;
        blend = GetSysColor(COLOR_HIGHLIGHT);
    }

    HIMAGELIST stateImages = reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd(), LVM_GETIMAGELIST, LVSIL_STATE, 0));
    // The state image sits in bits 12 to 15 and is 1-based, with 0 meaning none. For example,
    // state 0x2000 gives 2, which draws image index 1.
    const UINT stateImage = (state & LVIS_STATEIMAGEMASK) >> 12;
    if (stateImage != 0 && stateImages)
        ImageList_Draw(stateImages, static_cast<int>(stateImage) - 1, dc, draw.rcItem.left, draw.rcItem.top,
                       ILD_TRANSPARENT);

    HIMAGELIST smallList = reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    if (smallList && draw.rcItem.right - draw.rcItem.left > 1) {
        RECT icon{};
        List().GetItemRect(item, icon, LVIR_ICON);
        int cx = 16;
        int cy = 16;
        // The icon size stays 16 by 16 when the call does not set it.
        ImageList_GetIconSize(smallList, &cx, &cy);
        ImageList_DrawEx(smallList, lvItem.iImage, dc, icon.left, icon.top, cx, cy, backgroundColor, blend,
                         imageStyle | (state & LVIS_OVERLAYMASK));
    }

    // A row with a second line keeps its columns in the first line (the small-icon height) and the second line
    // below; other rows centre their texts in the whole row.
    const auto* strRow = dynamic_cast<const CUIStrListCtrlData*>(row);
    const bool hasSecondLine = strRow && !strRow->GetSecondLine().empty();
    // This is the same line height as in MeasureRow, so the first line is one third of the row.
    const int lineHeight = (smallIconHeight > 0 ? smallIconHeight : GetSystemMetrics(SM_CYSMICON)) + 1;
    auto firstLine = [&](RECT rect) {
        if (hasSecondLine)
            rect.bottom = std::min(rect.bottom, rect.top + lineHeight);
        return rect;
    };

    const MeasureText measure = MeasureIn(dc);
    RECT labelCell = labelRect;
    // The label cell ends stateImageWidth short of the label rectangle, and the first subitem's
    // fallback left edge starts there.
    labelCell.right -= stateImageWidth;
    const std::string fittedLabel = FitTextToWidth(label, labelCell.right - labelCell.left, 4, measure, &IsLeadByte);
    RECT labelDraw = firstLine(labelCell);
    labelDraw.left += 2;
    labelDraw.right -= 2;
    DrawCellText(dc, fittedLabel, labelDraw, DT_LEFT);

    // cellLeft follows each cell's right edge. It is only used when LVM_GETSUBITEMRECT fails.
    int cellLeft = labelCell.right;
    // The loop ends at the first column index that LVM_GETCOLUMN cannot read.
    for (int column = 1;; ++column) {
        LVCOLUMNA info{};
        info.mask = LVCF_FMT | LVCF_WIDTH;
        if (!SendMessageA(hwnd(), LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)))
            break;
        RECT cell{cellLeft, bounds.top, cellLeft + info.cx, bounds.bottom};
        // The cell where the header shows it, also when the columns were dragged into another order.
        RECT placed{};
        // For LVM_GETSUBITEMRECT, the top field carries the subitem index and the left field
        // carries the kind of rectangle.
        placed.top = column;
        placed.left = LVIR_BOUNDS;
        if (SendMessageA(hwnd(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&placed)))
            cell = RECT{placed.left, bounds.top, placed.left + info.cx, bounds.bottom};
        cellLeft = cell.right;
        const std::string text = GetCellText(item, column);
        // An empty or zero-width cell is skipped, but cellLeft has already moved past it.
        if (text.empty() || info.cx <= 0)
            continue;
        const std::string fitted = FitTextToWidth(text, info.cx, 12, measure, &IsLeadByte);
        UINT align = DT_LEFT;
        // The header's justification applies only when the text fits uncut. A shortened text is
        // always drawn left-aligned.
        if (fitted == text) {
            const int justify = info.fmt & LVCFMT_JUSTIFYMASK;
            if (justify == LVCFMT_RIGHT)
                align = DT_RIGHT;
            else if (justify == LVCFMT_CENTER)
                align = DT_CENTER;
        }
        RECT textRect = firstLine(cell);
        textRect.left += 6;
        textRect.right -= 6;
        DrawCellText(dc, fitted, textRect, align);
    }

    // The second line starts lineHeight below the row top and spans the highlight's width. For
    // example, in a 51-pixel row with a 17-pixel line, it fills the lower 34 pixels.
    if (hasSecondLine) {
        RECT second = highlight;
        second.top += lineHeight;
        second.left += 2;
        DrawCellText(dc, strRow->GetSecondLine(), second, DT_LEFT);
    }

    // The focus rectangle needs both the item's focus bit and keyboard focus in the control.
    if ((state & LVIS_FOCUSED) && focused)
        DrawFocusRect(dc, &highlight);

    // The text colour, background colour and mode are always restored, and the font only when one
    // was selected.
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if (oldFont)
        SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
}

bool CUIODListCtrl::OnRowPrePaint(NMLVCUSTOMDRAW& /*draw*/, LRESULT& result) {
    // Asking for subitem notifications makes the control call OnCellPrePaint for each cell of the
    // row.
    result = CDRF_NOTIFYSUBITEMDRAW;
    return true;
}

bool CUIODListCtrl::OnRowPostPaint(NMLVCUSTOMDRAW& /*draw*/, LRESULT& result) {
    result = CDRF_DODEFAULT;
    return true;
}

// Each cell takes its text and background colours from its row data. Without row data, the result
// is 0 and the call returns false.
bool CUIODListCtrl::OnCellPrePaint(NMLVCUSTOMDRAW& draw, LRESULT& result) {
    const CUIListCtrlData* row = FindRow(static_cast<LPARAM>(draw.nmcd.lItemlParam));
    if (!row) {
        result = 0;
        return false;
    }
    result = CDRF_NOTIFYPOSTPAINT;
    draw.clrText = row->GetCellTextColor(draw.iSubItem);
    draw.clrTextBk = row->GetCellBackColor(draw.iSubItem);
    if (row->HasCellFont(draw.iSubItem)) {
        if (HFONT font = GdiFontOf(row->GetCellFont(draw.iSubItem))) {
            HGDIOBJ previous = SelectObject(draw.nmcd.hdc, font);
            // Only the first font swap records the DC's font, so a later cell that also swaps
            // fonts cannot overwrite the original.
            if (!savedFont)
                savedFont = static_cast<HFONT>(previous);
            // CDRF_NOTIFYPOSTPAINT, set above, makes OnCellPostPaint run after this cell so the
            // recorded font goes back.
            result |= CDRF_NEWFONT;
        }
    }
    return true;
}

bool CUIODListCtrl::OnCellPostPaint(NMLVCUSTOMDRAW& draw, LRESULT& result) {
    if (savedFont) {
        SelectObject(draw.nmcd.hdc, savedFont);
        // Clearing savedFont lets the next cell's pre-paint record the DC's font again.
        savedFont = nullptr;
    }
    result = CDRF_DODEFAULT;
    return true;
}

void CUIODListCtrl::OnPaintEmptyText() {
    // With no empty-list text set, nothing is painted and the client area is left as it is.
    if (emptyText.empty())
        return;
    ClientDC dc(hwnd());
    if (!dc.get())
        return;
    // SaveDC and RestoreDC undo the colour and font changes made to the client DC.
    const int saved = SaveDC(dc);
    RECT area{};
    GetClientRect(hwnd(), &area);
    // The attached header window is used if there is one; otherwise the control is asked for its
    // header.
    HWND header = headerWindow.IsAttached() ? headerWindow.hwnd()
                                            : reinterpret_cast<HWND>(SendMessageA(hwnd(), LVM_GETHEADER, 0, 0));
    if (header && IsWindowVisible(header)) {
        RECT first{};
        if (SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)))
            area.top = std::max(area.top, first.bottom);
    }
    // The text starts below the header's first item, with 10 pixels of gap.
    area.top += 10;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    DrawTextA(dc, emptyText.c_str(), static_cast<int>(emptyText.size()), &area,
              DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
    RestoreDC(dc, saved);
}

// --- Sorting ---

PFNLVCOMPARE CUIODListCtrl::GetSortRoutine() {
    return &CUIODListCtrl::CompareRowCellsRoutine;
}

// row1 and row2 are item lParams, and params points to the CUIODSortParams. Without params or a
// list, every pair compares equal. A row that is not a string row compares as an empty text.
int CALLBACK CUIODListCtrl::CompareRowCellsRoutine(LPARAM row1, LPARAM row2, LPARAM params) {
    const auto* sort = reinterpret_cast<const CUIODSortParams*>(params);
    if (!sort || !sort->list)
        return 0;
    // The static empty string keeps the references below valid after the call returns.
    static const std::string kEmpty;
    const auto* first = dynamic_cast<const CUIStrListCtrlData*>(sort->list->FindRow(row1));
    const auto* second = dynamic_cast<const CUIStrListCtrlData*>(sort->list->FindRow(row2));
    const std::string& a = first ? first->GetStoredText(sort->columnIndex) : kEmpty;
    const std::string& b = second ? second->GetStoredText(sort->columnIndex) : kEmpty;
    return CompareRowCells(a, b, sort->columnType, sort->ascending, sort->list->GetCompareContext());
}

void CUIODListCtrl::SortRows(int column, bool ascending) {
    if (!hwnd())
        return;
    // params lives on the stack. This works because SortItems calls the compare routine before it
    // returns.
    CUIODSortParams params;
    params.ascending = ascending;
    params.columnIndex = column;
    params.columnType = columnState.GetType(column);
    params.list = this;
    List().SortItems(GetSortRoutine(), reinterpret_cast<LPARAM>(&params));
}

bool CUIODListCtrl::OnHeaderClick(NMLISTVIEW& info) {
    // The new sort state comes from the current column and direction plus the clicked column. The
    // arrow is moved, the rows are sorted, and then the first selected row is scrolled back into
    // view.
    const SortState next = NextSortOnHeaderClick(SortState{sortColumn, sortAscending}, info.iSubItem);
    sortColumn = next.column;
    sortAscending = next.ascending;
    headerWindow.SetSortArrow(sortColumn, sortAscending);
    SortRows(sortColumn, sortAscending);
    const int selected = List().GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0)
        List().EnsureVisible(selected, false);
    return true;
}

// The stored column and direction are applied again. The return value is the result of
// SetSortArrow.
int CUIODListCtrl::Resort() {
    SortRows(sortColumn, sortAscending);
    return headerWindow.SetSortArrow(sortColumn, sortAscending);
}
