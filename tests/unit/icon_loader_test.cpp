// Tests of the loaders: numbering of cached images across files and modules, items handed to the sink, group
// names and labels, the extension check, the image test, clearing, and per-process cache folders.
#include "icons/ico_file.h"
#include "icons/icon_loader.h"
#include "icons/module_resources.h"
#include "icons/temp_cache.h"
#include "icons/temp_path.h"
#include "tests/fixtures/ico_builder.h"
#include "tests/unit/temp_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// The value returned for each item is its position in items, so the first item gets 0.
class RecordingSink : public IconSink {
public:
    uint32_t AddIcon(const IconItem& item) override {
        items.push_back(item);
        return static_cast<uint32_t>(items.size() - 1);
    }
    std::vector<IconItem> items;
};

// A module standing in for enumeration results the fixture modules do not have.
class FakeModule : public ModuleResources {
public:
    // Enumeration either fails or hands back the given names, and FindResourceBytes always fails,
    // so no group of this module can load.
    FakeModule(bool enumerates, std::vector<ResourceName> names) : enumerates_(enumerates), names_(std::move(names)) {}
    bool EnumGroupIconNames(std::vector<ResourceName>& names) override {
        if (!enumerates_)
            return false;
        names = names_;
        return true;
    }
    bool FindResourceBytes(uint16_t, const ResourceName&, std::span<const uint8_t>&) override { return false; }

private:
    bool enumerates_;
    std::vector<ResourceName> names_;
};

// The options Brontel's icon view loads with: module extensions checked, group labels kept, every image taken.
LoaderOptions CheckedLabelledOptions() {
    LoaderOptions options;
    options.checkModuleExtension = true;
    options.keepGroupLabels = true;
    return options;
}

// The name is appended with no separator, so ICONS_FIXTURE_DIR must end in one.
std::string Fixture(const char* name) {
    return std::string(ICONS_FIXTURE_DIR) + name;
}

struct ExpectedImage {
    uint32_t width, height, depth;
};

// The group icons of the fixture module icons32.dll in enumeration order, with the icon files they were built
// from.
struct ExpectedGroup {
    ResourceName name;
    const char* label;
    const char* icoFile;
    std::vector<ExpectedImage> images;
};

// The five groups hold 2 + 6 + 2 + 1 + 3 = 14 images, the count the module tests expect when every
// image is taken.
std::vector<ExpectedGroup> FixtureGroups() {
    return {
        {ResourceName::Text("APPICON"), "Icon [APPICON]", "app.ico", {{16, 16, 8}, {32, 32, 32}}},
        {ResourceName::Text("MAINICON"),
         "Icon [MAINICON]",
         "main.ico",
         {{16, 16, 1}, {32, 32, 4}, {32, 32, 8}, {48, 48, 24}, {32, 32, 32}, {256, 256, 32}}},
        {ResourceName::Id(1), "Icon [1]", "one.ico", {{16, 16, 4}, {32, 32, 32}}},
        {ResourceName::Id(2), "Icon [2]", "two.ico", {{24, 24, 8}}},
        {ResourceName::Id(10), "Icon [10]", "ten.ico", {{16, 16, 1}, {32, 32, 24}, {64, 64, 32}}},
    };
}

class IconLoaderTest : public TempEnvTest {
protected:
    // Writes an icon file of the given images into the test's folder.
    std::string WriteIco(const char* name, const std::vector<std::vector<uint8_t>>& images) {
        const std::string path = (root_ / name).string();
        EXPECT_TRUE(fixture::WriteFileBytes(path, fixture::BuildIcoFile(images)));
        return path;
    }
    // 16x16 and 32x32 bitmaps followed by a 48x48 PNG, so the image-test case can reject only the
    // middle one.
    std::string ThreeImageIco() {
        return WriteIco("three.ico", {fixture::MakeBitmapImage(16, 16, 4, 1), fixture::MakeBitmapImage(32, 32, 8, 2),
                                      fixture::MakePngImage(48, 48, 3)});
    }

