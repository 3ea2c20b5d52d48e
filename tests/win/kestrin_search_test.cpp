// Kestrin's view searching under Wine: the start-up state, a search over a built tree (grid, counters, status
// panes, temporary files, filters), Stop, Start right after Stop, stale finishes, and a search of C:\windows.
#include "kestrin/fs_redirection.h"
#include "kestrin/search_engine.h"
#include "kestrin/search_walk.h"
#include "tests/win/kestrin_view_fixture.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace kestrin_test {
namespace {

struct Expected {
    std::vector<ImageSize> images;
    uint32_t pickedFiles = 0;
    std::string lastFile;
};

// What a search of folder should find with the current filters: the same walk, the core's reading of each file.
Expected ExpectedSearch(const std::string& folder) {
    Expected expected;
    FsRedirectionOff native;
    SearchWalk walk(
        SearchSkippedFolders(), [] { return false; },
        [&](const std::string& path, int isIconFile) {
            ++expected.pickedFiles;
            expected.lastFile = path;
            for (const ImageSize& image : CoreImages(path, isIconFile != 0)) {
                if (IsWantedImage(image.width, image.height, image.bitDepth))
                    expected.images.push_back(image);
            }
        });
    walk.Run(ExpandStartFolder(folder, "", ""));
    return expected;
}

using KestrinSearchTest = KestrinViewTest;

TEST_F(KestrinSearchTest, FirstUpdateSetsGridStateAndFilters) {
    EXPECT_EQ(IDC_ICON_GRID, GetDlgCtrlID(grid()->hwnd()));
    EXPECT_EQ(view()->hwnd(), GetParent(grid()->hwnd()));
    EXPECT_EQ(106, grid()->GetCellSize().cx);
    EXPECT_EQ(106, grid()->GetCellSize().cy);
    EXPECT_EQ(0, g_bStop.load());
    EXPECT_EQ(0u, view()->GetIconCount());
    EXPECT_EQ(0u, view()->GetScannedFiles());
    const FilterSettings defaults;
    EXPECT_EQ(0, std::memcmp(&g_filterSettings, &defaults, sizeof(FilterSettings)));

    const struct {
        UINT id;
        bool enabled;
    } cases[] = {{ID_START_SEARCH, true},  {ID_STOP_SEARCH, false},    {ID_SAVE_AS_ICON, false},
                 {ID_SET_FILTERS, true},   {ID_SAVE_LIBRARY, false},   {ID_READ_LIBRARY, true},
                 {ID_CLEAR_LIBRARY, true}, {ID_ICON_PROPERTIES, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.enabled, host_->IsEnabled(c.id)) << c.id;

    // The grid covers the whole client area, also after the frame is resized.
    SetWindowPos(host_->hwnd(), nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT viewRect{}, gridRect{};
    GetClientRect(view()->hwnd(), &viewRect);
    GetWindowRect(grid()->hwnd(), &gridRect);
    EXPECT_EQ(viewRect.right, gridRect.right - gridRect.left);
    EXPECT_EQ(viewRect.bottom, gridRect.bottom - gridRect.top);
}

TEST_F(KestrinSearchTest, SearchOfTreeFindsEveryImageAndReports) {
    const std::string tree = root_ + "tree\\";
    BuildSmallTree(tree);
    const Expected expected = ExpectedSearch(tree);
    ASSERT_EQ(4u, expected.pickedFiles);
    ASSERT_EQ(14u + 14u + 6u + 1u, expected.images.size());

    host_->Command(ID_START_SEARCH);
    EXPECT_TRUE(host_->IsEnabled(ID_STOP_SEARCH));
    EXPECT_FALSE(host_->IsEnabled(ID_START_SEARCH));
    EXPECT_FALSE(host_->IsEnabled(ID_READ_LIBRARY));
    ASSERT_TRUE(WaitForWorker());

    const uint32_t found = grid()->GetCount();
    ASSERT_EQ(expected.images.size(), found);
    EXPECT_EQ(found, view()->GetIconCount());
    EXPECT_EQ(expected.pickedFiles, view()->GetScannedFiles());
    for (uint32_t i = 0; i < found; ++i) {
        EXPECT_EQ(expected.images[i].width, grid()->GetIconWidth(i)) << i;
        EXPECT_EQ(expected.images[i].bitDepth, grid()->GetBitDepth(i)) << i;
        EXPECT_EQ(i, grid()->GetTempNumber(i));
        EXPECT_TRUE(FileExists(GetTempIconPath(i))) << i;
    }
    EXPECT_FALSE(FileExists(GetTempIconPath(found)));
    EXPECT_EQ("Found Icons: " + std::to_string(found), host_->PaneText(0));
    EXPECT_EQ("Scanned Files: 4", host_->PaneText(1));
    EXPECT_EQ("Processing File: " + expected.lastFile, host_->PaneText(2));
    EXPECT_EQ("", host_->PaneText(3));

    // Module icons carry their group names; the upper-case .ICO file is read as an icon file.
    bool sawIcoFile = false;
    for (uint32_t i = 0; i < found; ++i) {
        const std::string source = grid()->GetSourcePath(i);
        if (source == tree + "TWO.ICO") {
            sawIcoFile = true;
            EXPECT_FALSE(grid()->HasResourceName(i));
        }
        if (source == tree + "icons32.dll") {
            EXPECT_TRUE(grid()->HasResourceName(i));
        }
    }
    EXPECT_TRUE(sawIcoFile);

    // Idle again: everything but Stop; nothing is selected, so neither Save As nor Prop.
    EXPECT_EQ(0, g_bStop.load());
    EXPECT_TRUE(host_->IsEnabled(ID_START_SEARCH));
    EXPECT_FALSE(host_->IsEnabled(ID_STOP_SEARCH));
    EXPECT_TRUE(host_->IsEnabled(ID_SAVE_LIBRARY));
    EXPECT_TRUE(host_->IsEnabled(ID_SET_FILTERS));
    EXPECT_FALSE(host_->IsEnabled(ID_SAVE_AS_ICON));
    EXPECT_FALSE(view()->HasWorker() && !view()->WorkerEnded());

    // A second search starts over: the old temporary files beyond the new result are gone.
    const std::string smaller = root_ + "smaller\\";
    CreateDirectoryA(smaller.c_str(), nullptr);
    ASSERT_TRUE(CopyFixture("two.ico", smaller + "two.ico"));
    SearchAndWait(smaller);
    EXPECT_EQ(1u, grid()->GetCount());
    EXPECT_EQ(1u, view()->GetIconCount());
    EXPECT_TRUE(FileExists(GetTempIconPath(0)));
    EXPECT_FALSE(FileExists(GetTempIconPath(1)));
    EXPECT_EQ("Scanned Files: 1", host_->PaneText(1));
}

TEST_F(KestrinSearchTest, FiltersChooseFilesAndImages) {
    const std::string tree = root_ + "tree\\";
    BuildSmallTree(tree);
    const struct {
        const char* name;
        void (*set)(FilterSettings&);
    } cases[] = {
        {"only 32 x 32 among the listed sizes", [](FilterSettings& f) { f.allSizes = 0, f.size32 = 1; }},
        {"only true colours", [](FilterSettings& f) { f.allColors = 0, f.trueColors = 1; }},
        {"only icon files", [](FilterSettings& f) { f.allFiles = 0, f.ico = 1; }},
        {"no file type", [](FilterSettings& f) { f.allFiles = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_filterSettings.Reset();
        c.set(g_filterSettings);
        const Expected expected = ExpectedSearch(tree);
        SearchAndWait(tree);
        ASSERT_EQ(expected.images.size(), grid()->GetCount());
        EXPECT_EQ(expected.pickedFiles, view()->GetScannedFiles());
        // Also after a run that picked no file (and so sent no status): the pane shows this run's count.
        EXPECT_EQ("Scanned Files: " + std::to_string(expected.pickedFiles), host_->PaneText(1));
        for (uint32_t i = 0; i < grid()->GetCount(); ++i)
            EXPECT_TRUE(IsWantedImage(grid()->GetIconWidth(i), grid()->GetIconHeight(i), grid()->GetBitDepth(i)));
    }
    // The cases above are not vacuous: each keeps fewer icons than no filter.
    g_filterSettings.Reset();
    EXPECT_EQ(35u, ExpectedSearch(tree).images.size());
}

TEST_F(KestrinSearchTest, StopEndsTheRunAndGivesTheCommandsBackAtOnce) {
    const std::string tree = root_ + "big\\";
    BuildLargeTree(tree, 60);
    g_strStartFolder = tree;
    host_->Command(ID_START_SEARCH);
    ASSERT_TRUE(PumpUntil([this] {
        if (view()->GetScannedFiles() < 3)
            return false;
        host_->Command(ID_STOP_SEARCH);
        return true;
    }));
    // Before the worker has noticed: Idle at once, the stop request still set.
    EXPECT_TRUE(host_->IsEnabled(ID_START_SEARCH));
    EXPECT_FALSE(host_->IsEnabled(ID_STOP_SEARCH));
    EXPECT_TRUE(host_->IsEnabled(ID_READ_LIBRARY));

    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(0, g_bStop.load());
    EXPECT_LT(view()->GetScannedFiles(), 60u);
    EXPECT_GE(view()->GetScannedFiles(), 3u);
    EXPECT_EQ(grid()->GetCount(), view()->GetIconCount());
    EXPECT_EQ(14u * view()->GetScannedFiles(), grid()->GetCount());
    EXPECT_TRUE(FileExists(GetTempIconPath(grid()->GetCount() - 1)));
    EXPECT_FALSE(FileExists(GetTempIconPath(grid()->GetCount())));
}

TEST_F(KestrinSearchTest, StartRightAfterStopWaitsForTheOldWorkerAndIgnoresItsFinish) {
    const std::string tree = root_ + "big\\";
    BuildLargeTree(tree, 30);
    g_strStartFolder = tree;
    host_->Command(ID_START_SEARCH);
    ASSERT_TRUE(PumpUntil([this] { return view()->GetScannedFiles() >= 2; }));
    host_->Command(ID_STOP_SEARCH);
    host_->Command(ID_START_SEARCH);

    // The old worker has ended inside Start; its finish did not make the new run Idle or clear the new state.
    EXPECT_TRUE(host_->IsEnabled(ID_STOP_SEARCH));
    EXPECT_FALSE(host_->IsEnabled(ID_START_SEARCH));
    EXPECT_EQ(0, g_bStop.load());
    EXPECT_TRUE(view()->HasWorker());

    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(30u, view()->GetScannedFiles());
    EXPECT_EQ(30u * 14u, grid()->GetCount());
    EXPECT_EQ(grid()->GetCount(), view()->GetIconCount());
    EXPECT_TRUE(host_->IsEnabled(ID_START_SEARCH));
}

TEST_F(KestrinSearchTest, MessagesOfAnEarlierRunAreIgnored) {
    const std::string tree = root_ + "big\\";
    BuildLargeTree(tree, 20);
    g_strStartFolder = tree;
    host_->Command(ID_START_SEARCH);
    ASSERT_TRUE(PumpUntil([this] { return view()->GetScannedFiles() >= 1; }));

    // A worker of run 0 (before any run) sends a finish and a found file while the current run is busy.
    const std::string module = tree + "d0\\m0.dll";
    std::atomic<bool> sent{false};
    std::thread stale([&] {
        const WorkerLink link{view()->hwnd(), 0};
        SendToView(link, WM_FOUNDFILE, 1, reinterpret_cast<LPARAM>(module.c_str()));
        SendToView(link, WM_SEARCHDONE, 0, 0);
        sent = true;
    });
    const uint32_t scannedBefore = view()->GetScannedFiles();
    PumpUntil([&] { return sent.load(); }, 10000);
    stale.join();
    EXPECT_TRUE(host_->IsEnabled(ID_STOP_SEARCH));
    EXPECT_FALSE(host_->IsEnabled(ID_START_SEARCH));

    ASSERT_TRUE(WaitForWorker());
    EXPECT_GE(view()->GetScannedFiles(), scannedBefore);
    EXPECT_EQ(20u, view()->GetScannedFiles());
    EXPECT_EQ(20u * 14u, grid()->GetCount());

    // A status text of an earlier run leaves the panes as they are.
    const std::string pane0 = host_->PaneText(0);
    const std::string pane2 = host_->PaneText(2);
    sent = false;
    std::thread staleStatus([&] {
        SendToView(WorkerLink{view()->hwnd(), 0}, WM_SETSTATUS, reinterpret_cast<WPARAM>("Stale count"),
                   reinterpret_cast<LPARAM>("Stale item"));
        sent = true;
    });
    PumpUntil([&] { return sent.load(); }, 10000);
    staleStatus.join();
    EXPECT_EQ(pane0, host_->PaneText(0));
    EXPECT_EQ(pane2, host_->PaneText(2));
}

TEST_F(KestrinSearchTest, StatusMessageFillsThePanesOfTheMainWindowsStatusBar) {
    SendMessageA(view()->hwnd(), WM_SETSTATUS, reinterpret_cast<WPARAM>("A text"), reinterpret_cast<LPARAM>("B text"));
    EXPECT_EQ("A text", host_->PaneText(0));
    EXPECT_EQ("Scanned Files: 0", host_->PaneText(1));
    EXPECT_EQ("B text", host_->PaneText(2));
    EXPECT_EQ("", host_->PaneText(3));
}

bool RunsUnderWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

TEST_F(KestrinSearchTest, System32IsSearchedAsItIsOnDiskNotAsSysWow64) {
    const Expected system32 = ExpectedSearch("C:\\windows\\system32");
    ASSERT_GT(system32.images.size(), 100u);
    if (RunsUnderWow64()) {
        // The 64-bit prefix's System32 holds other modules than SysWOW64.
        FsRedirectionOff native;
        ASSERT_TRUE(native.active());
        ASSERT_NE(system32.images.size(), ExpectedSearch("C:\\windows\\syswow64").images.size());
    }
    SearchAndWait("C:\\windows\\system32");
    EXPECT_EQ(system32.pickedFiles, view()->GetScannedFiles());
    ASSERT_EQ(system32.images.size(), grid()->GetCount());
    for (uint32_t i = 0; i < grid()->GetCount(); ++i) {
        ASSERT_EQ(system32.images[i].width, grid()->GetIconWidth(i)) << i;
        ASSERT_EQ(system32.images[i].bitDepth, grid()->GetBitDepth(i)) << i;
    }
    // This thread read the found files: its redirection is back on (only a redirected thread sees "sysnative").
    if (RunsUnderWow64()) {
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\windows\\sysnative"));
    }
}

TEST_F(KestrinSearchTest, SearchOfTheWindowsFolderFindsEveryIconOfEveryModule) {
    const std::string folder = "C:\\windows";
    const Expected expected = ExpectedSearch(folder);
    ASSERT_GT(expected.pickedFiles, 50u);
    ASSERT_GT(expected.images.size(), 100u);
    SearchAndWait(folder);
    EXPECT_EQ(expected.pickedFiles, view()->GetScannedFiles());
    ASSERT_EQ(expected.images.size(), grid()->GetCount());
    for (uint32_t i = 0; i < grid()->GetCount(); ++i) {
        ASSERT_EQ(expected.images[i].width, grid()->GetIconWidth(i)) << i;
        ASSERT_EQ(expected.images[i].height, grid()->GetIconHeight(i)) << i;
        ASSERT_EQ(expected.images[i].bitDepth, grid()->GetBitDepth(i)) << i;
    }
}

} // namespace
} // namespace kestrin_test
