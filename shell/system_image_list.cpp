// The shell's system image lists.
#include "shell/system_image_list.h"

#include <shellapi.h>

namespace {

HIMAGELIST SystemImageList(UINT flags) {
    // With SHGFI_SYSICONINDEX, SHGetFileInfoA returns the system image list's handle, or zero on
    // failure, which becomes the null result.
    SHFILEINFOA info = {};
    return reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("C:\\", 0, &info, sizeof(info), flags));
}

} // namespace

HIMAGELIST SystemSmallImageList() {
    return SystemImageList(SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
}

HIMAGELIST SystemLargeImageList() {
    return SystemImageList(SHGFI_SYSICONINDEX);
}