    // The cached file `n` of a process holds exactly image `index` of `source`.
    void ExpectCached(uint32_t processId, uint32_t n, const IconSet& source, uint32_t index) {
        // A cached file is itself an icon file and must hold exactly the one image it was written
        // for.
        const fs::path file = CachedFile(processId, n);
        IconSetPtr cached = ReadIconFile(file.string().c_str());
        ASSERT_TRUE(cached) << file;
        ASSERT_EQ(cached->count, 1u) << file;
        EXPECT_TRUE(SameImage(cached->images[0], source.images[index])) << file << " image " << index;
    }

    // Counts .ico files under the process's folder; with the error_code form a folder that is
    // missing or unreadable gives 0 instead of throwing.
    size_t CachedFileCount(uint32_t processId) const {
        size_t count = 0;
        std::error_code ignored;
        // The cached icons only, in their subfolders: the folder also holds the lock file of its owner.
        for (const auto& entry : fs::recursive_directory_iterator(CacheFolder(processId), ignored))
            count += entry.path().extension() == ".ico" ? 1 : 0;
        return count;
    }

    RecordingSink sink_;
};

// Temp numbers run on across loads: the icon file's three images take 0 to 2 and the module's 14
// take 3 to 16, 17 in all.
TEST_F(IconLoaderTest, NumbersImagesAcrossAnIconFileAndAModule) {
    IconLoader loader(&sink_, CheckedLabelledOptions());
    const std::string icoPath = ThreeImageIco();
    const std::string modulePath = Fixture("icons32.dll");
    ASSERT_TRUE(loader.LoadIcoFile(icoPath.c_str()));
    ASSERT_TRUE(loader.LoadModuleIcons(modulePath.c_str()));

    IconSetPtr icoSource = ReadIconFile(icoPath.c_str());
    ASSERT_TRUE(icoSource);
    const uint32_t pid = CurrentProcessId();
    uint32_t n = 0;
    // n is both the sink index and the temp number, since every image is taken here.
    for (uint32_t i = 0; i < 3; ++i, ++n) {
        ASSERT_LT(n, sink_.items.size());
        const IconItem& item = sink_.items[n];
        EXPECT_EQ(item.tempNumber, n);
        EXPECT_EQ(item.sourcePath, icoPath);
        EXPECT_EQ(item.imageIndex, i);
        EXPECT_FALSE(item.hasResource);
        EXPECT_EQ(item.width, icoSource->images[i].width);
        ExpectCached(pid, n, *icoSource, i);
    }
    for (const ExpectedGroup& group : FixtureGroups()) {
        IconSetPtr source = ReadIconFile(Fixture(group.icoFile).c_str());
        ASSERT_TRUE(source) << group.icoFile;
        for (uint32_t i = 0; i < group.images.size(); ++i, ++n) {
            ASSERT_LT(n, sink_.items.size());
            const IconItem& item = sink_.items[n];
            EXPECT_EQ(item.tempNumber, n);
            EXPECT_EQ(item.sourcePath, modulePath);
            EXPECT_EQ(item.imageIndex, i) << group.label;
            EXPECT_TRUE(item.hasResource);
            EXPECT_EQ(item.resource, group.name) << group.label;
            EXPECT_EQ(item.width, group.images[i].width) << group.label << " " << i;
            EXPECT_EQ(item.height, group.images[i].height) << group.label << " " << i;
            EXPECT_EQ(item.bitDepth, group.images[i].depth) << group.label << " " << i;
            ExpectCached(pid, n, *source, i);
        }
    }
    EXPECT_EQ(sink_.items.size(), n);
    // The counter ends at the number of items, and each item has one cached file.
    EXPECT_EQ(loader.TempCounter(), n);
    EXPECT_EQ(CachedFileCount(pid), n);
    EXPECT_EQ(loader.IcoPath(), icoPath);
    EXPECT_EQ(loader.ModulePath(), modulePath);
    ASSERT_NE(loader.IcoSet(), nullptr);
    EXPECT_EQ(loader.IcoSet()->count, 3u);
    // The group set kept is the last group loaded.
    ASSERT_NE(loader.GroupSet(), nullptr);
    // Group 10, the last one loaded, holds 3 images.
    EXPECT_EQ(loader.GroupSet()->count, 3u);
}

