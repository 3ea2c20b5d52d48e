// FsRedirectionOff: the calling thread sees the file system as a native process does while the object lives, so
// that a 32-bit Kestrin under WOW64 walks and reads the folders the user named (System32 is not SysWOW64).
#pragma once

class FsRedirectionOff {
public:
    // Turns redirection off for this thread where the process runs under WOW64; elsewhere does nothing.
    FsRedirectionOff();
    // Restores the thread's earlier redirection state.
    ~FsRedirectionOff();
    FsRedirectionOff(const FsRedirectionOff&) = delete;
    FsRedirectionOff& operator=(const FsRedirectionOff&) = delete;

    // True when redirection was turned off by this object.
    bool active() const { return active_; }

private:
    void* previous_ = nullptr;
    bool active_ = false;
};
