// The search library's names and its binary index file, byte for byte, including stopped saves and short files.
#include "kestrin/library_index.h"

#include "tests/unit/temp_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the bytes exactly as stored, with no newline translation.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating replaces whatever an earlier case left at the same path.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Appends the value low byte first. For example, 0x01020304 becomes 04 03 02 01, the layout the
// index file uses.
void PutU32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Reads at most Count()+1 records. A reader that returns too many records then shows up as a size
// mismatch instead of looping forever.
std::vector<LibraryRecord> ReadAll(LibraryIndexReader& reader) {
    std::vector<LibraryRecord> records;
    LibraryRecord record;
    // Bounded: a reader that never stops must not hang the test.
    while (records.size() <= reader.Count() && reader.ReadRecord(record))
        records.push_back(record);
    return records;
}

// Every index file goes under the fixture's root_ directory as SearchResult.log.
class LibraryIndexTest : public TempEnvTest {
protected:
    std::string IndexPath() const { return (root_ / "SearchResult.log").string(); }
};

} // namespace

// The folder is the program path cut after its last given separator, followed by "SearchLibrary"
// and that separator. Without a separator the result is relative. A '/' does not count when the
// separator is '\\', and dots in parent folder names play no part.
TEST(LibraryNamesTest, FolderBesideTheProgram) {
    struct Case {
        const char* programPath;
        char separator;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Kestrin\\Kestrin.exe", '\\', "C:\\Program Files\\Kestrin\\SearchLibrary\\"},
        {"C:\\Kestrin.exe", '\\', "C:\\SearchLibrary\\"},
        {"\\\\server\\share\\k.exe", '\\', "\\\\server\\share\\SearchLibrary\\"},
        {"Kestrin.exe", '\\', "SearchLibrary\\"},
        {"", '\\', "SearchLibrary\\"},
        {"C:/tools/Kestrin.exe", '\\', "SearchLibrary\\"},
        {"C:\\a.b\\Kestrin", '\\', "C:\\a.b\\SearchLibrary\\"},
        {"/opt/kestrin/kestrin", '/', "/opt/kestrin/SearchLibrary/"},
        {"kestrin", '/', "SearchLibrary/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLibraryFolder(c.programPath, c.separator), c.folder) << c.programPath;

    // Icon paths are the folder, then the decimal number, then ".ico". The log is
    // "SearchResult.log" in the same folder.
    EXPECT_EQ(GetLibraryIconPath("C:\\K\\SearchLibrary\\", 0), "C:\\K\\SearchLibrary\\0.ico");
    EXPECT_EQ(GetLibraryIconPath("C:\\K\\SearchLibrary\\", 1234), "C:\\K\\SearchLibrary\\1234.ico");
    EXPECT_EQ(GetLibraryLogPath("C:\\K\\SearchLibrary\\"), "C:\\K\\SearchLibrary\\SearchResult.log");
}

TEST_F(LibraryIndexTest, FolderOfTheProgramIsCreatedOnEveryCall) {
    SetLibraryProgramPath((root_ / "Kestrin").string());
    const std::filesystem::path expected = root_ / "SearchLibrary";
    EXPECT_EQ(GetLibraryFolder(), expected.string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    std::filesystem::remove(expected);
    EXPECT_EQ(GetLibraryLogPath(), (expected / "SearchResult.log").string());
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_EQ(GetLibraryIconPath(7), (expected / "7.ico").string());
    // Clears the program path so later tests do not inherit this temporary root.
    SetLibraryProgramPath("");
}

// The layout is a u32 count followed by 12-byte records (width, height, bit depth), all
// little-endian. That gives 4 + 3 × 12 = 40 bytes. For example, width 256 is stored as 00 01 00
// 00.
TEST_F(LibraryIndexTest, ThreeIconsAreFortyBytes) {
    LibraryIndexWriter writer;
    ASSERT_TRUE(writer.Open(IndexPath().c_str()));
    const LibraryRecord records[] = {{16, 16, 4}, {32, 32, 32}, {256, 128, 0x01020304}};
    ASSERT_TRUE(writer.WriteCount(3));
    for (const LibraryRecord& r : records)
        ASSERT_TRUE(writer.WriteRecord(r));
    ASSERT_TRUE(writer.Close());

    const std::vector<uint8_t> expected = {
        3,  0, 0, 0,                                    // count
        16, 0, 0, 0, 16,  0, 0, 0, 4,    0,    0,    0, // 16 x 16, 4 bpp
        32, 0, 0, 0, 32,  0, 0, 0, 32,   0,    0,    0, // 32 x 32, 32 bpp
        0,  1, 0, 0, 128, 0, 0, 0, 0x04, 0x03, 0x02, 0x01,
    };
    EXPECT_EQ(ReadBytes(IndexPath()), expected);

    LibraryIndexReader reader;
    ASSERT_TRUE(reader.Open(IndexPath().c_str()));
    EXPECT_EQ(reader.Count(), 3u);
    const std::vector<LibraryRecord> read = ReadAll(reader);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].width, 256u);
    EXPECT_EQ(read[2].height, 128u);
    EXPECT_EQ(read[2].bitDepth, 0x01020304u);
}

// RewriteCount patches only the first four bytes. The file keeps all 100 records, 4 + 100 × 12 =
// 1204 bytes. Byte 1192 is where the last record's width starts, which is 99. The reader honours
// the smaller count of 40.
TEST_F(LibraryIndexTest, StoppedSaveRewritesOnlyTheCount) {
    LibraryIndexWriter writer;
    ASSERT_TRUE(writer.Open(IndexPath().c_str()));
    ASSERT_TRUE(writer.WriteCount(100));
    for (uint32_t i = 0; i < 100; ++i)
        ASSERT_TRUE(writer.WriteRecord({i, i + 1, i + 2}));
    ASSERT_TRUE(writer.RewriteCount(40));
    ASSERT_TRUE(writer.Close());

    const std::vector<uint8_t> bytes = ReadBytes(IndexPath());
    ASSERT_EQ(bytes.size(), 1204u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), (std::vector<uint8_t>{40, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bytes[1204 - 12], 99); // the last record stays

    LibraryIndexReader reader;
    ASSERT_TRUE(reader.Open(IndexPath().c_str()));
    EXPECT_EQ(reader.Count(), 40u);
    const std::vector<LibraryRecord> read = ReadAll(reader);
    ASSERT_EQ(read.size(), 40u);
    for (uint32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(read[i].width, i);
        EXPECT_EQ(read[i].height, i + 1);
        EXPECT_EQ(read[i].bitDepth, i + 2);
    }
}

// The first writer goes out of scope without Close. The second Open truncates its 64-byte file,
// leaving 4 + 12 = 16 bytes.
TEST_F(LibraryIndexTest, ReopeningTruncatesAnEarlierLargerIndex) {
    {
        LibraryIndexWriter writer;
        ASSERT_TRUE(writer.Open(IndexPath().c_str()));
        writer.WriteCount(5);
        for (uint32_t i = 0; i < 5; ++i)
            writer.WriteRecord({1, 1, 1});
    }
    LibraryIndexWriter writer;
    ASSERT_TRUE(writer.Open(IndexPath().c_str()));
    writer.WriteCount(1);
    writer.WriteRecord({48, 48, 8});
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadBytes(IndexPath()).size(), 16u);
}

// Count() becomes the smaller of the stored count and the number of whole 12-byte records. For
// example, "huge count" stores 0xFFFFFFFF over one record plus 4 stray bytes and yields 1. A count
// of 0 yields 0 even with records present. Field values 10+i and 30+i also check the order of the
// records.
TEST_F(LibraryIndexTest, ShortFilesGiveOnlyCompleteRecords) {
    struct Case {
        const char* what;
        uint32_t storedCount;
        uint32_t wholeRecords;
        size_t extraBytes; // a partial record after the whole ones
        uint32_t expectedCount;
    };
    const Case cases[] = {
        {"complete", 3, 3, 0, 3},
        {"count larger than the records", 5, 2, 0, 2},
        {"partial last record", 5, 2, 7, 2},
        {"only a partial record", 1, 0, 11, 0},
        {"huge count", 0xFFFFFFFFu, 1, 4, 1},
        {"count zero with records", 0, 2, 0, 0},
        {"more records than the count", 1, 3, 0, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        PutU32(bytes, c.storedCount);
        for (uint32_t i = 0; i < c.wholeRecords; ++i) {
            PutU32(bytes, 10 + i);
            PutU32(bytes, 20 + i);
            PutU32(bytes, 30 + i);
        }
        bytes.insert(bytes.end(), c.extraBytes, 0xEE);
        WriteBytes(IndexPath(), bytes);

        LibraryIndexReader reader;
        ASSERT_TRUE(reader.Open(IndexPath().c_str())) << c.what;
        EXPECT_EQ(reader.Count(), c.expectedCount) << c.what;
        const std::vector<LibraryRecord> read = ReadAll(reader);
        ASSERT_EQ(read.size(), c.expectedCount) << c.what;
        for (uint32_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].width, 10 + i) << c.what;
            EXPECT_EQ(read[i].bitDepth, 30 + i) << c.what;
        }
    }
}

// Files under four bytes still open, but they report a count of 0 and no records. A missing file
// fails to open and leaves Count() at 0. A writer whose folder does not exist fails to open, and
// WriteCount then fails too.
TEST_F(LibraryIndexTest, UnderFourBytesCountsZeroAndMissingFailsToOpen) {
    for (size_t size : {0u, 1u, 3u}) {
        WriteBytes(IndexPath(), std::vector<uint8_t>(size, 0x7F));
        LibraryIndexReader reader;
        ASSERT_TRUE(reader.Open(IndexPath().c_str())) << size;
        EXPECT_EQ(reader.Count(), 0u) << size;
        LibraryRecord record;
        EXPECT_FALSE(reader.ReadRecord(record)) << size;
    }
    LibraryIndexReader reader;
    EXPECT_FALSE(reader.Open((root_ / "missing.log").string().c_str()));
    EXPECT_EQ(reader.Count(), 0u);
    LibraryIndexWriter writer;
    EXPECT_FALSE(writer.Open((root_ / "no-such-folder" / "SearchResult.log").string().c_str()));
    EXPECT_FALSE(writer.WriteCount(1));
}
