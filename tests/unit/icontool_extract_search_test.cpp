// `icontool extract` and `search`: output names, collisions and read-back over a fixture tree, PNG conversion
// (pixels, alpha, decodable by stb_image and ImageMagick's identify), search filters as tables, .mun files, links.
#include "tools/bitmap_png.h"
#include "tools/extract_command.h"
#include "tools/list_command.h"
#include "tools/search_command.h"

#include "icons/ico_file.h"
#include "icons/module_resources.h"
#include "tests/fixtures/ico_builder.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Joined directly with file names such as "main.ico", so the build's directory value must end in a
// separator.
const std::string kFixtures = ICONS_FIXTURE_DIR;

class TempDir {
public:
    // mkdtemp replaces the XXXXXX in place, which is why the pattern lives in a writable
    // std::string. If it fails, path_ stays empty.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "icontool_xs_XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir() {
        // Removal errors go into an error_code, so a failed cleanup cannot throw from the
        // destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    // Returns a plain string joined with '/' rather than a filesystem path, so results compare
    // directly with the tool's printed paths.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Only newline-terminated lines are kept: text after the last newline is dropped, and an empty
// text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::string ReadAll(std::FILE* file) {
    // The capture file has just been written, so the position is rewound to read from the start.
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    return text;
}