// Default options still collect group names but keep no labels.
TEST_F(IconLoaderTest, GroupNamesAndLabels) {
    IconLoader labelled(&sink_, CheckedLabelledOptions());
    IconLoader plain(&sink_);
    const std::string modulePath = Fixture("icons32.dll");
    ASSERT_TRUE(labelled.LoadModuleIcons(modulePath.c_str()));
    ASSERT_TRUE(plain.LoadModuleIcons(modulePath.c_str()));
    std::vector<ResourceName> names;
    std::vector<std::string> labels;
    for (const ExpectedGroup& group : FixtureGroups()) {
        names.push_back(group.name);
        labels.push_back(group.label);
    }
    EXPECT_EQ(labelled.GroupNames(), names);
    EXPECT_EQ(labelled.GroupLabels(), labels);
    EXPECT_EQ(plain.GroupNames(), names);
    EXPECT_TRUE(plain.GroupLabels().empty());

    // Labels are cut at 255 characters; a failed enumeration leaves no names behind.
    FakeModule longName(true, {ResourceName::Text(std::string(300, 'N')), ResourceName::Id(65535)});
    ASSERT_TRUE(labelled.CollectGroupNames(longName));
    ASSERT_EQ(labelled.GroupLabels().size(), 2u);
    EXPECT_EQ(labelled.GroupLabels()[0], "Icon [" + std::string(249, 'N'));
    EXPECT_EQ(labelled.GroupLabels()[1], "Icon [65535]");
    FakeModule failing(false, {ResourceName::Id(1)});
    // A failed enumeration clears the names and labels from the previous load as well.
    EXPECT_FALSE(labelled.CollectGroupNames(failing));
    EXPECT_TRUE(labelled.GroupNames().empty());
    EXPECT_TRUE(labelled.GroupLabels().empty());
}

// The check ignores case, so ICONS32.DLL passes; the '.' in the folder name A.B does not give
// "module" an extension, so that file is refused.
TEST_F(IconLoaderTest, ModuleExtensionCheck) {
    // With the check a module under another extension is refused before any state changes; without it, read.
    const fs::path renamed = root_ / "ICONS32.TXT";
    const fs::path upper = root_ / "A.B" / "ICONS32.DLL";
    fs::create_directories(upper.parent_path());
    fs::copy_file(Fixture("icons32.dll"), renamed);
    fs::copy_file(Fixture("icons32.dll"), upper);
    fs::copy_file(Fixture("icons32.dll"), root_ / "A.B" / "module");

    IconLoader checked(&sink_, CheckedLabelledOptions());
    ASSERT_TRUE(checked.LoadModuleIcons(upper.c_str()));
    const size_t loaded = sink_.items.size();
    // 14 is every image of the five fixture groups.
    EXPECT_EQ(loaded, 14u);
    EXPECT_FALSE(checked.LoadModuleIcons(renamed.c_str()));
    EXPECT_FALSE(checked.LoadModuleIcons((root_ / "A.B" / "module").c_str()));
    // The refused loads leave the module path, the group names, the items and the counter as the
    // first load left them.
    EXPECT_EQ(checked.ModulePath(), upper.string());
    EXPECT_EQ(checked.GroupNames().size(), 5u);
    EXPECT_EQ(sink_.items.size(), loaded);
    EXPECT_EQ(checked.TempCounter(), loaded);

    IconLoader unchecked(&sink_);
    // The same file under .TXT loads without the check, giving another 14 items.
    EXPECT_TRUE(unchecked.LoadModuleIcons(renamed.c_str()));
    EXPECT_EQ(sink_.items.size(), 2 * loaded);
}

