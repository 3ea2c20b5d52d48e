// The end-to-end drivers' helpers: log and checks, waits, screenshots, remote memory, input, processes and caches.
#include "tests/win/support/e2e_driver.h"

#include "tests/win/support/message_pump.h"
#include "tests/win/support/picture.h"
#include "tests/win/support/test_files.h"
#include "tests/win/support/window_query.h"

#include <cstdarg>
#include <cstdio>

namespace e2e {

namespace {

// The open log, or null before OpenLog, after CloseLog or when fopen failed; LogFile then falls
// back to stdout.
FILE* g_log = nullptr;
// The number of Check calls that failed; Finish turns it into the exit code.
int g_failures = 0;
// The output folder with a trailing backslash, used as the prefix of the log and of screenshots;
// while empty, both go to the current directory.
std::string g_output;

FILE* LogFile() {
    return g_log ? g_log : stdout;
}

} // namespace

// Adds a trailing backslash only when one is missing, e.g. "out" becomes "out\", so a log named
// "run.log" opens as "out\run.log"; an empty folder stays empty.
void OpenLog(const std::string& outputFolder, const char* logName) {
    g_output = outputFolder;
    if (!g_output.empty() && g_output.back() != '\\')
        g_output += '\\';
    g_log = fopen((g_output + logName).c_str(), "w");
}

void CloseLog() {
    if (g_log)
        fclose(g_log);
    g_log = nullptr;
}

// Formats into a fixed 2048-byte line, so vsnprintf cuts longer messages; each line is flushed at
// once, so the log keeps everything written before the process ends abruptly.
void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char line[2048];
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    fprintf(LogFile(), "%s\n", line);
    fflush(LogFile());
}

// "ok  " is padded to the width of "FAIL" so results line up; ": detail" is added only for a
// non-empty detail, e.g. Check(false, "saved", "x") logs "FAIL saved: x" and counts one failure.
void Check(bool ok, const char* what, const std::string& detail) {
    Log("%s %s%s%s", ok ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ", detail.c_str());
    if (!ok)
        ++g_failures;
}

int Failures() {
    return g_failures;
}

// Logs the summary before closing, so it lands in the file, and returns 0 for no failures, else 1,
// for use as the exit code.
int Finish() {
    Log("%s: %d failure(s)", g_failures == 0 ? "PASS" : "FAIL", g_failures);
    CloseLog();
    return g_failures == 0 ? 0 : 1;
}

bool WaitFor(const std::function<bool()>& ready, DWORD timeoutMs) {
    return wintest::PumpUntil(ready, timeoutMs, 50);
}

// Captures the whole virtual screen across all monitors, whose origin can be negative, and logs
// the path only when the bitmap was saved.
void Screenshot(const char* name) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT desktop{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    HDC screen = GetDC(nullptr);
    const wintest::Picture picture = wintest::CapturePixels(screen, desktop);
    ReleaseDC(nullptr, screen);
    const std::string path = g_output + name + ".bmp";
    if (wintest::SaveBmp(picture, path))
        Log("screenshot %s", path.c_str());
}

// Commits memory inside the target process, so that a control of that process can read and fill
// structures there; address_ stays null on failure, and Write and Read then return false.
RemoteBuffer::RemoteBuffer(HANDLE process, size_t size)
    : process_(process), size_(size),
      address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}

RemoteBuffer::~RemoteBuffer() {
    if (address_)
        VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
}

bool RemoteBuffer::Write(const void* data, size_t size, size_t offset) const {
    return address_ && WriteProcessMemory(process_, at(offset), data, size, nullptr) != FALSE;
}

bool RemoteBuffer::Read(void* data, size_t size, size_t offset) const {
    return address_ && ReadProcessMemory(process_, at(offset), data, size, nullptr) != FALSE;
}

std::string TreeItemText(HANDLE process, HWND tree, HTREEITEM item) {
    // One remote block holds the TVITEMA and then a 512-byte text area; pszText points into the
    // other process at offset sizeof(TVITEMA), and reading only 511 bytes into a zeroed local
    // array of 512 keeps the result terminated.
    RemoteBuffer buffer(process, sizeof(TVITEMA) + 512);
    TVITEMA request{};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    request.pszText = buffer.at(sizeof(TVITEMA));
    request.cchTextMax = 511;
    buffer.Write(&request, sizeof(request));
    if (!SendMessageA(tree, TVM_GETITEMA, 0, buffer.address()))
        return {};
    char text[512] = {};
    buffer.Read(text, 511, sizeof(TVITEMA));
    return text;
}

