// The watcher threads under Wine: the list watcher follows a folder through its path query, the drive watchers see
// new folders, the armed flag swallows one notice, and stopping never hangs on a query in flight.
#include "shell/shell_messages.h"
#include "shell/shell_watcher.h"
#include "tests/win/support/message_pump.h"
#include "tests/win/support/root_scratch.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace {

// A message-only window that counts the watchers' notices and answers the path query with a set path.
class NoticeWindow {
public:
    NoticeWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &NoticeWindow::Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "BrontelWatcherTestWindow";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~NoticeWindow() { DestroyWindow(window_); }

    HWND get() const { return window_; }

    std::string answerPath;
    LRESULT answer = 1;
    int queries = 0;
    int listNotices = 0;
    int treeNotices = 0;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<NoticeWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self) {
            switch (message) {
            case WM_SHELL_QUERYLISTPATH:
                ++self->queries;
                lstrcpynA(reinterpret_cast<char*>(wParam), self->answerPath.c_str(),
                          static_cast<int>(kShellPathBufferSize));
                return self->answer;
            case WM_SHELL_LISTCHANGED:
                ++self->listNotices;
                return 0;
            case WM_SHELL_TREECHANGED:
                ++self->treeNotices;
                return 0;
            default:
                break;
            }
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
};

// Repeats a change until a notice arrives: a watcher sets up its notification on its own thread, so the first
// changes may come before it watches. False when no notice came within the hang guard.
bool ChangeUntilNotice(const std::function<void(int)>& change, const int& notices) {
    const int before = notices;
    for (int attempt = 0; attempt < 200; ++attempt) {
        change(attempt);
        if (wintest::PumpUntil([&] { return notices > before; }, 300))
            return true;
    }
    return false;
}

// No notice comes while messages are pumped for a while (a quiet period, not a speed claim).
bool StaysQuiet(const int& notices) {
    const int before = notices;
    return !wintest::PumpUntil([&] { return notices != before; }, 1000);
}

// The ids of this process's threads that still exist.
std::vector<DWORD> LiveThreadIds() {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

bool AnyAlive(const std::vector<DWORD>& watcherIds) {
    const std::vector<DWORD> live = LiveThreadIds();
    return std::any_of(watcherIds.begin(), watcherIds.end(),
                       [&](DWORD id) { return std::find(live.begin(), live.end(), id) != live.end(); });
}

// Ends the process when a stop does not return within the hang guard, so a deadlock fails instead of hanging.
class HangGuard {
public:
    explicit HangGuard(const char* what) : what_(what), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = CreateThread(nullptr, 0, &HangGuard::Watch, this, 0, nullptr);
    }
    ~HangGuard() {
        SetEvent(done_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(done_);
    }

private:
    static DWORD WINAPI Watch(void* self) {
        auto* guard = static_cast<HangGuard*>(self);
        if (WaitForSingleObject(guard->done_, wintest::kHangGuardMs) != WAIT_OBJECT_0) {
            fprintf(stderr, "hang: %s did not return\n", guard->what_);
            fflush(stderr);
            ExitProcess(3);
        }
        return 0;
    }

    const char* what_;
    HANDLE done_;
    HANDLE thread_ = nullptr;
};

// Waits (without dispatching) until another thread is blocked sending to this one.
bool SendPending() {
    const ULONGLONG end = GetTickCount64() + wintest::kHangGuardMs;
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) {
        if (GetTickCount64() > end)
            return false;
        Sleep(1);
    }
    return true;
}

