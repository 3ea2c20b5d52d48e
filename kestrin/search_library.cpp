// The search-library workers: copying the result into the library, reading it back, and clearing it.
#include "kestrin/search_library.h"

#include "framework/string_format.h"
#include "icons/file_io.h"
#include "icons/temp_cache.h"
#include "kestrin/search_engine.h"

#include <string>
#include <vector>

namespace {

// The largest icon file copied into or out of the library.
constexpr DWORD kMaxLibraryIconBytes = 64u << 20;

// Copies one icon file over another, which need not exist. The target is rewritten in place and then cut to the
// copy's size instead of being truncated first: on file systems that discard freed blocks, freeing a file's blocks
// and allocating new ones costs milliseconds a file, rewriting them almost nothing. False on any failure.
bool CopyIconFile(const std::string& from, const std::string& to) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFileShared(from.c_str(), kMaxLibraryIconBytes, bytes))
        return false;
    HANDLE target = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok =
        (bytes.empty() || (WriteFile(target, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                           written == bytes.size())) &&
        SetEndOfFile(target);
    return CloseHandle(target) && ok;
}

void SendStatus(const WorkerLink& link, const std::string& countText, const std::string& iconText) {
    SendToView(link, WM_SETSTATUS, reinterpret_cast<WPARAM>(countText.c_str()),
               reinterpret_cast<LPARAM>(iconText.c_str()));
}

} // namespace

void SaveLibraryThreadProc(const SaveLibraryRequest& request) {
    LibraryIndexWriter index;
    if (!index.Open(GetLibraryLogPath().c_str())) {
        SendToView(request.link, WM_SAVEDONE, 0, 0);
        return;
    }
    const auto count = static_cast<uint32_t>(request.icons.size());
    index.WriteCount(count);
    for (const LibrarySaveIcon& icon : request.icons)
        index.WriteRecord(icon.record);
    for (uint32_t i = 0; i < count; ++i) {
        if (StopRequested()) {
            SendToView(request.link, WM_SAVEDONE, 1, 0);
            index.RewriteCount(i);
            index.Close();
            return;
        }
        // A failed copy leaves the library file missing or incomplete; the index still names it.
        CopyIconFile(GetTempIconPath(i), GetLibraryIconPath(i));
        SendStatus(request.link, FormatString("Saved Icons: %u", i + 1), request.icons[i].identity);
    }
    index.Close();
    SendToView(request.link, WM_SAVEDONE, 0, 0);
}

void ReadLibraryThreadProc(const WorkerLink& link) {
    LibraryIndexReader index;
    if (!index.Open(GetLibraryLogPath().c_str()) || index.Count() == 0) {
        SendToView(link, WM_READDONE, 2, 0);
        return;
    }
    const uint32_t count = index.Count();
    uint32_t read = 0;
    for (; read < count; ++read) {
        if (StopRequested()) {
            SendToView(link, WM_SETICONCOUNT, read, 0);
            SendToView(link, WM_READDONE, 1, 0);
            return;
        }
        LibraryIconRead icon;
        if (!index.ReadRecord(icon.record))
            break;
        const std::string libraryPath = GetLibraryIconPath(read);
        CopyIconFile(libraryPath, GetTempIconPath(read));
        icon.number = read;
        icon.path = libraryPath.c_str();
        const auto gridCount =
            static_cast<uint32_t>(SendToView(link, WM_READLIBRARYICON, reinterpret_cast<WPARAM>(&icon), 0));
        SendStatus(link, FormatString("Read Icons: %u", gridCount), FormatString("%s@0", libraryPath.c_str()));
    }
    index.Close();
    SendToView(link, WM_SETICONCOUNT, read, 0);
    SendToView(link, WM_READDONE, 0, 0);
}

void ClearLibraryThreadProc(const WorkerLink& link) {
    const std::string indexPath = GetLibraryLogPath();
    uint32_t count = 0;
    {
        LibraryIndexReader index;
        if (!index.Open(indexPath.c_str())) {
            SendToView(link, WM_CLEARDONE, 2, 0);
            return;
        }
        count = index.Count();
    }
    DeleteFileA(indexPath.c_str());
    for (uint32_t i = 0; i < count; ++i) {
        if (StopRequested()) {
            SendToView(link, WM_CLEARDONE, 1, 0);
            return;
        }
        const std::string libraryPath = GetLibraryIconPath(i);
        DeleteFileA(libraryPath.c_str());
        SendStatus(link, FormatString("Cleared Icons: %u", i + 1), FormatString("%s@%u", libraryPath.c_str(), 0u));
    }
    SendToView(link, WM_CLEARDONE, 0, 0);
}
