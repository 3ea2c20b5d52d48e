// ScrollView: a window with a scrollable logical area, scroll bars kept in step and a DC prepared for it.
#pragma once

#include "framework/window.h"

class ScrollView : public Window {
public:
    // Total size of the scrollable area; page and line steps (0 -> a tenth of the total, a tenth of the page).
    // Only MM_TEXT is supported: one logical unit is one pixel.
    void SetScrollSizes(int mapMode, SIZE total, SIZE page = {0, 0}, SIZE line = {0, 0});
    SIZE GetTotalSize() const { return total_; }
    SIZE GetPageSize() const { return page_; }
    SIZE GetLineSize() const { return line_; }

    // The logical point shown at the client area's top-left corner.
    POINT GetScrollPosition() const { return position_; }
    void ScrollToPosition(POINT position);

    // Sets the DC's viewport origin to minus the scroll position, so drawing happens in logical coordinates.
    virtual void OnPrepareDC(HDC dc);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Draws the view on a prepared DC; the DC's clip box is the area to draw in logical coordinates.
    virtual void OnDraw(HDC dc) = 0;

    void OnPaint();
    void OnSize();
    void OnScroll(int bar, int code);
    void OnMouseWheel(int delta);

private:
    // Shows, hides and sizes the bars for the current client area and clamps the position.
    void UpdateBars();
    // Moves to a clamped position, scrolling the window contents by the difference.
    void MoveTo(POINT position);
    POINT MaxPosition() const;

    SIZE total_{0, 0};
    SIZE page_{0, 0};
    SIZE line_{0, 0};
    POINT position_{0, 0};
    bool updatingBars_ = false;
};
