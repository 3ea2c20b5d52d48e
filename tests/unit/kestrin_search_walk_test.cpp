// Kestrin's folder walk over real folder trees: what is picked, depth-first order, skipped folders, link cycles
// and stopping.
#include "kestrin/search_walk.h"

#include "icons/temp_cache.h"
#include "kestrin/library_index.h"
#include "tests/unit/temp_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One handed-over file as the walk reported it: the path text and the icon flag passed with it,
// which these tests expect to be 1 for .ico files and 0 for the module types.
struct Found {
    std::string path;
    int isIconFile;
};

// Builds a fresh "tree" folder under root_ for each test. found_ keeps growing across Walk calls,
// so tests that walk twice clear it in between.
class SearchWalkTest : public TempEnvTest {
protected:
    void SetUp() override {
        TempEnvTest::SetUp();
        tree_ = root_ / "tree";
        fs::create_directories(tree_);
    }

    // Creates an empty file (and its folders) below the tree.
    void Touch(const std::string& relative) {
        const fs::path path = tree_ / relative;
        fs::create_directories(path.parent_path());
        // Writes a single byte, so the file exists and has some content.
        std::ofstream(path).put('x');
    }

    // Gives the full path text of a tree entry, in the same form the walk reports, so that
    // expected and found paths compare as strings.
    std::string At(const std::string& relative) const { return (tree_ / relative).string(); }

    // Walks the start folders, recording each file handed over.
    SearchOutcome Walk(const std::vector<std::string>& starts, const std::vector<std::string>& skipped = {},
                       const FilterSettings& filters = FilterSettings{}) {
        // The stop callback always answers false, so the walk runs to the end. The hand-over
        // callback appends in the order the walk reports, which the depth-first test depends on.
        SearchWalk walk(
            skipped, [] { return false; },
            [this](const std::string& path, int isIcon) {
                found_.push_back({path, isIcon});
            },
            filters);
        return walk.Run(starts);
    }

    // A multiset ignores order but keeps duplicates, so a file handed over twice still fails the
    // comparison.
    std::multiset<std::string> FoundPaths() const {
        std::multiset<std::string> paths;
        for (const Found& f : found_)
            paths.insert(f.path);
        return paths;
    }

    std::multiset<std::string> Paths(const std::vector<std::string>& relatives) const {
        std::multiset<std::string> paths;
        for (const std::string& r : relatives)
            paths.insert(At(r));
        return paths;
    }

    fs::path tree_;
    std::vector<Found> found_;
};

} // namespace

// The second drive list answers "Local hard drives" and the third answers "my computer", matched
// in any case. Exactly one trailing separator is dropped: "C:\\Windows\\\\" becomes
// "C:\\Windows\\". A keyword followed by a separator is not expanded, only trimmed, and an empty
// start stays as one empty folder.
TEST(StartFolderTest, Expansion) {
    const std::string sep(1, kPathSeparator);
    struct Case {
        std::string start;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"Local hard drives", {"C:", "D:", "Z:"}},
        {"LOCAL HARD DRIVES", {"C:", "D:", "Z:"}},
        {"my computer", {"A:", "C:", "D:", "E:", "Z:"}},
        {"C:" + sep, {"C:"}},
        {"C:" + sep + "Windows" + sep + sep, {"C:" + sep + "Windows" + sep}},
        {"C:" + sep + "Windows", {"C:" + sep + "Windows"}},
        {"Local hard drives" + sep, {"Local hard drives"}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandStartFolder(c.start, "CDZ", "ACDEZ"), c.folders) << c.start;
    // With no local drives the keyword expands to no folders at all, unlike the empty start above,
    // which still yields one entry.
    EXPECT_TRUE(ExpandStartFolder("Local hard drives", "", "AC").empty());
}

