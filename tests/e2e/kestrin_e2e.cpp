// Drives the real Kestrin.exe from another process inside the same Wine desktop: start-up, the folder tree and
// browse dialog, filters, a search, the status panes, the temporary icon files, selection, Save As, Properties,
// the search library, closing while busy and while idle, and a second instance. Writes a log and screenshots.
//   kestrin_e2e.exe KESTRIN_EXE SEARCH_FOLDER OUTPUT_FOLDER
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/e2e_driver.h"
#include "tests/win/support/test_files.h"
#include "tests/win/support/window_query.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kCaption[] = "Kestrin - 1.00";
constexpr UINT kSetFilters = 32787;
constexpr UINT kStartSearch = 32788;
constexpr UINT kStopSearch = 32789;
constexpr UINT kSaveAs = 32790;
constexpr UINT kFolderCombo = 32791;
constexpr UINT kSaveLibrary = 32794;
constexpr UINT kReadLibrary = 32795;
constexpr UINT kClearLibrary = 32796;
constexpr UINT kProperties = 32797;
constexpr int kToolBarId = 0xE800;
constexpr int kStatusBarId = 0xE801;
constexpr int kViewId = 0xE900;
constexpr int kGridId = 214;
constexpr int kCell = 106;
constexpr int kBrowseEditId = 14148;

using e2e::Check;
using e2e::Log;
using e2e::Screenshot;
using e2e::WaitFor;
using e2e::WaitGone;
using wintest::FileExists;
using wintest::ItemText;
using wintest::ListFiles;
using wintest::PressButton;

struct Instance {
    PROCESS_INFORMATION process{};
    HWND frame = nullptr;
    HWND toolBar = nullptr;
    HWND status = nullptr;
    HWND combo = nullptr;
    HWND grid = nullptr;
};

Instance g_app;
std::string g_exe;

HWND FindKestrinWindow(DWORD processId) {
    return e2e::FindProcessWindow(kCaption, processId, false);
}

int CountKestrinWindows() {
    int count = 0;
    for (HWND window = FindWindowA(nullptr, kCaption); window;
         window = FindWindowExA(nullptr, window, nullptr, kCaption))
        if (IsWindowVisible(window))
            ++count;
    return count;
}

bool Launch(PROCESS_INFORMATION& process) {
    return e2e::Launch(g_exe, process);
}

std::string PaneText(int pane) {
    return e2e::StatusPaneText(g_app.process.hProcess, g_app.status, pane);
}

bool Enabled(UINT command) {
    return SendMessageA(g_app.toolBar, TB_ISBUTTONENABLED, command, 0) != 0;
}

void Command(UINT command) {
    PostMessageA(g_app.frame, WM_COMMAND, command, 0);
}

bool IsIdleShown() {
    return Enabled(kStartSearch) && !Enabled(kStopSearch);
}

// Waits for the tool bar to show the idle state. The buttons follow the commands' state at idle time, which comes
// after the next posted or input message; a run that ends by a message sent from its worker may leave them stale
// until then, so after a while the wait posts an empty message and notes that it had to.
bool WaitIdle(DWORD timeoutMs) {
    if (WaitFor(IsIdleShown, timeoutMs < 5000 ? timeoutMs : 5000))
        return true;
    const bool nudged = WaitFor(
        [] {
            PostMessageA(g_app.frame, WM_NULL, 0, 0);
            return IsIdleShown();
        },
        timeoutMs);
    if (nudged)
        Log("note the tool bar showed the end of the run only after another message arrived");
    return nudged;
}

// Starts a run command and waits for its end; a run too short to be seen busy counts as ended.
bool RunToEnd(UINT command, DWORD timeoutMs) {
    Command(command);
    WaitFor([] { return Enabled(kStopSearch); }, 3000);
    return WaitIdle(timeoutMs);
}

// A visible dialog of the program's user-interface thread (captioned so, when a caption is given).
HWND WaitDialog(const char* caption, DWORD timeoutMs = 15000) {
    HWND found = nullptr;
    WaitFor(
        [&] { return (found = wintest::FindThreadWindow(g_app.process.dwThreadId, {.caption = caption})) != nullptr; },
        timeoutMs);
    return found;
}