TEST(ListFolderWatcher, FollowsTheListedFolder) {
    wintest::RootScratchFolder folder("brontel_listwatch");
    ASSERT_TRUE(folder.made());
    ASSERT_TRUE(CreateDirectoryA(folder.PathOf("sub").c_str(), nullptr));
    NoticeWindow window;
    window.answerPath = folder.path();
    ListFolderWatcher watcher(window.get());
    EXPECT_TRUE(watcher.armed());
    ASSERT_TRUE(watcher.Start());
    EXPECT_FALSE(watcher.Start()) << "one watcher per list";
    EXPECT_EQ(watcher.count(), 1u);
    EXPECT_EQ(GetThreadPriority(watcher.ThreadHandles()[0]), THREAD_PRIORITY_IDLE);

    // No folder until the first rearm: a change is not seen.
    ASSERT_TRUE(wintest::WriteTextFile(folder.PathOf("early.txt"), "x"));
    EXPECT_TRUE(StaysQuiet(window.listNotices));
    EXPECT_EQ(window.queries, 0);

    watcher.Rearm();
    ASSERT_TRUE(wintest::PumpUntil([&] { return window.queries == 1; }));
    ASSERT_TRUE(ChangeUntilNotice(
        [&](int i) { wintest::WriteTextFile(folder.PathOf("new" + std::to_string(i) + ".txt"), "x"); },
        window.listNotices));

    // Not watched: a new folder inside, or anything in a subfolder.
    wintest::PumpUntil([] { return false; }, 300);
    int quiet = window.listNotices;
    ASSERT_TRUE(CreateDirectoryA(folder.PathOf("newfolder").c_str(), nullptr));
    ASSERT_TRUE(wintest::WriteTextFile(folder.PathOf("sub\\inner.txt"), "x"));
    EXPECT_TRUE(StaysQuiet(window.listNotices));
    EXPECT_EQ(window.listNotices, quiet);

    // Writing to a file and renaming one are seen.
    quiet = window.listNotices;
    ASSERT_TRUE(wintest::WriteTextFile(folder.PathOf("new0.txt"), "longer text"));
    EXPECT_TRUE(wintest::PumpUntil([&] { return window.listNotices > quiet; }));
    wintest::PumpUntil([] { return false; }, 300);
    quiet = window.listNotices;
    ASSERT_TRUE(MoveFileA(folder.PathOf("new0.txt").c_str(), folder.PathOf("renamed.txt").c_str()));
    EXPECT_TRUE(wintest::PumpUntil([&] { return window.listNotices > quiet; }));

    // A virtual folder (no path): the watcher keeps waiting on its events and the old folder is no longer watched.
    wintest::PumpUntil([] { return false; }, 300);
    window.answerPath.clear();
    watcher.Rearm();
    ASSERT_TRUE(wintest::PumpUntil([&] { return window.queries == 2; }));
    quiet = window.listNotices;
    ASSERT_TRUE(wintest::WriteTextFile(folder.PathOf("unseen.txt"), "x"));
    EXPECT_TRUE(StaysQuiet(window.listNotices));

    // A refused query (answer 0) is the same; a later rearm with a path watches again.
    window.answerPath = folder.path();
    window.answer = 0;
    watcher.Rearm();
    ASSERT_TRUE(wintest::PumpUntil([&] { return window.queries == 3; }));
    window.answer = 1;
    watcher.Rearm();
    ASSERT_TRUE(wintest::PumpUntil([&] { return window.queries == 4; }));
    ASSERT_TRUE(ChangeUntilNotice(
        [&](int i) { wintest::WriteTextFile(folder.PathOf("again" + std::to_string(i) + ".txt"), "x"); },
        window.listNotices));

    const std::vector<DWORD> ids = watcher.ThreadIds();
    watcher.Stop();
    EXPECT_EQ(watcher.count(), 0u);
    EXPECT_FALSE(AnyAlive(ids));
}

TEST(ListFolderWatcher, SwallowsTheNoticeOfOurOwnChange) {
    wintest::RootScratchFolder folder("brontel_listswallow");
    ASSERT_TRUE(folder.made());
    NoticeWindow window;
    window.answerPath = folder.path();
    ListFolderWatcher watcher(window.get());
    ASSERT_TRUE(watcher.Start());
    watcher.Rearm();
    ASSERT_TRUE(ChangeUntilNotice(
        [&](int i) { wintest::WriteTextFile(folder.PathOf("ready" + std::to_string(i) + ".txt"), "x"); },
        window.listNotices));
    wintest::PumpUntil([] { return false; }, 300);

    // Our own delete clears the flag: its notice only re-arms.
    const int before = window.listNotices;
    watcher.SetArmed(false);
    ASSERT_TRUE(DeleteFileA(folder.PathOf("ready0.txt").c_str()));
    ASSERT_TRUE(wintest::PumpUntil([&] { return watcher.armed(); }));
    EXPECT_TRUE(StaysQuiet(window.listNotices));
    EXPECT_EQ(window.listNotices, before);
    // The next change is posted again.
    ASSERT_TRUE(wintest::WriteTextFile(folder.PathOf("later.txt"), "x"));
    EXPECT_TRUE(wintest::PumpUntil([&] { return window.listNotices > before; }));
}

TEST(ListFolderWatcher, StopsWithAPathQueryInFlight) {
    wintest::RootScratchFolder folder("brontel_liststop");
    ASSERT_TRUE(folder.made());
    NoticeWindow window;
    window.answerPath = folder.path();
    {
        // The watcher is blocked in its query to this thread, which then stops it without dispatching first.
        ListFolderWatcher watcher(window.get());
        ASSERT_TRUE(watcher.Start());
        watcher.Rearm();
        ASSERT_TRUE(SendPending());
        const std::vector<DWORD> ids = watcher.ThreadIds();
        {
            HangGuard guard("Stop with a query in flight");
            watcher.Stop();
        }
        EXPECT_EQ(window.queries, 1) << "the stop answered the query it found";
        EXPECT_EQ(watcher.count(), 0u);
        EXPECT_FALSE(AnyAlive(ids));
    }
    {
        // Destroyed right after the start and a rearm.
        HangGuard guard("destruction right after start");
        ListFolderWatcher watcher(window.get());
        ASSERT_TRUE(watcher.Start());
        watcher.Rearm();
    }
    // Stopped twice and started again in the same slot: the old stop signal does not end the new watcher.
    ListFolderWatcher watcher(window.get());
    ASSERT_TRUE(watcher.Start());
    watcher.Stop();
    watcher.Stop();
    ASSERT_TRUE(watcher.Start());
    const int queries = window.queries;
    watcher.Rearm();
    EXPECT_TRUE(wintest::PumpUntil([&] { return window.queries > queries; }));
}