// Extensions match in any case and files starting with a dot count. A folder named like a module
// ("sub.dll", "empty.exe") is entered but never handed over itself, and "z.ico.txt" is left out
// because only the last extension decides.
TEST_F(SearchWalkTest, PicksTheFiveTypesInAnyCaseAndNothingElse) {
    Touch("a.ico");
    Touch("B.EXE");
    Touch("C.ICO");
    Touch("readme.txt");
    Touch("noext");
    Touch(".hidden.dll");
    Touch("sub.dll/inner");
    Touch("sub.dll/x.Ocx");
    Touch("sub/deeper/y.scr");
    Touch("sub/deeper/z.ico.txt");
    fs::create_directories(tree_ / "empty.exe");

    EXPECT_EQ(Walk({tree_.string()}), SearchOutcome::Finished);
    EXPECT_EQ(FoundPaths(), Paths({"a.ico", "B.EXE", "C.ICO", ".hidden.dll", "sub.dll/x.Ocx", "sub/deeper/y.scr"}));
    // Only the .ico files carry the icon flag 1; every module type is handed over with 0.
    const std::map<std::string, int> expectedIcon = {{"a.ico", 1},       {"B.EXE", 0},         {"C.ICO", 1},
                                                     {".hidden.dll", 0}, {"sub.dll/x.Ocx", 0}, {"sub/deeper/y.scr", 0}};
    for (const auto& [relative, isIcon] : expectedIcon) {
        for (const Found& f : found_) {
            if (f.path == At(relative)) {
                EXPECT_EQ(f.isIconFile, isIcon) << relative;
            }
        }
    }
}

TEST_F(SearchWalkTest, FiltersDecideWhichFilesAreHandedOver) {
    Touch("a.ico");
    Touch("b.dll");
    Touch("sub/c.DLL");
    FilterSettings dllOnly;
    // allFiles is cleared so that the per-type flags decide; with dll alone, both the lower-case
    // and the upper-case .dll are handed over.
    dllOnly.allFiles = 0;
    dllOnly.dll = 1;
    Walk({tree_.string()}, {}, dllOnly);
    EXPECT_EQ(FoundPaths(), Paths({"b.dll", "sub/c.DLL"}));

    found_.clear();
    FilterSettings none;
    none.allFiles = 0;
    // With every type off the walk still finishes normally; it just hands nothing over.
    EXPECT_EQ(Walk({tree_.string()}, {}, none), SearchOutcome::Finished);
    EXPECT_TRUE(found_.empty());
}

// Five folders with three .ico files each, plus three top-level .exe files, gives 15 + 3 = 18
// files.
TEST_F(SearchWalkTest, SubfolderIsWalkedCompletelyBeforeTheParentGoesOn) {
    for (const char* folder : {"a", "b", "c", "b/x", "b/y"}) {
        for (int i = 0; i < 3; ++i)
            Touch(std::string(folder) + "/f" + std::to_string(i) + ".ico");
    }
    for (int i = 0; i < 3; ++i)
        Touch("top" + std::to_string(i) + ".exe");
    Walk({tree_.string()});
    ASSERT_EQ(found_.size(), 18u);

    // Depth-first: the files below any folder form one unbroken run of the sequence.
    for (const char* folder : {"a", "b", "c", "b/x", "b/y"}) {
        // The prefix ends with a separator so that "b" matches only the files inside b (including
        // b/x and b/y), not a sibling whose name merely starts with "b".
        const std::string prefix = At(folder) + kPathSeparator;
        std::vector<size_t> positions;
        for (size_t i = 0; i < found_.size(); ++i) {
            // rfind(prefix, 0) == 0 is a starts-with test.
            if (found_[i].path.rfind(prefix, 0) == 0)
                positions.push_back(i);
        }
        ASSERT_FALSE(positions.empty()) << folder;
        // The positions form a contiguous run when last - first + 1 equals their count; for "b"
        // that is its 9 files, those of b/x and b/y included.
        EXPECT_EQ(positions.back() - positions.front() + 1, positions.size()) << folder;
    }
}

TEST_F(SearchWalkTest, FileOrMissingStartFolderYieldsNothing) {
    Touch("a.ico");
    int handed = 0;
    // Built without filters, so the default settings apply. A start that is a file, or that does
    // not exist at any depth, hands nothing over, and Run still reports Finished.
    SearchWalk walk({}, {}, [&](const std::string&, int) { ++handed; });
    EXPECT_EQ(walk.SearchFolder(At("a.ico")), 0);
    EXPECT_EQ(walk.SearchFolder(At("missing")), 1);
    EXPECT_EQ(walk.SearchFolder(At("missing") + kPathSeparator + "deeper"), 1);
    EXPECT_EQ(walk.Run({At("a.ico"), At("missing")}), SearchOutcome::Finished);
    EXPECT_EQ(handed, 0);
}

