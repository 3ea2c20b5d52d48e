// The list control's header: column heads owner-drawn once they carried the sort arrow, with the arrow drawn in the
// sort column.
#pragma once

#include "framework/window.h"

#include <windows.h>

class CUIODHeaderCtrl : public Window {
public:
    // Takes over a list view's header window (the list's child with id 0); false when there is none or it is bound.
    bool AttachToList(HWND listView);
    bool IsAttached() const { return hwnd() != nullptr; }

    // Marks a column as the sort column with its direction: the column becomes owner-drawn and the header is
    // repainted. Returns the previous sort column, or -1 when the header has no window.
    int SetSortArrow(int column, bool ascending);
    int GetArrowColumn() const { return arrowColumn; }
    bool GetArrowAscending() const { return arrowAscending; }

    // Draws one owner-drawn head: caption (with "..." when cut) and, in the sort column, the arrow.
    virtual void DrawItem(const DRAWITEMSTRUCT& draw);

protected:
    bool OnReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    int arrowColumn = -1;
    bool arrowAscending = true;
};
