// Windows tests of the temporary icon cache and the loaders through the Win32 calls: GetTempPathA, folders and
// files, a file held open while the cache is cleared, and loading real modules with LoadLibraryExA.
#include "icons/ico_file.h"
#include "icons/icon_loader.h"
#include "icons/module_resources.h"
#include "icons/temp_cache.h"
#include "tests/fixtures/ico_builder.h"
#include "tests/win/support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Keeps every item it is handed, in order, and answers with that item's position in items, so the
// first item gets 0, the second 1, and so on; tests then read the items back by those positions.
class RecordingSink : public IconSink {
public:
    uint32_t AddIcon(const IconItem& item) override {
        items.push_back(item);
        return static_cast<uint32_t>(items.size() - 1);
    }
    std::vector<IconItem> items;
};

using wintest::FileExists;
using wintest::FolderExists;

// The decimal text of a process id, which is how the per-process folder names are spelled: 4321
// gives "4321", as FolderIsUnderTheTempPathPerProcess expects.
std::string Pid(uint32_t processId) {
    return std::to_string(processId);
}

// Points TMP and TEMP at a private folder under the system's temporary folder while a test runs, so the shared
// parent is this test's alone.
class TempCacheWinTest : public ::testing::Test {
protected:
    // The scratch folder must exist before TMP and TEMP point at it. The old values are saved
    // before they are overwritten, so TearDown can put them back, or remove the variables when
    // they were not set.
    void SetUp() override {
        ASSERT_TRUE(FolderExists(private_));
        SaveVariable("TMP", savedTmp_, hadTmp_);
        SaveVariable("TEMP", savedTemp_, hadTemp_);
        // GetTempPathA reads TMP before TEMP, so both are set; the temporary path is then the
        // private folder whichever variable it uses.
        SetEnvironmentVariableA("TMP", private_.c_str());
        SetEnvironmentVariableA("TEMP", private_.c_str());
    }

    void TearDown() override {
        // Lets go of this process's folder in the private temporary folder, so that it can be deleted.
        ClearCache(0, true);
        // Passing nullptr to SetEnvironmentVariableA deletes the variable, so a variable that was
        // absent before the test is absent again afterwards.
        SetEnvironmentVariableA("TMP", hadTmp_ ? savedTmp_.c_str() : nullptr);
        SetEnvironmentVariableA("TEMP", hadTemp_ ? savedTemp_.c_str() : nullptr);
    }

    // The shared folder that holds one subfolder per process id; Own appends the id and a
    // backslash, so Own(4321) is private_ + "KestrinTemp\\4321\\".
    std::string Parent() const { return private_ + "KestrinTemp\\"; }
    std::string Own(uint32_t processId) const { return Parent() + Pid(processId) + "\\"; }

    // A failed write is recorded as a test failure through EXPECT_TRUE, but the path is still
    // returned, so the caller's own checks report what follows from it.
    std::string WriteIco(const char* name, const std::vector<std::vector<uint8_t>>& images) {
        const std::string path = private_ + name;
        EXPECT_TRUE(fixture::WriteFileBytes(path, fixture::BuildIcoFile(images)));
        return path;
    }

    // scratch_ is declared before private_, so it is constructed first; private_'s initializer
    // reads scratch_.path().
    wintest::ScratchFolder scratch_{"temp_cache_win_test"};
    std::string private_ = scratch_.path() + "\\";

private:
    // GetEnvironmentVariableA returns 0 when the variable is missing or empty. When the value does
    // not fit, it returns the size needed, which is at least the buffer size. So only 0 < length <
    // 32768 counts as present, and then length is the number of characters copied.
    static void SaveVariable(const char* name, std::string& value, bool& present) {
        char buffer[32768];
        const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
        present = length > 0 && length < sizeof buffer;
        value = present ? std::string(buffer, length) : std::string();
    }

    std::string savedTmp_, savedTemp_;
    bool hadTmp_ = false, hadTemp_ = false;
};

