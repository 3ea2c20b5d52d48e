// `icontool list` through the Win32 walk (FindFirstFileA, volume serial + file index): paths joined with '\',
// sorted entries, upper-case extensions, folder links that lead back up the path not entered.
#include "tools/extract_command.h"
#include "tools/list_command.h"
#include "tools/search_command.h"

#include "tests/fixtures/ico_builder.h"
#include "tests/win/support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// ICONS_FIXTURE_DIR comes from the build; "icons32.dll" is appended to it with no separator of its
// own, so the macro's value has to end with one.
const std::string kFixtures = ICONS_FIXTURE_DIR;

// Exit status and the lines written to each stream by one RunListCommand call; status stays -1
// when either capture file could not be opened.
struct ListResult {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Reads the whole stream from its start and splits it at '\n'. Text after the last newline is
// dropped, so only complete lines come back. The rewind is needed because the caller has just
// written the stream and its position is at the end.
std::vector<std::string> ReadLines(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::vector<std::string> lines;
    size_t start = 0;
    // Each pass takes the text from start up to the next newline, then moves start one past that
    // newline.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

class ListWinTest : public ::testing::Test {
protected:
    // Builds the tree the walk lists: a.ico, noext and z.scr at the top, and sub\UP.ICO and
    // sub\Lib.DLL (a copy of the fixture DLL) below. noext holds icon bytes but has no extension,
    // and ExpectedLines gives it no line. z.scr holds plain text so that reading it as a module
    // fails.
    void SetUp() override {
        ASSERT_TRUE(wintest::FolderExists(root_));
        ASSERT_TRUE(CreateDirectoryA((root_ + "\\sub").c_str(), nullptr));
        // One 16 x 16 image at 4 bits per pixel, which ExpectedLines gives as the listing fields
        // "16 16 4 296 bmp".
        aIco_ = fixture::BuildIcoFile({fixture::MakeBitmapImage(16, 16, 4)});
        ASSERT_TRUE(fixture::WriteFileBytes(root_ + "\\a.ico", aIco_));
        ASSERT_TRUE(fixture::WriteFileBytes(root_ + "\\sub\\UP.ICO", aIco_));
        ASSERT_TRUE(
            fixture::WriteFileBytes(root_ + "\\sub\\Lib.DLL", fixture::ReadFileBytes(kFixtures + "icons32.dll")));
        ASSERT_TRUE(fixture::WriteFileBytes(root_ + "\\noext", aIco_));
        const std::string text = "not a module";
        ASSERT_TRUE(fixture::WriteFileBytes(root_ + "\\z.scr", std::vector<uint8_t>(text.begin(), text.end())));
    }
    // Runs the list command with output and errors going to two files opened for update, reads
    // both back, then closes and deletes them whatever the outcome.
    ListResult List(const std::vector<std::string>& paths) {
        ListResult result;
        // The capture files sit beside the scratch folder rather than inside it, so the walk of
        // root_ never meets them.
        const std::string outPath = root_ + ".out";
        const std::string errPath = root_ + ".err";
        std::FILE* out = std::fopen(outPath.c_str(), "w+b");
        std::FILE* err = std::fopen(errPath.c_str(), "w+b");
        if (out && err) {
            result.status = RunListCommand(paths, out, err);
            result.out = ReadLines(out);
            result.err = ReadLines(err);
        }
        if (out)
            std::fclose(out);
        if (err)
            std::fclose(err);
        DeleteFileA(outPath.c_str());
        DeleteFileA(errPath.c_str());
        return result;
    }

    // The listing expected for root_, in sorted order: a.ico, then every line the command prints
    // for the fixture DLL with the path swapped for sub\Lib.DLL, then sub\UP.ICO. Lib.DLL comes
    // before UP.ICO because 'L' sorts before 'U'.
    std::vector<std::string> ExpectedLines() {
        const std::string aLine = "\t-\t0\t16\t16\t4\t296\tbmp";
        std::vector<std::string> lines = {root_ + "\\a.ico" + aLine};
        for (const std::string& line : List({kFixtures + "icons32.dll"}).out) {
            // Keeps everything from the first tab on, which is the fields after the path, and puts
            // the copy's path in front of them.
            lines.push_back(root_ + "\\sub\\Lib.DLL" + line.substr(line.find('\t')));
        }
        lines.push_back(root_ + "\\sub\\UP.ICO" + aLine);
        return lines;
    }

    // Wine leaves folder links out of directory listings, so the scratch folder's removal would not see this one.
    void TearDown() override {
        // The link made by the link test is removed as a directory first, and as a file if that
        // fails. In the other tests nothing named up exists, so both calls simply fail.
        if (!RemoveDirectoryA((root_ + "\\sub\\up").c_str()))
            DeleteFileA((root_ + "\\sub\\up").c_str());
    }

    // Declared before root_ so that it is built first: members are initialised in declaration
    // order, and root_ takes its path.
    wintest::ScratchFolder scratch_{"icontool_win"};
    std::string root_ = scratch_.path();
    std::vector<uint8_t> aIco_;
};

TEST_F(ListWinTest, WalkJoinsWithBackslashInSortedOrder) {
    const std::vector<std::string> expected = ExpectedLines();
    // One line for a.ico, 14 for the DLL's images and one for UP.ICO.
    ASSERT_EQ(expected.size(), 1u + 14u + 1u);
    const ListResult result = List({root_});
    // The status is 1 because z.scr fails, even though every other file is listed.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, expected);
    // z.scr is the only error, so noext is skipped silently rather than reported.
    EXPECT_EQ(result.err, std::vector<std::string>{"icontool: " + root_ + "\\z.scr: not a module"});

    // A trailing separator is not doubled.
    EXPECT_EQ(List({root_ + "\\"}).out, expected);
}

TEST_F(ListWinTest, FolderLinkBackUpThePathIsNotEntered) {
    // When the link cannot be made, the test is skipped and the error code is shown in the
    // message.
    if (!CreateSymbolicLinkA((root_ + "\\sub\\up").c_str(), root_.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        GTEST_SKIP() << "no folder links here (error " << GetLastError() << ")";
    }
    // Wine 8 creates the link but leaves links to folders out of directory listings: nothing to check there.
    WIN32_FIND_DATAA data;
    // The link must also be found by a lookup; otherwise the walk could never meet it and the
    // check would prove nothing.
    HANDLE find = FindFirstFileA((root_ + "\\sub\\up").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        GTEST_SKIP() << "folder links are not listed here";
    FindClose(find);
    const ListResult result = List({root_});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, ExpectedLines());
}

// Sorted so that the comparison does not depend on the order in which the finder returns the
// names.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names = wintest::ListFiles(folder + "\\", "*");
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ListWinTest, ExtractAndSearchWriteUniqueNamesAndSkipTheirOutput) {
    // sub\A.ICO differs from a.ico only in case. The walk reaches a.ico first, so the later file
    // is written as "A (2).ico".
    ASSERT_TRUE(fixture::WriteFileBytes(root_ + "\\sub\\A.ICO", aIco_));
    // res.MUN is another copy of the fixture DLL, so files with the .MUN extension are read as
    // modules too.
    ASSERT_TRUE(fixture::WriteFileBytes(root_ + "\\res.MUN", fixture::ReadFileBytes(kFixtures + "icons32.dll")));
    // Removed so that the extraction meets no failing file and can return 0.
    DeleteFileA((root_ + "\\z.scr").c_str());
    const std::string out = root_ + "\\out";
    // UP.ICO is written as "UP.ico", which shows that the extension is lower-cased in output
    // names.
    std::vector<std::string> expected = {"A (2).ico", "UP.ico", "a.ico"};
    for (const char* group : {"APPICON", "MAINICON", "1", "2", "10"}) {
        expected.push_back(std::string("Lib.DLL_Icon [") + group + "].ico");
        expected.push_back(std::string("res.MUN_Icon [") + group + "].ico");
    }
    std::sort(expected.begin(), expected.end());
    // Both runs write into the same out folder inside the walked tree. Identical names after the
    // second run show that its output holds no extra numbered copies and that the first run's
    // files were not read back as input.
    for (int run = 0; run < 2; ++run) {
        std::FILE* sink = std::tmpfile();
        ASSERT_NE(sink, nullptr);
        // Output and errors both go to one temporary file that is thrown away; only the exit
        // status and the folder contents are checked.
        EXPECT_EQ(RunExtractCommand({root_}, ExtractOptions{out, false, false, false}, sink, sink), 0);
        std::fclose(sink);
        // The second run does not read the first run's files from the output folder inside the tree.
        EXPECT_EQ(FolderNames(out), expected) << run;
    }

    SearchOptions options;
    std::string error;
    ASSERT_TRUE(ParseSizeFilter("16", options, error));
    options.extract = true;
    // found lies beside sub rather than inside it, and the search is run on root_\sub, so the
    // written PNG files are never searched.
    options.output.outDir = root_ + "\\found";
    options.output.png = true;
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    // The search runs on sub only, which holds UP.ICO, A.ICO and Lib.DLL; res.MUN and a.ico stay
    // out of the results.
    EXPECT_EQ(RunSearchCommand({root_ + "\\sub"}, options, sink, sink), 0);
    std::fclose(sink);
    const std::vector<std::string> found = FolderNames(root_ + "\\found");
    // The 16 x 16 images, and the 256 x 256 one (sizes not offered pass, as in Kestrin), as PNG files.
    const std::vector<std::string> expectedFound = {"A.ICO_0.png",
                                                    "Lib.DLL_Icon [10]_0.png",
                                                    "Lib.DLL_Icon [1]_0.png",
                                                    "Lib.DLL_Icon [APPICON]_0.png",
                                                    "Lib.DLL_Icon [MAINICON]_0.png",
                                                    "Lib.DLL_Icon [MAINICON]_5.png",
                                                    "UP.ICO_0.png"};
    EXPECT_EQ(found, expectedFound);
    for (const std::string& name : found) {
        // Each written file must start with the PNG signature, whose bytes 1 to 3 spell "PNG".
        const std::vector<uint8_t> png = fixture::ReadFileBytes(root_ + "\\found\\" + name);
        ASSERT_GE(png.size(), 8u) << name;
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << name;
    }
}

// A path that does not exist gives status 1, nothing on the output stream and one error line
// naming the path.
TEST_F(ListWinTest, MissingPathIsNamed) {
    const std::string missing = root_ + "\\missing.dll";
    const ListResult result = List({missing});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(result.err, std::vector<std::string>{"icontool: " + missing + ": no such file"});
}

} // namespace