// Failed loads add no items, use no temp numbers and write no cached files.
TEST_F(IconLoaderTest, FailuresAddNothing) {
    IconLoader loader(&sink_, CheckedLabelledOptions());
    const std::string good = ThreeImageIco();
    ASSERT_TRUE(loader.LoadIcoFile(good.c_str()));
    ASSERT_TRUE(loader.LoadModuleIcons(Fixture("icons32.dll").c_str()));
    const size_t before = sink_.items.size();

    // A malformed icon file: the previous set is released, nothing is cached.
    const std::string bad = (root_ / "bad.ico").string();
    // Type 2 in the header makes this a cursor file, which the icon reader refuses.
    ASSERT_TRUE(fixture::WriteFileBytes(bad, {0, 0, 2, 0, 1, 0}));
    EXPECT_FALSE(loader.LoadIcoFile(bad.c_str()));
    // The failed file's path is still recorded even though its set is null.
    EXPECT_EQ(loader.IcoSet(), nullptr);
    EXPECT_EQ(loader.IcoPath(), bad);
    EXPECT_FALSE(loader.LoadIcoFile((root_ / "missing.ico").c_str()));

    // A file that is no module: its path is kept and the old group names are gone.
    EXPECT_FALSE(loader.LoadModuleIcons(bad.c_str()));
    EXPECT_EQ(loader.ModulePath(), bad);
    EXPECT_TRUE(loader.GroupNames().empty());
    EXPECT_TRUE(loader.GroupLabels().empty());

    EXPECT_EQ(sink_.items.size(), before);
    EXPECT_EQ(loader.TempCounter(), before);
    EXPECT_EQ(CachedFileCount(CurrentProcessId()), before);
}

// broken32.dll names four groups, and only group 1 yields an image.
TEST_F(IconLoaderTest, BrokenGroupsAreSkippedAndTheRestLoad) {
    IconLoader loader(&sink_, CheckedLabelledOptions());
    const std::string modulePath = Fixture("broken32.dll");
    ASSERT_TRUE(loader.LoadModuleIcons(modulePath.c_str()));
    EXPECT_EQ(loader.GroupNames().size(), 4u);
    ASSERT_EQ(sink_.items.size(), 1u);
    EXPECT_EQ(sink_.items[0].resource, ResourceName::Id(1));
    EXPECT_EQ(sink_.items[0].tempNumber, 0u);
    // The last group failed, so no group set is kept.
    EXPECT_EQ(loader.GroupSet(), nullptr);

    // Groups can be loaded one at a time by name; a loaded group takes the next temp number, 1
    // here.
    EXPECT_FALSE(loader.LoadIconGroup(ResourceName::Id(2)));
    EXPECT_FALSE(loader.LoadIconGroup(ResourceName::Text("NOSUCHGROUP")));
    EXPECT_TRUE(loader.LoadIconGroup(ResourceName::Id(1)));
    ASSERT_EQ(sink_.items.size(), 2u);
    EXPECT_EQ(sink_.items[1].tempNumber, 1u);
    EXPECT_EQ(sink_.items[1].sourcePath, modulePath);
    EXPECT_NE(loader.GroupSet(), nullptr);
}

// APPICON is made to fail while the file stays otherwise unchanged, so the other four groups must
// still load.
TEST_F(IconLoaderTest, AFailingFirstGroupDoesNotStopTheOthers) {
    // icons32.dll with the first group's (APPICON) image ids pointed at an icon that does not exist.
    std::vector<uint8_t> bytes = fixture::ReadFileBytes(Fixture("icons32.dll"));
    std::vector<uint8_t> group;
    {
        std::unique_ptr<ModuleResources> module = ModuleResources::Open(Fixture("icons32.dll").c_str());
        ASSERT_TRUE(module);
        std::span<const uint8_t> found;
        ASSERT_TRUE(module->FindResourceBytes(kResourceTypeGroupIcon, ResourceName::Text("APPICON"), found));
        group.assign(found.begin(), found.end());
    }
    // The group resource is a 6-byte header followed by one 14-byte entry for each of its 2
    // images.
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    // The group bytes are found in the raw file by search, so they must be stored there exactly as
    // the resource returns them.
    const auto at = std::search(bytes.begin(), bytes.end(), group.begin(), group.end());
    ASSERT_NE(at, bytes.end());
    // Bytes 12 and 13 of each group entry hold the icon id, set here to 0x03E7 little-endian.
    for (size_t entry = 0; entry < 2; ++entry) {
        at[6 + 14 * entry + 12] = 0xE7;
        at[6 + 14 * entry + 13] = 0x03;
    }
    const std::string patched = (root_ / "patched.dll").string();
    ASSERT_TRUE(fixture::WriteFileBytes(patched, bytes));

    IconLoader loader(&sink_, CheckedLabelledOptions());
    ASSERT_TRUE(loader.LoadModuleIcons(patched.c_str()));
    EXPECT_EQ(loader.GroupNames().size(), 5u);
    // 14 - 2 APPICON images leaves 12; numbering starts at the first image that loads, MAINICON's,
    // with 0.
    ASSERT_EQ(sink_.items.size(), 12u);
    EXPECT_EQ(sink_.items[0].resource, ResourceName::Text("MAINICON"));
    EXPECT_EQ(sink_.items[0].tempNumber, 0u);
    EXPECT_EQ(sink_.items[11].resource, ResourceName::Id(10));
}

