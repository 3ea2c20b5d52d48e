// The core folder walk's rules over real folder trees: joining, entry order, the stop test before every entry,
// the loop guard against the depth limit, and the problems it reports.
#include "icons/dir_walk.h"

#include "tests/unit/temp_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The defaulted == lets the recorded list be compared with an expected vector in one check.
struct Problem {
    std::string folder;
    WalkProblem problem;
    bool operator==(const Problem&) const = default;
};

class DirWalkTest : public TempEnvTest {
protected:
    void SetUp() override {
        TempEnvTest::SetUp();
        // The walked tree sits one level below root_, so folders beside it, such as "outside", lie
        // outside the walk.
        tree_ = (root_ / "tree").string();
        fs::create_directories(tree_);
    }

    // Creates any missing parent folders, then a one-byte file.
    void Touch(const std::string& relative) {
        const fs::path path = fs::path(tree_) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path).put('x');
    }

    // Options that record every file and problem.
    DirWalkOptions Recording() {
        DirWalkOptions options;
        // Paths and kinds are pushed together, so kinds_ lines up index by index with files_.
        options.onFile = [this](const std::string& path, const DirEntry& entry) {
            files_.push_back(path);
            kinds_.push_back(entry.kind);
        };
        // The message argument is dropped; tests compare only the folder and the problem kind.
        options.onProblem = [this](const std::string& folder, WalkProblem problem, const std::string&) {
            problems_.push_back({folder, problem});
        };
        return options;
    }

    std::string tree_;
    std::vector<std::string> files_;
    std::vector<PathKind> kinds_;
    std::vector<Problem> problems_;
};

