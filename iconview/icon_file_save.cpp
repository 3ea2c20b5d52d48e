// Icon files assembled from the temporary icon cache and written through a temporary file beside the target.
#include "iconview/icon_file_save.h"

#include "framework/handles.h"
#include "icons/ico_file.h"
#include "icons/temp_cache.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // Each write is capped at 1 MiB so the count fits the DWORD that WriteFile takes.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        // A reported success that wrote nothing would loop forever, so it counts as a failure.
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

IconSetPtr ReadTempIconImages(const std::vector<uint32_t>& tempNumbers) {
    if (tempNumbers.empty())
        return nullptr;
    const auto count = static_cast<uint32_t>(tempNumbers.size());
    IconSetPtr set = AllocIconSet(count);
    if (!set || set->images.size() < count)
        return nullptr;
    for (uint32_t k = 0; k < count; ++k) {
        // Image 0 of each file is read. Any unreadable file or failed allocation drops the whole
        // set, so the caller gets every image or none.
        IconImagePtr image = ReadIconFileImage(GetTempIconPath(tempNumbers[k]).c_str(), 0);
        if (!image || !image->bits || image->byteCount == 0)
            return nullptr;
        IconImageInfo& slot = set->images[k];
        slot.bits = AllocImageBits(image->byteCount);
        if (!slot.bits)
            return nullptr;
        // The bytes are copied into bits the set allocated, so the slot does not depend on `image`
        // once the loop moves on.
        std::memcpy(slot.bits, image->bits, image->byteCount);
        slot.byteCount = image->byteCount;
        FixImagePointers(&slot);
    }
    return set;
}

bool WriteIconFileSafely(const IconSet* set, const char* path) {
    if (!set || !path || !*path || set->count == 0)
        return false;
    const std::vector<uint8_t> bytes = SerializeIconFile(set);
    if (bytes.empty())
        return false;
    const std::string target = path;
    const size_t slash = target.find_last_of("\\/");
    // The folder keeps its trailing separator, and a bare file name uses ".". The temporary file
    // then lies beside the target, which keeps the later move within one volume.
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    // GetTempFileNameA creates the file, so the name is ours until it is renamed or removed.
    char temporary[MAX_PATH] = {};
    if (GetTempFileNameA(folder.c_str(), "ico", 0, temporary) == 0)
        return false;
    bool written = false;
    {
        UniqueHandle file(
            CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        // The bytes are flushed to disk before the handle closes, so the move below never puts an
        // unflushed file in place.
        written = file && WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
        // Release hands the handle to CloseHandle so UniqueHandle does not close it again. A
        // failed close also counts as a failed write.
        if (file && !CloseHandle(file.Release()))
            written = false;
    }
    // REPLACE_EXISTING lets the move overwrite the target. WRITE_THROUGH makes the call return
    // only once the move is flushed.
    if (written && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Reached on any failure after the name was created, so the temporary file is removed and the
    // target keeps its old contents.
    DeleteFileA(temporary);
    return false;
}
