// Filling in the common save-file dialog from a test: the name typed, then OK.
#pragma once

#include <windows.h>

#include <string>

namespace wintest {

// Types name into the dialog's file-name field and presses OK; Cancel when the dialog has no such field.
void ChooseFileName(HWND dialog, const std::string& name);

} // namespace wintest
