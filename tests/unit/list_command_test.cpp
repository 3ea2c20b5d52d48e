// `icontool list`: output lines and exit status over the fixture files, a temporary tree and the program itself.
#include "tools/list_command.h"

#include "base/byte_reader.h"
#include "tests/fixtures/ico_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fixture directory comes from a build macro; file names are appended to it directly, so it
// must end with a separator.
const std::string kFixtures = ICONS_FIXTURE_DIR;

struct ListResult {
    // status stays -1 when the temporary files cannot be made or the child does not exit normally.
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Reads everything from the current or the starting position. A pipe cannot be rewound, which is
// why the program test passes false. The text is split on '\n', and any unterminated tail is
// dropped but flagged as a failure.
std::vector<std::string> ReadLines(std::FILE* file, bool fromStart = true) {
    if (fromStart)
        std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "output does not end with a newline";
    return lines;
}

// Runs the list command; as root, in a child process that has dropped to an unprivileged user (so that
// permissions mean something).
ListResult List(const std::vector<std::string>& paths, bool unprivileged = false, bool followLinks = false) {
    ListResult result;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (!out || !err) {
        ADD_FAILURE() << "no temporary file";
        return result;
    }
    if (unprivileged && geteuid() == 0) {
        // Pending stdio buffers are flushed before the fork so that the child does not write them
        // a second time.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            // The group is dropped before the user, since an unprivileged process can no longer
            // change its group. 65534 is used for both ids, and 99 marks a failed drop.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(99);
            // The child writes into the same temporary files through inherited descriptors,
            // flushes them, and leaves with _exit, so the test framework's exit handling does not
            // run in the child. The command's result becomes the child's exit status.
            const int status = RunListCommand(paths, out, err, SourceWalkOptions{followLinks, {}});
            std::fflush(out);
            std::fflush(err);
            _exit(status);
        }
        int wstatus = 0;
        waitpid(child, &wstatus, 0);
        // The parent reads the files only after waitpid, so the child's output is complete.
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    } else {
        result.status = RunListCommand(paths, out, err, SourceWalkOptions{followLinks, {}});
    }
    result.out = ReadLines(out);
    result.err = ReadLines(err);
    std::fclose(out);
    std::fclose(err);
    return result;
}

// Builds one expected output line: eight tab-separated fields, from path through format.
std::string Line(const std::string& path, const std::string& label, int index, int width, int height, int depth,
                 size_t bytes, const char* format) {
    return path + '\t' + label + '\t' + std::to_string(index) + '\t' + std::to_string(width) + '\t' +
           std::to_string(height) + '\t' + std::to_string(depth) + '\t' + std::to_string(bytes) + '\t' + format;
}

// Fields after path and label ("index\twidth\t...\tformat").
std::string ImageFields(const std::string& line) {
    // Returns empty text when the line has fewer than two tabs.
    const size_t first = line.find('\t');
    const size_t second = line.find('\t', first + 1);
    return second == std::string::npos ? std::string() : line.substr(second + 1);
}
std::string WithPath(const std::string& line, const std::string& path) {
    // Replaces only the first field, the path; the line must contain a tab.
    return path + line.substr(line.find('\t'));
}

