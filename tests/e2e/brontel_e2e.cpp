// Drives the real Brontel.exe from another process inside the same Wine desktop: start-up (caption, filter entry 0,
// the four panes), a fixture folder opened from the file list, a module chosen there (its groups and one cached file
// per image), a group picked, a new document, each filter entry's rows, and closing (the process's cache folder
// goes). Writes a log and screenshots.
//   brontel_e2e.exe BRONTEL_EXE FOLDER_NAME OUTPUT_FOLDER
#include "tests/win/support/message_pump.h"
#include "tests/win/support/picture.h"
#include "tests/win/support/test_files.h"
#include "tests/win/support/window_query.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kCaption[] = "Brontel";
constexpr int kPaneFirst = 0xE900;
constexpr int kFilterCombo = 32771;
constexpr int kToolBarId = 0xE800;
constexpr int kGroupList = 101;
// The images of the fixture module, over all its groups.
constexpr size_t kModuleImages = 14;
// The images of its group APPICON.
constexpr size_t kAppIconImages = 2;

FILE* g_log = nullptr;
int g_failures = 0;
std::string g_output;

void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char line[2048];
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    fprintf(g_log, "%s\n", line);
    fflush(g_log);
}

void Check(bool ok, const char* what, const std::string& detail = {}) {
    Log("%s %s%s%s", ok ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ", detail.c_str());
    if (!ok)
        ++g_failures;
}

bool WaitFor(const std::function<bool()>& ready, DWORD timeoutMs) {
    return wintest::PumpUntil(ready, timeoutMs, 50);
}

// The whole (virtual) desktop as a 24-bit BMP in the output folder.
void Screenshot(const char* name) {
    const RECT desktop{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HDC screen = GetDC(nullptr);
    const wintest::Picture picture = wintest::CapturePixels(screen, desktop);
    ReleaseDC(nullptr, screen);
    const std::string path = g_output + name + ".bmp";
    if (wintest::SaveBmp(picture, path))
        Log("screenshot %s", path.c_str());
}

// A block of memory inside the program, for control messages whose pointers the system does not carry across.
class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, size_t size)
        : process_(process),
          address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    ~RemoteBuffer() {
        if (address_)
            VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    LPARAM address() const { return reinterpret_cast<LPARAM>(address_); }
    char* at(size_t offset) const { return static_cast<char*>(address_) + offset; }
    bool Write(const void* data, size_t size, size_t offset = 0) const {
        return WriteProcessMemory(process_, at(offset), data, size, nullptr) != FALSE;
    }
    bool Read(void* data, size_t size, size_t offset = 0) const {
        return ReadProcessMemory(process_, at(offset), data, size, nullptr) != FALSE;
    }

private:
    HANDLE process_;
    void* address_;
};

PROCESS_INFORMATION g_process{};

HWND FindBrontelWindow() {
    for (HWND window = FindWindowA(nullptr, kCaption); window;
         window = FindWindowExA(nullptr, window, nullptr, kCaption)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == g_process.dwProcessId && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

// A row's text of the program's list view (column 0).
std::string ListRowText(HWND list, int row) {
    RemoteBuffer buffer(g_process.hProcess, sizeof(LVITEMA) + 512);
    LVITEMA item{};
    item.iSubItem = 0;
    item.cchTextMax = 511;
    item.pszText = reinterpret_cast<LPSTR>(buffer.at(sizeof(LVITEMA)));
    buffer.Write(&item, sizeof(item));
    const auto length = SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), buffer.address());
    std::string text(static_cast<size_t>(length), '\0');
    buffer.Read(text.data(), text.size(), sizeof(LVITEMA));
    return text;
}

int FindListRow(HWND list, const std::string& name) {
    const auto count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        const std::string text = ListRowText(list, row);
        if (_stricmp(text.c_str(), name.c_str()) == 0 ||
            _stricmp(text.substr(0, text.rfind('.')).c_str(), name.c_str()) == 0)
            return row;
    }
    return -1;
}

void SetListRowState(HWND list, int row, UINT state, UINT mask) {
    RemoteBuffer buffer(g_process.hProcess, sizeof(LVITEMA));
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    buffer.Write(&item, sizeof(item));
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), buffer.address());
}