// Depth-first: each item is checked, then its children are searched, before moving on to its next
// sibling. The first item whose text starts with prefix wins, and an empty prefix matches the
// first item.
HTREEITEM FindTreeItem(HANDLE process, HWND tree, HTREEITEM item, const std::string& prefix) {
    for (; item; item = reinterpret_cast<HTREEITEM>(
                     SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        if (TreeItemText(process, tree, item).rfind(prefix, 0) == 0)
            return item;
        HTREEITEM child = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        if (HTREEITEM found = FindTreeItem(process, tree, child, prefix))
            return found;
    }
    return nullptr;
}

HWND DropDownTree(HWND frame, HWND combo, DWORD threadId, DWORD timeoutMs) {
    RECT comboRect{};
    GetClientRect(combo, &comboRect);
    HWND tree = nullptr;
    // Both tests for the tree and stores the tree window it found on threadId.
    auto shown = [&] { return (tree = wintest::FindThreadWindow(threadId, {.className = WC_TREEVIEWA})) != nullptr; };
    // The first click into a window that is not yet active may only activate it.
    for (int attempt = 0; attempt < 2 && !shown(); ++attempt) {
        Click(frame, combo, {comboRect.right / 2, comboRect.bottom / 2});
        WaitFor(shown, timeoutMs);
    }
    return shown() ? tree : nullptr;
}

bool ClickTreeItem(HANDLE process, HWND frame, HWND tree, const std::string& prefix) {
    // The tree is brought into view first so that the rectangle is on screen; TVM_GETITEMRECT
    // reads the item handle from the start of the same buffer it fills with the RECT, and TRUE
    // asks for the text's rectangle only.
    HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    HTREEITEM item = FindTreeItem(process, tree, root, prefix);
    if (!item)
        return false;
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RemoteBuffer buffer(process, sizeof(RECT));
    buffer.Write(&item, sizeof(item));
    if (!SendMessageA(tree, TVM_GETITEMRECT, TRUE, buffer.address()))
        return false;
    RECT rect{};
    buffer.Read(&rect, sizeof(rect));
    Click(frame, tree, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    return true;
}

std::string StatusPaneText(HANDLE process, HWND status, int pane) {
    RemoteBuffer buffer(process, 1024);
    // A length of 1024 or more would not fit with its terminator, so it gives an empty string;
    // otherwise length+1 bytes are read and the terminator is dropped.
    const auto length = LOWORD(SendMessageA(status, SB_GETTEXTLENGTHA, static_cast<WPARAM>(pane), 0));
    if (length >= buffer.size())
        return {};
    SendMessageA(status, SB_GETTEXTA, static_cast<WPARAM>(pane), buffer.address());
    std::string text(length + 1, '\0');
    buffer.Read(text.data(), text.size());
    text.resize(length);
    return text;
}

// A window that is hidden but not destroyed also counts as gone.
bool WaitGone(HWND window, DWORD timeoutMs) {
    return WaitFor([window] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

// The path is quoted as the command line so that spaces in it survive, and the process starts in
// the folder of the exe.
bool Launch(const std::string& exe, PROCESS_INFORMATION& process) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    std::string commandLine = "\"" + exe + "\"";
    const std::string folder = exe.substr(0, exe.rfind('\\'));
    return CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                          &startup, &process) != FALSE;
}

// Walks every top-level window with this caption and keeps the last one owned by the process; null
// if none matches.
HWND FindProcessWindow(const char* caption, DWORD processId, bool visibleOnly) {
    HWND found = nullptr;
    for (HWND window = FindWindowA(nullptr, caption); window;
         window = FindWindowExA(nullptr, window, nullptr, caption)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && (!visibleOnly || IsWindowVisible(window)))
            found = window;
    }
    return found;
}

namespace {

// Pauses 150 ms after each injected event so that the target can handle it before the next one.
void Send(INPUT input) {
    SendInput(1, &input, sizeof(INPUT));
    Sleep(150);
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = vk;
    key.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    key.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return key;
}

} // namespace

// Brings the frame forward only when another process owns the foreground window.
void Click(HWND frame, HWND window, POINT client, bool control, Button button) {
    DWORD foregroundProcess = 0;
    DWORD frameProcess = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &foregroundProcess);
    GetWindowThreadProcessId(frame, &frameProcess);
    if (foregroundProcess != frameProcess)
        SetForegroundWindow(frame);
    POINT screen = client;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    Sleep(100);
    // Absolute positions on every event: a button event alone may land where the last injected move was.
    INPUT mouse{};
    mouse.type = INPUT_MOUSE;
    // Absolute coordinates span 0..65535 over the primary screen, e.g. on a screen 1024 wide, x
    // 511 maps to MulDiv(511, 65535, 1023) = 32735.
    mouse.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    mouse.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    const DWORD at = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    mouse.mi.dwFlags = at;
    Send(mouse);
    // Control is held down around both button events, so the target sees a control-click.
    if (control)
        Send(KeyInput(VK_CONTROL, false));
    const bool left = button == Button::Left;
    mouse.mi.dwFlags = at | (left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN);
    Send(mouse);
    mouse.mi.dwFlags = at | (left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP);
    Send(mouse);
    if (control)
        Send(KeyInput(VK_CONTROL, true));
    Sleep(200);
}

void PressKey(WORD vk) {
    Send(KeyInput(vk, false));
    Send(KeyInput(vk, true));
}

// Each process has its own cache folder, e.g. process 1234 gives the temp folder followed by
// "KestrinTemp\1234\".
std::string CacheFolder(DWORD processId) {
    return wintest::TempFolder() + "KestrinTemp\\" + std::to_string(processId) + "\\";
}

// Counts .ico files only one level down, in each direct subfolder; files in folder itself are not
// counted, and a missing folder gives 0.
size_t CountCachedIcons(const std::string& folder) {
    size_t count = 0;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::string name = data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            count += wintest::ListFiles(folder + name + "\\", "*.ico").size();
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return count;
}

} // namespace e2e
