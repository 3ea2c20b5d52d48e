// Finding a thread's top-level windows, and reading windows' texts and places, in tests.
#pragma once

#include "tests/win/support/message_pump.h"

#include <windows.h>

#include <string>

namespace wintest {

constexpr char kDialogClass[] = "#32770";
// The control id of a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

// What a top-level window must be to match: visible, of this class (any case), and owned by owner and captioned
// caption when those are given. The texts must outlive the query's use.
struct WindowQuery {
    const char* className = kDialogClass;
    HWND owner = nullptr;
    const char* caption = nullptr;
};

// The first top-level window of the thread that matches the query (by default: a visible dialog or message box).
HWND FindThreadWindow(DWORD threadId, const WindowQuery& query = {});
// Waits, pumping this thread's messages, until the thread has a window that matches; null after timeoutMs.
HWND WaitForThreadWindow(DWORD threadId, const WindowQuery& query = {}, DWORD timeoutMs = kHangGuardMs);

// A child window's rectangle in its parent's client coordinates.
RECT ChildRectInParent(HWND child);

std::string WindowText(HWND hwnd);
std::wstring WindowTextW(HWND hwnd);
// The text of a dialog's control (asked with WM_GETTEXT, so also of another process's controls).
std::string ItemText(HWND dialog, int id);
// The first non-empty text of a dialog's static controls: a message box's text.
std::string DialogStaticText(HWND dialog);

// Text in the process's ANSI code page to UTF-16, and back.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);

} // namespace wintest