// Texts of another process's list box and combo box, asked in UTF-16: Wine carries these strings across processes
// in that form.
std::string ListBoxText(HWND listBox, int index, UINT lengthMessage, UINT textMessage) {
    const auto length = SendMessageW(listBox, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0 || length > 511)
        return {};
    wchar_t text[512] = {};
    SendMessageW(listBox, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return wintest::Narrow(text);
}

std::vector<std::string> GroupLabels(HWND listBox) {
    std::vector<std::string> labels;
    const auto count = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        labels.push_back(ListBoxText(listBox, i, LB_GETTEXTLEN, LB_GETTEXT));
    return labels;
}

size_t CountCachedIcons(const std::string& folder) {
    size_t count = 0;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::string name = data.cFileName;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..")
            continue;
        WIN32_FIND_DATAA inner;
        HANDLE files = FindFirstFileA((folder + name + "\\*.ico").c_str(), &inner);
        if (files == INVALID_HANDLE_VALUE)
            continue;
        do
            ++count;
        while (FindNextFileA(files, &inner));
        FindClose(files);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return count;
}

std::string CacheFolder() {
    return wintest::TempFolder() + "KestrinTemp\\" + std::to_string(g_process.dwProcessId) + "\\";
}

int Width(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.right - rect.left;
}

void Run(const std::string& exe, const std::string& folderName) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    std::string commandLine = "\"" + exe + "\"";
    const std::string exeFolder = exe.substr(0, exe.rfind('\\'));
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, exeFolder.c_str(),
                        &startup, &g_process)) {
        Check(false, "Brontel starts");
        return;
    }
    HWND frame = nullptr;
    Check(WaitFor([&] { return (frame = FindBrontelWindow()) != nullptr; }, 60000), "the main window shows");
    if (!frame)
        return;
    Check(wintest::WindowText(frame) == "Brontel", "the caption is Brontel", wintest::WindowText(frame));
    HWND combo = GetDlgItem(GetDlgItem(frame, kToolBarId), kFilterCombo);
    const std::string shown = ListBoxText(combo, 0, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    const auto selected = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    Check(selected == 0 && shown == "Show All (Files and Folders)", "the filter selector shows entry 0",
          std::to_string(selected) + " " + shown);

    // Properties and the three exports are disabled while no icon is shown.
    HWND toolBar = GetDlgItem(frame, kToolBarId);
    std::string enabled;
    const auto readEnabled = [&] {
        enabled.clear();
        for (UINT command : {32772u, 32773u, 32775u, 32776u}) {
            if (SendMessageA(toolBar, TB_ISBUTTONENABLED, command, 0))
                enabled += std::to_string(command) + " ";
        }
        return enabled.empty();
    };
    // The buttons follow the commands' state at idle time, after the next message.
    PostMessageA(frame, WM_NULL, 0, 0);
    WaitFor(readEnabled, 5000);
    Check(enabled.empty(), "properties and the exports are disabled at start", enabled);

    // The panes: tree | (file list / (group list | icon grid)).
    HWND mainSplit = GetDlgItem(frame, kPaneFirst);
    HWND tree = GetDlgItem(mainSplit, kPaneFirst);
    HWND right = GetDlgItem(mainSplit, kPaneFirst + 1);
    HWND rightSplit = GetDlgItem(right, kPaneFirst);
    HWND filesView = GetDlgItem(rightSplit, kPaneFirst);
    HWND bottom = GetDlgItem(rightSplit, kPaneFirst + 16);
    HWND bottomSplit = GetDlgItem(bottom, kPaneFirst);
    HWND groupsView = GetDlgItem(bottomSplit, kPaneFirst);
    HWND iconsView = GetDlgItem(bottomSplit, kPaneFirst + 1);
    Check(tree && filesView && groupsView && iconsView, "the four panes are there");
    RECT client{};
    GetClientRect(frame, &client);
    Check(Width(tree) == client.right / 3, "the folder tree takes a third of the width",
          std::to_string(Width(tree)) + " of " + std::to_string(client.right));
    WaitFor([] { return false; }, 1500);
    Screenshot("brontel_start");

    // The file list: the child list view of its pane.
    HWND list = FindWindowExA(filesView, nullptr, WC_LISTVIEWA, nullptr);
    if (!list)
        list = filesView;
    HWND groups = GetDlgItem(groupsView, kGroupList);
    int row = -1;
    Check(WaitFor([&] { return (row = FindListRow(list, folderName)) >= 0; }, 20000), "the fixture folder is listed",
          folderName);
    if (row < 0)
        return;
    SetListRowState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetForegroundWindow(frame);
    SetFocus(list);
    PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageA(list, WM_KEYUP, VK_RETURN, 0xC01C0001);
    Check(WaitFor([&] { return FindListRow(list, "mod.dll") >= 0; }, 20000), "opening the folder lists its files");

    const int module = FindListRow(list, "mod.dll");
    if (module < 0)
        return;
    SetListRowState(list, module, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    std::vector<std::string> labels;
    Check(WaitFor(
              [&] {
                  labels = GroupLabels(groups);
                  return labels.size() > 1;
              },
              20000),
          "choosing the module lists its groups");
    std::string joined;
    for (const std::string& label : labels)
        joined += "[" + label + "]";
    // Named groups, then numbered ones, as the module lists them: 10 stays after 2.
    const std::vector<std::string> expected = {"All Icons", "Icon [APPICON]", "Icon [MAINICON]",
                                               "Icon [1]",  "Icon [2]",       "Icon [10]"};
    Check(labels == expected, "the groups, All Icons first, in the module's order", joined);
    const std::string cache = CacheFolder();
    size_t cached = 0;
    WaitFor(
        [&] {
            cached = CountCachedIcons(cache);
            return cached > 0;
        },
        10000);
    WaitFor([&] { return (cached = CountCachedIcons(cache)) >= kModuleImages; }, 10000);
    Check(cached == kModuleImages, "one cached file per image of the module in the process's cache folder",
          std::to_string(cached) + " in " + cache);
    WaitFor([] { return false; }, 1000);
    Screenshot("brontel_module");

    // A group picked in the list box.
    if (labels.size() > 1) {
        SendMessageA(groups, LB_SETCURSEL, 1, 0);
        SendMessageA(groupsView, WM_COMMAND, MAKEWPARAM(kGroupList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(groups));
        WaitFor([] { return false; }, 1000);
        Check(SendMessageA(groups, LB_GETCURSEL, 0, 0) == 1, "a group is picked", labels[1]);
        WaitFor([&] { return (cached = CountCachedIcons(cache)) == kAppIconImages; }, 10000);
        Check(cached == kAppIconImages, "the cache holds only the picked group's images", std::to_string(cached));
        Screenshot("brontel_group");
    }

    // A new document (Ctrl+N's command) keeps the caption and makes no second set of cached files.
    PostMessageA(frame, WM_COMMAND, 0xE100, 0);
    WaitFor([] { return false; }, 1000);
    Check(wintest::WindowText(frame) == "Brontel", "a new document keeps the caption", wintest::WindowText(frame));
    Check(CountCachedIcons(cache) == cached, "a new document adds no cached files",
          std::to_string(CountCachedIcons(cache)));

    // Each filter entry lists what it should (rows sorted by name).
    struct FilterCase {
        int index;
        std::vector<std::string> rows; // sorted
    };
    const FilterCase filters[] = {{1, {"main.ico", "mod.dll", "modcopy", "notes.txt"}},
                                  {2, {"main.ico", "mod.dll"}},
                                  {3, {"main.ico"}},
                                  {4, {}},
                                  {5, {"mod.dll"}},
                                  {0, {"main.ico", "mod.dll", "modcopy", "notes.txt", "sub"}}};
    for (const FilterCase& filter : filters) {
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(filter.index), 0);
        SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(kFilterCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        std::vector<std::string> rows;
        WaitFor(
            [&] {
                rows.clear();
                const auto count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
                for (int i = 0; i < count; ++i)
                    rows.push_back(ListRowText(list, i));
                std::sort(rows.begin(), rows.end());
                return rows == filter.rows;
            },
            5000);
        std::string shownRows;
        for (const std::string& text : rows)
            shownRows += "[" + text + "]";
        Check(rows == filter.rows, ("filter entry " + std::to_string(filter.index) + " lists its files").c_str(),
              shownRows);
    }
    Screenshot("brontel_filter");

    PostMessageA(frame, WM_CLOSE, 0, 0);
    Check(WaitForSingleObject(g_process.hProcess, 60000) == WAIT_OBJECT_0, "closing ends the program");
    Check(!wintest::FolderExists(cache), "the process's cache folder is gone", cache);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: brontel_e2e BRONTEL_EXE FOLDER_NAME OUTPUT_FOLDER\n");
        return 2;
    }
    g_output = argv[3];
    if (!g_output.empty() && g_output.back() != '\\')
        g_output += '\\';
    g_log = fopen((g_output + "brontel_e2e.log").c_str(), "w");
    if (!g_log)
        g_log = stdout;
    Run(argv[1], argv[2]);
    if (g_process.hProcess) {
        if (WaitForSingleObject(g_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(g_process.hProcess, 1);
        CloseHandle(g_process.hProcess);
        CloseHandle(g_process.hThread);
    }
    Log("%s: %d failure(s)", g_failures == 0 ? "PASS" : "FAIL", g_failures);
    if (g_log != stdout)
        fclose(g_log);
    return g_failures == 0 ? 0 : 1;
}
