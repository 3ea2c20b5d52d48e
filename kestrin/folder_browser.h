// CFolderBrowser: the shell's folder-browse dialog with an edit box for typing the folder, which is checked and,
// after asking, created one level at a time; only drive-letter folders can be confirmed.
#pragma once

#include "framework/window.h"
#include "kestrin/folder_rules.h"

#include <windows.h>

#include <string>
#include <string_view>

// Controls of the shell's browse dialog, and the edit box added to it.
inline constexpr int kBrowseTreeId = 14145;
inline constexpr int kBrowseStatusId = 14147;
inline constexpr int kBrowseEditId = 14148;

// The file-system path of the user's documents or desktop folder, empty when there is none.
enum class SpecialFolder { kPersonal, kDesktopDirectory };
std::string GetSpecialFolderPath(SpecialFolder folder);

class CFolderBrowser {
public:
    // caption null keeps the shell's caption; initialFolder null preselects the current directory, "" nothing;
    // owner null means the application's main window.
    CFolderBrowser(const char* caption, const char* instruction, const char* initialFolder, HWND owner);
    CFolderBrowser(const CFolderBrowser&) = delete;
    CFolderBrowser& operator=(const CFolderBrowser&) = delete;

    // IDOK when a folder was confirmed (then GetPath holds it), IDCANCEL otherwise.
    int Run();
    const char* GetPath() const { return path_; }

    // 0 when the folder exists or was created after asking, -1 when creation was declined, otherwise the error
    // code of CreateFolderPath (reported in a warning box). The boxes belong to the dialog while it runs.
    int ConfirmFolder(const char* path);
    // 0 success, 1 an invalid path, 2 a folder that does not exist or cannot be created.
    static int CreateFolderPath(const char* path, FolderPathMode mode);
    static bool IsValidFolderName(std::string_view name) { return ::IsValidFolderName(name); }

private:
    // Subclasses the dialog to catch OK and the edit box's changes.
    class DialogHook : public Window {
    public:
        explicit DialogHook(CFolderBrowser& browser) : browser_(browser) {}

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        CFolderBrowser& browser_;
    };

    static int CALLBACK BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);
    void OnInitialized(HWND dialog);
    // The selection's file-system path, or null when it has none.
    void OnSelChanged(const char* path);
    void OnEditChange();
    // True when the OK press was consumed (the typed folder was not confirmed).
    bool OnOK();
    // Shows one of the three messages (GBK text with %s) for the path; the button pressed.
    int ShowMessage(const char* gbkFormat, const char* path, UINT type);

    const char* caption_;
    const char* initialFolder_;
    char path_[MAX_PATH] = {};
    char displayName_[MAX_PATH] = {};
    // The shell's browse description is built from these when the dialog runs.
    HWND owner_;
    const char* instruction_;
    HWND dialog_ = nullptr;
    int success_ = 0;
    DialogHook hook_{*this};
};
