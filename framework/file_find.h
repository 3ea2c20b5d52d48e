// FileFind: walks the entries matching a pattern with FindFirstFileA/FindNextFileA.
#pragma once

#include "framework/handles.h"

#include <windows.h>

#include <string>

class FileFind {
public:
    FileFind() = default;
    ~FileFind() { Close(); }
    FileFind(const FileFind&) = delete;
    FileFind& operator=(const FileFind&) = delete;

    // Starts a search ("C:\\dir\\*.*"; null means "*.*" in the current folder). True when an entry matches;
    // the first entry becomes current after the first FindNextFile, as with every later one.
    bool FindFile(const char* pattern = nullptr);
    // Moves to the next entry; false when there is none (the last entry found stays readable).
    bool FindNextFile();
    void Close();

    std::string GetFileName() const { return found_ ? current_.cFileName : std::string(); }
    // The folder part of the pattern joined with the entry's name.
    std::string GetFilePath() const;
    std::string GetRoot() const { return root_; }
    DWORD GetAttributes() const { return found_ ? current_.dwFileAttributes : 0; }
    ULONGLONG GetLength() const;
    bool IsDirectory() const { return (GetAttributes() & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // "." and "..": the entries that stand for the folder itself and its parent.
    bool IsDots() const;
    const WIN32_FIND_DATAA& data() const { return current_; }

private:
    FindHandle handle_;
    WIN32_FIND_DATAA next_{};    // the entry the system returned last, not yet handed out
    WIN32_FIND_DATAA current_{}; // the entry FindNextFile made current
    bool hasNext_ = false;
    bool found_ = false;
    std::string root_; // the pattern's folder, with its trailing separator
};
