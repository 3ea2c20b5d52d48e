// The archive: exact stored bytes of a list layout record, string length prefixes, and hostile input.
#include "base/archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Writes the record of a list control's layout: headings, count, (order, width) pairs, then four DWORDs.
void StoreLayout(Archive& ar, const std::string& headings, const std::vector<std::pair<int32_t, int32_t>>& columns,
                 uint32_t extendedStyle, uint32_t windowStyle, int32_t fullRow, int32_t sizing) {
    // The headings go first as a length-prefixed string; "Name|Size" has 9 characters, so its
    // prefix is the single byte 9.
    ar.WriteString(headings);
    // The count is stored as a 32-bit int, and loaders read it back through ReadCount so it can be
    // checked against the bytes left and a maximum.
    ar.WriteInt(static_cast<int32_t>(columns.size()));
    for (const auto& [order, width] : columns) {
        ar.WriteInt(order);
        ar.WriteInt(width);
    }
    ar.WriteDword(extendedStyle);
    ar.WriteDword(windowStyle);
    ar.WriteInt(fullRow);
    ar.WriteInt(sizing);
}

TEST(Archive, LayoutRecordHasTheExactBytes) {
    Archive ar = Archive::Storing();
    ASSERT_TRUE(ar.IsStoring());
    // The record totals 46 bytes: 10 for the headings, 4 for the count, 8 for each of the two
    // pairs and 16 for the four trailing values.
    StoreLayout(ar, "Name|Size", {{0, 120}, {1, 80}}, 0x00000021, 0x50010001, 1, 0);
    ASSERT_TRUE(ar.ok());
    const std::vector<uint8_t> expected = {
        9,    'N',  'a',  'm',  'e', '|', 'S', 'i', 'z', 'e', // headings
        2,    0,    0,    0,                                  // column count
        0,    0,    0,    0,    120, 0,   0,   0,             // column 0: order, width
        1,    0,    0,    0,    80,  0,   0,   0,             // column 1
        0x21, 0x00, 0x00, 0x00,                               // extended style
        0x01, 0x00, 0x01, 0x50,                               // window style
        1,    0,    0,    0,                                  // full-row selection
        0,    0,    0,    0,                                  // column sizing
    };
    // Little-endian order shows most plainly in the window style, where 0x50010001 is stored as 01
    // 00 01 50.
    EXPECT_EQ(ar.bytes(), expected);

    Archive in = Archive::Loading(ar.bytes());
    ASSERT_TRUE(in.IsLoading());
    EXPECT_EQ(in.ReadString(), "Name|Size");
    // Each column is an 8-byte (order, width) pair; 32 bytes follow the count, and 2 × 8 = 16 fits
    // both them and the maximum of 64.
    const uint32_t count = in.ReadCount(8, 64);
    ASSERT_EQ(count, 2u);
    // Elements of a braced list are evaluated left to right, so the four reads happen in stored
    // order.
    const int32_t pairs[] = {in.ReadInt(), in.ReadInt(), in.ReadInt(), in.ReadInt()};
    EXPECT_EQ(pairs[0], 0);
    EXPECT_EQ(pairs[1], 120);
    EXPECT_EQ(pairs[2], 1);
    EXPECT_EQ(pairs[3], 80);
    EXPECT_EQ(in.ReadDword(), 0x21u);
    EXPECT_EQ(in.ReadDword(), 0x50010001u);
    EXPECT_EQ(in.ReadInt(), 1);
    EXPECT_EQ(in.ReadInt(), 0);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(Archive, NegativeIntsAndHighDwordsRoundTrip) {
    Archive ar = Archive::Storing();
    ar.WriteInt(-1);
    ar.WriteInt(INT32_MIN);
    ar.WriteDword(0xFFFFFFFFu);
    // -1 is four 0xFF bytes; INT32_MIN has only the sign bit set, which lands in the last byte as
    // 0x80.
    const std::vector<uint8_t> expected = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ar.bytes(), expected);
    Archive in = Archive::Loading(ar.bytes());
    EXPECT_EQ(in.ReadInt(), -1);
    EXPECT_EQ(in.ReadInt(), INT32_MIN);
    EXPECT_EQ(in.ReadDword(), 0xFFFFFFFFu);
    EXPECT_TRUE(in.ok());
}

TEST(Archive, StringLengthPrefixesAtEachBoundary) {
    struct Case {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    // A length of 255 cannot be one byte because 0xFF escapes to the 16-bit form, and 0xFFFE
    // likewise moves to the 32-bit form behind 0xFF 0xFF 0xFF.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Cycling through the alphabet means a read starting at the wrong offset returns different
        // text and fails the comparison.
        std::string text(c.length, 'a');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        Archive ar = Archive::Storing();
        ar.WriteString(text);
        ar.WriteInt(7); // what follows must start right after the characters
        ASSERT_TRUE(ar.ok());
        const std::vector<uint8_t>& bytes = ar.bytes();
        // The whole store is prefix, characters and the 4-byte int, for example 7 + 65534 + 4
        // bytes in the 0xFFFE case.
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length + 4);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(c.prefix.size())),
                  c.prefix);

        Archive in = Archive::Loading(bytes);
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_EQ(in.ReadInt(), 7);
        EXPECT_TRUE(in.ok());
    }
}