TEST_F(SearchWalkTest, SkippedFoldersAreNeverEntered) {
    Touch("keep.ico");
    Touch("SearchLibrary/0.ico");
    Touch("cache/KestrinTemp/77/0.ico");
    Touch("cache/other.ico");
    Touch("elsewhere/z.ico");
    // The link leads into a skipped folder from elsewhere in the tree. Its 0.ico is not expected
    // either, so skipping matches the folder the link reaches, not just the skipped path's text.
    fs::create_directory_symlink(tree_ / "SearchLibrary", tree_ / "elsewhere" / "lib-link");
    // The skip list mixes an entry with a trailing separator, one without, and one that does not
    // exist; the missing entry must do no harm.
    const std::vector<std::string> skipped = {At("SearchLibrary") + kPathSeparator, At("cache/KestrinTemp"),
                                              At("no-such-folder")};
    Walk({tree_.string()}, skipped);
    EXPECT_EQ(FoundPaths(), Paths({"keep.ico", "cache/other.ico", "elsewhere/z.ico"}));

    // Chosen as the start folder, with or without a trailing separator, a skipped folder yields nothing.
    found_.clear();
    // Only a start that is itself a skipped folder is dropped. "77" lies below a skipped folder,
    // yet it is walked when given directly as a start.
    Walk({At("SearchLibrary"), At("SearchLibrary") + kPathSeparator, At("cache/KestrinTemp/77")}, skipped);
    EXPECT_EQ(FoundPaths(), Paths({"cache/KestrinTemp/77/0.ico"}));
}

// The program path is set only while the skip list is computed, then reset so that later tests see
// no library path.
TEST_F(SearchWalkTest, ProgramLibraryAndEveryProcessCacheAreSkipped) {
    // TMPDIR is the test root, so the cache folders lie inside the walked tree.
    SetLibraryProgramPath((root_ / "Kestrin").string());
    const std::vector<std::string> skipped = SearchSkippedFolders();
    SetLibraryProgramPath("");
    // One icon goes into this process's own temporary cache, and "4242" stands in as another
    // process's folder under the same cache parent; both must be skipped. SearchLibrary is made
    // under root_, next to the program path set above.
    std::ofstream(GetTempIconPath(0)).put('x');
    fs::create_directories(CacheParent() / "4242");
    std::ofstream(CacheParent() / "4242" / "0.ico").put('x');
    std::ofstream(root_ / "SearchLibrary" / "0.ico").put('x');
    Touch("found.ico");

    Walk({root_.string()}, skipped);
    EXPECT_EQ(FoundPaths(), Paths({"found.ico"}));
}

TEST_F(SearchWalkTest, LinkCyclesEndAndLinkedSiblingsAreWalked) {
    Touch("x.ico");
    Touch("a/y.exe");
    Touch("other/z.dll");
    // loop and a/up lead back to the tree and a/self to a itself; the walk has to end despite
    // these cycles. broken.ico is a dangling link, yet it is still handed over by its name.
    fs::create_directory_symlink(tree_, tree_ / "loop");
    fs::create_directory_symlink(tree_ / "a", tree_ / "a" / "self");
    fs::create_directory_symlink(tree_, tree_ / "a" / "up");
    fs::create_directory_symlink(tree_ / "other", tree_ / "a" / "side");
    fs::create_symlink(tree_ / "gone", tree_ / "broken.ico");

    EXPECT_EQ(Walk({tree_.string()}), SearchOutcome::Finished);
    // "other" is reached twice, as itself and through "a/side": walked once, under the path the walk met first.
    std::multiset<std::string> found = FoundPaths();
    // Which path wins depends on the order in which the folder listing returns a and other, so the
    // expected set follows whichever path was actually reported.
    const bool linkFirst = found.count(At("a/side/z.dll")) == 1;
    EXPECT_EQ(found, Paths({"x.ico", "a/y.exe", linkFirst ? "a/side/z.dll" : "other/z.dll", "broken.ico"}));
}

