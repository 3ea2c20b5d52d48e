// Tests of the temporary icon cache: folder layout per process, one-image icon files, clearing and folder removal.
#include "icons/ico_file.h"
#include "icons/temp_cache.h"
#include "icons/temp_path.h"
#include "tests/fixtures/ico_builder.h"
#include "tests/unit/temp_env.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class TempCacheTest : public TempEnvTest {
protected:
    // A three-image set: 16 x 16 x 4, 32 x 32 x 8 and a 48 x 48 PNG.
    IconSetPtr ThreeImageSet() {
        const auto bytes =
            fixture::BuildIcoFile({fixture::MakeBitmapImage(16, 16, 4, 1), fixture::MakeBitmapImage(32, 32, 8, 2),
                                   fixture::MakePngImage(48, 48, 3)});
        return ParseIconFile(bytes);
    }

    void Touch(const fs::path& path) { ASSERT_TRUE(fixture::WriteFileBytes(path.string(), {1, 2, 3})); }
};

TEST_F(TempCacheTest, FolderIsOwnProcessFolderUnderSharedParent) {
    const std::string own = std::to_string(CurrentProcessId());
    const std::string expected = root_.string() + "/KestrinTemp/" + own + "/";
    EXPECT_EQ(GetTempIconFolder(), expected);
    EXPECT_TRUE(fs::is_directory(CacheFolder(CurrentProcessId())));
    EXPECT_EQ(GetTempIconPath(0), expected + "0/0.ico");
    EXPECT_EQ(GetTempIconPath(63), expected + "0/63.ico");
    EXPECT_EQ(GetTempIconPath(64), expected + "1/64.ico");
    EXPECT_EQ(GetTempIconPath(1234), expected + "19/1234.ico");
    EXPECT_TRUE(fs::is_directory(CacheFolder(CurrentProcessId()) / "19"));
    EXPECT_EQ(GetTempIconPath(77, 5), root_.string() + "/KestrinTemp/77/0/5.ico");
    EXPECT_TRUE(fs::is_directory(CacheFolder(77)));

    // A temporary folder given with its separator gets no second one.
    setenv("TMPDIR", (root_.string() + "/").c_str(), 1);
    EXPECT_EQ(GetTempIconFolder(), expected);
}

TEST_F(TempCacheTest, FoldersAreCreatedAgainWhenAsked) {
    GetTempIconFolder(5);
    fs::remove_all(CacheParent());
    EXPECT_TRUE(fixture::WriteFileBytes(GetTempIconPath(5, 0), {1}));
    EXPECT_TRUE(fs::exists(CachedFile(5, 0)));
}

TEST_F(TempCacheTest, WritesEachImageAsOneImageIconFile) {
    IconSetPtr set = ThreeImageSet();
    ASSERT_TRUE(set);
    SetIconPath(set->modulePath, "C:\\some\\module.dll");
    for (uint32_t i = 0; i < set->count; ++i) {
        const std::string path = GetTempIconPath(i);
        WriteTempIcon(set.get(), i, path.c_str());
        const auto bytes = fixture::ReadFileBytes(path);
        ASSERT_EQ(bytes.size(), 6u + 16 + set->images[i].byteCount) << i;
        EXPECT_EQ(bytes[2], 1) << "type";
        EXPECT_EQ(bytes[4], 1) << "count";
        IconSetPtr back = ReadIconFile(path.c_str());
        ASSERT_TRUE(back) << i;
        ASSERT_EQ(back->count, 1u);
        EXPECT_TRUE(SameImage(back->images[0], set->images[i])) << i;
    }
}

TEST_F(TempCacheTest, WritingReplacesAnOlderFile) {
    IconSetPtr set = ThreeImageSet();
    ASSERT_TRUE(set);
    const std::string path = GetTempIconPath(0);
    WriteTempIcon(set.get(), 1, path.c_str());
    WriteTempIcon(set.get(), 0, path.c_str());
    IconSetPtr back = ReadIconFile(path.c_str());
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameImage(back->images[0], set->images[0]));
}

TEST_F(TempCacheTest, NothingIsWrittenForAMissingImageOrSet) {
    IconSetPtr set = ThreeImageSet();
    ASSERT_TRUE(set);
    const std::string path = GetTempIconPath(0);
    WriteTempIcon(set.get(), 3, path.c_str());
    WriteTempIcon(nullptr, 0, path.c_str());
    EXPECT_FALSE(fs::exists(path));
    // An unwritable target is silent.
    WriteTempIcon(set.get(), 0, (root_.string() + "/missing/folder/0.ico").c_str());
}

TEST_F(TempCacheTest, ClearDeletesTheNumberedFilesOnly) {
    const uint32_t pid = CurrentProcessId();
    for (uint32_t n = 0; n < 4; ++n)
        Touch(GetTempIconPath(n));
    Touch(CacheFolder(pid) / "keep.txt");
    ClearCache(3, false);
    EXPECT_FALSE(fs::exists(CachedFile(pid, 0)));
    EXPECT_FALSE(fs::exists(CachedFile(pid, 2)));
    EXPECT_TRUE(fs::exists(CachedFile(pid, 3)));
    EXPECT_TRUE(fs::exists(CacheFolder(pid) / "keep.txt"));
    // Deleting files that are gone is harmless.
    ClearCache(3, false);
    EXPECT_TRUE(fs::is_directory(CacheFolder(pid)));
}

