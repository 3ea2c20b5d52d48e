// Times Kestrin's search pipeline in one process: a worker walks a folder and sends each candidate to a hidden
// window on this thread, whose loader reads it into a real icon grid; prints counts, phases and peak memory.
#include "framework/thread.h"
#include "framework/window.h"
#include "icons/dir_access.h"
#include "iconview/icon_list_wnd.h"
#include "icons/icon_loader.h"
#include "icons/temp_cache.h"
#include "kestrin/filter_settings.h"
#include "kestrin/fs_redirection.h"
#include "kestrin/search_walk.h"

#include <windows.h>

#include <psapi.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Private message the worker sends for each candidate. wParam is 0 for an icon file and 1 for
// anything else, and lParam points at the path's characters, which stay valid because SendMessageA
// blocks the worker until the handler returns.
constexpr UINT kFoundFileMessage = WM_APP + 1;
// Default spacing of memory checkpoints, in directory entries. A second argument overrides it, and
// 0 (or text strtoull cannot read) turns checkpoints off.
constexpr uint64_t kDefaultCheckpointEntries = 25000;
// The count pass uses the walk's own depth constant, so the two are limited to the same number of
// folder levels.
constexpr size_t kMaxCountDepth = SearchWalk::kMaxFolderDepth;

// Raw performance-counter ticks. Every duration here is a difference of two of these, turned into
// seconds only when needed.
int64_t Now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

// The counter frequency is read once, on first use, through a static initializer; both the worker
// (at checkpoints) and the main thread call this.
double Seconds(int64_t ticks) {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    return static_cast<double>(ticks) / frequency;
}