struct RunResult {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Runs the command with two temporary files standing in for stdout and stderr, then reads each
// back as lines. The status is whatever the command returns.
template <typename Run> RunResult Capture(Run run) {
    RunResult result;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    result.status = run(out, err);
    result.out = SplitLines(ReadAll(out));
    result.err = SplitLines(ReadAll(err));
    std::fclose(out);
    std::fclose(err);
    return result;
}

RunResult Extract(const std::vector<std::string>& paths, const ExtractOptions& options, bool follow = false) {
    return Capture([&](std::FILE* out, std::FILE* err) {
        // The link-following flag is passed as the walk option's first member, so follow set here
        // makes extract walk folder links.
        return RunExtractCommand(paths, options, out, err, SourceWalkOptions{follow, {}});
    });
}

RunResult Search(const std::vector<std::string>& folders, const SearchOptions& options) {
    return Capture([&](std::FILE* out, std::FILE* err) { return RunSearchCommand(folders, options, out, err); });
}

RunResult List(const std::vector<std::string>& paths) {
    return Capture([&](std::FILE* out, std::FILE* err) { return RunListCommand(paths, out, err); });
}

std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> Block(const IconImageInfo& image) {
    // Copies exactly byteCount bytes of the image's block for byte-for-byte comparison.
    return std::vector<uint8_t>(image.bits, image.bits + image.byteCount);
}

// An image block as written to an icon file: biSizeImage of a bitmap is 0 there.
std::vector<uint8_t> AsWritten(std::vector<uint8_t> block) {
    // A first byte of 40 marks a bitmap header; a PNG starts with its signature instead. Bytes 20
    // to 23 are the image-size field, which is 0 in a written file, so the source copy is zeroed
    // there before comparing.
    if (block.size() >= 40 && block[0] == 40)
        std::fill(block.begin() + 20, block.begin() + 24, 0);
    return block;
}

// The images of a set read back from a written icon file equal the source's, byte for byte.
void ExpectSameImages(const std::string& written, const IconSet& source, std::vector<uint32_t> indices = {}) {
    IconSetPtr back = ReadIconFile(written.c_str());
    ASSERT_TRUE(back) << written;
    if (indices.empty()) {
        for (uint32_t i = 0; i < source.count; ++i)
            indices.push_back(i);
    }
    // The count must match exactly, so a file holding extra images fails as well.
    ASSERT_EQ(back->count, indices.size()) << written;
    for (size_t i = 0; i < indices.size(); ++i) {
        const IconImageInfo& a = back->images[i];
        const IconImageInfo& b = source.images[indices[i]];
        EXPECT_EQ(a.width, b.width) << written;
        EXPECT_EQ(a.height, b.height) << written;
        EXPECT_EQ(a.bitDepth, b.bitDepth) << written;
        EXPECT_EQ(Block(a), AsWritten(Block(b))) << written << " image " << i;
    }
}

bool HaveIdentify() {
    // system returns 0 only when the shell finds identify on the PATH.
    return std::system("command -v identify >/dev/null 2>&1") == 0;
}

// ImageMagick's "WxH" of a PNG file, or "" when it cannot decode it.
std::string IdentifySize(const std::string& path) {
    // Through stdin: ImageMagick would read "[10]" in a name such as "x.dll_Icon [10]_0.png" as a frame range.
    std::FILE* pipe = popen(("identify -format '%wx%h' png:- <'" + path + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return {};
    char buffer[64] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    const int status = pclose(pipe);
    return status == 0 ? std::string(buffer, n) : std::string();
}

TEST(SafeFileName, RefusedCharactersTrailingDotsAndDeviceNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"shell32.dll_Icon [4]", "shell32.dll_Icon [4]"},
        {"a<b>c:d\"e/f\\g|h?i*j", "a_b_c_d_e_f_g_h_i_j"},
        {"tab\there\x01\x7f", "tab_here__"},
        {"name. . ", "name"},
        {"...", "_"},
        {"", "_"},
        {"CON", "_CON"},
        {"con.dll_Icon [1]", "_con.dll_Icon [1]"},
        {"nul .ico", "_nul .ico"},
        {"COM1.txt", "_COM1.txt"},
        {"lpt9", "_lpt9"},
        {"COM0", "COM0"},
        {"CONSOLE.exe", "CONSOLE.exe"},
        {"AUXILIARY", "AUXILIARY"},
        {"caf\xc3\xa9.dll", "caf\xc3\xa9.dll"},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(SafeFileName(name), safe) << name;
}

TEST(IconWriterNames, CollisionsGetNumbersIgnoringCase) {
    // ExtractOptions begins with the output folder; ClaimPath returns a path under it and records
    // that path as taken.
    IconWriter writer(ExtractOptions{"/out", false, false, false}, stdout, stderr);
    // Names clash without regard to case, but only within one extension. The second "main" .ico
    // gets (2), a .png of the same stem is free, and a third .ico takes (3).
    EXPECT_EQ(writer.ClaimPath("main", ".ico"), "/out/main.ico");
    EXPECT_EQ(writer.ClaimPath("MAIN", ".ico"), "/out/MAIN (2).ico");
    EXPECT_EQ(writer.ClaimPath("main", ".png"), "/out/main.png");
    EXPECT_EQ(writer.ClaimPath("main", ".ico"), "/out/main (3).ico");
    // A name made safe meets the names it now equals.
    EXPECT_EQ(writer.ClaimPath("a?b", ".ico"), "/out/a_b.ico");
    // "a*b" becomes "a_b" once characters are replaced, and that name is already taken, so it is
    // numbered like any other clash.
    EXPECT_EQ(writer.ClaimPath("a*b", ".ico"), "/out/a_b (2).ico");
    // A stem that is itself a numbered name does not take a number already handed out.
    EXPECT_EQ(writer.ClaimPath("main (2)", ".ico"), "/out/main (2) (2).ico");
    const std::string longStem(300, 'x');
    // A 300-character stem is cut to 200 characters before the extension is added.
    EXPECT_EQ(writer.ClaimPath(longStem, ".ico"), "/out/" + std::string(200, 'x') + ".ico");
}

// Progress shows only when stderr is a terminal, and not when stdout is also a terminal receiving
// the command's output. With both on terminals and nothing printed to stdout, it still shows.
TEST(ProgressRule, OnlyOnATerminalAndOnlyWhenTheOutputGoesElsewhere) {
    struct Case {
        bool stdoutTerminal;
        bool stderrTerminal;
        bool printsToStdout;
        bool shown;
    };
    const Case cases[] = {
        {false, true, true, true},  {true, true, true, false}, {false, false, true, false},
        {true, false, true, false}, {true, true, false, true}, {false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WantProgress(c.stdoutTerminal, c.stderrTerminal, c.printsToStdout), c.shown)
            << c.stdoutTerminal << c.stderrTerminal << c.printsToStdout;
    }
}

// A bitmap image block built by hand: header, palette, colour rows (bottom row first) and mask rows.
std::vector<uint8_t> HandImage(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& palette,
                               const std::vector<uint8_t>& colorRows, const std::vector<uint8_t>& maskRows,
                               uint32_t compression = 0) {
    std::vector<uint8_t> out;
    const auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32(40);
    u32(static_cast<uint32_t>(width));
    // Icon bitmaps store the height of colour and mask rows together, so a 2-row image records 4.
    u32(static_cast<uint32_t>(height * 2));
    out.push_back(1);
    out.push_back(0);
    // Only the low byte of bits is written; the upper bit-count byte is 0.
    out.push_back(static_cast<uint8_t>(bits));
    out.push_back(0);
    u32(compression);
    u32(0);
    u32(0);
    u32(0);
    // Colours used is the palette's length, so an empty palette writes 0.
    u32(static_cast<uint32_t>(palette.size()));
    u32(0);
    for (uint32_t bgr : palette)
        u32(bgr);
    out.insert(out.end(), colorRows.begin(), colorRows.end());
    out.insert(out.end(), maskRows.begin(), maskRows.end());
    return out;
}

// Mask bytes are read from the most significant bit, so 0x40 marks the bottom row's right pixel
// and 0x80 the top row's left pixel. After flipping to top-down, the corner alphas are 0, 255,
// 255, 0. In the 1-bit case, colour bytes 0x80 and 0x40 give bottom indices 1, 0 and top indices
// 0, 1, so the top row reads blue then green. In 16 bits, 0x001F, 0x7C00 and 0x03E0 are pure blue,
// red and green, with 31 stretched to 255.
TEST(BitmapDecode, PixelsAlphaAndRowOrder) {
    // 2 x 2 pixels; rows stored bottom-up, 4-byte padded; mask rows: bit set = transparent.
    const std::vector<uint8_t> mask = {0x40, 0, 0, 0, 0x80, 0, 0, 0}; // bottom row: right clear; top row: left clear
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        std::vector<uint8_t> rgba; // top row first
    };
    const Case cases[] = {
        {"1-bit palette, alpha from the mask",
         HandImage(2, 2, 1, {0x000000FF, 0x0000FF00}, {0x80, 0, 0, 0, 0x40, 0, 0, 0}, mask),
         {0, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0}},
        {"4-bit palette",
         HandImage(2, 2, 4, {0x00102030, 0x00405060}, {0x01, 0, 0, 0, 0x10, 0, 0, 0}, mask),
         {0x40, 0x50, 0x60, 0, 0x10, 0x20, 0x30, 255, 0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 0}},
        {"8-bit palette, index past the palette black",
         HandImage(2, 2, 8, {0x00AABBCC}, {0, 7, 0, 0, 0, 0, 0, 0}, mask),
         {0xAA, 0xBB, 0xCC, 0, 0xAA, 0xBB, 0xCC, 255, 0xAA, 0xBB, 0xCC, 255, 0, 0, 0, 0}},
        {"16-bit 5-5-5",
         HandImage(2, 2, 16, {}, {0x1F, 0x00, 0x00, 0x7C, 0xE0, 0x03, 0x00, 0x00}, mask),
         {0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0}},
        {"24-bit BGR",
         HandImage(2, 2, 24, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}, mask),
         {9, 8, 7, 0, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 0}},
        {"32-bit, alpha from the data, mask ignored",
         HandImage(2, 2, 32, {}, {1, 2, 3, 0x10, 4, 5, 6, 0x20, 7, 8, 9, 0x30, 10, 11, 12, 0}, mask),
         {9, 8, 7, 0x30, 12, 11, 10, 0, 3, 2, 1, 0x10, 6, 5, 4, 0x20}},
        {"32-bit with no alpha at all, alpha from the mask",
         HandImage(2, 2, 32, {}, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0}, mask),
         {9, 8, 7, 0, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 0}},
    };
    for (const Case& c : cases) {
        RgbaImage image;
        ASSERT_TRUE(DecodeBitmapImage(c.block, image)) << c.name;
        EXPECT_EQ(image.width, 2u) << c.name;
        EXPECT_EQ(image.height, 2u) << c.name;
        // When 32-bit data carries alpha it wins even where the mask marks transparency, so the
        // top-left keeps 0x30. When all four alpha bytes are 0, the mask decides instead.
        EXPECT_EQ(image.pixels, c.rgba) << c.name;

        // The PNG holds the same pixels.
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePng(image, png)) << c.name;
        int w = 0, h = 0, channels = 0;
        // The last argument asks stb_image for 4 channels, so the buffer is RGBA like c.rgba
        // whatever the PNG stores; 2 x 2 x 4 gives the 16 bytes compared.
        stbi_uc* decoded = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
        ASSERT_NE(decoded, nullptr) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + 16), c.rgba) << c.name;
        stbi_image_free(decoded);
    }
}

