// Helpers of the end-to-end drivers, which work a real program from another process: the log with its checks,
// waits, screenshots, memory inside the program, real mouse and key input, starting a program and its cache folder.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <functional>
#include <string>

namespace e2e {

// The log: LOGNAME in the output folder (which gets a trailing backslash); stdout when it cannot be made.
void OpenLog(const std::string& outputFolder, const char* logName);
void CloseLog();
void Log(const char* format, ...);
// Logs "ok" or "FAIL" with what and the detail; a failure is counted.
void Check(bool ok, const char* what, const std::string& detail = {});
inline void Check(bool ok, const std::string& what, const std::string& detail = {}) {
    Check(ok, what.c_str(), detail);
}
int Failures();
// Logs the closing "PASS: " or "FAIL: " line the run scripts wait for; the process's exit code.
int Finish();

// Waits, pumping this thread's messages, until ready says true; false after timeoutMs. Asks every 50 ms (asking
// usually sends to the program).
bool WaitFor(const std::function<bool()>& ready, DWORD timeoutMs);

// The whole (virtual) desktop as a 24-bit BMP named NAME.bmp in the output folder.
void Screenshot(const char* name);

// A block of memory inside the program, for control messages whose pointers the system does not carry across.
class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    LPARAM address() const { return reinterpret_cast<LPARAM>(address_); }
    char* at(size_t offset) const { return static_cast<char*>(address_) + offset; }
    size_t size() const { return size_; }
    bool Write(const void* data, size_t size, size_t offset = 0) const;
    bool Read(void* data, size_t size, size_t offset = 0) const;

private:
    HANDLE process_;
    size_t size_;
    void* address_;
};

// The text of another process's tree item; the first item, depth-first among the tree's shown items from item on,
// whose text starts with prefix.
std::string TreeItemText(HANDLE process, HWND tree, HTREEITEM item);
HTREEITEM FindTreeItem(HANDLE process, HWND tree, HTREEITEM item, const std::string& prefix);

// Drops down the folder tree of a combo (Kestrin's folder picker) with real clicks and gives the tree once it shows
// (a tree view of the combo's user-interface thread), or null.
HWND DropDownTree(HWND frame, HWND combo, DWORD threadId, DWORD timeoutMs = 3000);
// Clicks the first shown tree item whose text starts with prefix (scrolled into view first); false when there is none
// or its rectangle cannot be read.
bool ClickTreeItem(HANDLE process, HWND frame, HWND tree, const std::string& prefix);

// The text of a pane of another process's status bar; empty when it is longer than 1,023 characters.
std::string StatusPaneText(HANDLE process, HWND status, int pane);

// Waits until the window is gone or hidden.
bool WaitGone(HWND window, DWORD timeoutMs = 15000);

// Starts exe in its own folder with no arguments.
bool Launch(const std::string& exe, PROCESS_INFORMATION& process);
// The last top-level window of the process captioned caption (visible ones only when asked).
HWND FindProcessWindow(const char* caption, DWORD processId, bool visibleOnly = true);

enum class Button { Left, Right };
// Real mouse input at a point of a window's client area, with Ctrl held when asked. The frame is brought to the
// front first unless a window of its process already is (activating it would close a pop-up of that process).
void Click(HWND frame, HWND window, POINT client, bool control = false, Button button = Button::Left);
// A real key press and release.
void PressKey(WORD vk);

// A process's temporary icon folder (KestrinTemp\<pid>\ under the temporary folder), and the icon files in its
// numbered subfolders.
std::string CacheFolder(DWORD processId);
size_t CountCachedIcons(const std::string& folder);

} // namespace e2e