// The image test is asked about each image; a rejected one gets no item, no temp number and no
// cached file.
TEST_F(IconLoaderTest, ImageTestSkipsWithoutNumbering) {
    std::vector<ExpectedImage> asked;
    // Accepts everything but 32 x 32 images.
    LoaderOptions options;
    options.imageTest = [&](uint32_t w, uint32_t h, uint32_t depth) {
        asked.push_back({w, h, depth});
        return w != 32;
    };
    IconLoader loader(&sink_, options);
    const std::string icoPath = ThreeImageIco();
    ASSERT_TRUE(loader.LoadIcoFile(icoPath.c_str()));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1].width, 32u);
    EXPECT_EQ(asked[1].depth, 8u);
    ASSERT_EQ(sink_.items.size(), 2u);
    EXPECT_EQ(sink_.items[0].imageIndex, 0u);
    EXPECT_EQ(sink_.items[1].imageIndex, 2u);
    // Image 2 takes temp number 1 because the rejected image 1 used none.
    EXPECT_EQ(sink_.items[1].tempNumber, 1u);
    const uint32_t pid = CurrentProcessId();
    ExpectCached(pid, 0, *loader.IcoSet(), 0);
    ExpectCached(pid, 1, *loader.IcoSet(), 2);

    // Group "1" of the module: 16 x 16 x 4 then 32 x 32 x 32; only the first is taken, as file 2.
    ASSERT_TRUE(loader.LoadModuleIcons(Fixture("icons32.dll").c_str()));
    // Images not 32 wide: 1 + 3 + 1 + 1 + 2 = 8 of the 14, so 10 items in all.
    size_t accepted = 0;
    for (const ExpectedGroup& group : FixtureGroups())
        for (const ExpectedImage& image : group.images)
            accepted += image.width != 32 ? 1 : 0;
    ASSERT_EQ(sink_.items.size(), 2 + accepted);
    for (uint32_t n = 0; n < sink_.items.size(); ++n) {
        EXPECT_EQ(sink_.items[n].tempNumber, n);
        EXPECT_NE(sink_.items[n].width, 32u) << n;
    }
    EXPECT_EQ(loader.TempCounter(), sink_.items.size());
    EXPECT_EQ(CachedFileCount(pid), sink_.items.size());

    // Without an image test every image is taken.
    RecordingSink everySink;
    IconLoader every(&everySink, CheckedLabelledOptions());
    // A different process id gives this loader its own cache folder, so its files do not overwrite
    // the first loader's numbers 0 to 9.
    every.SetProcessIdForTesting(pid + 1);
    ASSERT_TRUE(every.LoadIcoFile(icoPath.c_str()));
    EXPECT_EQ(everySink.items.size(), 3u);
}