// A fresh directory under the temporary folder, removed (with everything in it) at the end.
class TempDir {
public:
    TempDir() {
        // mkdtemp fills in the XXXXXX; on failure path_ stays empty.
        std::string pattern = (fs::temp_directory_path() / "icontool_test_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
        // 0755 lets the unprivileged child enter the directory.
        chmod(path_.c_str(), 0755);
    }
    ~TempDir() {
        std::error_code ignored;
        // Directories (not links) get owner permissions back so that remove_all can empty folders
        // a test locked. The error_code overloads keep the destructor from throwing.
        for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(fixture::WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// The images of main.ico in the fixture modules: 1, 4, 8, 24 and 32-bit bitmaps and a 256 x 256 PNG.
std::vector<std::string> MainIcoLines(const std::string& path, const std::string& label) {
    const size_t fileSize = fixture::ReadFileBytes(kFixtures + "main.ico").size();
    const size_t bitmapBytes = 176 + 744 + 2216 + 7336 + 4264;
    // The PNG takes the rest of the file after the 6-byte header, six 16-byte directory entries
    // and the five bitmaps: fileSize - 102 - 14736.
    const size_t pngBytes = fileSize - 6 - 6 * 16 - bitmapBytes;
    return {
        Line(path, label, 0, 16, 16, 1, 176, "bmp"),   Line(path, label, 1, 32, 32, 4, 744, "bmp"),
        Line(path, label, 2, 32, 32, 8, 2216, "bmp"),  Line(path, label, 3, 48, 48, 24, 7336, "bmp"),
        Line(path, label, 4, 32, 32, 32, 4264, "bmp"), Line(path, label, 5, 256, 256, 32, pngBytes, "png"),
    };
}

// The extension of the last component decides, in any case. .mun counts as a module (listed, not
// an icon file), and directory names such as "dir.ico" do not count.
TEST(ListFileNames, ExtensionOfTheLastComponentDecides) {
    struct Case {
        const char* path;
        bool icon;
        bool listed;
    };
    const Case cases[] = {
        {"a.ico", true, true},       {"A.ICO", true, true},       {"dir/x.Ico", true, true},
        {"x.dll", false, true},      {"X.EXE", false, true},      {"y.Ocx", false, true},
        {"s.scr", false, true},      {"noext", false, false},     {"dir.ico/noext", false, false},
        {"x.ico.txt", false, false}, {"x.icon", false, false},    {"x.dll.bak", false, false},
        {"trailing.", false, false}, {"x.cpl", false, false},     {"imageres.dll.mun", false, true},
        {"X.MUN", false, true},      {"x.mun.txt", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsIconFileName(c.path), c.icon) << c.path;
        EXPECT_EQ(IsListedFileName(c.path), c.listed) << c.path;
    }
}

TEST(ListCommand, IconFileListsEveryImageInOrder) {
    const std::string path = kFixtures + "main.ico";
    const ListResult result = List({path});
    EXPECT_EQ(result.status, 0);
    // A plain icon file uses "-" as its label.
    EXPECT_EQ(result.out, MainIcoLines(path, "-"));
    EXPECT_TRUE(result.err.empty());
}

// Named groups come first, then ids ascending; each group shows the images of the icon file it was built from.
TEST(ListCommand, ModuleGroupsListTheirIconFilesImages) {
    // The listing order expected for every module: named groups, then numeric ids ascending (2
    // before 10).
    const std::vector<std::pair<std::string, std::string>> groups = {
        {"Icon [APPICON]", "app.ico"}, {"Icon [MAINICON]", "main.ico"}, {"Icon [1]", "one.ico"},
        {"Icon [2]", "two.ico"},       {"Icon [10]", "ten.ico"},
    };
    for (const char* module : {"icons32.dll", "icons64.dll", "app32.exe"}) {
        const std::string path = kFixtures + module;
        std::vector<std::string> expected;
        for (const auto& [label, icoName] : groups) {
            // Each group's expected lines are the standalone listing of its .ico, with path and
            // label swapped in.
            for (const std::string& line : List({kFixtures + icoName}).out) {
                expected.push_back(path + '\t' + label + '\t' + ImageFields(line));
            }
        }
        const ListResult result = List({path});
        EXPECT_EQ(result.status, 0) << module;
        EXPECT_EQ(result.out, expected) << module;
        EXPECT_TRUE(result.err.empty()) << module;
    }
    const ListResult main32 = List({kFixtures + "icons32.dll"});
    ASSERT_EQ(main32.out.size(), 14u);
    const std::vector<std::string> mainLines(main32.out.begin() + 2, main32.out.begin() + 8);
    EXPECT_EQ(mainLines, MainIcoLines(kFixtures + "icons32.dll", "Icon [MAINICON]"));
}

TEST(ListCommand, UnreadableGroupsAreReportedAndTheOthersListed) {
    const std::string path = kFixtures + "broken32.dll";
    const ListResult result = List({path, kFixtures + "main.ico"});
    // Any unreadable group sets status 1, but the following main.ico is still listed after the
    // broken module.
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.out.size(), 1u + 6u);
    // A 16x16 32-bit bitmap: 40 header bytes + 16 * 16 * 4 = 1024 pixel bytes + 16 rows * 4 mask
    // bytes = 64, which makes 1128.
    EXPECT_EQ(result.out[0], Line(path, "Icon [1]", 0, 16, 16, 32, 40 + 16 * 16 * 4 + 16 * 4, "bmp"));
    const std::vector<std::string> expectedErr = {
        "icontool: " + path + ": cannot read group Icon [2]",
        "icontool: " + path + ": cannot read group Icon [3]",
        "icontool: " + path + ": cannot read group Icon [4]",
    };
    EXPECT_EQ(result.err, expectedErr);
}

TEST(ListCommand, FilesThatCannotBeReadAreNamedWithTheReason) {
    TempDir dir;
    std::vector<uint8_t> truncated = fixture::ReadFileBytes(kFixtures + "main.ico");
    truncated.resize(truncated.size() - 1);
    ASSERT_TRUE(fixture::WriteFileBytes(dir / "short.ico", truncated));
    ASSERT_TRUE(fixture::WriteFileBytes(dir / "noext", fixture::ReadFileBytes(kFixtures + "main.ico")));
    WriteText(dir / "text.exe", "MZ but nothing more");
    WriteText(dir / "empty.dll", "");

    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "missing.ico", "no such file"},        {dir / "missing.dll", "no such file"},
        {dir / "short.ico", "cannot read icon file"}, {dir / "noext", "not a module"},
        {dir / "text.exe", "not a module"},           {dir / "empty.dll", "not a module"},
    };
    for (const Case& c : cases) {
        const ListResult result = List({c.path});
        EXPECT_EQ(result.status, 1) << c.path;
        EXPECT_TRUE(result.out.empty()) << c.path;
        // Each failure is reported as exactly one stderr line naming the path and the reason.
        EXPECT_EQ(result.err, std::vector<std::string>{"icontool: " + c.path + ": " + c.reason});
    }

    // A failure does not stop the files after it.
    const std::string good = kFixtures + "main.ico";
    const ListResult mixed = List({dir / "short.ico", good, dir / "missing.dll", good});
    EXPECT_EQ(mixed.status, 1);
    // Two good copies of six lines each give 12, and two failures give two messages.
    EXPECT_EQ(mixed.out.size(), 12u);
    EXPECT_EQ(mixed.err.size(), 2u);
}

// Rewrites the type id of the module's group icons (the root resource directory's entry 14) to 16, leaving a
// module that has resources but no group icons.
std::vector<uint8_t> WithoutGroupIcons(std::vector<uint8_t> module) {
    ByteReader reader(module);
    reader.Seek(0x3C);
    // Offset 0x3C of the DOS header holds the PE header offset; after the 4-byte signature and the
    // 2-byte machine field comes the section count. Skipping 12 bytes reaches the optional header
    // size.
    const uint32_t peOffset = reader.U32();
    reader.Seek(peOffset + 4 + 2);
    const uint16_t sectionCount = reader.U16();
    reader.Skip(12);
    const uint16_t optionalSize = reader.U16();
    reader.Skip(2);
    const size_t optional = reader.pos();
    const uint16_t magic = reader.U16();
    // PE32+ (magic 0x20B) starts its data directories 112 bytes in, PE32 96. The resource
    // directory is the third entry, 8 bytes each.
    reader.Seek(optional + (magic == 0x20B ? 112 : 96) + 2 * 8);
    const uint32_t resourceRva = reader.U32();
    size_t rootOffset = 0;
    reader.Seek(optional + optionalSize);
    for (uint16_t i = 0; i < sectionCount && reader.ok(); ++i) {
        // Each 40-byte section header: skip name and virtual size, read address, raw size and raw
        // offset, then skip the remaining 16. The section holding the resource address maps it to
        // a file offset.
        reader.Skip(12);
        const uint32_t rva = reader.U32();
        const uint32_t rawSize = reader.U32();
        const uint32_t rawOffset = reader.U32();
        reader.Skip(16);
        if (resourceRva >= rva && resourceRva - rva < rawSize)
            rootOffset = rawOffset + (resourceRva - rva);
    }
    EXPECT_TRUE(reader.ok() && rootOffset != 0);
    // The root directory has 12 bytes before its named and id entry counts; each 8-byte entry
    // begins with its id.
    reader.Seek(rootOffset + 12);
    const uint16_t named = reader.U16();
    const uint16_t ids = reader.U16();
    for (uint32_t i = 0; i < uint32_t{named} + ids && reader.ok(); ++i) {
        const size_t entry = reader.pos();
        if (reader.U32() == 14)
            module[entry] = 16;
        reader.Skip(4);
    }
    EXPECT_TRUE(reader.ok());
    return module;
}

TEST(ListCommand, ModuleWithoutGroupIconsPrintsNothingAndSucceeds) {
    TempDir dir;
    const std::string path = dir / "plain.dll";
    ASSERT_TRUE(fixture::WriteFileBytes(path, WithoutGroupIcons(fixture::ReadFileBytes(kFixtures + "icons32.dll"))));
    const ListResult result = List({path});
    EXPECT_EQ(result.status, 0);
    // A module that has no groups prints nothing and still succeeds.
    EXPECT_TRUE(result.out.empty());
    EXPECT_TRUE(result.err.empty());
}

// root/ a.ico  b/{Lib.DLL UP.ICO loop->root self->b}  bad.ico  c_link->b  noext  readme.txt  z.scr
class ListTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_.path();
        // a.ico: a 16x16 4-bit bitmap of 40 + 64 palette + 128 pixel + 64 mask = 296 bytes, then a
        // 32x32 PNG.
        aIco_ = fixture::BuildIcoFile({fixture::MakeBitmapImage(16, 16, 4), fixture::MakePngImage(32, 32)});
        ASSERT_TRUE(fixture::WriteFileBytes(dir_ / "a.ico", aIco_));
        ASSERT_EQ(mkdir((dir_ / "b").c_str(), 0755), 0);
        ASSERT_TRUE(fixture::WriteFileBytes(dir_ / "b/Lib.DLL", fixture::ReadFileBytes(kFixtures + "icons32.dll")));
        ASSERT_TRUE(
            fixture::WriteFileBytes(dir_ / "b/UP.ICO", fixture::BuildIcoFile({fixture::MakeBitmapImage(48, 48, 32)})));
        // Relative link targets: loop is the root, self and c_link are b.
        ASSERT_EQ(symlink("..", (dir_ / "b/loop").c_str()), 0);
        ASSERT_EQ(symlink(".", (dir_ / "b/self").c_str()), 0);
        ASSERT_EQ(symlink("b", (dir_ / "c_link").c_str()), 0);
        std::vector<uint8_t> bad = aIco_;
        // Byte 2 is the type field of the icon header.
        bad[2] = 2; // type 2 is a cursor file
        ASSERT_TRUE(fixture::WriteFileBytes(dir_ / "bad.ico", bad));
        ASSERT_TRUE(fixture::WriteFileBytes(dir_ / "noext", aIco_));
        WriteText(dir_ / "readme.txt", "not an icon");
        WriteText(dir_ / "z.scr", "not a module");
        // icons32.dll's listing is taken once, and its lines are re-pathed for Lib.DLL.
        moduleLines_ = List({kFixtures + "icons32.dll"}).out;
        ASSERT_EQ(moduleLines_.size(), 14u);
    }

    // What the walk prints for directory b reached as `path`.
    std::vector<std::string> DirectoryBLines(const std::string& path) const {
        std::vector<std::string> lines;
        for (const std::string& line : moduleLines_)
            lines.push_back(WithPath(line, path + "/Lib.DLL"));
        // 48x48 32-bit: 40 + 9216 pixel bytes + 48 rows * 8 mask bytes (48 bits padded to 64).
        lines.push_back(Line(path + "/UP.ICO", "-", 0, 48, 48, 32, 40 + 48 * 48 * 4 + 48 * 8, "bmp"));
        return lines;
    }

    std::vector<std::string> ExpectedTreeLines(const std::string& root) const {
        // Strips header, two 16-byte entries and the 296-byte bitmap.
        const size_t pngBytes = aIco_.size() - 6 - 2 * 16 - 296;
        std::vector<std::string> lines = {
            Line(root + "/a.ico", "-", 0, 16, 16, 4, 296, "bmp"),
            Line(root + "/a.ico", "-", 1, 32, 32, 32, pngBytes, "png"),
        };
        for (const std::string& line : DirectoryBLines(root + "/b"))
            lines.push_back(line);
        return lines;
    }

    TempDir dir_;
    std::string root_;
    std::vector<uint8_t> aIco_;
    std::vector<std::string> moduleLines_;
};

