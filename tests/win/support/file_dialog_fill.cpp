// The save-file dialog filler of the Windows tests.
#include "tests/win/support/file_dialog_fill.h"

#include "tests/win/support/dialog_driver.h"

namespace wintest {

void ChooseFileName(HWND dialog, const std::string& name) {
    // The explorer-style dialog has the name in combo box cmb13 on newer systems and edit box edt1 on older ones.
    HWND field = GetDlgItem(dialog, 0x47C);
    if (!field)
        field = GetDlgItem(dialog, 0x480);
    if (field)
        SetWindowTextA(field, name.c_str());
    PressButton(dialog, field ? IDOK : IDCANCEL);
}

} // namespace wintest