// Run only as the child of AbandonedFolderOfAKilledProcessIsRemoved: takes its cache folder, writes a file and waits
// to be killed.
TEST(TempCacheChild, DISABLED_HoldsItsFolderUntilKilled) {
    // The marker is set by the parent only around its CreateProcessA call, so a run of disabled
    // tests without the marker returns here at once. With a null buffer, GetEnvironmentVariableA
    // returns 0 only when the variable is absent.
    if (GetEnvironmentVariableA("ICONS_CACHE_CHILD", nullptr, 0) == 0)
        return;
    // The child inherits the parent's environment, so its TMP is the parent's private folder, and
    // GetTempIconPath(0) puts the file at <its own folder>\0\0.ico, where the parent polls for it.
    ASSERT_TRUE(fixture::WriteFileBytes(GetTempIconPath(0), fixture::BuildIcoFile({fixture::MakePngImage(8, 8)})));
    // The process never exits on its own, so its folder belongs to a live process until the parent
    // terminates it.
    Sleep(INFINITE);
}

TEST_F(TempCacheWinTest, AbandonedFolderOfAKilledProcessIsRemoved) {
    char self[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, self, MAX_PATH), 0u);
    std::string command =
        std::string("\"") + self +
        "\" --gtest_also_run_disabled_tests --gtest_filter=TempCacheChild.DISABLED_HoldsItsFolderUntilKilled";
    // lpEnvironment is null, so the child copies this process's environment, including TMP, TEMP
    // and this marker. The marker is removed right after CreateProcessA so that later tests in
    // this process do not see it.
    SetEnvironmentVariableA("ICONS_CACHE_CHILD", "1");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    const BOOL started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableA("ICONS_CACHE_CHILD", nullptr);
    ASSERT_TRUE(started);
    // Only the process handle is kept: it is needed to terminate the child and wait for it; the id
    // is already in child.dwProcessId.
    CloseHandle(child.hThread);
    const std::string childFolder = Own(child.dwProcessId);
    // Polls up to 3000 times at 10 ms, about 30 seconds, for the child's cache file to appear.
    for (int i = 0; i < 3000 && !FileExists(childFolder + "0\\0.ico"); ++i)
        Sleep(10);
    ASSERT_TRUE(FileExists(childFolder + "0\\0.ico"));
    Sleep(100); // the file is complete

    // While the child runs its folder is in use; this process's own folder is never touched.
    ASSERT_TRUE(fixture::WriteFileBytes(GetTempIconPath(0), {1}));
    EXPECT_EQ(0u, RemoveAbandonedTempFolders());
    EXPECT_TRUE(FileExists(childFolder + "0\\0.ico"));

    // Once the child is terminated and waited for, its id no longer names a running process.
    // Exactly one abandoned folder is then expected to go, while this process's own 0.ico stays.
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, 10000);
    CloseHandle(child.hProcess);
    EXPECT_EQ(1u, RemoveAbandonedTempFolders());
    EXPECT_FALSE(FolderExists(childFolder));
    EXPECT_TRUE(FileExists(GetTempIconPath(0)));
}

// wintest::TempFolder is expected to follow TMP, so it must equal the private folder, trailing
// backslash included.
TEST_F(TempCacheWinTest, FolderIsUnderTheTempPathPerProcess) {
    const std::string temp = wintest::TempFolder();
    EXPECT_EQ(temp, private_);
    const std::string expected = temp + "KestrinTemp\\" + Pid(GetCurrentProcessId()) + "\\";
    EXPECT_EQ(GetTempIconFolder(), expected);
    EXPECT_TRUE(FolderExists(expected));
    // Cache files go into a "0" subfolder of the process folder and are named by number: 12 gives
    // <own folder>0\12.ico.
    EXPECT_EQ(GetTempIconPath(12), expected + "0\\12.ico");
    // The two-argument form takes an explicit process id. The next check expects that asking for
    // the path also creates that id's folder, though no such process runs.
    EXPECT_EQ(GetTempIconPath(4321, 0), temp + "KestrinTemp\\4321\\0\\0.ico");
    EXPECT_TRUE(FolderExists(Own(4321)));
}