double MiB(SIZE_T bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

PROCESS_MEMORY_COUNTERS Memory() {
    PROCESS_MEMORY_COUNTERS counters{};
    // cb must hold the structure's size before the call.
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

// Files and folders under a folder, counted before the timed run (which also warms the file system cache).
struct TreeCount {
    uint64_t files = 0;
    uint64_t folders = 0;
};

// Each subfolder is entered with depth one higher, so a call at depth kMaxCountDepth - 1 still
// counts its entries but the calls for its subfolders return at once. Skipping . and .. keeps the
// recursion from revisiting the same or the parent folder. Enumeration errors land in the local
// string and are not reported. The walk's skipped-folder list is not applied here.
void CountTree(const std::string& path, size_t depth, TreeCount& count) {
    if (depth >= kMaxCountDepth)
        return;
    std::string error;
    EnumerateDirectory(
        path + kPathSeparator,
        [&](const DirEntry& entry) {
            if (entry.name == "." || entry.name == "..")
                return true;
            if (entry.kind == PathKind::Directory) {
                ++count.folders;
                CountTree(path + kPathSeparator + entry.name, depth + 1, count);
            } else {
                ++count.files;
            }
            return true;
        },
        error);
}

// Ticks spent in each phase on the user-interface thread.
struct UiTimes {
    int64_t handler = 0; // the whole found-file handler
    // Extract and cache-write ticks are filled by the loader's phase hook, and grid appends by the
    // sink. All three fall inside handler, and main computes what is left over.
    int64_t extract = 0;
    int64_t cacheWrite = 0;
    int64_t gridAppend = 0;
};

// Times the grid's appends and counts the images.
class TimedSink : public IconSink {
public:
    TimedSink(CIconListWnd& grid, UiTimes& times) : grid_(grid), times_(times) {}
    // Times only the grid's own append. images is atomic because the worker reads it at
    // checkpoints while this thread increments it; only the count is needed, so relaxed order is
    // used.
    uint32_t AddIcon(const IconItem& item) override {
        const int64_t start = Now();
        const uint32_t position = grid_.AddIcon(item);
        times_.gridAppend += Now() - start;
        images.fetch_add(1, std::memory_order_relaxed);
        return position;
    }
    std::atomic<uint64_t> images{0};

private:
    CIconListWnd& grid_;
    UiTimes& times_;
};

// The hidden window the worker sends to: it owns the grid and the loader, like Kestrin's view.
class BenchWindow : public Window {
public:
    // Builds the window, then the grid inside it, then the sink over the grid, and then the loader
    // over the sink; each later piece keeps a reference or pointer to the earlier one. WS_POPUP
    // without WS_VISIBLE, and no ShowWindow, leave the window hidden while the grid is still a
    // real child of it.
    bool Create() {
        if (!RegisterWindowClass("KestrinSearchBench", 0, nullptr))
            return false;
        WindowCreateParams params;
        params.className = "KestrinSearchBench";
        params.style = WS_POPUP;
        params.x = 0;
        params.y = 0;
        params.width = 800;
        params.height = 600;
        if (!Window::Create(params))
            return false;
        grid_ = std::make_unique<CIconListWnd>();
        if (!grid_->Create(hwnd(), RECT{0, 0, 800, 600}))
            return false;
        sink_ = std::make_unique<TimedSink>(*grid_, times_);
        loader_ = std::make_unique<IconLoader>(sink_.get(), KestrinLoaderOptions());
        // One shared start stamp: a begin overwrites it and the next end adds the time since then,
        // so an end is measured from the latest begin. Any ending phase other than Extract is
        // booked as a cache write.
        loader_->SetPhaseHook([this](LoaderPhase phase, bool begin) {
            const int64_t now = Now();
            if (begin) {
                phaseStart_ = now;
                return;
            }
            (phase == LoaderPhase::Extract ? times_.extract : times_.cacheWrite) += now - phaseStart_;
        });
        return true;
    }

    const UiTimes& Times() const { return times_; }
    uint64_t Images() const { return sink_->images.load(std::memory_order_relaxed); }
    uint64_t HandledFiles() const { return handled_; }
    uint32_t GridCount() const { return grid_->GetCount(); }

    // What a new search does: empties the grid and clears the cache, keeping the folder.
    void ClearForNewRun() {
        grid_->RemoveAll();
        loader_->ClearCache(false);
    }

    // Empties the grid, then deletes the cached files and the process's cache folder.
    void ClearAll() {
        grid_->RemoveAll();
        loader_->ClearCache(true);
    }

protected:
    // Runs on the main thread inside PumpUntilEnded's PeekMessageA when the worker's SendMessageA
    // arrives, while the worker waits. The path pointer refers to the worker's string and is read
    // only during this call.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kFoundFileMessage)
            return Window::WindowProc(message, wParam, lParam);
        const int64_t start = Now();
        const char* path = reinterpret_cast<const char*>(lParam);
        FsRedirectionOff native; // as Kestrin's view reads what its worker found
        // A wParam of 1 (not an icon file) takes the module path; a wParam of 0 takes the
        // icon-file path.
        if (wParam != 0)
            loader_->LoadModuleIcons(path);
        else
            loader_->LoadIcoFile(path);
        ++handled_;
        // The handler's time covers the guard and the load, so it includes the extract,
        // cache-write and grid-append ticks booked by the hook and the sink.
        times_.handler += Now() - start;
        return 0;
    }

private:
    // Declared so that destruction runs loader_, then sink_, then grid_: each is destroyed before
    // what it points to.
    std::unique_ptr<CIconListWnd> grid_;
    std::unique_ptr<TimedSink> sink_;
    std::unique_ptr<IconLoader> loader_;
    UiTimes times_;
    int64_t phaseStart_ = 0;
    uint64_t handled_ = 0;
};

// Memory and progress at one point of the walk.
struct Checkpoint {
    uint64_t entries = 0;
    uint64_t candidates = 0;
    uint64_t images = 0;
    double seconds = 0;
    PROCESS_MEMORY_COUNTERS memory{};
};

// What the worker measures; read by the main thread after the worker has ended.
struct WorkerResult {
    uint64_t entries = 0; // directory entries the stop test was asked about
    uint64_t candidates = 0;
    int64_t total = 0;
    int64_t sending = 0; // time blocked in the sends
    // Appended in the order taken, so entries increase down the printed table.
    std::vector<Checkpoint> checkpoints;
};

// Answers sent messages (and anything posted) until the worker thread ends.
void PumpUntilEnded(HANDLE worker) {
    for (;;) {
        // QS_ALLINPUT includes sent messages, so a send from the worker wakes the wait, and
        // MWMO_INPUTAVAILABLE also wakes it for input already seen but not removed. WAIT_OBJECT_0
        // means the worker's handle is signaled and the thread has ended; WAIT_FAILED ends the
        // pump as well.
        const DWORD result = MsgWaitForMultipleObjectsEx(1, &worker, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (result == WAIT_OBJECT_0 || result == WAIT_FAILED)
            return;
        MSG msg;
        // Drains everything queued before waiting again. Messages sent from the worker are
        // delivered to BenchWindow::WindowProc inside PeekMessageA itself.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

double Share(int64_t part, int64_t whole) {
    // A zero or negative whole gives 0 instead of dividing: Share(3, 0) is 0, and Share(1, 4) is
    // 25.
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

double PerSecond(uint64_t count, double seconds) {
    // A run of zero seconds gives a rate of 0 instead of dividing by zero.
    return seconds > 0 ? static_cast<double>(count) / seconds : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 means bad arguments; 1 means the window or the thread could not be set up.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: search_bench FOLDER [CHECKPOINT_ENTRIES]\n");
        return 2;
    }
    const std::string folder = argv[1];
    // A second argument of "10000" gives a checkpoint every 10000 entries.
    const uint64_t checkpointEvery = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : kDefaultCheckpointEntries;
    if (GetPathKind(folder) != PathKind::Directory) {
        std::fprintf(stderr, "search_bench: %s is not a folder\n", folder.c_str());
        return 2;
    }

    // Timed on its own, apart from the run. Its file total is printed as the tree size and also
    // feeds the walked files/s rate.
    TreeCount tree;
    const int64_t countStart = Now();
    {
        // The braces end this guard right after counting; the worker takes its own guard before it
        // walks.
        FsRedirectionOff native;
        CountTree(folder, 0, tree);
    }
    const int64_t counting = Now() - countStart;

    g_filterSettings.Reset(); // every candidate type, every image
    BenchWindow window;
    if (!window.Create()) {
        std::fprintf(stderr, "search_bench: cannot create the window and grid\n");
        return 1;
    }
    // Taken after the window, grid and loader exist, so the "before" figure already includes them.
    const PROCESS_MEMORY_COUNTERS before = Memory();

    WorkerResult result;
    const HWND target = window.hwnd();
    // Wall time starts before the thread is started, so thread start-up falls into the other
    // phase, while result.total starts inside the thread.
    const int64_t wallStart = Now();
    Thread worker;
    // Captures by reference. The worker alone writes result while it runs, it reads the image
    // count through the atomic, and main reads result only after PumpUntilEnded returns.
    const bool started = worker.Start([&] {
        const int64_t start = Now();
        // Called once for each directory entry the walk examines. It counts the entry, takes
        // checkpoints, and always returns false.
        auto stopTest = [&] {
            ++result.entries;
            // The && keeps a checkpointEvery of 0 from reaching the modulo. With 25000, entries
            // 25000, 50000 and 75000 each record a point.
            if (checkpointEvery != 0 && result.entries % checkpointEvery == 0) {
                Checkpoint point;
                point.entries = result.entries;
                point.candidates = result.candidates;
                point.images = window.Images();
                point.seconds = Seconds(Now() - wallStart);
                point.memory = Memory();
                result.checkpoints.push_back(point);
            }
            return false;
        };
        // The send blocks until the main thread's handler finishes, so sending also includes the
        // handler's time plus the cross-thread switches.
        auto onFile = [&](const std::string& path, int isIconFile) {
            ++result.candidates;
            const int64_t sendStart = Now();
            SendMessageA(target, kFoundFileMessage, isIconFile ? 0 : 1, reinterpret_cast<LPARAM>(path.c_str()));
            result.sending += Now() - sendStart;
        };
        SearchWalk walk(SearchSkippedFolders(), stopTest, onFile);
        FsRedirectionOff native;
        walk.Run(ExpandStartFolder(folder, "", ""));
        result.total = Now() - start;
    });
    if (!started) {
        std::fprintf(stderr, "search_bench: cannot start the worker\n");
        return 1;
    }
    // Must run on this thread, because the window belongs to it: the worker's sends are delivered
    // only while this thread pumps.
    PumpUntilEnded(worker.handle());
    const int64_t wall = Now() - wallStart;
    const PROCESS_MEMORY_COUNTERS after = Memory();
    // Read before the clears below empty the grid.
    const uint32_t gridItems = window.GridCount();

    // The cache path alone: each call also creates the shared and the process's folder.
    constexpr uint32_t kPathCalls = 1000;
    const int64_t pathStart = Now();
    for (uint32_t i = 0; i < kPathCalls; ++i)
        (void)GetTempIconPath(i);
    // The paths are discarded and only the time counts. For example, 1000 calls taking 0.050 s
    // give 0.05 * 1e6 / 1000 = 50 us a call.
    const double pathMicroseconds = Seconds(Now() - pathStart) * 1e6 / kPathCalls;

    const int64_t clearStart = Now();
    window.ClearForNewRun();
    const int64_t newRunClearing = Now() - clearStart;
    window.ClearAll();
    // Measured from the same start, so clearing includes the new-search clear. For example, 0.2 s
    // at the first stamp and 0.5 s here means ClearAll itself took 0.3 s.
    const int64_t clearing = Now() - clearStart;

    const UiTimes& ui = window.Times();
    // Worker time with the blocked sends taken out: its own enumeration and filtering.
    const int64_t walkTicks = result.total - result.sending;
    // Handler time not covered by the phase hook or the sink.
    const int64_t handlerOther = ui.handler - ui.extract - ui.cacheWrite - ui.gridAppend;
    // Equals wall - walk - extract - cacheWrite - gridAppend, so the five printed phases add up to
    // wall. For example, wall 10 s, walk 4 s and handler 5 s, of which 1 s is handlerOther, give
    // other = 10 - 4 - 5 + 1 = 2 s.
    const int64_t other = wall - walkTicks - ui.handler + handlerOther;
    const double seconds = Seconds(wall);

    std::printf("folder               %s\n", folder.c_str());
    std::printf("tree                 %llu files in %llu folders (counted before the run)\n",
                static_cast<unsigned long long>(tree.files), static_cast<unsigned long long>(tree.folders));
    std::printf("count pass           %.3f s (folder enumeration alone, before the run)\n", Seconds(counting));
    std::printf("entries walked       %llu (directory entries the walk examined, . and .. included)\n",
                static_cast<unsigned long long>(result.entries));
    std::printf("candidates           %llu (handled %llu)\n", static_cast<unsigned long long>(result.candidates),
                static_cast<unsigned long long>(window.HandledFiles()));
    std::printf("icon images          %llu (grid items %u)\n", static_cast<unsigned long long>(window.Images()),
                gridItems);
    std::printf("wall time            %.3f s\n", seconds);
    // Both rates divide by the run's wall time; the walked figure uses the count pass's file
    // total, not a count taken during the walk.
    std::printf("files/s              %.0f walked, %.0f candidates\n", PerSecond(tree.files, seconds),
                PerSecond(result.candidates, seconds));
    std::printf("images/s             %.0f\n", PerSecond(window.Images(), seconds));
    std::printf("phase                seconds   share of wall\n");
    const struct {
        const char* name;
        int64_t ticks;
    } phases[] = {
        {"walk (worker)", walkTicks},    {"extraction", ui.extract}, {"cache writes", ui.cacheWrite},
        {"grid appends", ui.gridAppend}, {"other", other},
    };
    for (const auto& phase : phases)
        std::printf("  %-18s %8.3f   %5.1f %%\n", phase.name, Seconds(phase.ticks), Share(phase.ticks, wall));
    // Sending minus handler leaves the time the worker waited beyond the handler's own work.
    std::printf("  (other: sends and thread switches %.3f s, rest of the handler %.3f s: module release, "
                "bookkeeping)\n",
                Seconds(result.sending - ui.handler), Seconds(handlerOther));
    std::printf("cache path           %.0f us a call (GetTempIconPath)\n", pathMicroseconds);
    std::printf("cache clear          %.3f s (files and folder removed)\n", Seconds(clearing));
    std::printf("new-search clear     %.3f s (what a new search waits for before its walk)\n", Seconds(newRunClearing));
    std::printf("memory before run    working set %.1f MiB, pagefile %.1f MiB\n", MiB(before.WorkingSetSize),
                MiB(before.PagefileUsage));
    std::printf("peak memory          working set %.1f MiB, pagefile %.1f MiB\n", MiB(after.PeakWorkingSetSize),
                MiB(after.PeakPagefileUsage));
    std::printf("checkpoints          entries   candidates   images   seconds   working set   peak WS   "
                "pagefile   peak pagefile (MiB)\n");
    for (const Checkpoint& point : result.checkpoints) {
        std::printf("  %21llu %12llu %8llu %9.2f %13.1f %9.1f %10.1f %15.1f\n",
                    static_cast<unsigned long long>(point.entries), static_cast<unsigned long long>(point.candidates),
                    static_cast<unsigned long long>(point.images), point.seconds, MiB(point.memory.WorkingSetSize),
                    MiB(point.memory.PeakWorkingSetSize), MiB(point.memory.PagefileUsage),
                    MiB(point.memory.PeakPagefileUsage));
    }
    return 0;
}
