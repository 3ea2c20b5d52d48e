// Times Kestrin's search library with its real workers: N icons in the temporary cache are saved into a fresh
// library, saved again over it, read back into a real icon grid (after the cache is cleared as for a new run) and
// cleared. A hidden window on this thread answers
// the workers' messages as Kestrin's view does (status panes, grid appends); prints each phase's wall time and the
// time the window spent on the workers' messages.
//   library_bench.exe [COUNT]
#include "framework/thread.h"
#include "iconview/icon_list_wnd.h"
#include "icons/ico_file.h"
#include "icons/temp_cache.h"
#include "kestrin/library_index.h"
#include "kestrin/search_engine.h"
#include "kestrin/search_library.h"
#include "kestrin/search_state.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

int64_t Now() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

double Seconds(int64_t ticks) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

// A 32 x 32, 32-bit icon file (the size most searches keep).
std::vector<uint8_t> SampleIconFile() {
    constexpr uint32_t side = 32;
    constexpr uint32_t imageBytes = 40 + side * side * 4 + side * 4;
    std::vector<uint8_t> bytes(6 + 16 + imageBytes, 0);
    auto put16 = [&bytes](size_t at, uint32_t v) {
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    put16(2, 1);
    put16(4, 1);
    bytes[6] = side;
    bytes[7] = side;
    put16(10, 1);
    put16(12, 32);
    put32(14, imageBytes);
    put32(18, 22);
    put32(22, 40);
    put32(26, side);
    put32(30, side * 2);
    put16(34, 1);
    put16(36, 32);
    for (size_t i = 22 + 40; i < 22 + 40 + side * side * 4; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    return bytes;
}

struct Times {
    int64_t status = 0;  // WM_SETSTATUS: the three status panes
    int64_t appends = 0; // WM_READLIBRARYICON: grid appends
    uint64_t messages = 0;
};

HWND g_statusBar = nullptr;
CIconListWnd* g_grid = nullptr;
Times g_times;
bool g_done = false;

LRESULT CALLBACK BenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int64_t start = Now();
    switch (message) {
    case WM_SETSTATUS:
        SendMessageA(g_statusBar, SB_SETTEXTA, 0, static_cast<LPARAM>(wParam));
        SendMessageA(g_statusBar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("Scanned Files: 0"));
        SendMessageA(g_statusBar, SB_SETTEXTA, 2, lParam);
        g_times.status += Now() - start;
        ++g_times.messages;
        return 0;
    case WM_READLIBRARYICON: {
        const auto* icon = reinterpret_cast<const LibraryIconRead*>(wParam);
        IconItem item;
        item.tempNumber = icon->number;
        item.sourcePath = icon->path;
        item.width = icon->record.width;
        item.height = icon->record.height;
        item.bitDepth = icon->record.bitDepth;
        g_grid->AddIcon(item);
        g_times.appends += Now() - start;
        ++g_times.messages;
        return g_grid->GetCount();
    }
    case WM_SAVEDONE:
    case WM_READDONE:
    case WM_CLEARDONE:
        g_done = true;
        return 0;
    case WM_SETICONCOUNT:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Runs one worker to its end while this thread answers its messages; prints the phase.
void RunPhase(const char* name, HWND window, uint32_t count, const std::function<void()>& body) {
    g_times = {};
    g_done = false;
    Thread worker;
    const int64_t start = Now();
    if (!worker.Start(body))
        return;
    while (!worker.Wait(0)) {
        MSG msg;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT) == WAIT_OBJECT_0) {
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
    const double wall = Seconds(Now() - start);
    std::printf("%-22s %8.3f s  %6.3f ms an icon  (status panes %.3f s, grid appends %.3f s, %llu messages)%s\n", name,
                wall, 1000.0 * wall / count, Seconds(g_times.status), Seconds(g_times.appends),
                static_cast<unsigned long long>(g_times.messages), g_done ? "" : "  [no end message]");
    (void)window;
}

} // namespace

int main(int argc, char** argv) {
    const uint32_t count = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 5000;
    if (count == 0) {
        std::fprintf(stderr, "usage: library_bench [COUNT]\n");
        return 2;
    }
    // The library goes beside a program path in a scratch folder of the temporary folder.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string scratch = std::string(temp) + "library_bench_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(scratch.c_str(), nullptr);
    SetLibraryProgramPath(scratch + "Kestrin.exe");

    InitCommonControls();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = BenchProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KestrinLibraryBench";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("KestrinLibraryBench", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    g_statusBar = CreateWindowA(STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    const int parts[] = {200, 400, -1};
    SendMessageA(g_statusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    CIconListWnd grid;
    grid.Create(window, RECT{0, 0, 800, 560});
    g_grid = &grid;

    IconSetPtr sample = ParseIconFile(SampleIconFile());
    if (!sample) {
        std::fprintf(stderr, "library_bench: the sample icon does not parse\n");
        return 1;
    }
    int64_t start = Now();
    for (uint32_t i = 0; i < count; ++i)
        WriteTempIcon(sample.get(), 0, GetTempIconPath(i).c_str());
    std::printf("icons                  %u (one 32 x 32 32-bit image each, %zu bytes a file)\n", count,
                SerializeIconFile(sample.get()).size());
    std::printf("%-22s %8.3f s\n", "temporary cache filled", Seconds(Now() - start));

    SaveLibraryRequest request;
    request.link = WorkerLink{window, 0};
    for (uint32_t i = 0; i < count; ++i)
        request.icons.push_back({LibraryRecord{32, 32, 32}, "C:\\bench\\icon.ico@" + std::to_string(i)});
    RunPhase("save (new library)", window, count, [&request] { SaveLibraryThreadProc(request); });
    RunPhase("save (over it)", window, count, [&request] { SaveLibraryThreadProc(request); });
    const WorkerLink link{window, 0};
    // Reading starts as the view's does: the cache cleared as for a new run (full subfolders moved aside for a
    // background deletion that runs alongside the read).
    start = Now();
    ClearCache(count, false);
    std::printf("%-22s %8.3f s\n", "new-run cache clear", Seconds(Now() - start));
    RunPhase("read", window, count, [&link] { ReadLibraryThreadProc(link); });
    RunPhase("clear", window, count, [&link] { ClearLibraryThreadProc(link); });

    grid.RemoveAll();
    start = Now();
    ClearCache(count, true);
    std::printf("%-22s %8.3f s\n", "temporary cache clear", Seconds(Now() - start));
    RemoveDirectoryA((scratch + "SearchLibrary").c_str());
    RemoveDirectoryA(scratch.c_str());
    DestroyWindow(window);
    return 0;
}
