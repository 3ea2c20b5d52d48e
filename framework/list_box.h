// ListBox: thin calls over a list-box control.
#pragma once

#include "framework/control_window.h"

#include <vector>

// The std::string GetText below reads an item by index; the using declaration keeps
// ControlWindow's GetText callable beside it.
class ListBox : public ControlWindow {
public:
    using ControlWindow::ControlWindow;
    using ControlWindow::GetText;

    // Returns the index the string got, which in a sorted list box is its sorted place rather than
    // the end; a negative value means failure.
    int AddString(const char* text) const {
        return static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int InsertString(int index, const char* text) const {
        return static_cast<int>(Send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(int index) const { return static_cast<int>(Send(LB_DELETESTRING, static_cast<WPARAM>(index))); }
    void ResetContent() const { Send(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(Send(LB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(Send(LB_GETCURSEL)); }
    int SetCurSel(int index) const { return static_cast<int>(Send(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    // For multiple-selection list boxes; the item index goes in lParam, and -1 selects or clears
    // every item at once.
    bool SetSel(int index, bool select = true) const { return Send(LB_SETSEL, select ? TRUE : FALSE, index) != LB_ERR; }
    int GetSelCount() const { return static_cast<int>(Send(LB_GETSELCOUNT)); }
    std::vector<int> GetSelItems() const {
        // LB_GETSELCOUNT answers LB_ERR (-1) for a single-selection list box, so the vector stays
        // empty and LB_GETSELITEMS is never sent.
        const int count = GetSelCount();
        std::vector<int> items(count > 0 ? static_cast<size_t>(count) : 0);
        if (!items.empty())
            Send(LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
        return items;
    }
    std::string GetText(int index) const {
        // The length excludes the terminating null, so the buffer gets one more byte.
        const auto length = Send(LB_GETTEXTLEN, static_cast<WPARAM>(index));
        if (length == LB_ERR)
            return {};
        std::string text(static_cast<size_t>(length) + 1, '\0');
        const auto copied = Send(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
        // Cutting to the copied count drops the terminator slot: "abc" has length 3, a 4-byte
        // buffer, copies 3 and ends as 3 characters. A failed copy gives an empty string.
        text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
        return text;
    }
    // An index out of range answers LB_ERR.
    LRESULT GetItemData(int index) const { return Send(LB_GETITEMDATA, static_cast<WPARAM>(index)); }
    bool SetItemData(int index, LPARAM data) const {
        return Send(LB_SETITEMDATA, static_cast<WPARAM>(index), data) != LB_ERR;
    }
    int GetTopIndex() const { return static_cast<int>(Send(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) const { return static_cast<int>(Send(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
    void SetHorizontalExtent(int extent) const { Send(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent)); }
};
