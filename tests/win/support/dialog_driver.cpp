// The timer and helper-thread dialog drivers of the Windows tests.
#include "tests/win/support/dialog_driver.h"

#include <algorithm>
#include <vector>

namespace wintest {

namespace {

// The timer drivers alive on this thread (thread timers fire on the thread that set them).
thread_local std::vector<DialogDriver*> t_drivers;

} // namespace

void PressButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

DialogDriver::DialogDriver(WindowQuery query, std::function<void(HWND)> action)
    : query_(query), action_(std::move(action)) {
    t_drivers.push_back(this);
    timer_ = SetTimer(nullptr, 0, 10, &DialogDriver::OnTimer);
}

DialogDriver::~DialogDriver() {
    if (timer_)
        KillTimer(nullptr, timer_);
    t_drivers.erase(std::remove(t_drivers.begin(), t_drivers.end(), this), t_drivers.end());
}

void CALLBACK DialogDriver::OnTimer(HWND, UINT, UINT_PTR timerId, DWORD) {
    for (DialogDriver* driver : t_drivers) {
        if (driver->timer_ == timerId) {
            driver->Look();
            return;
        }
    }
}

void DialogDriver::Look() {
    // The action may run a modal loop of its own, in which this timer fires again.
    if (ran_ || busy_)
        return;
    HWND window = FindThreadWindow(GetCurrentThreadId(), query_);
    if (!window)
        return;
    busy_ = true;
    ran_ = true;
    action_(window);
    busy_ = false;
    KillTimer(nullptr, timer_);
    timer_ = 0;
}

ThreadDialogDriver::ThreadDialogDriver(WindowQuery query, std::function<void(HWND)> action)
    : query_(query), action_(std::move(action)), watchedThread_(GetCurrentThreadId()) {
    thread_ = std::thread([this] {
        Look();
        finished_.store(true);
    });
}

ThreadDialogDriver::~ThreadDialogDriver() {
    quit_.store(true);
    while (!finished_.load()) {
        PumpPending();
        Sleep(1);
    }
    thread_.join();
}

void ThreadDialogDriver::Look() {
    while (!quit_.load()) {
        if (HWND window = FindThreadWindow(watchedThread_, query_)) {
            action_(window);
            ran_.store(true);
            return;
        }
        Sleep(5);
    }
}

} // namespace wintest
