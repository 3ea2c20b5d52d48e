// Files and folders in the Windows tests: existence, listing, fixture files, deleting a tree, and scratch folders under
// the temporary folder.
#pragma once

#include <string>
#include <vector>

namespace wintest {

// The temporary folder (GetTempPathA) with its trailing backslash; empty when there is none.
std::string TempFolder();

// A fixture file of the build tree, and a copy of one.
std::string FixturePath(const char* name);
bool CopyFixture(const char* name, const std::string& to);

// A file (not a folder) is there; a folder is there.
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// The names of the files (not folders) of a folder, given with its trailing backslash, that match a pattern; in the
// order the folder lists them.
std::vector<std::string> ListFiles(const std::string& folder, const char* pattern);

// Deletes a folder with everything below it; folder links below it are removed, never followed. A trailing
// backslash is allowed.
void DeleteTree(const std::string& folder);

// A fresh folder under the temporary folder, named after a prefix, the process and a counter (a leftover of that name
// is deleted first); deleted with everything below it when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's path, without a trailing backslash.
    const std::string& path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

} // namespace wintest