// A non-shortest prefix is still a valid length; the 0xFFFE marker (a wide string) is not.
TEST(Archive, LongPrefixFormsAreReadByValue) {
    // 0xFF followed by 02 00 is a 16-bit length of 2, a longer form of the single byte 2.
    Archive shortInLongForm = Archive::Loading(std::vector<uint8_t>{0xFF, 0x02, 0x00, 'a', 'b'});
    EXPECT_EQ(shortInLongForm.ReadString(), "ab");
    EXPECT_TRUE(shortInLongForm.ok());

    // 0xFF 0xFF 0xFF escapes to a 32-bit length, here 1.
    Archive in32 = Archive::Loading(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 'x'});
    EXPECT_EQ(in32.ReadString(), "x");
    EXPECT_TRUE(in32.ok());

    // Even with that many bytes present.
    std::vector<uint8_t> wide = {0xFF, 0xFE, 0xFF};
    // 0xFFFE filler bytes follow the marker, so a read treating it as a length would succeed; the
    // failure must come from the marker itself.
    wide.resize(wide.size() + 0xFFFE, 'a');
    Archive marker = Archive::Loading(wide);
    EXPECT_EQ(marker.ReadString(), "");
    EXPECT_FALSE(marker.ok());
}

// A record cut at every position fails at the first short read and stays failed; nothing beyond is invented.
TEST(Archive, TruncationAtEveryPositionFailsAndSticks) {
    Archive ar = Archive::Storing();
    // 300 heading characters need the 3-byte prefix FF 2C 01, so the headings take 303 bytes and
    // the whole record 303 + 4 + 24 + 16 = 347.
    StoreLayout(ar, std::string(300, 'h'), {{0, 120}, {1, 80}, {2, 60}}, 1, 2, 3, 4);
    const std::vector<uint8_t> whole = ar.bytes();
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Each loader sees only the first cut bytes; cut 0 gives an empty input.
        Archive in = Archive::Loading(std::span<const uint8_t>(whole.data(), cut));
        const std::string headings = in.ReadString();
        // After a failure ReadCount returns 0, so the pair loop is skipped rather than run on an
        // invented count.
        const uint32_t count = in.ReadCount(8, 1000);
        for (uint32_t i = 0; i < count; ++i) {
            in.ReadInt();
            in.ReadInt();
        }
        in.ReadDword();
        in.ReadDword();
        in.ReadInt();
        // Every cut is shorter than the record, so at least this last read fails and returns 0.
        const int32_t last = in.ReadInt();
        EXPECT_FALSE(in.ok());
        EXPECT_EQ(last, 0);
        // remaining() reports 0 once failed, even where the failing read left bytes unread, such
        // as the 97 after the prefix at cut 100.
        EXPECT_EQ(in.remaining(), 0u);
        // Every later read keeps failing even though bytes were left when the failure happened.
        EXPECT_EQ(in.ReadString(), "");
        EXPECT_EQ(in.ReadDword(), 0u);
        EXPECT_FALSE(in.ok());
        // Below 303 the headings cannot be complete, so the first read fails and yields an empty
        // string; from 303 on the failure comes later.
        if (cut < 303) {
            EXPECT_EQ(headings, "");
        }
    }
}

// The prefix claims 10 characters with only 8 bytes after it; the ReadInt that follows would
// otherwise have found 1 in the first four.
TEST(Archive, ReadAfterFailureReturnsZeroEvenWithBytesLeft) {
    // A string claiming 10 characters with only 8 bytes after it: the bytes are there but no longer readable.
    Archive in = Archive::Loading(std::vector<uint8_t>{10, 1, 0, 0, 0, 2, 0, 0, 0});
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(in.ReadInt(), 0);
    // The buffer starts as 0xAA so the test can see that a failed ReadBytes zero-fills it.
    uint8_t buffer[2] = {0xAA, 0xAA};
    EXPECT_FALSE(in.ReadBytes(buffer));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0);
}