// Sorted order, upper-case extensions taken, other files skipped, failures reported without stopping the walk.
// Links to folders are not followed; with -L the sibling link c_link is b again and the loop links lead to
// folders already walked, so the listing is the same.
TEST_F(ListTreeTest, WalkListsTheTreeInSortedOrderWithoutLooping) {
    for (const bool follow : {false, true}) {
        const ListResult result = List({root_}, false, follow);
        // Status 1 comes from bad.ico and z.scr; noext and readme.txt are skipped silently.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, ExpectedTreeLines(root_)) << follow;
        const std::vector<std::string> expectedErr = {
            "icontool: " + root_ + "/bad.ico: cannot read icon file",
            "icontool: " + root_ + "/z.scr: not a module",
        };
        EXPECT_EQ(result.err, expectedErr) << follow;
        // A trailing separator is not doubled.
        EXPECT_EQ(List({root_ + "/"}, false, follow).out, ExpectedTreeLines(root_)) << follow;
    }
}

// A link to a folder outside the tree is listed with -L only; the same folder reached twice is listed once.
TEST_F(ListTreeTest, LinksToFoldersOutsideAreFollowedOnlyWithTheOption) {
    TempDir outside;
    ASSERT_TRUE(fixture::WriteFileBytes(outside / "o.ico", aIco_));
    ASSERT_EQ(symlink(outside.path().c_str(), (dir_ / "b/ext1").c_str()), 0);
    ASSERT_EQ(symlink(outside.path().c_str(), (dir_ / "b/ext2").c_str()), 0);
    std::vector<std::string> expected = ExpectedTreeLines(root_);
    // Without -L, ext1 and ext2 are not entered.
    EXPECT_EQ(List({root_}).out, expected);
    // b's entries sort as Lib.DLL, UP.ICO, ext1, ext2 (upper case first): o.ico's lines come last.
    for (size_t i = 0; i < 2; ++i)
        expected.push_back(WithPath(expected[i], root_ + "/b/ext1/o.ico"));
    EXPECT_EQ(List({root_}, false, true).out, expected);
    // Named twice, the tree is walked once with -L, twice without.
    EXPECT_EQ(List({root_, root_ + "/b/loop"}, false, true).out, expected);
    // Without -L repeated starts are not recognised, so every line appears twice.
    EXPECT_EQ(List({root_, root_}).out.size(), 2 * ExpectedTreeLines(root_).size());
}