TEST(BitmapDecode, RefusesWhatItCannotDecode) {
    const std::vector<uint8_t> rows(8, 0), mask(8, 0);
    std::vector<uint8_t> truncated = HandImage(2, 2, 24, {}, std::vector<uint8_t>(16, 0), {});
    truncated.resize(truncated.size() - 1);
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
    };
    // Compression 3 is bit fields, and it is refused along with 2-bit depth, rows cut by one byte,
    // zero width, negative height, a palette with no rows after it, PNG bytes and empty input.
    const Case cases[] = {
        {"bit fields", HandImage(2, 2, 32, {}, std::vector<uint8_t>(16, 0), mask, 3)},
        {"2 bits per pixel", HandImage(2, 2, 2, {}, rows, mask)},
        {"rows past the block", truncated},
        {"zero width", HandImage(0, 2, 8, {0}, rows, mask)},
        {"negative height", HandImage(2, -2, 8, {0}, rows, mask)},
        {"palette past the block", HandImage(2, 2, 8, std::vector<uint32_t>(3, 0), {}, {})},
        {"PNG bytes", fixture::MakePngImage(4, 4)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        RgbaImage image;
        EXPECT_FALSE(DecodeBitmapImage(c.block, image)) << c.name;
    }
    // Without mask rows a low-depth image is opaque.
    RgbaImage opaque;
    // With no mask rows after the colour rows, an 8-bit image is decoded as opaque rather than
    // refused.
    ASSERT_TRUE(DecodeBitmapImage(HandImage(2, 2, 8, {0x00FFFFFF}, rows, {}), opaque));
    EXPECT_EQ(opaque.pixels[3], 255);
}

