// Launching items and deleting files through the shell, behind a seam so that tests see the requests instead of
// running them.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

#include <string>
#include <vector>

// The shell calls that change or open things. The process uses the real shell unless a test installs its own.
class ShellOperations {
public:
    virtual ~ShellOperations() = default;
    virtual BOOL Execute(SHELLEXECUTEINFOA& info);
    virtual int FileOperation(SHFILEOPSTRUCTA& operation);
    // Whether Shift is held down now (a delete then bypasses the recycle bin).
    virtual bool ShiftDown();
};

// The operations in use.
ShellOperations& CurrentShellOperations();

// Puts `operations` in use for the object's lifetime (tests).
class ScopedShellOperations {
public:
    explicit ScopedShellOperations(ShellOperations& operations);
    ~ScopedShellOperations();
    ScopedShellOperations(const ScopedShellOperations&) = delete;
    ScopedShellOperations& operator=(const ScopedShellOperations&) = delete;

private:
    ShellOperations* previous_;
};

// Runs a verb (null: the default action; "properties": the properties sheet) on an item given by its absolute list,
// or by its path. `extraMask` adds SEE_MASK_ flags (SEE_MASK_FLAG_NO_UI where a box must not appear). True when the
// shell reports success.
bool LaunchItem(HWND owner, LPCITEMIDLIST absolute, const char* verb, ULONG extraMask = 0);
bool LaunchPath(HWND owner, const char* path, const char* verb, ULONG extraMask = 0);

// Deletes the files and folders through the shell with its own confirmations and progress: to the recycle bin
// (FOF_ALLOWUNDO) unless Shift is down. Nothing happens for an empty list or a path too long for the operation.
// True only when the shell reports success and the user did not abort.
bool DeleteItems(HWND owner, const std::vector<std::string>& paths);