TEST(Archive, HostileLengthsAndCountsFailWithoutAllocating) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // FF 00 10 claims 0x1000 characters with one present, FF FF FF then FF FF FF FF claims
    // 0xFFFFFFFF with two, and the last two cases end inside the length itself.
    const Case strings[] = {
        {"16-bit length beyond the end", {0xFF, 0x00, 0x10, 'a'}},
        {"32-bit length 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}},
        {"32-bit length cut short", {0xFF, 0xFF, 0xFF, 0x01, 0x00}},
        {"16-bit length cut short", {0xFF, 0x01}},
    };
    for (const Case& c : strings) {
        SCOPED_TRACE(c.what);
        Archive in = Archive::Loading(c.bytes);
        EXPECT_EQ(in.ReadString(), "");
        EXPECT_FALSE(in.ok());
    }

    // Count 2 of 8-byte pairs needs 16 bytes; 15 are left.
    std::vector<uint8_t> shortPairs = {2, 0, 0, 0};
    // 19 bytes in all: the 4-byte count and 15 zero bytes, one short of the 16 the count needs.
    shortPairs.resize(4 + 15);
    Archive pairs = Archive::Loading(shortPairs);
    EXPECT_EQ(pairs.ReadCount(8, 100), 0u);
    EXPECT_FALSE(pairs.ok());

    shortPairs.push_back(0);
    Archive enough = Archive::Loading(shortPairs);
    EXPECT_EQ(enough.ReadCount(8, 100), 2u);
    EXPECT_TRUE(enough.ok());

    // 2 * (SIZE_MAX / 2 + 2) wraps around to 2, which the 4 bytes left would hold.
    Archive wrap = Archive::Loading(std::vector<uint8_t>{2, 0, 0, 0, 1, 2, 3, 4});
    // The maximum is UINT32_MAX, so only the byte check can reject here, and the wrapped product
    // must not pass it.
    EXPECT_EQ(wrap.ReadCount(SIZE_MAX / 2 + 2, UINT32_MAX), 0u);
    EXPECT_FALSE(wrap.ok());

    // A negative int32 count is a huge unsigned one.
    Archive negative = Archive::Loading(std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF});
    // With an element size of 0 the byte check alone would pass any count, so the maximum of 1000
    // is what rejects 0xFFFFFFFE.
    EXPECT_EQ(negative.ReadCount(0, 1000), 0u);
    EXPECT_FALSE(negative.ok());

    // Over the maximum even when the bytes are there.
    Archive overMax = Archive::Loading(std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0});
    // Three 1-byte elements are all present, yet a count of 3 exceeds the maximum of 2.
    EXPECT_EQ(overMax.ReadCount(1, 2), 0u);
    EXPECT_FALSE(overMax.ok());
}

TEST(Archive, WrongDirectionFails) {
    Archive ar = Archive::Storing();
    ar.WriteInt(1);
    EXPECT_EQ(ar.ReadInt(), 0);
    EXPECT_FALSE(ar.ok());

    Archive in = Archive::Loading(std::vector<uint8_t>{1, 0, 0, 0});
    in.WriteInt(5);
    EXPECT_FALSE(in.ok());
    // The write failed this loading archive, and the read afterwards returns 0 although its four
    // bytes hold 1: the failure sticks.
    EXPECT_EQ(in.ReadInt(), 0);
}

// Each test gets its own folder under the temp directory, named by process id and test name so
// that concurrent runs and tests do not share files, and TearDown removes it with its contents.
class ArchiveFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("archive_test_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string PathOf(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(ArchiveFile, SavedFileLoadsBack) {
    Archive ar = Archive::Storing();
    StoreLayout(ar, "Name|Size|Type", {{2, 10}, {0, 0}, {1, 30}}, 5, 6, 0, 1);
    ASSERT_TRUE(ar.SaveToFile(PathOf("layout.bin")));

    Archive in = Archive::LoadingFile(PathOf("layout.bin"));
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(in.bytes(), ar.bytes());
    EXPECT_EQ(in.ReadString(), "Name|Size|Type");
}

TEST_F(ArchiveFile, MissingOversizedAndEmptyFiles) {
    EXPECT_FALSE(Archive::LoadingFile(PathOf("missing.bin")).ok());

    {
        std::FILE* file = std::fopen(PathOf("big.bin").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Four blocks of a quarter of the limit plus one byte give kMaxFileSize + 1 bytes when the
        // limit divides by four.
        const std::vector<uint8_t> block(Archive::kMaxFileSize / 4, 0);
        for (int i = 0; i < 4; ++i)
            std::fwrite(block.data(), 1, block.size(), file);
        std::fputc(0, file);
        std::fclose(file);
    }
    Archive big = Archive::LoadingFile(PathOf("big.bin"));
    EXPECT_FALSE(big.ok());
    // A rejected file leaves no partial bytes behind.
    EXPECT_TRUE(big.bytes().empty());

    // Cut to exactly the limit, the file loads, so the limit itself is allowed.
    std::filesystem::resize_file(PathOf("big.bin"), Archive::kMaxFileSize);
    EXPECT_TRUE(Archive::LoadingFile(PathOf("big.bin")).ok());

    std::fclose(std::fopen(PathOf("empty.bin").c_str(), "wb"));
    Archive empty = Archive::LoadingFile(PathOf("empty.bin"));
    // An empty file loads without error; the failure only appears at the first read, which finds
    // no bytes.
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.ReadInt(), 0);
    EXPECT_FALSE(empty.ok());
}

// An archive failed by a wrong-direction read makes SaveToFile return false and leaves no file
// behind.
TEST_F(ArchiveFile, FailedArchiveIsNotSaved) {
    Archive ar = Archive::Storing();
    ar.WriteInt(1);
    ar.ReadInt();
    EXPECT_FALSE(ar.SaveToFile(PathOf("failed.bin")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("failed.bin")));
}

} // namespace