// Real mouse input at a point of a window's client area (with Ctrl held when asked).
void Click(HWND window, POINT client, bool control = false) {
    e2e::Click(g_app.frame, window, client, control);
}

POINT CellCenter(uint32_t index) {
    RECT client{};
    GetClientRect(g_app.grid, &client);
    const int columns = client.right / kCell > 0 ? client.right / kCell : 1;
    return {static_cast<LONG>(index % columns) * kCell + kCell / 2,
            static_cast<LONG>(index / columns) * kCell + kCell / 2};
}

// Opens the drop-down tree from the combo and clicks the item whose label starts with prefix.
bool PickFolder(const std::string& prefix, const char* screenshot = nullptr) {
    HWND tree = e2e::DropDownTree(g_app.frame, g_app.combo, g_app.process.dwThreadId);
    if (!tree) {
        Log("the folder tree did not drop down");
        return false;
    }
    Sleep(300);
    if (screenshot)
        Screenshot(screenshot);
    if (!e2e::ClickTreeItem(g_app.process.hProcess, g_app.frame, tree, prefix)) {
        Log("no tree item starts with %s, or it cannot be clicked", prefix.c_str());
        return false;
    }
    return true;
}

using e2e::CountCachedIcons;

// The program's temporary icon folder.
std::string KestrinCacheFolder(DWORD processId) {
    return e2e::CacheFolder(processId);
}

// The count of "Found Icons: %u" (a search) or "Read Icons: %u" (a library read).
uint32_t CountFromPane(const std::string& text) {
    unsigned long count = 0;
    if (sscanf(text.c_str(), "Found Icons: %lu", &count) == 1 || sscanf(text.c_str(), "Read Icons: %lu", &count) == 1)
        return static_cast<uint32_t>(count);
    return 0;
}

uint16_t IcoImageCount(const std::string& path) {
    uint16_t header[3] = {};
    if (FILE* file = fopen(path.c_str(), "rb")) {
        if (fread(header, sizeof(header), 1, file) != 1)
            header[2] = 0;
        fclose(file);
    }
    return header[0] == 0 && header[1] == 1 ? header[2] : 0;
}