// tree/ main.ico  sub/main.ico  sub/deep/MAIN.ICO  icons32.dll  res.dll.mun  we?ird.ico  notes.txt
class ExtractTreeTest : public ::testing::Test {
protected:
    // Each test builds its own tree in a fresh temporary folder. It holds main.ico from the
    // fixtures, three copies of a two-image icon under differing cases and folders, and one module
    // under its own name and one under a .mun name. It also holds a name whose '?' must be
    // replaced and a text file that is no source. out_ lies beside the tree, not inside it.
    void SetUp() override {
        tree_ = dir_ / "tree";
        out_ = dir_ / "out";
        fs::create_directories(tree_ + "/sub/deep");
        mainIco_ = fixture::ReadFileBytes(kFixtures + "main.ico");
        small_ = fixture::BuildIcoFile({fixture::MakeBitmapImage(16, 16, 4), fixture::MakePngImage(32, 32)});
        Write("main.ico", mainIco_);
        Write("sub/main.ico", small_);
        // Same stem as sub/main.ico apart from case, which forces a numbered output name.
        Write("sub/deep/MAIN.ICO", small_);
        Write("icons32.dll", fixture::ReadFileBytes(kFixtures + "icons32.dll"));
        Write("res.dll.mun", fixture::ReadFileBytes(kFixtures + "icons64.dll"));
        Write("we?ird.ico", small_);
        Write("notes.txt", {'x'});
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(fixture::WriteFileBytes(tree_ + "/" + relative, bytes));
    }
    // The five group labels both modules are expected to hold, kept in one function-local static
    // list.
    static const std::vector<std::string>& ModuleGroups() {
        static const std::vector<std::string> groups = {"Icon [APPICON]", "Icon [MAINICON]", "Icon [1]", "Icon [2]",
                                                        "Icon [10]"};
        return groups;
    }

    TempDir dir_;
    std::string tree_;
    std::string out_;
    std::vector<uint8_t> mainIco_;
    std::vector<uint8_t> small_;
};

