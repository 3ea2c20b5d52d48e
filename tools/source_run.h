// SourceRun: what the tool's commands share: reading an icon file or every group of a module, walking folders as
// `list` does (sorted, links to folders passed over unless asked), failures named on stderr and a progress line.
#pragma once

#include "icons/dir_walk.h"
#include "icons/icon_set.h"
#include "icons/resource_name.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The extension of Windows' resource-only modules (.mun), which the tool reads besides the programs' five.
inline constexpr std::string_view kResourceModuleExtension = "mun";

// True when the extension of the path's last component is "ico" in any case.
bool IsIconFileName(std::string_view path);
// True for the extensions the tool takes from a folder, in any case: ico, exe, dll, ocx, scr and mun.
bool IsListedFileName(std::string_view path);

// The last component of a path.
std::string_view PathFileName(std::string_view path);

// Whether a command shows its progress line: only on a terminal, and only when what it prints goes elsewhere
// (a command that prints nothing on stdout counts as such).
bool WantProgress(bool stdoutIsTerminal, bool stderrIsTerminal, bool printsToStdout);

// A line on stderr that rewrites itself ("N files read, M images"), first shown once a run has lasted a while.
class Progress {
public:
    Progress(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}
    void Update(size_t files, size_t images);
    // Clears the line when one was shown.
    void Finish();

private:
    std::FILE* stream_;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
    size_t width_ = 0;
};

struct SourceWalkOptions {
    bool followFolderLinks = false;          // -L: each folder is then walked once however many links reach it
    std::vector<std::string> skippedFolders; // never entered (the tool's own output folder)
};

class SourceRun {
public:
    // Every set read: the source path, the group label ("-" for an icon file) and the set. Sets are handed over
    // one at a time and released after the call.
    using SetFound = std::function<void(const std::string& path, const std::string& label, const IconSet& set)>;

    SourceRun(SetFound onSet, std::FILE* err, SourceWalkOptions options = {}, Progress* progress = nullptr);
    SourceRun(const SourceRun&) = delete;
    SourceRun& operator=(const SourceRun&) = delete;

    // A file is read; a folder is walked for the files IsListedFileName takes.
    void ReadPath(const std::string& path);
    // One file: an icon file by its extension, anything else as a module.
    void ReadFile(const std::string& path);

    // Names the path and the reason on stderr; the run's status becomes 1.
    void Fail(const std::string& path, const std::string& why);
    void CountImages(size_t images);
    int Status() const { return status_; }

private:
    bool IsSkipped(const std::string& folder) const;
    void Advance();

    SetFound onSet_;
    std::FILE* err_;
    SourceWalkOptions options_;
    std::vector<std::string> skippedForms_;
    Progress* progress_;
    DirWalk walk_;
    size_t files_ = 0;
    size_t images_ = 0;
    int status_ = 0;
};
