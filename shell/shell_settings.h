// The user's shell view settings (SHGetSettings) and the enumeration flags they give.
#pragma once

#include "framework/handles.h"
#include "shell/shell_rules.h"

#include <windows.h>

class CShellSettings {
public:
    CShellSettings();
    CShellSettings(const CShellSettings&) = delete;
    CShellSettings& operator=(const CShellSettings&) = delete;

    // Rereads the word from the shell (zeroed first, since the shell leaves fields it has no value for untouched).
    // True when shell32 is loaded, also when it lacks the export (the word then stays as it was).
    bool Refresh();

    DWORD word() const { return word_; }
    // Sets the word as if the shell had given it (tests, and a caller that read it elsewhere).
    void SetWord(DWORD word) { word_ = word; }

    bool IncludeHidden() const { return shellrules::IncludeHidden(word_); }
    bool ShowCompressedInColor() const { return (word_ & shellrules::kShowCompColor) != 0; }
    bool DoubleClickToOpen() const { return (word_ & shellrules::kDoubleClickInWebView) != 0; }
    // SHCONTF_ flags of the folder tree (folders) and of the file list (folders and non-folders).
    DWORD TreeEnumFlags() const { return shellrules::TreeEnumFlags(word_); }
    DWORD ListEnumFlags() const { return shellrules::ListEnumFlags(word_); }

private:
    ModuleHandle shell32_;
    DWORD word_ = shellrules::kInitialSettingsWord;
};
