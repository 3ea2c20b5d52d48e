// Edit: thin calls over an edit control.
#pragma once

#include "framework/control_window.h"

// Each member sends one edit-control message through Send, converts its arguments or result, and
// keeps no state of its own. SetSel also scrolls the caret into view unless noScroll is set.
// GetSel receives both offsets through DWORD out-parameters and narrows them to int. GetModify and
// SetReadOnly turn the message results into bool, and GetLineCount returns the count as the
// control reports it.
class Edit : public ControlWindow {
public:
    using ControlWindow::ControlWindow;

    void SetLimitText(int maximum) const { Send(EM_LIMITTEXT, static_cast<WPARAM>(maximum)); }
    void SetSel(int start, int end, bool noScroll = false) const {
        Send(EM_SETSEL, static_cast<WPARAM>(start), end);
        if (!noScroll)
            Send(EM_SCROLLCARET);
    }
    void GetSel(int& start, int& end) const {
        DWORD s = 0;
        DWORD e = 0;
        Send(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        start = static_cast<int>(s);
        end = static_cast<int>(e);
    }
    void ReplaceSel(const char* text, bool canUndo = false) const {
        Send(EM_REPLACESEL, canUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(text));
    }
    bool GetModify() const { return Send(EM_GETMODIFY) != 0; }
    void SetModify(bool modified = true) const { Send(EM_SETMODIFY, modified ? TRUE : FALSE); }
    bool SetReadOnly(bool readOnly = true) const { return Send(EM_SETREADONLY, readOnly ? TRUE : FALSE) != 0; }
    int GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT)); }
};