TEST(DirWalkJoin, SeparatorRules) {
    const std::string sep(1, kPathSeparator);
    struct Case {
        std::string folder;
        PathJoin join;
        std::string path;
    };
    // AlwaysSeparate inserts a separator even after a trailing one or before an empty folder;
    // NoDoubleSeparator adds none after a trailing separator and none to an empty folder.
    const Case cases[] = {
        {"dir", PathJoin::AlwaysSeparate, "dir" + sep + "x"},
        {"dir" + sep, PathJoin::AlwaysSeparate, "dir" + sep + sep + "x"},
        {"", PathJoin::AlwaysSeparate, sep + "x"},
        {"dir", PathJoin::NoDoubleSeparator, "dir" + sep + "x"},
        {"dir" + sep, PathJoin::NoDoubleSeparator, "dir" + sep + "x"},
        {"", PathJoin::NoDoubleSeparator, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirWalk::JoinPath(c.folder, "x", c.join), c.path) << c.folder;
}

TEST_F(DirWalkTest, SortedOrderAndEveryNonFolderEntry) {
    for (const char* name : {"b.txt", "C.dll", "a/z.ico", "a/y.ico", "_first"})
        Touch(name);
    // The link points at "gone", which never exists, so "broken" is a dangling link.
    fs::create_symlink(fs::path(tree_) / "gone", fs::path(tree_) / "broken");
    DirWalkOptions options = Recording();
    options.order = WalkOrder::Sorted;
    options.join = PathJoin::NoDoubleSeparator;
    DirWalk walk(options);
    // The trailing separator on the start folder, joined with NoDoubleSeparator, still gives
    // single-slash paths.
    EXPECT_EQ(walk.Walk(tree_ + "/"), WalkResult::Walked);
    // Sorted order compares bytes, case included: 'C' precedes '_', which precedes 'a', and
    // "b.txt" precedes "broken" since '.' is below 'r'; folder a's files come in at a's place.
    const std::vector<std::string> expected = {tree_ + "/C.dll",   tree_ + "/_first", tree_ + "/a/y.ico",
                                               tree_ + "/a/z.ico", tree_ + "/b.txt",  tree_ + "/broken"};
    EXPECT_EQ(files_, expected);
    // The dangling link is still reported, as a file of kind Missing.
    EXPECT_EQ(kinds_.back(), PathKind::Missing);
    EXPECT_TRUE(problems_.empty());

    // A file is no folder: nothing is walked.
    files_.clear();
    EXPECT_EQ(walk.Walk(tree_ + "/b.txt"), WalkResult::NotAFolder);
    EXPECT_TRUE(files_.empty());
}

TEST_F(DirWalkTest, StopTestIsAskedBeforeEveryEntryDotsIncluded) {
    Touch("a.ico");
    Touch("b.ico");
    for (WalkOrder order : {WalkOrder::AsEnumerated, WalkOrder::Sorted}) {
        int asked = 0;
        DirWalkOptions options = Recording();
        options.order = order;
        options.stopRequested = [&asked] {
            ++asked;
            return false;
        };
        DirWalk walk(options);
        EXPECT_EQ(walk.Walk(tree_), WalkResult::Walked);
        // The test runs before each of the four entries, the dots among them, even though the dots
        // yield no files.
        EXPECT_EQ(asked, 4); // ".", "..", a.ico, b.ico

        // Stopped before the fourth entry: of three entries, two at most were files; the walk stays stopped.
        files_.clear();
        int left = 3;
        // The counter reads 2, 1 and 0 on the first three calls and -1 on the fourth, so the stop
        // comes before the fourth entry.
        options.stopRequested = [&left] { return --left < 0; };
        DirWalk stopping(options);
        EXPECT_EQ(stopping.Walk(tree_), WalkResult::Stopped);
        EXPECT_TRUE(stopping.Stopped());
        // Sorted, the dots come first since '.' is below 'a', leaving only a.ico among the three
        // entries allowed; in enumeration order the dots may fall anywhere.
        if (order == WalkOrder::Sorted) {
            EXPECT_EQ(files_, std::vector<std::string>{tree_ + "/a.ico"});
        } else {
            EXPECT_GE(files_.size(), 1u);
            EXPECT_LE(files_.size(), 2u);
        }
        const size_t seen = files_.size();
        // A second Walk on the stopped walker returns Stopped and reports no more files.
        EXPECT_EQ(stopping.Walk(tree_), WalkResult::Stopped);
        EXPECT_EQ(files_.size(), seen);
    }
}

TEST_F(DirWalkTest, WithoutTheLoopGuardALinkCycleRunsIntoTheDepthLimit) {
    Touch("a/f.ico");
    // a/self points back at a, making a folder cycle.
    fs::create_directory_symlink(fs::path(tree_) / "a", fs::path(tree_) / "a" / "self");

    DirWalkOptions guarded = Recording();
    guarded.maxDepth = 4;
    DirWalk once(guarded);
    // The unguarded walk below shows that these options follow folder links, so here the guard
    // alone keeps a to one visit, and it skips the cycle without reporting a problem.
    once.Walk(tree_);
    EXPECT_EQ(files_, std::vector<std::string>{tree_ + "/a/f.ico"});
    EXPECT_TRUE(problems_.empty());

    // Unguarded: tree, a, a/self and a/self/self are open when a/self/self/self is reached.
    files_.clear();
    DirWalkOptions unguarded = Recording();
    unguarded.loopGuard = LoopGuard::None;
    unguarded.maxDepth = 4;
    DirWalk repeating(unguarded);
    // Four folders are open when a/self/self/self is reached, so that folder is reported TooDeep;
    // its three ancestors each yield f.ico.
    repeating.Walk(tree_);
    const std::vector<std::string> expectedFiles = {tree_ + "/a/f.ico", tree_ + "/a/self/f.ico",
                                                    tree_ + "/a/self/self/f.ico"};
    // This walk sets no order, so the files are sorted before comparing.
    std::sort(files_.begin(), files_.end());
    EXPECT_EQ(files_, expectedFiles);
    const std::vector<Problem> expectedProblems = {{tree_ + "/a/self/self/self", WalkProblem::TooDeep}};
    EXPECT_EQ(problems_, expectedProblems);
}

// tree/ a/f.ico  b/g.ico  a/up -> tree  a/to_b -> b  c -> b  x -> outside  outside/h.ico (outside the tree);
// a file link is a file whatever the rule.
TEST_F(DirWalkTest, FolderLinksFollowedOrNotAndEachFolderOnce) {
    Touch("a/f.ico");
    Touch("b/g.ico");
    const fs::path outside = root_ / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "h.ico").put('x');
    const fs::path tree(tree_);
    fs::create_directory_symlink(tree, tree / "a" / "up");
    fs::create_directory_symlink(tree / "b", tree / "a" / "to_b");
    fs::create_directory_symlink(tree / "b", tree / "c");
    fs::create_directory_symlink(outside, tree / "x");
    fs::create_symlink(tree / "b" / "g.ico", tree / "file_link.ico");

    struct Case {
        const char* name;
        bool follow;
        LoopGuard guard;
        std::vector<std::string> files; // relative to the tree, sorted walk order
    };
    // Not following, only the real folders a and b are read; guarding the open path refuses only
    // a/up, since tree is open then, so g.ico comes three times; with EachOnce b is read first
    // through a/to_b, so b and c are passed over.
    const Case cases[] = {
        {"links passed over", false, LoopGuard::OpenPath, {"a/f.ico", "b/g.ico", "file_link.ico"}},
        {"links followed, guard on the path",
         true,
         LoopGuard::OpenPath,
         {"a/f.ico", "a/to_b/g.ico", "b/g.ico", "c/g.ico", "file_link.ico", "x/h.ico"}},
        {"links followed, each folder once",
         true,
         LoopGuard::EachOnce,
         {"a/f.ico", "a/to_b/g.ico", "file_link.ico", "x/h.ico"}},
    };
    for (const Case& c : cases) {
        files_.clear();
        problems_.clear();
        DirWalkOptions options = Recording();
        options.order = WalkOrder::Sorted;
        options.followFolderLinks = c.follow;
        options.loopGuard = c.guard;
        DirWalk walk(options);
        walk.Walk(tree_);
        std::vector<std::string> expected;
        for (const std::string& file : c.files)
            expected.push_back(tree_ + "/" + file);
        EXPECT_EQ(files_, expected) << c.name;
        // Links refused by either guard are passed over silently, without a problem report.
        EXPECT_TRUE(problems_.empty()) << c.name;

        // A second start through a link: followed as a start, and with EachOnce not walked again.
        files_.clear();
        // Even in the case that does not follow links inside the tree, a start given as a link is
        // entered; under EachOnce b was already read and yields nothing.
        walk.Walk(tree_ + "/c");
        EXPECT_EQ(files_.empty(), c.guard == LoopGuard::EachOnce) << c.name;
    }
}

