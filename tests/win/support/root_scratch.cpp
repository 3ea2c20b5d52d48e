// Scratch folders under C:\ and small file writes for the shell tests.
#include "tests/win/support/root_scratch.h"

#include "tests/win/support/test_files.h"

#include <windows.h>

#include <atomic>

namespace wintest {

// The counter is shared by every RootScratchFolder of the process. Prefix "watch" in process 1234
// gives C:\watch_1234_0, then C:\watch_1234_1.
RootScratchFolder::RootScratchFolder(const std::string& prefix) {
    static std::atomic<unsigned> made{0};
    path_ = "C:\\" + prefix + "_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(made++);
    // Removes any leftover of the same name first; made_ then records whether CreateDirectoryA
    // succeeded.
    DeleteTree(path_);
    made_ = CreateDirectoryA(path_.c_str(), nullptr) != FALSE;
}

RootScratchFolder::~RootScratchFolder() {
    DeleteTree(path_);
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    // CREATE_ALWAYS truncates an existing file; share mode 0 keeps others out while writing.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as failure as well as an error.
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
                    written == text.size();
    CloseHandle(file);
    return ok;
}

} // namespace wintest