TEST_F(ExtractTreeTest, GroupsAndIconFilesUnderUniqueSafeNamesReadBackTheSame) {
    // The final true gives the per-file output lines that the read-back below relies on.
    const RunResult result = Extract({tree_}, ExtractOptions{out_, false, false, true});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.err.empty());
    std::vector<std::string> expected = {"main.ico", "MAIN (2).ico", "main (3).ico", "we_ird.ico"};
    for (const std::string& group : ModuleGroups()) {
        expected.push_back("icons32.dll_" + group + ".ico");
        expected.push_back("res.dll.mun_" + group + ".ico");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNames(out_), expected);

    // Every written file holds its source's images byte for byte; the verbose lines say which is which.
    ASSERT_EQ(result.out.size(), expected.size());
    // Each output line holds the source, label and written path split by tabs. A label of "-"
    // means a whole icon file; any other label names a group to read again from the source.
    for (const std::string& line : result.out) {
        const size_t tab1 = line.find('\t');
        const size_t tab2 = line.find('\t', tab1 + 1);
        const std::string source = line.substr(0, tab1);
        const std::string label = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string written = line.substr(tab2 + 1);
        IconSetPtr set;
        if (label == "-") {
            set = ReadIconFile(source.c_str());
        } else {
            // Strips "Icon [" (6 characters) and the closing bracket, so "Icon [10]" of size 9
            // gives substr(6, 2) = "10".
            const std::string name = label.substr(6, label.size() - 7);
            // An all-digit name is read back as a numeric id, and anything else as a text name.
            const bool isId = std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
            set = ReadIconGroup(source.c_str(), isId ? ResourceName::Id(static_cast<uint16_t>(std::stoi(name)))
                                                     : ResourceName::Text(name));
        }
        ASSERT_TRUE(set) << line;
        ExpectSameImages(written, *set);
    }
    // The walk is expected to start with icons32.dll and its APPICON group.
    EXPECT_EQ(result.out[0], tree_ + "/icons32.dll\tIcon [APPICON]\t" + out_ + "/icons32.dll_Icon [APPICON].ico");

    // The output folder inside the tree is never walked: a second run writes the same names again.
    const std::string inside = tree_ + "/out";
    EXPECT_EQ(Extract({tree_}, ExtractOptions{inside, false, false, false}).status, 0);
    const std::vector<std::string> first = FileNames(inside);
    EXPECT_EQ(Extract({tree_}, ExtractOptions{inside, false, false, false}).status, 0);
    // Had the second run walked its own output, the written .ico files would be new sources and
    // add names.
    EXPECT_EQ(FileNames(inside), first);
    EXPECT_EQ(first, expected);

    // Named as a source, the output folder is refused rather than silently left out.
    const RunResult self = Extract({inside + "/"}, ExtractOptions{inside, false, false, false});
    EXPECT_EQ(self.status, 1);
    EXPECT_EQ(self.err,
              std::vector<std::string>{"icontool: " + inside + "/: is the output directory, which is not walked"});
    SearchOptions search;
    search.extract = true;
    search.output.outDir = inside;
    // search with extraction refuses the same folder with the same message.
    EXPECT_EQ(Search({inside}, search).err,
              std::vector<std::string>{"icontool: " + inside + ": is the output directory, which is not walked"});
    // Neither refused run wrote anything.
    EXPECT_EQ(FileNames(inside), first);
}

TEST_F(ExtractTreeTest, ImagesOnePerFileAsIcoOrPng) {
    const RunResult result =
        Extract({tree_ + "/main.ico", tree_ + "/icons32.dll"}, ExtractOptions{out_, true, false, true});
    EXPECT_EQ(result.status, 0);
    IconSetPtr main = ReadIconFile((tree_ + "/main.ico").c_str());
    ASSERT_TRUE(main);
    // main.ico's images 0 to 4 are bitmaps, each written as a one-image icon.
    for (uint32_t i = 0; i < 5; ++i)
        ExpectSameImages(out_ + "/main.ico_" + std::to_string(i) + ".ico", *main, {i});
    // The PNG-compressed image is its own bytes.
    EXPECT_EQ(fixture::ReadFileBytes(out_ + "/main.ico_5.png"), Block(main->images[5]));
    EXPECT_TRUE(fs::exists(out_ + "/icons32.dll_Icon [MAINICON]_5.png"));
    EXPECT_TRUE(fs::exists(out_ + "/icons32.dll_Icon [10]_0.ico"));

    // One verbose line per image: the list line with the written path.
    const RunResult listed = List({tree_ + "/main.ico", tree_ + "/icons32.dll"});
    ASSERT_EQ(result.out.size(), listed.out.size());
    for (size_t i = 0; i < listed.out.size(); ++i)
        EXPECT_EQ(result.out[i].rfind(listed.out[i] + "\t" + out_ + "/", 0), 0u) << result.out[i];
}