TEST_F(DirWalkTest, SkippedAndUnreadableFolders) {
    Touch("keep/a.ico");
    Touch("skip/b.ico");
    DirWalkOptions options = Recording();
    // skipFolder receives each folder's joined path.
    options.skipFolder = [this](const std::string& folder) { return folder == tree_ + "/skip"; };
    DirWalk walk(options);
    walk.Walk(tree_);
    EXPECT_EQ(files_, std::vector<std::string>{tree_ + "/keep/a.ico"});
    // The skip rule applies to a start folder too: the walk succeeds but adds no file.
    EXPECT_EQ(walk.Walk(tree_ + "/skip"), WalkResult::Walked);
    EXPECT_EQ(files_.size(), 1u);

    // A missing start folder is tried and reported as unreadable, or as unidentified under the loop guard.
    problems_.clear();
    // With default options a missing start folder cannot be identified, so it is reported as
    // NoIdentity while the result is still Walked.
    DirWalk guarded(Recording());
    EXPECT_EQ(guarded.Walk(tree_ + "/missing"), WalkResult::Walked);
    DirWalkOptions lenient = Recording();
    // walkUnidentified makes the walk try to open the folder anyway, so the problem reported
    // becomes Unreadable.
    lenient.walkUnidentified = true;
    DirWalk trying(lenient);
    EXPECT_EQ(trying.Walk(tree_ + "/missing"), WalkResult::Walked);
    const std::vector<Problem> expected = {{tree_ + "/missing", WalkProblem::NoIdentity},
                                           {tree_ + "/missing", WalkProblem::Unreadable}};
    EXPECT_EQ(problems_, expected);
}

} // namespace
