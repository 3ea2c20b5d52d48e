// Dialog: a modal dialog from a resource template with initialisation, OK/Cancel and data-exchange hooks.
#pragma once

#include <windows.h>

#include <string>

// Moves values between a dialog's controls and variables: into the controls (saving = false) or out of them.
class DataExchange {
public:
    DataExchange(HWND dialog, bool saving) : dialog_(dialog), saving_(saving) {}

    HWND dialog() const { return dialog_; }
    bool saving() const { return saving_; }
    // Set by an exchange that found its control missing or its text unfit; UpdateData then fails.
    bool failed() const { return failed_; }
    void Fail() { failed_ = true; }

private:
    HWND dialog_;
    bool saving_;
    bool failed_ = false;
};

// Check box or radio button state: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(DataExchange& dx, int id, int& value);
// Text of an edit or static control.
void DDX_Text(DataExchange& dx, int id, std::string& value);
// A decimal number in an edit control; text that is not a whole number fails the exchange when saving.
void DDX_Text(DataExchange& dx, int id, int& value);

class Dialog {
public:
    Dialog(UINT templateId, HWND parent = nullptr) : templateId_(templateId), parent_(parent) {}
    virtual ~Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog and returns what EndDialog was given (IDOK, IDCANCEL...), or -1 when it could not be made.
    INT_PTR DoModal();
    HWND hwnd() const { return hwnd_; }
    void EndDialog(INT_PTR result);
    // Exchanges data through DoDataExchange; false when an exchange failed.
    bool UpdateData(bool saveAndValidate = true);
    HWND GetItem(int id) const { return GetDlgItem(hwnd_, id); }

protected:
    // After creation, before the dialog shows: the default fills the controls (UpdateData(false)). True lets the
    // system put the focus on the first control.
    virtual bool OnInitDialog();
    // IDOK: the default takes the controls' values and ends the dialog with IDOK when that worked.
    virtual void OnOK();
    // IDCANCEL (also Esc and the close box): the default ends the dialog with IDCANCEL.
    virtual void OnCancel();
    virtual void DoDataExchange(DataExchange& /*dx*/) {}
    // Other WM_COMMAND messages; true when handled.
    virtual bool OnCommand(UINT /*id*/, UINT /*code*/, HWND /*control*/) { return false; }
    virtual bool OnTimer(UINT_PTR /*timerId*/) { return false; }
    // WM_CTLCOLOR* of a control: a brush to paint its background with, or null for the default colours.
    virtual HBRUSH OnCtlColor(HDC /*dc*/, HWND /*control*/, UINT /*message*/) { return nullptr; }
    // Every message; overrides handle theirs and pass the rest on. The result is the dialog procedure's: TRUE
    // when handled (with DWLP_MSGRESULT set where a message needs a value).
    virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    UINT templateId_;
    HWND parent_;
    HWND hwnd_ = nullptr;
};
