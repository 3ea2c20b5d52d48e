// Kestrin's search worker and the messages every worker sends the view (all synchronous, none posted).
#pragma once

#include "kestrin/search_state.h"

#include <windows.h>

#include <string>

// wParam 1 for a module (exe, dll, ocx, scr), 0 for an icon file; lParam the file's full path.
inline constexpr UINT WM_FOUNDFILE = WM_USER + 5;
// The search has ended (finished or stopped); wParam and lParam 0.
inline constexpr UINT WM_SEARCHDONE = WM_USER + 6;
// The library read has ended: wParam 0 done, 1 stopped, 2 nothing to read.
inline constexpr UINT WM_READDONE = WM_USER + 7;
// The library save has ended: wParam 0 done (or the index could not be created), 1 stopped. The view returns 1.
inline constexpr UINT WM_SAVEDONE = WM_USER + 8;
// The library clear has ended: wParam 0 done, 1 stopped, 2 no index file.
inline constexpr UINT WM_CLEARDONE = WM_USER + 9;

// Sets the status bar: wParam the text of pane 0, lParam that of pane 2. Sent by the workers, the icon grid and
// the view itself.
inline constexpr UINT WM_SETSTATUS = WM_USER + 10;

// What one search run starts from, copied on the user-interface thread when the run starts.
struct SearchRequest {
    WorkerLink link;
    std::string startFolder;
    std::string localDrives;
    std::string allDrives;
};

// Walks the start folder (or each drive of a pseudo-folder) depth-first, sends WM_FOUNDFILE for every wanted file
// and ends with exactly one WM_SEARCHDONE, also when a stop request ends the walk early.
void SearchThreadProc(const SearchRequest& request);
