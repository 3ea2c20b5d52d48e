// ComboBox: thin calls over a combo-box control.
#pragma once

#include "framework/control_window.h"

// Most methods forward one CB_ message through Send and cast the result to int, so CB_ERR (-1) and
// CB_ERRSPACE reach the caller unchanged.
class ComboBox : public ControlWindow {
public:
    using ControlWindow::ControlWindow;

    // The result is the zero-based index where the string landed; on a sorted combo box this need
    // not be the last index.
    int AddString(const char* text) const {
        return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int InsertString(int index, const char* text) const {
        return static_cast<int>(Send(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(int index) const { return static_cast<int>(Send(CB_DELETESTRING, static_cast<WPARAM>(index))); }
    void ResetContent() const { Send(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(Send(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(Send(CB_GETCURSEL)); }
    int SetCurSel(int index) const { return static_cast<int>(Send(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    // Asks for the length first and allocates one extra char for the terminating NUL, then trims
    // the string to the count actually copied. For item "abc", length 3 gives a 4-char buffer,
    // copied 3, result size 3. CB_ERR at either step yields an empty string.
    std::string GetLBText(int index) const {
        const auto length = Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
        if (length == CB_ERR)
            return {};
        std::string text(static_cast<size_t>(length) + 1, '\0');
        const auto copied = Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied == CB_ERR ? 0 : static_cast<size_t>(copied));
        return text;
    }
    LRESULT GetItemData(int index) const { return Send(CB_GETITEMDATA, static_cast<WPARAM>(index)); }
    bool SetItemData(int index, LPARAM data) const {
        return Send(CB_SETITEMDATA, static_cast<WPARAM>(index), data) != CB_ERR;
    }
    // The search starts after the item at startAfter and wraps to the top; -1 searches the whole
    // list from the start. CB_ERR means no match.
    int FindStringExact(int startAfter, const char* text) const {
        return static_cast<int>(
            Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    bool ShowDropDown(bool show = true) const { return Send(CB_SHOWDROPDOWN, show ? TRUE : FALSE) != 0; }
    bool GetDroppedState() const { return Send(CB_GETDROPPEDSTATE) != 0; }
    RECT GetDroppedControlRect() const {
        RECT rect{};
        Send(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    int SetDroppedWidth(int width) const {
        return static_cast<int>(Send(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width)));
    }
    int GetItemHeight(int index) const { return static_cast<int>(Send(CB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
    // An index of -1 sets the height of the selection field rather than of the list items.
    int SetItemHeight(int index, int height) const {
        return static_cast<int>(Send(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
    }
    void SetHorizontalExtent(int extent) const { Send(CB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent)); }
};
