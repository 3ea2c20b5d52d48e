// The sort header: owner-drawn heads with the caption and a two-tone arrow in the sort column.
#include "uictrl/header_ctrl.h"

#include "framework/gdi.h"

#include <commctrl.h>

#include <cstdlib>

namespace {

// Whether two colours are told apart easily: the arrow's light edges vanish on a face as light as they are.
bool Contrasts(COLORREF a, COLORREF b) {
    // The per-channel absolute differences sum to 0..765. Example: highlight 255,255,255 against
    // face 240,240,240 sums to 45, below 96, so the shadow colour draws the light edges.
    const int difference = std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                           std::abs(GetBValue(a) - GetBValue(b));
    return difference >= 96;
}

} // namespace

bool CUIODHeaderCtrl::AttachToList(HWND listView) {
    // Attaching is refused when a header is already attached or the list is null.
    if (hwnd() || !listView)
        return false;
    // Subclassing happens only when the list reports a header handle.
    HWND header = reinterpret_cast<HWND>(SendMessageA(listView, LVM_GETHEADER, 0, 0));
    return header && Subclass(header);
}

int CUIODHeaderCtrl::SetSortArrow(int column, bool ascending) {
    if (!hwnd())
        return -1;
    const int previous = arrowColumn;
    // The arrow state is stored even for a negative column. Since draw item ids are not negative,
    // no head then shows an arrow.
    arrowColumn = column;
    arrowAscending = ascending;
    HDITEMA item{};
    item.mask = HDI_FORMAT;
    if (column >= 0 &&
        SendMessageA(hwnd(), HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item))) {
        // Only the new arrow column is marked owner-drawn. A previous arrow column keeps the flag
        // and is still drawn here, without an arrow.
        item.fmt |= HDF_OWNERDRAW;
        SendMessageA(hwnd(), HDM_SETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    }
    // Repainting the whole header erases the old arrow as well as drawing the new one.
    InvalidateRect(hwnd(), nullptr, TRUE);
    return previous;
}

bool CUIODHeaderCtrl::OnReflectedMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result) {
    // Returning false leaves every other reflected message to the default handling.
    if (message != WM_DRAWITEM || !lParam)
        return false;
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
}

void CUIODHeaderCtrl::DrawItem(const DRAWITEMSTRUCT& draw) {
    HDC dc = draw.hDC;
    // SaveDC and RestoreDC undo the clip, background mode, text colour and pen selections made
    // below.
    const int saved = SaveDC(dc);
    const RECT& rect = draw.rcItem;
    // The clip keeps the caption and arrow inside this head.
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    // The divider the header draws for its other heads.
    RECT divider = rect;
    DrawEdge(dc, &divider, EDGE_ETCHED, BF_RIGHT);

    SIZE space{};
    GetTextExtentPoint32A(dc, " ", 1, &space);
    // The margin is two space widths: a 4-pixel space gives an offset of 8.
    const int offset = 2 * space.cx;

    char caption[256] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = caption;
    item.cchTextMax = sizeof(caption);
    const int column = static_cast<int>(draw.itemID);
    SendMessageA(hwnd(), HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    // The last byte is forced to zero so the caption stays terminated even if the header fills the
    // whole buffer.
    caption[sizeof(caption) - 1] = '\0';

    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS;
    if (item.fmt & HDF_CENTER)
        format |= DT_CENTER;
    else if (item.fmt & HDF_RIGHT)
        format |= DT_RIGHT;
    else
        format |= DT_LEFT;

    RECT text = rect;
    // A pressed head shows its caption shifted, as the header does for its own heads.
    if (draw.itemState == ODS_SELECTED) {
        text.left += 1;
        text.top += 2;
        // The right edge also moves one pixel, so the shifted caption keeps its width.
        text.right = rect.right + 1;
    }
    text.left += offset;
    text.right -= offset;
    if (column == arrowColumn)
        text.right -= 3 * offset;
    // Nothing is drawn when the margins leave no width.
    if (text.left < text.right) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextA(dc, caption, -1, &text, format);
    }

    if (column == arrowColumn) {
        const int r = rect.right;
        const int b = rect.bottom;
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
        // The light edge uses the highlight colour only when it contrasts with the face, and the
        // shadow colour otherwise.
        Pen light(CreatePen(PS_SOLID, 1, Contrasts(highlight, GetSysColor(COLOR_BTNFACE)) ? highlight : shadow));
        Pen dark(CreatePen(PS_SOLID, 1, shadow));
        HGDIOBJ previous = SelectObject(dc, light.get());
        if (arrowAscending) {
            // Example with r 100, b 20, offset 8: a light line from (84,7) to (88,12), then to
            // (78,12), then a dark line from (79,11) to (84,6). This is a triangle pointing up.
            MoveToEx(dc, r - 2 * offset, offset - 1, nullptr);
            LineTo(dc, r - 3 * offset / 2, b - offset);
            LineTo(dc, r - 5 * offset / 2 - 2, b - offset);
            MoveToEx(dc, r - 5 * offset / 2 - 1, b - offset - 1, nullptr);
            SelectObject(dc, dark.get());
            LineTo(dc, r - 2 * offset, offset - 2);
        } else {
            // With the same numbers: a light line from (88,7) to (83,13), then a dark line from
            // (83,12) to (79,7) and on to (88,7). This is a triangle pointing down.
            MoveToEx(dc, r - 3 * offset / 2, offset - 1, nullptr);
            LineTo(dc, r - 2 * offset - 1, b - offset + 1);
            MoveToEx(dc, r - 2 * offset - 1, b - offset, nullptr);
            SelectObject(dc, dark.get());
            LineTo(dc, r - 5 * offset / 2 - 1, offset - 1);
            LineTo(dc, r - 3 * offset / 2, offset - 1);
        }
        // The earlier object is selected back before the pens go out of scope.
        SelectObject(dc, previous);
    }
    RestoreDC(dc, saved);
}
