// Shell view settings read through shell32's SHGetSettings export.
#include "shell/shell_settings.h"

CShellSettings::CShellSettings() : shell32_(LoadLibraryA("shell32.dll")) {}

bool CShellSettings::Refresh() {
    if (!shell32_)
        return false;
    // SHELLFLAGSTATE is a 32-bit bit set; the word is passed in its place.
    using GetSettingsFn = void(WINAPI*)(DWORD*, DWORD);
    const auto getSettings =
        reinterpret_cast<GetSettingsFn>(reinterpret_cast<void*>(GetProcAddress(shell32_.get(), "SHGetSettings")));
    if (getSettings) {
        DWORD word = 0;
        getSettings(&word, shellrules::kSettingsMask);
        word_ = word;
    }
    return true;
}