// Each image of a three-image ICO is cached to its own numbered file and loaded back by the system
// at that image's width. Every cached file must therefore be a complete icon file that LoadImageA
// accepts.
TEST_F(TempCacheWinTest, CachedFilesAreIconsTheSystemLoads) {
    const std::string ico =
        WriteIco("three.ico", {fixture::MakeBitmapImage(16, 16, 4, 1), fixture::MakeBitmapImage(32, 32, 32, 2),
                               fixture::MakePngImage(48, 48, 3)});
    IconSetPtr set = ReadIconFile(ico.c_str());
    ASSERT_TRUE(set);
    for (uint32_t i = 0; i < set->count; ++i) {
        const std::string path = GetTempIconPath(i);
        WriteTempIcon(set.get(), i, path.c_str());
        ASSERT_TRUE(FileExists(path)) << path;
        const int size = static_cast<int>(set->images[i].width);
        // LR_LOADFROMFILE makes LoadImageA read the path as a file. Each icon it returns is
        // destroyed, so no handle outlives its check.
        HANDLE icon = LoadImageA(nullptr, path.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE);
        EXPECT_NE(icon, nullptr) << path;
        if (icon != nullptr)
            DestroyIcon(static_cast<HICON>(icon));
    }
}

TEST_F(TempCacheWinTest, ClearingLeavesOtherProcessesAndOpenFiles) {
    const uint32_t pid = GetCurrentProcessId();
    // A second id that differs from this process's. Its files are written directly, so no process
    // of that id needs to exist.
    const uint32_t sibling = pid + 4;
    for (uint32_t n = 0; n < 3; ++n)
        ASSERT_TRUE(fixture::WriteFileBytes(GetTempIconPath(n), {1, 2, 3}));
    ASSERT_TRUE(fixture::WriteFileBytes(GetTempIconPath(sibling, 0), {4}));

    // A file held open without delete sharing cannot be deleted; the rest still go and nothing fails loudly.
    HANDLE held = CreateFileA(GetTempIconPath(1).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The first argument of ClearCache matches the three files written. Only 1.ico is held, so
    // 0.ico and 2.ico are expected to go, while 1.ico and the folder holding it stay.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ClearCache(3, true);
    EXPECT_FALSE(FileExists(Own(pid) + "0\\0.ico"));
    EXPECT_TRUE(FileExists(Own(pid) + "0\\1.ico"));
    EXPECT_FALSE(FileExists(Own(pid) + "0\\2.ico"));
    EXPECT_TRUE(FolderExists(Own(pid)));
    CloseHandle(held);

    // With the handle closed, the second clear removes 1.ico and the now-empty process folder. The
    // parent folder stays because the sibling's folder is still in it.
    ClearCache(3, true);
    EXPECT_FALSE(FolderExists(Own(pid)));
    EXPECT_TRUE(FileExists(Own(sibling) + "0\\0.ico"));
    EXPECT_TRUE(FolderExists(Parent()));

    // Clearing the sibling's one file empties the parent, which is then expected to be removed as
    // well; the private folder above it must remain.
    ClearCache(sibling, 1, true);
    EXPECT_FALSE(FolderExists(Parent()));
    EXPECT_TRUE(FolderExists(private_));
}

// Fifteen items are expected: one from the ICO file, then fourteen from the fixture module's five
// icon groups. The last item is image index 2 of group 10.
TEST_F(TempCacheWinTest, LoadsFixtureModuleAndClears) {
    RecordingSink sink;
    LoaderOptions checkedLabelled;
    // With checkModuleExtension set, the loader is expected to refuse a module path with a
    // non-module extension (icons32.txt later); keepGroupLabels is set on the same loader whose
    // GroupLabels are compared.
    checkedLabelled.checkModuleExtension = true;
    checkedLabelled.keepGroupLabels = true;
    IconLoader loader(&sink, checkedLabelled);
    const std::string ico = WriteIco("one.ico", {fixture::MakeBitmapImage(24, 24, 8, 5)});
    ASSERT_TRUE(loader.LoadIcoFile(ico.c_str()));
    // Upper-case extension, read through LoadLibraryExA as a data file.
    const std::string module = private_ + "ICONS32.DLL";
    // The copy gets an upper-case name, so the extension check must accept ".DLL" regardless of
    // case.
    ASSERT_TRUE(CopyFileA((std::string(ICONS_FIXTURE_DIR) + "icons32.dll").c_str(), module.c_str(), FALSE));
    ASSERT_TRUE(loader.LoadModuleIcons(module.c_str()));

    const std::vector<std::string> labels = {"Icon [APPICON]", "Icon [MAINICON]", "Icon [1]", "Icon [2]", "Icon [10]"};
    EXPECT_EQ(loader.GroupLabels(), labels);
    ASSERT_EQ(sink.items.size(), 15u);
    EXPECT_FALSE(sink.items[0].hasResource);
    EXPECT_EQ(sink.items[1].resource, ResourceName::Text("APPICON"));
    EXPECT_EQ(sink.items[3].resource, ResourceName::Text("MAINICON"));
    EXPECT_EQ(sink.items[14].resource, ResourceName::Id(10));
    EXPECT_EQ(sink.items[14].imageIndex, 2u);
    // Cache numbers are handed out from 0, with no gap between the ICO load and the module load,
    // so item n's file is GetTempIconPath(n).
    for (uint32_t n = 0; n < sink.items.size(); ++n) {
        EXPECT_EQ(sink.items[n].tempNumber, n);
        EXPECT_TRUE(FileExists(GetTempIconPath(n))) << n;
    }

    // The extension check refuses other extensions before LoadLibraryExA sees them; without it they load.
    const std::string renamed = private_ + "icons32.txt";
    ASSERT_TRUE(CopyFileA(module.c_str(), renamed.c_str(), FALSE));
    EXPECT_FALSE(loader.LoadModuleIcons(renamed.c_str()));
    // A second loader with default options. It is given another process id (this id + 8), so its
    // cache numbers, which also start at 0, go into a separate folder instead of overwriting
    // loader's files.
    IconLoader unchecked(&sink);
    unchecked.SetProcessIdForTesting(GetCurrentProcessId() + 8);
    EXPECT_TRUE(unchecked.LoadModuleIcons(renamed.c_str()));
    // 29 = 15 + 14: the renamed copy yields the same fourteen images as the module did.
    EXPECT_EQ(sink.items.size(), 29u);

    // Clearing loader resets its counter to 0 and removes this process's folder. The parent folder
    // stays until unchecked clears its own folder under the other id.
    loader.ClearCache(true);
    EXPECT_EQ(loader.TempCounter(), 0u);
    EXPECT_FALSE(FolderExists(Own(GetCurrentProcessId())));
    EXPECT_TRUE(FolderExists(Parent()));
    unchecked.ClearCache(true);
    EXPECT_FALSE(FolderExists(Parent()));
}

TEST_F(TempCacheWinTest, LoadsASystemModule) {
    const std::string system = "C:\\windows\\system32\\notepad.exe";
    // The expected item count is computed separately by reading every group with ReadIconGroup.
    // Groups that fail to read add nothing, so the loader is expected to skip the same groups.
    std::unique_ptr<ModuleResources> module = ModuleResources::Open(system.c_str());
    ASSERT_TRUE(module);
    std::vector<ResourceName> names;
    ASSERT_TRUE(module->EnumGroupIconNames(names));
    size_t expected = 0;
    for (const ResourceName& name : names) {
        IconSetPtr set = ReadIconGroup(*module, system.c_str(), name);
        if (set)
            expected += set->count;
    }
    ASSERT_GT(expected, 0u);

    RecordingSink sink;
    IconLoader loader(&sink);
    ASSERT_TRUE(loader.LoadModuleIcons(system.c_str()));
    EXPECT_EQ(loader.GroupNames(), names);
    ASSERT_EQ(sink.items.size(), expected);
    EXPECT_EQ(loader.TempCounter(), expected);
    const IconItem& last = sink.items.back();
    // The last cached file is read back as an ICO, and its first image must match the width and
    // bit depth reported for that item.
    IconSetPtr cached = ReadIconFile(GetTempIconPath(last.tempNumber).c_str());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->images[0].width, last.width);
    EXPECT_EQ(cached->images[0].bitDepth, last.bitDepth);
    loader.ClearCache(true);
    EXPECT_FALSE(FolderExists(Parent()));
}

} // namespace
