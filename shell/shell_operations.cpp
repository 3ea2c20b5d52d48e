// Shell launches and deletes.
#include "shell/shell_operations.h"

#include "shell/shell_rules.h"

namespace {

// These are the real shell calls, in use unless a ScopedShellOperations object swaps g_operations.
ShellOperations g_realOperations;
ShellOperations* g_operations = &g_realOperations;

// The callers set either the list or the path. SEE_MASK_INVOKEIDLIST lets the shell act on the
// list and its verbs. The call goes through CurrentShellOperations so that a test's object
// receives the request.
bool Launch(HWND owner, LPCITEMIDLIST absolute, const char* path, const char* verb, ULONG extraMask) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_INVOKEIDLIST | extraMask;
    info.hwnd = owner;
    info.lpVerb = verb;
    info.lpFile = path;
    info.lpIDList = const_cast<LPITEMIDLIST>(absolute);
    info.nShow = SW_SHOW;
    return CurrentShellOperations().Execute(info) != FALSE;
}

} // namespace

BOOL ShellOperations::Execute(SHELLEXECUTEINFOA& info) {
    return ShellExecuteExA(&info);
}

int ShellOperations::FileOperation(SHFILEOPSTRUCTA& operation) {
    return SHFileOperationA(&operation);
}

bool ShellOperations::ShiftDown() {
    return GetKeyState(VK_SHIFT) < 0;
}

ShellOperations& CurrentShellOperations() {
    return *g_operations;
}

// Scopes nest, each restoring the operations in use before it, so they must end in reverse order.
ScopedShellOperations::ScopedShellOperations(ShellOperations& operations) : previous_(g_operations) {
    g_operations = &operations;
}

ScopedShellOperations::~ScopedShellOperations() {
    g_operations = previous_;
}

bool LaunchItem(HWND owner, LPCITEMIDLIST absolute, const char* verb, ULONG extraMask) {
    if (!absolute)
        return false;
    return Launch(owner, absolute, nullptr, verb, extraMask);
}

bool LaunchPath(HWND owner, const char* path, const char* verb, ULONG extraMask) {
    if (!path || !*path)
        return false;
    return Launch(owner, nullptr, path, verb, extraMask);
}

bool DeleteItems(HWND owner, const std::vector<std::string>& paths) {
    const std::optional<std::string> source = shellrules::DoubleZeroPathList(paths);
    if (!source)
        return false;
    ShellOperations& operations = CurrentShellOperations();
    SHFILEOPSTRUCTA operation = {};
    operation.hwnd = owner;
    operation.wFunc = FO_DELETE;
    // pFrom points into source, which stays alive until FileOperation returns.
    operation.pFrom = source->c_str();
    // With Shift held the flags are 0, so the delete is permanent.
    operation.fFlags = operations.ShiftDown() ? 0 : FOF_ALLOWUNDO;
    // A zero return alone is not enough, because a user's cancel is reported only in
    // fAnyOperationsAborted.
    return operations.FileOperation(operation) == 0 && !operation.fAnyOperationsAborted;
}
