// File-system redirection switched per thread through kernel32's WOW64 functions, looked up at run time: they are
// missing on systems without WOW64.
#include "kestrin/fs_redirection.h"

#include <windows.h>

namespace {

using DisableFn = BOOL(WINAPI*)(PVOID*);
using RevertFn = BOOL(WINAPI*)(PVOID);
using IsWow64Fn = BOOL(WINAPI*)(HANDLE, PBOOL);

struct RedirectionFunctions {
    DisableFn disable = nullptr;
    RevertFn revert = nullptr;
};

RedirectionFunctions LookUp() {
    RedirectionFunctions functions;
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (!kernel)
        return functions;
    // IsWow64Process is also looked up by name; if it is missing, fails or reports no WOW64, both
    // pointers stay null.
    auto isWow64 = reinterpret_cast<IsWow64Fn>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")));
    BOOL wow64 = FALSE;
    if (!isWow64 || !isWow64(GetCurrentProcess(), &wow64) || !wow64)
        return functions;
    functions.disable =
        reinterpret_cast<DisableFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64DisableWow64FsRedirection")));
    functions.revert =
        reinterpret_cast<RevertFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64RevertWow64FsRedirection")));
    // The two functions are kept both or neither, so a non-null disable promises a revert for the
    // destructor.
    if (!functions.disable || !functions.revert)
        functions = {};
    return functions;
}

const RedirectionFunctions& Functions() {
    // The lookup runs once, on first use; a function-local static is initialised thread-safely.
    static const RedirectionFunctions functions = LookUp();
    return functions;
}

} // namespace

FsRedirectionOff::FsRedirectionOff() {
    if (Functions().disable)
        active_ = Functions().disable(&previous_) != FALSE;
}

FsRedirectionOff::~FsRedirectionOff() {
    if (active_)
        Functions().revert(previous_);
}