TEST_F(TempCacheTest, FilesAreSpreadOverSubfoldersThatClearingRemoves) {
    const uint32_t pid = CurrentProcessId();
    for (uint32_t n = 0; n < 150; ++n)
        Touch(GetTempIconPath(n));
    for (const char* sub : {"0", "1", "2"})
        EXPECT_EQ(std::distance(fs::directory_iterator(CacheFolder(pid) / sub), fs::directory_iterator()),
                  std::string(sub) == "2" ? 22 : 64)
            << sub;
    ClearCache(150, false);
    for (const char* sub : {"0", "1", "2"})
        EXPECT_FALSE(fs::exists(CacheFolder(pid) / sub)) << sub;
    EXPECT_TRUE(fs::is_directory(CacheFolder(pid)));
    // A new run's files get their subfolders again.
    Touch(GetTempIconPath(130));
    EXPECT_TRUE(fs::exists(CachedFile(pid, 130)));
    // Full subfolders went aside for a background deletion; removing the folder waits for it.
    ClearCache(131, true);
    EXPECT_FALSE(fs::exists(CacheFolder(pid)));
}

TEST_F(TempCacheTest, FolderRemovalLeavesAnotherProcessAlone) {
    const uint32_t pid = CurrentProcessId();
    const uint32_t sibling = pid + 1;
    for (uint32_t n = 0; n < 2; ++n)
        Touch(GetTempIconPath(n));
    Touch(GetTempIconPath(sibling, 0));

    ClearCache(2, true);
    EXPECT_FALSE(fs::exists(CacheFolder(pid)));
    EXPECT_TRUE(fs::exists(CachedFile(sibling, 0)));
    EXPECT_TRUE(fs::is_directory(CacheParent()));

    // The last process to leave removes the shared parent.
    ClearCache(sibling, 1, true);
    EXPECT_FALSE(fs::exists(CacheParent()));
    EXPECT_TRUE(fs::is_directory(root_));
}

TEST_F(TempCacheTest, OwnFolderIsMarkedInUseUntilItIsCleared) {
    const fs::path lock = CacheFolder(CurrentProcessId()) / "owner.lock";
    Touch(GetTempIconPath(0));
    EXPECT_TRUE(fs::exists(lock));
    EXPECT_FALSE(TakeAbandonedLockFile(lock.string()));
    ClearCache(1, true);
    EXPECT_FALSE(fs::exists(CacheFolder(CurrentProcessId())));
    // Asked again, the folder and its lock come back.
    Touch(GetTempIconPath(0));
    EXPECT_TRUE(fs::exists(lock));
}

TEST_F(TempCacheTest, AbandonedFoldersAreRemovedAndFoldersInUseKept) {
    Touch(GetTempIconPath(0));
    // 11: ended without its clean-up (its lock file is there, nobody holds it), with a subfolder of files.
    Touch(GetTempIconPath(11, 0));
    fs::create_directories(CacheFolder(11) / "0");
    Touch(CacheFolder(11) / "0" / "1.ico");
    Touch(CacheFolder(11) / "owner.lock");
    // 12: its owner still holds the lock. 13: no lock file (its owner may be about to take it).
    const std::string heldPath = GetTempIconFolder(12) + "owner.lock";
    const LockHandle held = HoldLockFile(heldPath);
    ASSERT_NE(held, kNoLock);
    Touch(GetTempIconPath(12, 0));
    Touch(GetTempIconPath(13, 0));

    EXPECT_EQ(RemoveAbandonedTempFolders(), 1u);
    EXPECT_FALSE(fs::exists(CacheFolder(11)));
    EXPECT_TRUE(fs::exists(CachedFile(12, 0)));
    EXPECT_TRUE(fs::exists(CachedFile(13, 0)));
    EXPECT_TRUE(fs::exists(GetTempIconPath(0)));

    // Once its owner has let go, the folder is abandoned too.
    ReleaseLockFile(held, heldPath);
    Touch(heldPath);
    EXPECT_EQ(RemoveAbandonedTempFolders(), 1u);
    EXPECT_FALSE(fs::exists(CacheFolder(12)));
    EXPECT_EQ(RemoveAbandonedTempFolders(), 0u);
}

TEST_F(TempCacheTest, FolderRemovalKeepsAFolderWithFilesLeft) {
    const uint32_t pid = CurrentProcessId();
    for (uint32_t n = 0; n < 3; ++n)
        Touch(GetTempIconPath(n));
    ClearCache(2, true);
    EXPECT_TRUE(fs::exists(CachedFile(pid, 2)));
}

TEST_F(TempCacheTest, FolderRemovalTakesEmptySubfoldersAlong) {
    // A view that cleared its grid asked for the next file's path (which made its subfolder) and wrote nothing more:
    // closing with a count of 0 still removes the folder.
    const uint32_t pid = CurrentProcessId();
    Touch(GetTempIconPath(0));
    ClearCache(1, false);
    (void)GetTempIconPath(300);
    ClearCache(0, true);
    EXPECT_FALSE(fs::exists(CacheFolder(pid)));
}

} // namespace