TEST_F(ExtractTreeTest, PngConversionGivesDecodablePngsOfTheRightSize) {
    const RunResult result = Extract({tree_ + "/main.ico"}, ExtractOptions{out_, false, true, false});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> expected = {"main.ico_0.png", "main.ico_1.png", "main.ico_2.png",
                                               "main.ico_3.png", "main.ico_4.png", "main.ico_5.png"};
    // Conversion writes all six images as PNG, including the one already stored as PNG.
    ASSERT_EQ(FileNames(out_), expected);
    IconSetPtr main = ReadIconFile((tree_ + "/main.ico").c_str());
    ASSERT_TRUE(main);
    const bool identify = HaveIdentify();
    for (uint32_t i = 0; i < 6; ++i) {
        const std::string path = out_ + "/" + expected[i];
        const std::vector<uint8_t> png = fixture::ReadFileBytes(path);
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << path;
        EXPECT_EQ(static_cast<uint32_t>(w), main->images[i].width) << path;
        EXPECT_EQ(static_cast<uint32_t>(h), main->images[i].height) << path;
        // Only the five bitmap images are compared pixel for pixel against DecodeBitmapImage;
        // image 5 is checked for size only.
        if (i < 5) {
            // The same pixels as the bitmap decodes to.
            RgbaImage image;
            ASSERT_TRUE(DecodeBitmapImage(Block(main->images[i]), image));
            EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), pixels)) << path;
        }
        stbi_image_free(pixels);
        if (identify) {
            EXPECT_EQ(IdentifySize(path),
                      std::to_string(main->images[i].width) + "x" + std::to_string(main->images[i].height))
                << path;
        }
    }
    // The skip comes only after every stb_image check has run, so a machine without identify still
    // tests decoding.
    if (!identify)
        GTEST_SKIP() << "ImageMagick's identify is not installed";
}

TEST_F(ExtractTreeTest, FailuresAreNamedAndTheRestWritten) {
    // A six-byte file that cannot be read as an icon: it is reported, but the walk goes on.
    Write("bad.ico", {0, 0, 2, 0, 0, 0});
    // A regular file where the output folder should be, so the folder cannot be created and the
    // run stops with status 1.
    ASSERT_TRUE(fixture::WriteFileBytes(dir_ / "blocker", {'x'}));
    const RunResult blocked = Extract({tree_}, ExtractOptions{dir_ / "blocker", false, false, false});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.err,
              std::vector<std::string>{"icontool: " + dir_ / "blocker" + ": cannot create the output directory"});

    const RunResult result = Extract({tree_, tree_ + "/missing.dll"}, ExtractOptions{out_, false, false, false});
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> expectedErr = {"icontool: " + tree_ + "/bad.ico: cannot read icon file",
                                                  "icontool: " + tree_ + "/missing.dll: no such file"};
    EXPECT_EQ(result.err, expectedErr);
    // 4 icon files plus 5 groups from each of the two modules: 14 files are written despite the
    // two errors.
    EXPECT_EQ(FileNames(out_).size(), 4u + 2 * ModuleGroups().size());
}

// Filters over main.ico (16/1, 32/4, 32/8, 48/24, 32/32, 256/32 PNG) and the module's 14 images.
TEST_F(ExtractTreeTest, SearchFiltersAsKestrinsWithMun) {
    struct Case {
        std::vector<std::string> options; // name, value pairs
        std::vector<uint32_t> mainImages; // indices of main.ico that pass
        size_t total;                     // lines over the tree
    };
    std::map<std::string, size_t> perFile;
    for (const std::string& line : List({tree_}).out)
        ++perFile[line.substr(0, line.find('\t'))];
    const size_t module = perFile[tree_ + "/icons32.dll"];
    const size_t mun = perFile[tree_ + "/res.dll.mun"];
    // sub/main.ico, sub/deep/MAIN.ICO and we?ird.ico each hold the two images of small_.
    const size_t small = 2;
    ASSERT_EQ(module, 14u);
    ASSERT_EQ(mun, 14u);
    const size_t everything = 6 + 3 * small + module + mun;
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4, 5}, everything},
        {{"--types", "ico"}, {0, 1, 2, 3, 4, 5}, 6 + 3 * small},
        {{"--types", "dll"}, {}, module},
        {{"--types", "mun"}, {}, mun},
        {{"--types", "MUN,ico"}, {0, 1, 2, 3, 4, 5}, 6 + 3 * small + mun},
        {{"--types", "exe,ocx,scr"}, {}, 0},
        {{"--size", "32"}, {1, 2, 4, 5}, 0},
        {{"--size", "16,48"}, {0, 3, 5}, 0},
        {{"--colors", "2,true"}, {0, 3, 4, 5}, 0},
        {{"--colors", "16,256"}, {1, 2}, 0},
        {{"--size", "32", "--colors", "true"}, {4, 5}, 0},
        {{"--size", "8,24,64", "--colors", "2"}, {}, 0},
    };
    for (const Case& c : cases) {
        SearchOptions options;
        std::string error;
        for (size_t i = 0; i < c.options.size(); i += 2) {
            const std::string& name = c.options[i];
            const std::string& value = c.options[i + 1];
            // Filters apply in the given order to one SearchOptions; any name other than --types
            // and --size goes to ParseColorFilter.
            const bool parsed = name == "--types"  ? ParseTypeFilter(value, options, error)
                                : name == "--size" ? ParseSizeFilter(value, options, error)
                                                   : ParseColorFilter(value, options, error);
            ASSERT_TRUE(parsed) << name << " " << value << ": " << error;
        }
        const RunResult result = Search({tree_}, options);
        EXPECT_EQ(result.status, 0);
        std::vector<uint32_t> mainImages;
        for (const std::string& line : result.out) {
            if (line.rfind(tree_ + "/main.ico\t", 0) == 0)
                mainImages.push_back(static_cast<uint32_t>(std::stoul(line.substr(line.find("\t-\t") + 3))));
        }
        const std::string name = c.options.empty() ? "defaults" : c.options[0] + " " + c.options[1];
        EXPECT_EQ(mainImages, c.mainImages) << name;
        if (c.total != 0 || c.options.empty() || c.options[0] == "--types") {
            EXPECT_EQ(result.out.size(), c.total) << name;
        }
    }
    // With the defaults, every list line of the tree, in the same order.
    EXPECT_EQ(Search({tree_}, SearchOptions{}).out, List({tree_}).out);
}

