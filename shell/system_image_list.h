// The shell's system image lists. They belong to the shell: never destroy them; detach them from a control before
// its window goes.
#pragma once

#include <windows.h>
#include <commctrl.h>

// The small-icon system list (SHGetFileInfoA on "C:\" with SHGFI_SYSICONINDEX | SHGFI_SMALLICON); null when none.
HIMAGELIST SystemSmallImageList();
// The large-icon system list (SHGFI_SYSICONINDEX); null when none.
HIMAGELIST SystemLargeImageList();
