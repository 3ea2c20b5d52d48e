// FileFind: one entry of look-ahead, so that FindNextFile reports whether more entries follow.
#include "framework/file_find.h"

// FileFind reads one entry ahead. FindFile fetches the first match into next_, and each
// FindNextFile moves next_ into current_ before fetching another, so its result says whether
// another entry remains. A loop therefore calls FindNextFile while the last call (or FindFile)
// returned true, and reads the current entry after each call, including the one that returns
// false. Until the first FindNextFile the accessors return empty or zero. GetFilePath joins the
// pattern's folder part with the entry name. GetLength joins the two 32-bit halves of the size.
bool FileFind::FindFile(const char* pattern) {
    Close();
    const std::string search = pattern && *pattern ? pattern : "*.*";
    const size_t slash = search.find_last_of("\\/:");
    root_ = slash == std::string::npos ? std::string() : search.substr(0, slash + 1);
    handle_.Reset(::FindFirstFileA(search.c_str(), &next_));
    hasNext_ = handle_.valid();
    return hasNext_;
}

bool FileFind::FindNextFile() {
    if (!hasNext_)
        return false;
    current_ = next_;
    found_ = true;
    hasNext_ = ::FindNextFileA(handle_.get(), &next_) != FALSE;
    return hasNext_;
}

void FileFind::Close() {
    handle_.Reset();
    hasNext_ = false;
    found_ = false;
    root_.clear();
}

std::string FileFind::GetFilePath() const {
    return found_ ? root_ + current_.cFileName : std::string();
}

ULONGLONG FileFind::GetLength() const {
    if (!found_)
        return 0;
    return (static_cast<ULONGLONG>(current_.nFileSizeHigh) << 32) | current_.nFileSizeLow;
}

bool FileFind::IsDots() const {
    if (!found_ || !IsDirectory())
        return false;
    const char* name = current_.cFileName;
    return (name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0');
}