TEST(SearchFilterValues, UnknownOrEmptyValuesAreRefused) {
    struct Case {
        // Each case calls one parser. On failure, error holds the rejected item, or says that an
        // item or the whole list is empty. 24 is no colour choice, and a leading dot is not
        // accepted in a type.
        bool (*parse)(std::string_view, SearchOptions&, std::string&);
        const char* list;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {ParseSizeFilter, "8,16,24,32,48,64", true, ""},
        {ParseSizeFilter, "17", false, "17"},
        {ParseSizeFilter, "16,,32", false, "an empty value"},
        {ParseSizeFilter, "", false, "an empty list"},
        {ParseSizeFilter, "16x16", false, "16x16"},
        {ParseColorFilter, "2,16,256,TRUE", true, ""},
        {ParseColorFilter, "24", false, "24"},
        {ParseTypeFilter, "ico,EXE,dll,ocx,scr,mun", true, ""},
        {ParseTypeFilter, "cpl", false, "cpl"},
        {ParseTypeFilter, ".ico", false, ".ico"},
    };
    for (const Case& c : cases) {
        SearchOptions options;
        std::string error;
        EXPECT_EQ(c.parse(c.list, options, error), c.ok) << c.list;
        if (!c.ok) {
            EXPECT_EQ(error, c.error) << c.list;
        }
    }
}

TEST_F(ExtractTreeTest, SearchWritesItsHitsAsExtractImagesDoes) {
    SearchOptions options;
    std::string error;
    ASSERT_TRUE(ParseSizeFilter("32", options, error));
    options.extract = true;
    options.output.outDir = out_;
    // Under sub, each icon holds a 16 x 16 bitmap and a 32 x 32 PNG, so only index 1 passes and is
    // written as its own PNG bytes. MAIN.ICO_1.png is claimed first, and main.ico_1.png clashes
    // with it ignoring case.
    const RunResult result = Search({tree_ + "/sub"}, options);
    EXPECT_EQ(result.status, 0);
    // sub/deep/MAIN.ICO, then sub/main.ico: their 32 x 32 PNG images only, the second under a numbered name.
    EXPECT_EQ(FileNames(out_), (std::vector<std::string>{"MAIN.ICO_1.png", "main.ico_1 (2).png"}));
    EXPECT_EQ(result.out.size(), 2u);

    // A missing folder and a path that is a file each give one error, and the status is 1.
    const RunResult missing = Search({tree_ + "/nothing", tree_ + "/main.ico"}, SearchOptions{});
    EXPECT_EQ(missing.status, 1);
    const std::vector<std::string> expectedErr = {"icontool: " + tree_ + "/nothing: no such directory",
                                                  "icontool: " + tree_ + "/main.ico: not a directory"};
    EXPECT_EQ(missing.err, expectedErr);
}

