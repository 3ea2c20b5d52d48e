// A scratch folder directly under the root of drive C:, for tests of change notifications that Wine reports only
// for folders near the root of a recursive watch.
#pragma once

#include <string>

namespace wintest {

// A fresh folder "C:\<prefix>_<process>_<counter>" (a leftover of that name is deleted first), deleted with
// everything below it when the object goes.
class RootScratchFolder {
public:
    explicit RootScratchFolder(const std::string& prefix);
    ~RootScratchFolder();
    RootScratchFolder(const RootScratchFolder&) = delete;
    RootScratchFolder& operator=(const RootScratchFolder&) = delete;

    // The folder's path, without a trailing backslash.
    const std::string& path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "\\" + name; }
    // Whether the folder could be made.
    bool made() const { return made_; }

private:
    std::string path_;
    bool made_ = false;
};

// Writes a file with the given bytes; false when it cannot be written.
bool WriteTextFile(const std::string& path, const std::string& text);

} // namespace wintest