TEST_F(SearchWalkTest, AFolderReachedThroughManyLinksIsSearchedOnce) {
    // As Wine links a user's Desktop, Documents, Music... to one home folder.
    const fs::path home = root_ / "home";
    fs::create_directories(home / "deeper");
    std::ofstream(home / "h.ico").put('x');
    std::ofstream(home / "deeper" / "d.dll").put('x');
    Touch("own.ico");
    // Seven links point at one home folder; its two files must appear once in total, not once per
    // link.
    for (const char* name : {"Desktop", "Documents", "Music", "Pictures", "Videos", "Templates", "Downloads"})
        fs::create_directory_symlink(home, tree_ / name);

    EXPECT_EQ(Walk({tree_.string()}), SearchOutcome::Finished);
    EXPECT_EQ(found_.size(), 3u);
    std::multiset<std::string> names;
    for (const Found& f : found_)
        names.insert(fs::path(f.path).filename().string());
    EXPECT_EQ(names, (std::multiset<std::string>{"own.ico", "h.ico", "d.dll"}));

    // A second start folder that is the same home finds nothing new.
    found_.clear();
    // Folders already walked stay known across start folders within one Run, so home as a second
    // start adds nothing.
    EXPECT_EQ(Walk({tree_.string(), home.string()}), SearchOutcome::Finished);
    EXPECT_EQ(found_.size(), 3u);
}

TEST_F(SearchWalkTest, StopEndsTheWholeWalkAtOnce) {
    for (const char* folder : {"a", "b", "b/c", "d"}) {
        for (int i = 0; i < 5; ++i)
            Touch(std::string(folder) + "/f" + std::to_string(i) + ".ico");
    }
    const fs::path second = root_ / "second";
    fs::create_directories(second);
    std::ofstream(second / "g.ico").put('x');

    // With k = 20 the stop is seen at the second start folder's first entry.
    for (size_t k : {0u, 1u, 4u, 7u, 13u, 19u, 20u}) {
        size_t handed = 0;
        int askedAfterStop = 0;
        bool stopSeen = false;
        SearchWalk walk(
            {},
            [&] {
                if (stopSeen)
                    ++askedAfterStop;
                stopSeen = handed >= k;
                return stopSeen;
            },
            [&](const std::string&, int) {
                // No file may be handed over once the stop has been answered.
                EXPECT_FALSE(stopSeen);
                ++handed;
            });
        EXPECT_EQ(walk.Run({tree_.string(), second.string()}), SearchOutcome::Stopped) << k;
        EXPECT_TRUE(walk.Stopped());
        EXPECT_EQ(handed, k);
        // Once the callback answers true it is never asked again; the walk keeps the stopped state
        // itself.
        EXPECT_EQ(askedAfterStop, 0) << k;
        // A stopped walk stays stopped.
        EXPECT_EQ(walk.SearchFolder(second.string()), 1);
        EXPECT_EQ(handed, k);
    }

    // Without a stop every file of both start folders is handed over.
    EXPECT_EQ(Walk({tree_.string(), second.string()}), SearchOutcome::Finished);
    // 20 tree files plus the 1 in second.
    EXPECT_EQ(found_.size(), 21u);
}

TEST_F(SearchWalkTest, SameFolderComparesResolvedPathsAndIgnoresOneTrailingSeparator) {
    fs::create_directories(tree_ / "sub");
    fs::create_directory_symlink(tree_ / "sub", tree_ / "link");
    const std::string sep(1, kPathSeparator);
    // Paths are resolved before comparing, so ".", "..", links and one trailing separator all lead
    // to the same folder.
    EXPECT_TRUE(IsSameFolder(At("sub"), At("sub") + sep));
    EXPECT_TRUE(IsSameFolder(At("sub") + sep + ".", At("link")));
    EXPECT_TRUE(IsSameFolder(At("sub") + sep + ".." + sep + "sub", At("sub")));
    EXPECT_FALSE(IsSameFolder(At("sub"), tree_.string()));
    EXPECT_FALSE(IsSameFolder(At("sub"), At("missing")));
    // Two paths that cannot be resolved both become empty text, which compares equal.
    EXPECT_TRUE(IsSameFolder(At("missing"), At("gone")));
}

TEST_F(SearchWalkTest, UnreadableFolderYieldsNothingAndTheWalkGoesOn) {
    // Root ignores the permission bits, so the locked folder would still be readable and the test
    // could not show anything.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    Touch("locked/a.ico");
    Touch("open/b.ico");
    fs::permissions(tree_ / "locked", fs::perms::none);
    Walk({tree_.string()});
    // Permissions are restored right after the walk so that the fixture can delete the folder
    // later.
    fs::permissions(tree_ / "locked", fs::perms::owner_all);
    EXPECT_EQ(FoundPaths(), Paths({"open/b.ico"}));
}
