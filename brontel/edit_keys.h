// The edit keys that a focused edit control keeps for itself instead of the frame's accelerators.
#pragma once

#include <windows.h>

// True when msg is an edit key (Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z, Ctrl+Ins, Shift+Del, Shift+Ins, Alt+Backspace)
// pressed in an edit control that has the focus, such as the file list's rename box: a frame translates its
// accelerators only when this is false.
bool IsEditKeyForFocusedEdit(const MSG& msg);
