// Dialog: the dialog procedure, the default handlers and the data-exchange helpers.
#include "framework/dialog.h"

#include "framework/window.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The reported length is only an upper bound, so the buffer gets one extra char for the NUL and is
// then cut to what GetWindowTextA copied. A failed copy (0) leaves an empty string.
std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    const int copied = GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

} // namespace

// A missing control fails the whole exchange and leaves value untouched. Saving reads BM_GETCHECK
// into value, loading pushes value into the control.
void DDX_Check(DataExchange& dx, int id, int& value) {
    HWND control = GetDlgItem(dx.dialog(), id);
    if (!control) {
        dx.Fail();
        return;
    }
    if (dx.saving())
        value = static_cast<int>(SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Text(DataExchange& dx, int id, std::string& value) {
    HWND control = GetDlgItem(dx.dialog(), id);
    if (!control) {
        dx.Fail();
        return;
    }
    if (dx.saving())
        value = WindowText(control);
    else
        SetWindowTextA(control, value.c_str());
}

// Loading writes value as decimal text. Saving parses the text and changes value only when the
// whole text is one in-range whole number.
void DDX_Text(DataExchange& dx, int id, int& value) {
    HWND control = GetDlgItem(dx.dialog(), id);
    if (!control) {
        dx.Fail();
        return;
    }
    if (!dx.saving()) {
        SetWindowTextA(control, std::to_string(value).c_str());
        return;
    }
    const std::string text = WindowText(control);
    const char* begin = text.c_str();
    char* end = nullptr;
    // Cleared so that an ERANGE seen below can only come from this strtol call.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    // Trailing spaces and tabs are accepted; strtol already skips leading whitespace. " 42 \t"
    // gives 42, while "42x" and "" fail.
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == begin || (end && *end != '\0') || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        dx.Fail();
        return;
    }
    value = static_cast<int>(parsed);
}

// this travels as the init parameter and is picked up by StaticDialogProc at WM_INITDIALOG.
INT_PTR Dialog::DoModal() {
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), parent_, &Dialog::StaticDialogProc,
                           reinterpret_cast<LPARAM>(this));
}

void Dialog::EndDialog(INT_PTR result) {
    if (hwnd_)
        ::EndDialog(hwnd_, result);
}

// Without a window there are no controls to exchange with. A fresh DataExchange per call keeps an
// earlier failure from carrying over.
bool Dialog::UpdateData(bool saveAndValidate) {
    if (!hwnd_)
        return false;
    DataExchange dx(hwnd_, saveAndValidate);
    DoDataExchange(dx);
    return !dx.failed();
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

// When validation fails, the dialog stays open so the user can correct the input.
void Dialog::OnOK() {
    if (UpdateData(true))
        EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

INT_PTR Dialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        auto* control = reinterpret_cast<HWND>(lParam);
        if (OnCommand(id, code, control))
            return TRUE;
        // A null control means the command came from a menu or an accelerator rather than from a
        // button.
        if (id == IDOK && (code == BN_CLICKED || control == nullptr)) {
            OnOK();
            return TRUE;
        }
        if (id == IDCANCEL && (code == BN_CLICKED || control == nullptr)) {
            OnCancel();
            return TRUE;
        }
        return FALSE;
    }
    case WM_TIMER:
        return OnTimer(static_cast<UINT_PTR>(wParam)) ? TRUE : FALSE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // A brush returned from the dialog procedure is the message's result.
        return reinterpret_cast<INT_PTR>(
            OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message));
    default:
        return FALSE;
    }
}

// Messages that arrive before WM_INITDIALOG find no object in DWLP_USER and return FALSE, which
// leaves them to the dialog manager.
INT_PTR CALLBACK Dialog::StaticDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lParam);
        if (self) {
            self->hwnd_ = hwnd;
            SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    }
    if (!self)
        return FALSE;
    // Controls of the framework get their own notifications first.
    if (LRESULT reflected = 0; Window::ReflectToChild(hwnd, message, wParam, lParam, reflected)) {
        // These messages take their value directly as the dialog procedure's return value; all
        // others need it in DWLP_MSGRESULT with TRUE returned.
        const bool colour = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
        const bool direct = colour || message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM;
        if (direct)
            return static_cast<INT_PTR>(reflected);
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, reflected);
        return TRUE;
    }
    INT_PTR result = FALSE;
    try {
        result = self->DialogProc(message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind through the dialog manager.
        result = FALSE;
    }
    // WM_NCDESTROY is the window's last message. Unlinking here makes later lookups find nothing
    // and makes EndDialog and UpdateData no-ops.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, DWLP_USER, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}