void Run(const std::string& searchFolder) {
    // Start-up.
    Check(Launch(g_app.process), "Kestrin.exe starts");
    WaitFor([] { return (g_app.frame = FindKestrinWindow(g_app.process.dwProcessId)) != nullptr; }, 30000);
    Check(g_app.frame && IsWindowVisible(g_app.frame), "the main window shows", kCaption);
    if (!g_app.frame)
        return;
    g_app.toolBar = GetDlgItem(g_app.frame, kToolBarId);
    g_app.status = GetDlgItem(g_app.frame, kStatusBarId);
    g_app.combo = GetDlgItem(g_app.toolBar, kFolderCombo);
    g_app.grid = GetDlgItem(GetDlgItem(g_app.frame, kViewId), kGridId);
    Check(g_app.toolBar && g_app.status && g_app.combo && g_app.grid, "tool bar, status bar, folder combo and grid");
    Check(static_cast<int>(SendMessageA(g_app.status, SB_GETPARTS, 0, 0)) == 4, "four status panes");
    Check(
        WaitFor(
            [] { return Enabled(kStartSearch) && !Enabled(kStopSearch) && !Enabled(kSaveAs) && !Enabled(kProperties); },
            5000),
        "start-up commands: Search on; Stop, Save and Prop off");

    // Start folder: "Browse..." in the drop-down tree, the folder typed into the browse dialog.
    Check(PickFolder("Browse...", "kestrin_folder_dropdown"), "the folder tree drops down and Browse... is picked");
    HWND browse = WaitDialog(nullptr, 30000);
    const std::string browseCaption = browse ? wintest::WindowText(browse) : std::string();
    Check(browse != nullptr && browseCaption == "Kestrin", "the browse dialog opens", browseCaption);
    if (browse) {
        SetDlgItemTextA(browse, kBrowseEditId, searchFolder.c_str());
        Sleep(200);
        Screenshot("kestrin_browse_dialog");
        PressButton(browse, IDOK);
        const bool accepted = WaitGone(browse);
        Check(accepted, "the browse dialog accepts the typed folder", searchFolder);
        if (!accepted) {
            Screenshot("kestrin_browse_stuck");
            PressButton(browse, IDCANCEL);
            WaitGone(browse);
        }
    }

    // Filters: the dialog opens with every check box and closes with OK.
    Command(kSetFilters);
    HWND filters = WaitDialog("Filters");
    Check(filters != nullptr, "the filter dialog opens");
    if (filters) {
        Sleep(300);
        Screenshot("kestrin_filters");
        int checks = 0;
        for (int id = 1133; id <= 1150; ++id)
            if (GetDlgItem(filters, id))
                ++checks;
        Check(checks == 18, "eighteen filter check boxes", std::to_string(checks));
        PressButton(filters, IDOK);
        Check(WaitGone(filters), "the filter dialog closes");
    }

    // Search the folder and wait for the end.
    Check(RunToEnd(kStartSearch, 120000), "the search ends");
    Sleep(2500); // the grid repaints once, two seconds after the run
    const uint32_t found = CountFromPane(PaneText(0));
    Log("panes: [%s] [%s] [%s] [%s]", PaneText(0).c_str(), PaneText(1).c_str(), PaneText(2).c_str(),
        PaneText(3).c_str());
    Check(found > 0, "icons found", PaneText(0));
    Check(PaneText(1).rfind("Scanned Files: ", 0) == 0 && PaneText(1) != "Scanned Files: 0", "files scanned",
          PaneText(1));
    const std::string temp = KestrinCacheFolder(g_app.process.dwProcessId);
    const size_t tempFiles = CountCachedIcons(temp);
    Check(tempFiles == found, "one temporary icon file per icon", temp + " holds " + std::to_string(tempFiles));
    Screenshot("kestrin_main_after_search");

    // Select three icons (the second and third with Ctrl) and save them as one icon file without an extension.
    if (found >= 3) {
        for (const auto& [cell, control] : {std::pair{0u, false}, std::pair{2u, true}, std::pair{1u, true}}) {
            Click(g_app.grid, CellCenter(cell), control);
            DWORD foreground = 0;
            GetWindowThreadProcessId(GetForegroundWindow(), &foreground);
            Log("clicked cell %u%s: Save %d, Prop %d, foreground is %s", cell, control ? " with Ctrl" : "",
                Enabled(kSaveAs), Enabled(kProperties), foreground == g_app.process.dwProcessId ? "Kestrin" : "other");
        }
        WaitFor([] { return Enabled(kSaveAs) && !Enabled(kProperties); }, 5000);
        Screenshot("kestrin_three_selected");
        Check(Enabled(kSaveAs) && !Enabled(kProperties), "three selected: Save on, Prop off");
        const std::string target = g_exe.substr(0, g_exe.rfind('\\') + 1) + "saved_three";
        DeleteFileA((target + ".ico").c_str());
        Command(kSaveAs);
        HWND save = WaitDialog(nullptr);
        Check(save != nullptr, "the save dialog opens");
        if (save) {
            Sleep(1000);
            HWND name = GetDlgItem(save, 0x47C);
            if (!name)
                name = GetDlgItem(save, 0x480);
            SetWindowTextA(name, target.c_str());
            Sleep(200);
            PressButton(save, IDOK);
            if (!WaitGone(save)) {
                Screenshot("kestrin_save_stuck");
                PressButton(save, IDCANCEL);
            }
            WaitFor([&] { return FileExists(target + ".ico"); }, 10000);
            Check(IcoImageCount(target + ".ico") == 3, "Save As writes name.ico with three images",
                  target + ".ico holds " + std::to_string(IcoImageCount(target + ".ico")));
        }
    }

    // Properties of one icon.
    Click(g_app.grid, CellCenter(0));
    WaitFor([] { return Enabled(kProperties); }, 5000);
    Check(Enabled(kProperties), "one selected: Prop on");
    Command(kProperties);
    HWND property = WaitDialog("Icon Property");
    Check(property != nullptr, "the property dialog opens");
    if (property) {
        Sleep(300);
        Screenshot("kestrin_property_dialog");
        const std::string dimensions = ItemText(property, 1142);
        Check(dimensions.rfind("Icon dimensions:  ", 0) == 0, "dimensions text", dimensions);
        Check(ItemText(property, 1144).rfind("Color depth:  ", 0) == 0, "depth text", ItemText(property, 1144));
        Check(ItemText(property, 1149) + "\\" == searchFolder || ItemText(property, 1149) == searchFolder,
              "the folder of the source file", ItemText(property, 1149));
        PressButton(property, IDOK);
        Check(WaitGone(property), "the property dialog closes");
    }

    // The search library: save, clear, save again, read.
    const std::string library = g_exe.substr(0, g_exe.rfind('\\') + 1) + "SearchLibrary\\";
    Check(RunToEnd(kSaveLibrary, 60000), "saving the library ends");
    Check(FileExists(library + "SearchResult.log") && ListFiles(library, "*.ico").size() == found,
          "the library holds the index and one file per icon", library);
    Check(RunToEnd(kClearLibrary, 60000), "clearing the library ends");
    Check(!FileExists(library + "SearchResult.log") && ListFiles(library, "*.ico").empty(), "the library is empty");
    RunToEnd(kSaveLibrary, 60000);
    Check(RunToEnd(kReadLibrary, 60000), "reading the library ends");
    Sleep(500);
    Check(CountFromPane(PaneText(0)) == found, "the library reads back every icon", PaneText(0));

    // Closing during a run: a search of the local drives is long enough.
    Check(PickFolder("Local hard drives", "kestrin_folder_tree_after_browse"), "the local drives are picked");
    Command(kStartSearch);
    WaitFor([] { return Enabled(kStopSearch); }, 10000);
    PostMessageA(g_app.frame, WM_CLOSE, 0, 0);
    HWND warning = WaitDialog(nullptr);
    const std::string warningText = warning ? wintest::DialogStaticText(warning) : std::string();
    Check(warningText == "You should stop first, or you may lost data!", "closing while busy warns", warningText);
    if (warning)
        PressButton(warning, IDOK);
    Sleep(500);
    Check(IsWindow(g_app.frame) && Enabled(kStopSearch), "the search goes on after the warning");
    Command(kStopSearch);
    Check(WaitIdle(60000), "Stop ends the search");
    if (HWND box = WaitDialog(nullptr, 1000))
        PressButton(box, IDOK);

    // A second instance brings the first to the front and makes no window.
    ShowWindow(g_app.frame, SW_MINIMIZE);
    Sleep(300);
    PROCESS_INFORMATION second{};
    Check(Launch(second), "a second Kestrin.exe starts");
    Check(WaitForSingleObject(second.hProcess, 20000) == WAIT_OBJECT_0, "the second instance ends by itself");
    CloseHandle(second.hProcess);
    CloseHandle(second.hThread);
    Sleep(500);
    Check(CountKestrinWindows() == 1, "still one Kestrin window");
    Check(!IsIconic(g_app.frame), "the first window is restored");

    // Closing when idle: the cache goes, the library stays.
    WIN32_FILE_ATTRIBUTE_DATA before{};
    GetFileAttributesExA((library + "SearchResult.log").c_str(), GetFileExInfoStandard, &before);
    const size_t libraryFiles = ListFiles(library, "*.ico").size();
    PostMessageA(g_app.frame, WM_CLOSE, 0, 0);
    Check(WaitForSingleObject(g_app.process.hProcess, 60000) == WAIT_OBJECT_0, "closing when idle ends the program");
    const std::string closedTemp = KestrinCacheFolder(g_app.process.dwProcessId);
    Check(!wintest::FolderExists(closedTemp), "the temporary icon folder is gone", closedTemp);
    WIN32_FILE_ATTRIBUTE_DATA after{};
    GetFileAttributesExA((library + "SearchResult.log").c_str(), GetFileExInfoStandard, &after);
    Check(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime) == 0 &&
              before.nFileSizeLow == after.nFileSizeLow && ListFiles(library, "*.ico").size() == libraryFiles,
          "the library is untouched by closing");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: kestrin_e2e KESTRIN_EXE SEARCH_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    g_exe = argv[1];
    std::string searchFolder = argv[2];
    e2e::OpenLog(argv[3], "kestrin_e2e.log");
    Run(searchFolder);
    if (g_app.process.hProcess) {
        if (WaitForSingleObject(g_app.process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(g_app.process.hProcess, 1);
        CloseHandle(g_app.process.hProcess);
        CloseHandle(g_app.process.hThread);
    }
    return e2e::Finish();
}
