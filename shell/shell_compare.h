// The sort orders of the folder tree and the file list, from the shell folder's own comparison.
#pragma once

#include <windows.h>
#include <shlobj.h>

// CompareIDs of the parent folder with column 0: negative, 0 or positive; 0 for a failure or without a folder.
int CompareTreeOrder(IShellFolder* parentFolder, LPCITEMIDLIST a, LPCITEMIDLIST b);
// CompareIDs of the listed folder with the sort column, negated for a descending sort; 0 for a failure.
int CompareListOrder(IShellFolder* listedFolder, int column, bool descending, LPCITEMIDLIST a, LPCITEMIDLIST b);
