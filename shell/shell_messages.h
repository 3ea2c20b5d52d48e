// Private messages between the shell controls and their watcher threads.
#pragma once

#include <windows.h>

// Posted by the file list's watcher: the listed folder changed (wParam 0, lParam 0).
constexpr UINT WM_SHELL_LISTCHANGED = WM_APP + 5001; // 0x9389
// Sent by the file list's watcher: wParam points to a buffer of kShellPathBufferSize bytes that the list fills with
// the listed folder's file-system path (empty when it has none); the list returns 1.
constexpr UINT WM_SHELL_QUERYLISTPATH = WM_APP + 5002; // 0x938A
// Posted by a drive watcher of the folder tree: a folder changed somewhere on a watched drive (wParam 0, lParam 0).
constexpr UINT WM_SHELL_TREECHANGED = WM_APP + 4006; // 0x8FA6

constexpr size_t kShellPathBufferSize = MAX_PATH;

// Sent (never posted) to the group list and the icon view with the chosen file: wParam points to its zero-terminated
// path, valid only during the send ("" for none); lParam is 0.
constexpr UINT UM_LOADFILE = WM_USER + 5;
