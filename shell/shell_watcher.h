// Watcher threads that keep the shell controls current: they wait on file-system change notifications and stop
// events at idle priority and post a notice to the control's window. A control owns one watcher object.
#pragma once

#include "framework/sync.h"
#include "framework/thread.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The threads of one control, their stop events (one per slot) and the control's armed flag.
class ShellWatcherSet {
public:
    ShellWatcherSet(HWND window, size_t slots);
    virtual ~ShellWatcherSet();
    ShellWatcherSet(const ShellWatcherSet&) = delete;
    ShellWatcherSet& operator=(const ShellWatcherSet&) = delete;

    // Armed (the initial state): a change notice is posted. Clear: the next notice is swallowed and re-arms. Read and
    // written by the watchers and the control's thread.
    bool armed() const { return armed_.load(); }
    void SetArmed(bool armed) { armed_.store(armed); }

    // Sets every stop event and waits until all watchers have ended. While it waits it answers messages sent to
    // this thread, so a watcher inside a synchronous query to it cannot keep the stop from completing.
    void Stop();

    // Watchers started and not yet stopped (ended ones that keep their slot included), and their thread ids.
    size_t count() const { return threads_.size(); }
    std::vector<DWORD> ThreadIds() const;
    std::vector<HANDLE> ThreadHandles() const;
    HWND window() const { return window_; }

protected:
    // Starts body(stop event) at idle priority in the next free slot; false when all slots are taken or the thread
    // cannot start.
    bool StartThreadInSlot(std::function<void(HANDLE stop)> body);
    std::atomic<bool>& armedFlag() { return armed_; }

private:
    HWND window_;
    std::vector<std::unique_ptr<Event>> stopEvents_;
    std::vector<std::unique_ptr<Thread>> threads_;
    std::atomic<bool> armed_{true};
};

// The file list's watcher: follows the listed folder. Each Rearm makes it ask the window for the folder's path
// (WM_SHELL_QUERYLISTPATH, sent) and watch that folder, not its subfolders, for file names, sizes and writes; a
// change posts WM_SHELL_LISTCHANGED. A folder without a path is not watched.
class ListFolderWatcher : public ShellWatcherSet {
public:
    explicit ListFolderWatcher(HWND window);
    ~ListFolderWatcher() override;

    // Starts the watcher unless it runs; it has no folder until the first Rearm.
    bool Start();
    // The listed folder changed (a fill began): the watcher asks for the path again. Several rearms before the
    // watcher runs give one query.
    void Rearm();

private:
    Event rearm_;
};

// The folder tree's watchers: one per drive, each watching the whole drive for folder creation, deletion and
// renaming; a change posts WM_SHELL_TREECHANGED. At most 32.
class DriveWatchers : public ShellWatcherSet {
public:
    static constexpr size_t kMaxWatchers = 32;

    explicit DriveWatchers(HWND window);
    ~DriveWatchers() override;

    // One watcher on each fixed, network or RAM drive present now, unless watchers already run. The number started.
    size_t StartDriveWatchers();
    // One watcher on a root path (the folder and everything below it). A path that cannot be watched ends its
    // watcher at once; it keeps its slot until Stop.
    bool StartWatcher(const std::string& rootPath);
};

// The roots ("C:\") of the drives that get a watcher: fixed, network and RAM drives, in the system's order.
std::vector<std::string> WatchedDriveRoots();
