// The fixture of Kestrin's view tests: scratch trees of fixture files and the core's reading of them.
#include "tests/win/kestrin_view_fixture.h"

#include <cstdlib>

namespace kestrin_test {

// An icon file is read as one set; a module has its group names enumerated and each group read in
// that order. A module that fails to open or enumerate gives an empty list, and groups that fail
// to read are skipped.
std::vector<ImageSize> CoreImages(const std::string& path, bool isIconFile) {
    std::vector<ImageSize> images;
    auto add = [&images](const IconSet& set) {
        // Bounded by both count and the vector's size, so a count larger than the stored images
        // never reads past them.
        for (uint32_t i = 0; i < set.count && i < set.images.size(); ++i)
            images.push_back({set.images[i].width, set.images[i].height, set.images[i].bitDepth});
    };
    if (isIconFile) {
        if (IconSetPtr set = ReadIconFile(path.c_str()))
            add(*set);
        return images;
    }
    std::unique_ptr<ModuleResources> module = ModuleResources::Open(path.c_str());
    std::vector<ResourceName> names;
    if (!module || !module->EnumGroupIconNames(names))
        return images;
    for (const ResourceName& name : names) {
        if (IconSetPtr set = ReadIconGroup(*module, path.c_str(), name))
            add(*set);
    }
    return images;
}

void RemoveLibrary() {
    DeleteTree(GetLibraryFolder());
}

void KestrinViewTest::SetUp() {
    // Removes any library left by an earlier run before the view starts.
    RemoveLibrary();
    g_strStartFolder = root_;
    host_ = std::make_unique<KestrinTestHost>();
    // ViewFactory() is virtual, so a derived fixture's view is created here.
    ASSERT_TRUE(host_->Create(ViewFactory()));
    ASSERT_NE(view(), nullptr);
    ASSERT_NE(grid(), nullptr);
}

void KestrinViewTest::TearDown() {
    if (host_ && view()) {
        if (view()->HasWorker()) {
            // Any running worker is stopped and waited for before the view's clean-up and the
            // host's destruction.
            SetStopRequest(1);
            WaitForWorker();
        }
        if (view()->GetGrid())
            view()->CleanUp();
    }
    host_.reset();
    // Handles messages posted while the host was destroyed; filter settings are global, so they
    // are reset for the next test.
    PumpPending();
    g_filterSettings.Reset();
    RemoveLibrary();
}

// folder must end with a backslash, since names are appended to it directly.
void KestrinViewTest::BuildSmallTree(const std::string& folder) {
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "sub").c_str(), nullptr);
    CreateDirectoryA((folder + "sub\\deeper").c_str(), nullptr);
    ASSERT_TRUE(CopyFixture("icons32.dll", folder + "icons32.dll"));
    ASSERT_TRUE(CopyFixture("app32.exe", folder + "sub\\app32.exe"));
    ASSERT_TRUE(CopyFixture("main.ico", folder + "sub\\deeper\\main.ico"));
    ASSERT_TRUE(CopyFixture("two.ico", folder + "TWO.ICO"));
    ASSERT_TRUE(CopyFixture("one.ico", folder + "one.ico.txt"));
    ASSERT_TRUE(CopyFixture("ten.ico", folder + "noext"));
}

void KestrinViewTest::BuildLargeTree(const std::string& folder, int copies) {
    CreateDirectoryA(folder.c_str(), nullptr);
    for (int i = 0; i < copies; ++i) {
        // i / 5 puts five modules in each folder: 12 copies give d0, d1 and d2 with 5, 5 and 2.
        const std::string sub = folder + "d" + std::to_string(i / 5) + "\\";
        CreateDirectoryA(sub.c_str(), nullptr);
        ASSERT_TRUE(CopyFixture("icons32.dll", sub + "m" + std::to_string(i) + ".dll"));
    }
}

void KestrinViewTest::SearchAndWait(const std::string& folder) {
    g_strStartFolder = folder;
    host_->Command(ID_START_SEARCH);
    ASSERT_TRUE(WaitForWorker());
}

bool KestrinViewTest::WaitForWorker(DWORD timeoutMs) {
    const bool ended = PumpUntil([this] { return view()->WorkerEnded(); }, timeoutMs);
    // Pumps once more even on timeout, so messages posted as the worker ended are handled.
    PumpPending();
    return ended;
}

bool KestrinViewTest::StopWhenPaneCountReaches(const char* prefix, uint32_t at) {
    const std::string start = prefix;
    return PumpUntil([&] {
        const std::string text = host_->PaneText(0);
        if (text.compare(0, start.size(), start) != 0)
            return false;
        // With prefix "Found Icons: " and at 10, the text "Found Icons: 12" parses to 12, which is
        // at least 10, so the stop command is sent.
        if (std::strtoul(text.c_str() + start.size(), nullptr, 10) < at)
            return false;
        host_->Command(ID_STOP_SEARCH);
        return true;
    });
}

} // namespace kestrin_test
