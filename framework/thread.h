// Worker threads: a detached start, and a joinable thread whose handle can be waited on.
#pragma once

#include "framework/handles.h"

#include <windows.h>

#include <functional>

// Starts a thread that runs body and keeps no handle to it. False when the thread could not be started.
bool StartDetachedThread(std::function<void()> body, int priority = THREAD_PRIORITY_NORMAL);

// A thread whose handle stays open until the object goes; the destructor closes the handle without waiting,
// so an owner that must outlive the thread waits first.
class Thread {
public:
    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body at the given priority; false when this object already holds a thread or the start failed.
    bool Start(std::function<void()> body, int priority = THREAD_PRIORITY_NORMAL);
    HANDLE handle() const { return handle_.get(); }
    DWORD id() const { return id_; }
    // True when the thread has ended within the time-out (also true when none was started).
    bool Wait(DWORD timeout = INFINITE) const;
    // Closes the handle of an ended thread so that the object can start another.
    void Reset();

private:
    UniqueHandle handle_;
    DWORD id_ = 0;
};