TEST_F(ListTreeTest, WalkStartingInsideALoopStopsAtTheFirstRepeat) {
    // A start through links is followed; without -L nothing further is.
    const std::string start = root_ + "/b/loop/b";
    // The start resolves to b, and its lines keep the path as given.
    EXPECT_EQ(List({start}).out, DirectoryBLines(start));
    EXPECT_TRUE(List({start}).err.empty());

    // With -L, b/loop is the root, not yet walked, so it is entered once; inside it b and c_link are b again and
    // are skipped.
    const ListResult result = List({start}, false, true);
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> expected = DirectoryBLines(start);
    // Only the first two lines (a.ico) come from the loop root; its b is b again.
    const std::vector<std::string> tree = ExpectedTreeLines(start + "/loop");
    expected.insert(expected.end(), tree.begin(), tree.begin() + 2);
    EXPECT_EQ(result.out, expected);
    const std::vector<std::string> expectedErr = {
        "icontool: " + start + "/loop/bad.ico: cannot read icon file",
        "icontool: " + start + "/loop/z.scr: not a module",
    };
    EXPECT_EQ(result.err, expectedErr);
}

TEST_F(ListTreeTest, UnreadableDirectoryIsReportedAndSkipped) {
    ASSERT_EQ(mkdir((dir_ / "locked").c_str(), 0755), 0);
    ASSERT_TRUE(fixture::WriteFileBytes(dir_ / "locked/hidden.ico", aIco_));
    ASSERT_EQ(chmod((dir_ / "locked").c_str(), 0), 0);
    // Removing the two bad files leaves the locked directory as the only error. The run is
    // unprivileged, since root would read a mode-0 directory.
    ASSERT_EQ(unlink((dir_ / "bad.ico").c_str()), 0);
    ASSERT_EQ(unlink((dir_ / "z.scr").c_str()), 0);

    const ListResult result = List({root_}, true);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, ExpectedTreeLines(root_));
    ASSERT_EQ(result.err.size(), 1u);
    // Only the prefix is checked; the message may carry more after it.
    EXPECT_EQ(result.err[0].rfind("icontool: " + root_ + "/locked: cannot read directory", 0), 0u) << result.err[0];
}

// The program itself: usage errors, and the same listing on stdout as the command gives.
TEST(IcontoolProgram, ExitStatusAndOutput) {
    const std::string tool = ICONTOOL_PATH;
    struct Case {
        std::string args;
        int status;
    };
    // 2 marks a usage error, 0 help or success, 1 a file that failed.
    const Case cases[] = {
        {"", 2},
        {"frobnicate x.ico", 2},
        {"list", 2},
        {"--help", 0},
        {"list " + kFixtures + "main.ico", 0},
        {"list " + kFixtures + "missing.ico", 1},
    };
    for (const Case& c : cases) {
        const int status = std::system((tool + " " + c.args + " >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    }

    // Reads the program's stdout through a pipe, without a rewind.
    std::FILE* pipe = popen((tool + " list " + kFixtures + "main.ico " + kFixtures + "icons32.dll").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    const std::vector<std::string> lines = ReadLines(pipe, false);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(lines, List({kFixtures + "main.ico", kFixtures + "icons32.dll"}).out);
}

} // namespace
