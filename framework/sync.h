// Synchronisation objects: events, an unnamed mutex with a scoped lock, and named objects open to every process.
#pragma once

#include "framework/handles.h"

#include <windows.h>

// An unnamed event, manual- or auto-reset.
class Event {
public:
    explicit Event(bool initiallySet = false, bool manualReset = false)
        : handle_(CreateEventA(nullptr, manualReset, initiallySet, nullptr)) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    HANDLE handle() const { return handle_.get(); }
    bool valid() const { return handle_.valid(); }
    bool Set() { return SetEvent(handle_.get()) != FALSE; }
    bool Reset() { return ResetEvent(handle_.get()) != FALSE; }
    // True when the event was signalled within the time-out (milliseconds, INFINITE for no limit).
    bool Wait(DWORD timeout = INFINITE) { return WaitForSingleObject(handle_.get(), timeout) == WAIT_OBJECT_0; }

private:
    UniqueHandle handle_;
};

// An unnamed mutex, not owned at creation.
class Mutex {
public:
    Mutex() : handle_(CreateMutexA(nullptr, FALSE, nullptr)) {}
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    HANDLE handle() const { return handle_.get(); }
    bool valid() const { return handle_.valid(); }
    // True when this thread now holds the mutex (an abandoned mutex counts as taken).
    bool Lock(DWORD timeout = INFINITE) {
        const DWORD result = WaitForSingleObject(handle_.get(), timeout);
        return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    }
    bool Unlock() { return ReleaseMutex(handle_.get()) != FALSE; }

private:
    UniqueHandle handle_;
};

// Holds a mutex for a scope when it could be taken within the time-out.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex, DWORD timeout = INFINITE) : mutex_(mutex), locked_(mutex.Lock(timeout)) {}
    ~MutexLock() {
        if (locked_)
            mutex_.Unlock();
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    bool locked() const { return locked_; }

private:
    Mutex& mutex_;
    bool locked_;
};

// Security attributes whose descriptor has a null DACL, so that any process may open the object.
class NullDaclSecurity {
public:
    NullDaclSecurity();
    NullDaclSecurity(const NullDaclSecurity&) = delete;
    NullDaclSecurity& operator=(const NullDaclSecurity&) = delete;

    // The attributes, or null when the descriptor could not be built (the object then gets default security).
    SECURITY_ATTRIBUTES* get() { return valid_ ? &attributes_ : nullptr; }

private:
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool valid_ = false;
};

// A named object and whether it existed before this call (another process or handle created it).
struct NamedObject {
    UniqueHandle handle;
    bool alreadyExisted = false;
};

NamedObject CreateNamedEvent(const char* name, bool manualReset, bool initiallySet, SECURITY_ATTRIBUTES* security);
NamedObject CreateNamedSemaphore(const char* name, LONG initialCount, LONG maximumCount, SECURITY_ATTRIBUTES* security);