// tree/ a.ico  loop -> tree  ext1, ext2 -> outside/ (o.ico)
TEST(SearchLinks, LoopsAndLinksWithAndWithoutFollowing) {
    TempDir dir;
    const std::string tree = dir / "tree";
    const std::string outside = dir / "outside";
    fs::create_directories(tree);
    fs::create_directories(outside);
    const std::vector<uint8_t> ico = fixture::BuildIcoFile({fixture::MakeBitmapImage(16, 16, 8)});
    ASSERT_TRUE(fixture::WriteFileBytes(tree + "/a.ico", ico));
    ASSERT_TRUE(fixture::WriteFileBytes(outside + "/o.ico", ico));
    // loop points back at the tree itself, and ext1 and ext2 both point at the same outside
    // folder.
    ASSERT_EQ(symlink(tree.c_str(), (tree + "/loop").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/ext1").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/ext2").c_str()), 0);

    const auto paths = [](const RunResult& result) {
        std::vector<std::string> files;
        for (const std::string& line : result.out)
            files.push_back(line.substr(0, line.find('\t')));
        return files;
    };
    SearchOptions plain;
    // Without following, no link is entered, so only a.ico is found.
    EXPECT_EQ(paths(Search({tree}, plain)), std::vector<std::string>{tree + "/a.ico"});
    SearchOptions follow;
    follow.followFolderLinks = true;
    // tree/loop names the tree again and ext2 names the folder already reached as ext1, so each
    // folder is walked once and o.ico is reported only under ext1.
    const RunResult followed = Search({tree, tree + "/loop"}, follow);
    EXPECT_EQ(followed.status, 0);
    EXPECT_EQ(paths(followed), (std::vector<std::string>{tree + "/a.ico", tree + "/ext1/o.ico"}));

    // extract and list walk the same way.
    TempDir out;
    // The trailing true makes extract follow folder links; one file per image gives a.ico_0.ico
    // and o.ico_0.ico.
    EXPECT_EQ(Extract({tree}, ExtractOptions{out.path(), true, false, false}, true).status, 0);
    EXPECT_EQ(FileNames(out.path()), (std::vector<std::string>{"a.ico_0.ico", "o.ico_0.ico"}));
}

// The program itself: options, usage errors and their exit statuses, help naming .mun.
TEST(IcontoolCommands, OptionsAndExitStatuses) {
    // The built program's path, supplied by the build.
    const std::string tool = ICONTOOL_PATH;
    TempDir dir;
    const std::string out = dir / "out";
    const std::string main = kFixtures + "main.ico";
    struct Case {
        std::string args;
        int status;
    };
    // Status 2 marks usage errors: a missing output, an unknown option, -o given to list, a
    // refused filter value, or --png or --images given to search. Status 1 marks a missing or
    // non-folder search root, and 0 marks help and valid runs. -o also takes its value joined, and
    // -- ends the options.
    const Case cases[] = {
        {"extract " + main, 2},
        {"extract -o", 2},
        {"extract -o " + out, 2},
        {"extract --frob -o " + out + " " + main, 2},
        {"extract --help", 0},
        {"search --help", 0},
        {"list --help", 0},
        {"list -o " + out + " " + main, 2},
        {"search --size 17 " + kFixtures, 2},
        {"search --size", 2},
        {"search --png " + kFixtures, 2},
        {"search --images " + kFixtures, 2},
        {"search " + dir / "missing", 1},
        {"search " + main, 1},
        {"search --size=16,32 --colors true --types=ico " + kFixtures, 0},
        {"list -L " + main, 0},
        {"extract --images --png -o" + out + " " + main, 0},
        {"extract --output=" + out + " -- " + main, 0},
    };
    for (const Case& c : cases) {
        // system returns a wait status, so WIFEXITED and WEXITSTATUS extract the program's exit
        // code.
        const int status = std::system((tool + " " + c.args + " >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    }
    for (const char* command : {"list", "extract", "search"}) {
        std::FILE* pipe = popen((tool + " " + command + " --help").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        // Help goes to stdout, which the pipe captures; each command's help must mention .mun and
        // -L.
        const std::string help = ReadAll(pipe);
        pclose(pipe);
        EXPECT_NE(help.find(".mun"), std::string::npos) << command;
        EXPECT_NE(help.find("-L"), std::string::npos) << command;
    }
    // Written through the program: the same files as the command gives.
    EXPECT_EQ(FileNames(out).size(), 6u + 1u);
}

} // namespace
