// Thread starts over _beginthreadex, so the C runtime is set up for each worker.
#include "framework/thread.h"

#include <process.h>

#include <memory>

namespace {

unsigned __stdcall ThreadEntry(void* argument) {
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
    try {
        (*body)();
    } catch (...) {
        // A worker's failure ends only that worker.
        return 1;
    }
    return 0;
}

// Starts a suspended thread, sets its priority and lets it run; the handle, or null.
HANDLE StartThread(std::function<void()> body, int priority, DWORD* threadId) {
    if (!body)
        return nullptr;
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    unsigned id = 0;
    const uintptr_t handle = _beginthreadex(nullptr, 0, &ThreadEntry, owned.get(), CREATE_SUSPENDED, &id);
    if (handle == 0)
        return nullptr;
    owned.release();
    HANDLE thread = reinterpret_cast<HANDLE>(handle);
    if (priority != THREAD_PRIORITY_NORMAL)
        SetThreadPriority(thread, priority);
    ResumeThread(thread);
    if (threadId)
        *threadId = id;
    return thread;
}

} // namespace

bool StartDetachedThread(std::function<void()> body, int priority) {
    HANDLE thread = StartThread(std::move(body), priority, nullptr);
    if (!thread)
        return false;
    CloseHandle(thread);
    return true;
}

bool Thread::Start(std::function<void()> body, int priority) {
    if (handle_)
        return false;
    handle_.Reset(StartThread(std::move(body), priority, &id_));
    return handle_.valid();
}

bool Thread::Wait(DWORD timeout) const {
    if (!handle_)
        return true;
    return WaitForSingleObject(handle_.get(), timeout) == WAIT_OBJECT_0;
}

void Thread::Reset() {
    handle_.Reset();
    id_ = 0;
}
