// Message boxes captioned with the application title, in ANSI and wide text.
#pragma once

#include <windows.h>

// Shows text with the application's title (the executable name when there is no application object); owner
// null means the main window. Returns the button pressed (IDOK...).
int AppMessageBox(const char* text, UINT type = MB_OK, HWND owner = nullptr);
int AppMessageBoxW(const wchar_t* text, UINT type = MB_OK, HWND owner = nullptr);
