// Header: thin calls over a header control (the column heads of a list view).
#pragma once

#include "framework/control_window.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

// Each member wraps one HDM_ message to the header control, so results follow that message's own
// convention: nonzero for success, or the item index and -1 on failure for InsertItem.
class Header : public ControlWindow {
public:
    using ControlWindow::ControlWindow;

    int GetItemCount() const { return static_cast<int>(Send(HDM_GETITEMCOUNT)); }
    bool GetItem(int index, HDITEMA& item) const {
        return Send(HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
    }
    bool SetItem(int index, const HDITEMA& item) const {
        return Send(HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
    }
    int InsertItem(int index, const HDITEMA& item) const {
        return static_cast<int>(Send(HDM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    }
    bool DeleteItem(int index) const { return Send(HDM_DELETEITEM, static_cast<WPARAM>(index)) != 0; }
    // The rect starts zeroed and the message's result is not checked, so a bad index yields an
    // all-zero rect.
    RECT GetItemRect(int index) const {
        RECT rect{};
        Send(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    std::vector<int> GetOrderArray() const {
        // A failed count (-1) is clamped to zero, and an empty vector skips the message, so a
        // header with no columns gives an empty order. With three columns and the last dragged to
        // the front, the result reads {2, 0, 1}.
        std::vector<int> order(static_cast<size_t>(std::max(GetItemCount(), 0)));
        if (!order.empty())
            Send(HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
        return order;
    }
    bool SetOrderArray(const std::vector<int>& order) const {
        return Send(HDM_SETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data())) != 0;
    }
    // Returns the image list that was set before, so the caller can keep or destroy it.
    HIMAGELIST SetImageList(HIMAGELIST images) const {
        return reinterpret_cast<HIMAGELIST>(Send(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)));
    }
};
