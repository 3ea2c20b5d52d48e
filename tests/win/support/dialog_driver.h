// Drivers that act on a modal dialog or message box while the test's own call runs it: from a timer of the test's
// thread, or from a helper thread.
#pragma once

#include "tests/win/support/window_query.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

namespace wintest {

// Presses a dialog's button as a click does: a posted WM_COMMAND with BN_CLICKED.
void PressButton(HWND dialog, int id);

// Runs action once on the first window of this thread that matches query, from a thread timer, so that it also runs
// inside modal loops. Stops when it has run or when the object goes.
class DialogDriver {
public:
    DialogDriver(WindowQuery query, std::function<void(HWND)> action);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool ran() const { return ran_; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timerId, DWORD);
    void Look();

    WindowQuery query_;
    std::function<void(HWND)> action_;
    UINT_PTR timer_ = 0;
    bool ran_ = false;
    bool busy_ = false;
};

// Runs action once, on a helper thread, on the first window of the thread that made this object that matches query;
// unlike a timer it is not held up while a worker keeps that thread busy with its messages.
class ThreadDialogDriver {
public:
    ThreadDialogDriver(WindowQuery query, std::function<void(HWND)> action);
    // Stops looking and waits for the helper thread, dispatching this thread's messages meanwhile: the action may be
    // waiting for this thread to answer one.
    ~ThreadDialogDriver();
    ThreadDialogDriver(const ThreadDialogDriver&) = delete;
    ThreadDialogDriver& operator=(const ThreadDialogDriver&) = delete;

    bool ran() const { return ran_.load(); }

private:
    void Look();

    WindowQuery query_;
    std::function<void(HWND)> action_;
    DWORD watchedThread_;
    std::atomic<bool> ran_{false};
    std::atomic<bool> quit_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

} // namespace wintest
