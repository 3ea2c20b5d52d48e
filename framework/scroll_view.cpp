// ScrollView: scroll sizes, bar updates, scroll messages and the prepared paint DC.
#include "framework/scroll_view.h"

#include "framework/gdi.h"

#include <algorithm>

void ScrollView::SetScrollSizes(int /*mapMode*/, SIZE total, SIZE page, SIZE line) {
    total_ = {std::max<LONG>(total.cx, 0), std::max<LONG>(total.cy, 0)};
    page_ = {page.cx > 0 ? page.cx : total_.cx / 10, page.cy > 0 ? page.cy : total_.cy / 10};
    line_ = {line.cx > 0 ? line.cx : page_.cx / 10, line.cy > 0 ? line.cy : page_.cy / 10};
    if (line_.cx <= 0)
        line_.cx = 1;
    if (line_.cy <= 0)
        line_.cy = 1;
    // Before the window exists only the sizes are stored; the bars follow on a later UpdateBars,
    // for instance from WM_SIZE.
    if (hwnd())
        UpdateBars();
}

void ScrollView::ScrollToPosition(POINT position) {
    MoveTo(position);
    if (hwnd())
        UpdateBars();
}

void ScrollView::OnPrepareDC(HDC dc) {
    SetMapMode(dc, MM_TEXT);
    // Negating the scroll position maps the logical point at position_ to the client's top-left
    // corner. When scrolled to (0, 150), logical y 150 is drawn at device y 0.
    SetViewportOrgEx(dc, -position_.x, -position_.y, nullptr);
}

LRESULT ScrollView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_SIZE:
        OnSize();
        // The bars are settled first, then the default procedure still sees the size change.
        return DefaultProc(message, wParam, lParam);
    case WM_VSCROLL:
        OnScroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    default:
        return Window::WindowProc(message, wParam, lParam);
    }
}

void ScrollView::OnPaint() {
    PaintDC dc(hwnd());
    OnPrepareDC(dc);
    OnDraw(dc);
}

void ScrollView::OnSize() {
    UpdateBars();
}

void ScrollView::OnScroll(int bar, int code) {
    const bool vertical = bar == SB_VERT;
    const LONG current = vertical ? position_.y : position_.x;
    const LONG page = vertical ? page_.cy : page_.cx;
    const LONG line = vertical ? line_.cy : line_.cx;
    LONG target = current;
    switch (code) {
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        // The total lies beyond the last reachable position; MoveTo clamps it to MaxPosition.
        target = vertical ? total_.cy : total_.cx;
        break;
    case SB_LINEUP:
        target = current - line;
        break;
    case SB_LINEDOWN:
        target = current + line;
        break;
    case SB_PAGEUP:
        target = current - page;
        break;
    case SB_PAGEDOWN:
        target = current + page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message carries only 16 bits of the position; the bar itself holds all 32.
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_TRACKPOS;
        if (!GetScrollInfo(hwnd(), bar, &info))
            return;
        target = info.nTrackPos;
        break;
    }
    default:
        // Other codes, such as SB_ENDSCROLL, change nothing.
        return;
    }
    POINT next = position_;
    (vertical ? next.y : next.x) = target;
    // MoveTo clamps the target, so the bar below is set to where the view actually went, not to
    // where the message asked.
    MoveTo(next);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = vertical ? position_.y : position_.x;
    SetScrollInfo(hwnd(), bar, &info, TRUE);
}

void ScrollView::OnMouseWheel(int delta) {
    if (total_.cy <= 0)
        return;
    POINT next = position_;
    // One notch (WHEEL_DELTA, 120) moves three lines, and a positive delta moves the position up.
    // With a 20-pixel line, one notch scrolls 60 pixels.
    next.y -= MulDiv(delta, line_.cy * 3, WHEEL_DELTA);
    ScrollToPosition(next);
}

POINT ScrollView::MaxPosition() const {
    RECT client{};
    if (hwnd())
        GetClientRect(hwnd(), &client);
    // The furthest position puts the end of the content at the client's far edge. A total height
    // of 1000 in a 400-pixel client gives 600; content smaller than the client gives 0.
    return {std::max<LONG>(0, total_.cx - client.right), std::max<LONG>(0, total_.cy - client.bottom)};
}

void ScrollView::MoveTo(POINT position) {
    const POINT limit = MaxPosition();
    position.x = std::clamp<LONG>(position.x, 0, limit.x);
    position.y = std::clamp<LONG>(position.y, 0, limit.y);
    if (position.x == position_.x && position.y == position_.y)
        return;
    // The differences run old minus new: moving down 50 pixels gives dy -50, so the contents shift
    // up and the uncovered strip is invalidated and erased for the next paint.
    const int dx = position_.x - position.x;
    const int dy = position_.y - position.y;
    position_ = position;
    if (hwnd())
        ScrollWindowEx(hwnd(), dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

void ScrollView::UpdateBars() {
    // Showing or hiding a bar resizes the client area and comes back here through WM_SIZE; settle in the outer call.
    if (updatingBars_ || !hwnd())
        return;
    updatingBars_ = true;
    // Up to three passes are made, because a bar that appears shrinks the client area and may make
    // the other bar needed too; the loop stops as soon as the client size holds still.
    for (int pass = 0; pass < 3; ++pass) {
        RECT client{};
        GetClientRect(hwnd(), &client);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = std::max<LONG>(total_.cy - 1, 0);
        // When the content is taller than the client, the page is the client height: a total of
        // 1000 in a 400-pixel client gives range 0..999 and page 400. Otherwise the page covers
        // the whole range and the bar offers no scrolling.
        info.nPage = total_.cy > client.bottom ? static_cast<UINT>(std::max<LONG>(client.bottom, 1)) : info.nMax + 1;
        info.nPos = position_.y;
        SetScrollInfo(hwnd(), SB_VERT, &info, TRUE);
        info.nMax = std::max<LONG>(total_.cx - 1, 0);
        info.nPage = total_.cx > client.right ? static_cast<UINT>(std::max<LONG>(client.right, 1)) : info.nMax + 1;
        info.nPos = position_.x;
        SetScrollInfo(hwnd(), SB_HORZ, &info, TRUE);
        RECT after{};
        GetClientRect(hwnd(), &after);
        // The position is clamped again for the client size these bars have left.
        MoveTo(position_);
        if (after.right == client.right && after.bottom == client.bottom)
            break;
    }
    // The positions are written again because MoveTo may have clamped position_ after nPos was set
    // in the loop.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = position_.y;
    SetScrollInfo(hwnd(), SB_VERT, &info, TRUE);
    info.nPos = position_.x;
    SetScrollInfo(hwnd(), SB_HORZ, &info, TRUE);
    updatingBars_ = false;
}