// ClearCache(false) removes the cached files and resets the counter but keeps the process folder;
// ClearCache(true) also removes folders.
TEST_F(IconLoaderTest, ClearRestartsNumberingAndReplacesOldFiles) {
    IconLoader loader(&sink_, CheckedLabelledOptions());
    ASSERT_TRUE(loader.LoadIcoFile(ThreeImageIco().c_str()));
    const uint32_t pid = CurrentProcessId();
    ASSERT_EQ(CachedFileCount(pid), 3u);

    sink_.items.clear();
    loader.ClearCache(false);
    EXPECT_EQ(loader.TempCounter(), 0u);
    EXPECT_EQ(CachedFileCount(pid), 0u);
    EXPECT_TRUE(fs::is_directory(CacheFolder(pid)));

    const std::string other = WriteIco("other.ico", {fixture::MakeBitmapImage(24, 24, 24, 9)});
    ASSERT_TRUE(loader.LoadIcoFile(other.c_str()));
    ASSERT_EQ(sink_.items.size(), 1u);
    EXPECT_EQ(sink_.items[0].tempNumber, 0u);
    EXPECT_EQ(sink_.items[0].width, 24u);
    ExpectCached(pid, 0, *loader.IcoSet(), 0);
    EXPECT_EQ(CachedFileCount(pid), 1u);

    // A stale file left by an earlier run is overwritten, not kept.
    sink_.items.clear();
    loader.ClearCache(false);
    // A 5000-byte stale file is placed at slot 0; reading it back as a one-image icon file shows
    // it was replaced.
    fs::create_directories(CachedFile(pid, 0).parent_path());
    ASSERT_TRUE(fixture::WriteFileBytes(CachedFile(pid, 0).string(), std::vector<uint8_t>(5000, 0xAB)));
    ASSERT_TRUE(loader.LoadIcoFile(other.c_str()));
    ExpectCached(pid, 0, *loader.IcoSet(), 0);

    loader.ClearCache(true);
    EXPECT_FALSE(fs::exists(CacheParent()));
}

// The first loader loads the same file twice, so it holds numbers 0 to 5, and number 5 is image 2
// of the second load.
TEST_F(IconLoaderTest, EachProcessHasItsOwnFolder) {
    RecordingSink otherSink;
    IconLoader first(&sink_, CheckedLabelledOptions());
    IconLoader second(&otherSink);
    first.SetProcessIdForTesting(1111);
    second.SetProcessIdForTesting(2222);
    const std::string a = ThreeImageIco();
    const std::string b = WriteIco("b.ico", {fixture::MakeBitmapImage(64, 64, 32, 20)});
    ASSERT_TRUE(first.LoadIcoFile(a.c_str()));
    ASSERT_TRUE(second.LoadIcoFile(b.c_str()));
    ASSERT_TRUE(first.LoadIcoFile(a.c_str()));

    EXPECT_EQ(CachedFileCount(1111), 6u);
    EXPECT_EQ(CachedFileCount(2222), 1u);
    ExpectCached(1111, 0, *first.IcoSet(), 0);
    ExpectCached(1111, 5, *first.IcoSet(), 2);
    ExpectCached(2222, 0, *second.IcoSet(), 0);

    // The first to leave takes only its own folder; the last one takes the shared parent too.
    first.ClearCache(true);
    EXPECT_FALSE(fs::exists(CacheFolder(1111)));
    ExpectCached(2222, 0, *second.IcoSet(), 0);
    second.ClearCache(true);
    EXPECT_FALSE(fs::exists(CacheParent()));
}

// TMPDIR is pointed below a plain file, so no cache folder can be created; items still arrive with
// their temp numbers, the counter still advances, and ClearCache(true) still resets it.
TEST_F(IconLoaderTest, UnwritableCacheStillGivesItems) {
    // A temporary folder under a plain file can never be created.
    const fs::path blocker = root_ / "blocker";
    ASSERT_TRUE(fixture::WriteFileBytes(blocker.string(), {1}));
    setenv("TMPDIR", (blocker / "tmp").c_str(), 1);
    IconLoader loader(&sink_);
    ASSERT_TRUE(loader.LoadIcoFile(ThreeImageIco().c_str()));
    ASSERT_EQ(sink_.items.size(), 3u);
    EXPECT_EQ(sink_.items[2].tempNumber, 2u);
    EXPECT_EQ(loader.TempCounter(), 3u);
    loader.ClearCache(true);
    EXPECT_EQ(loader.TempCounter(), 0u);
}

} // namespace
