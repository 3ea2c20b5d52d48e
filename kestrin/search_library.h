// The three search-library workers (save, read, clear) and the view's private messages through which the read
// worker changes the grid and the view on the user-interface thread.
#pragma once

#include "kestrin/library_index.h"
#include "kestrin/search_state.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// One icon read back from the library, appended to the grid by the view; wParam points to a LibraryIconRead, the
// result is the grid's icon count afterwards.
inline constexpr UINT WM_READLIBRARYICON = WM_USER + 50;
// Sets the view's icon count to wParam.
inline constexpr UINT WM_SETICONCOUNT = WM_USER + 51;

struct LibraryIconRead {
    uint32_t number = 0;        // the library file and temporary file number
    const char* path = nullptr; // the library icon file, which becomes the icon's source path
    LibraryRecord record;
};

// What a save copies: the view's icons 0 .. M-1 as the grid holds them, taken when the save starts.
struct LibrarySaveIcon {
    LibraryRecord record;
    std::string identity;
};
struct SaveLibraryRequest {
    WorkerLink link;
    std::vector<LibrarySaveIcon> icons;
};

// Writes the index (count M and M records), then copies temporary icon file i to library icon file i with a
// "Saved Icons: %u" status for each; a stop request sends WM_SAVEDONE 1 and then rewrites the count to the
// number of files copied. Ends with WM_SAVEDONE.
void SaveLibraryThreadProc(const SaveLibraryRequest& request);

// Copies library icon file i to temporary icon file i and appends it to the grid for each record of the index,
// with a "Read Icons: %u" status; the view's icon count ends at the number appended. Ends with WM_READDONE.
void ReadLibraryThreadProc(const WorkerLink& link);

// Deletes the index, then library icon files 0 .. N-1 with a "Cleared Icons: %u" status for each. Ends with
// WM_CLEARDONE.
void ClearLibraryThreadProc(const WorkerLink& link);