TEST(DriveWatchers, OnePerFixedDrive) {
    const std::vector<std::string> roots = WatchedDriveRoots();
    // Here C: and Z: are both fixed drives.
    EXPECT_NE(std::find(roots.begin(), roots.end(), "C:\\"), roots.end());
    for (const std::string& root : roots) {
        const UINT type = GetDriveTypeA(root.c_str());
        EXPECT_TRUE(type == DRIVE_FIXED || type == DRIVE_REMOTE || type == DRIVE_RAMDISK) << root;
    }
    NoticeWindow window;
    DriveWatchers watchers(window.get());
    EXPECT_EQ(watchers.StartDriveWatchers(), roots.size());
    EXPECT_EQ(watchers.count(), roots.size());
    EXPECT_EQ(watchers.StartDriveWatchers(), 0u) << "nothing while watchers run";
    for (HANDLE thread : watchers.ThreadHandles())
        EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_IDLE);
    const std::vector<DWORD> ids = watchers.ThreadIds();
    watchers.Stop();
    EXPECT_EQ(watchers.count(), 0u);
    EXPECT_FALSE(AnyAlive(ids));
}

TEST(DriveWatchers, SeeNewFoldersNotFilesAndSwallowOnce) {
    NoticeWindow window;
    DriveWatchers watchers(window.get());
    ASSERT_TRUE(watchers.StartWatcher("C:\\"));
    std::vector<std::unique_ptr<wintest::RootScratchFolder>> made;
    auto makeFolder = [&](int) { made.push_back(std::make_unique<wintest::RootScratchFolder>("brontel_treewatch")); };
    ASSERT_TRUE(ChangeUntilNotice(makeFolder, window.treeNotices));
    wintest::PumpUntil([] { return false; }, 300);

    // A new file at the root is no folder change.
    const int quiet = window.treeNotices;
    const std::string file = "C:\\brontel_treewatch_" + std::to_string(GetCurrentProcessId()) + ".txt";
    ASSERT_TRUE(wintest::WriteTextFile(file, "x"));
    EXPECT_TRUE(StaysQuiet(window.treeNotices));
    EXPECT_EQ(window.treeNotices, quiet);
    DeleteFileA(file.c_str());
    wintest::PumpUntil([] { return false; }, 300);

    // Cleared flag: the next folder change only re-arms; the one after it is posted.
    const int before = window.treeNotices;
    watchers.SetArmed(false);
    made.push_back(std::make_unique<wintest::RootScratchFolder>("brontel_treewatch"));
    ASSERT_TRUE(wintest::PumpUntil([&] { return watchers.armed(); }));
    EXPECT_TRUE(StaysQuiet(window.treeNotices));
    EXPECT_EQ(window.treeNotices, before);
    made.push_back(std::make_unique<wintest::RootScratchFolder>("brontel_treewatch"));
    EXPECT_TRUE(wintest::PumpUntil([&] { return window.treeNotices > before; }));
}

TEST(DriveWatchers, SlotsAndUnwatchablePaths) {
    wintest::RootScratchFolder folder("brontel_treeslots");
    ASSERT_TRUE(folder.made());
    NoticeWindow window;
    DriveWatchers watchers(window.get());
    // A path that cannot be watched ends its watcher at once; it keeps its slot.
    ASSERT_TRUE(watchers.StartWatcher(folder.PathOf("missing\\")));
    const HANDLE ended = watchers.ThreadHandles()[0];
    EXPECT_EQ(WaitForSingleObject(ended, wintest::kHangGuardMs), WAIT_OBJECT_0);
    EXPECT_EQ(watchers.count(), 1u);
    for (size_t i = 1; i < DriveWatchers::kMaxWatchers; ++i)
        ASSERT_TRUE(watchers.StartWatcher(folder.path())) << i;
    EXPECT_FALSE(watchers.StartWatcher(folder.path())) << "at most 32";
    EXPECT_EQ(watchers.count(), DriveWatchers::kMaxWatchers);
    const std::vector<DWORD> ids = watchers.ThreadIds();
    {
        HangGuard guard("Stop of 32 drive watchers");
        watchers.Stop();
    }
    EXPECT_EQ(watchers.count(), 0u);
    EXPECT_FALSE(AnyAlive(ids));
}

} // namespace
