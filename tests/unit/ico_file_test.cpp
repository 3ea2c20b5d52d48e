// Tests of icon file reading and writing: directory handling, written entries, PNG images and malformed files.
#include "icons/ico_file.h"
#include "tests/fixtures/ico_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using Bytes = std::vector<uint8_t>;

// Reads a little-endian 16-bit value, low byte first, so bytes {0x34, 0x12} give 0x1234; at()
// throws instead of reading past the end.
uint32_t U16At(const Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

// Joins two little-endian halves, the one at `at` as the low 16 bits and the one at `at + 2` as
// the high 16 bits.
uint32_t U32At(const Bytes& bytes, size_t at) {
    return U16At(bytes, at) | (U16At(bytes, at + 2) << 16);
}

// Writes the low byte then the next byte; bits above 16 are dropped by the casts, so callers pass
// 16-bit values.
void PutU16(Bytes& bytes, size_t at, uint32_t value) {
    bytes.at(at) = static_cast<uint8_t>(value);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

// Splits the value into its low and high 16-bit halves and stores them little-endian, matching
// U32At.
void PutU32(Bytes& bytes, size_t at, uint32_t value) {
    PutU16(bytes, at, value & 0xFFFF);
    PutU16(bytes, at + 2, value >> 16);
}

// A set holding copies of the given blocks, as a reader would build it.
IconSetPtr SetOf(const std::vector<Bytes>& blocks) {
    // Each image gets its own allocated copy of its block, and FixImagePointers is called only
    // after bits and byteCount are both set.
    auto set = AllocIconSet(static_cast<uint32_t>(blocks.size()));
    for (size_t i = 0; i < blocks.size(); ++i) {
        IconImageInfo& image = set->images[i];
        image.bits = AllocImageBits(static_cast<uint32_t>(blocks[i].size()));
        std::memcpy(image.bits, blocks[i].data(), blocks[i].size());
        image.byteCount = static_cast<uint32_t>(blocks[i].size());
        FixImagePointers(&image);
    }
    return set;
}

// The exact bytes an image holds, used to compare images with the blocks they came from.
Bytes BlockOf(const IconImageInfo& image) {
    return Bytes(image.bits, image.bits + image.byteCount);
}

// A private folder for the files a test writes, removed afterwards.
class IcoFileOnDisk : public testing::Test {
protected:
    // The folder is named after the current test so tests do not share files; remove_all first
    // clears anything an earlier run left behind.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / (std::string("ico_file_test_") + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string PathOf(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

// Only the reserved word at offset 0 and the type word at offset 2 are changed here, so the
// refusals come from those two fields alone.
TEST(IcoFile, HeaderFieldsDecideWhatIsAnIconFile) {
    const Bytes good = fixture::BuildIcoFile({fixture::MakeBitmapImage(16, 16, 4)});
    ASSERT_TRUE(ParseIconFile(good));

    Bytes cursor = good;
    // Type 2 marks a cursor file, which the icon reader refuses.
    PutU16(cursor, 2, 2);
    EXPECT_FALSE(ParseIconFile(cursor));
    // 1 sets only the low byte, 0x100 only the high byte and 0xFFFF both, so a check of just one
    // byte of the reserved word would fail here.
    for (uint32_t reserved : {1u, 0x100u, 0xFFFFu}) {
        Bytes bad = good;
        PutU16(bad, 0, reserved);
        EXPECT_FALSE(ParseIconFile(bad)) << reserved;
    }
    Bytes typeZero = good;
    PutU16(typeZero, 2, 0);
    EXPECT_FALSE(ParseIconFile(typeZero));

    // A directory of zero entries is still a valid file and gives an empty set, not a failure.
    auto empty = ParseIconFile(fixture::BuildIcoFile({}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count, 0u);
    EXPECT_TRUE(empty->images.empty());
}

// Width, height and depth must be taken from each image block, since every directory field that
// could also give them is overwritten below.
TEST(IcoFile, ImagesComeFromTheirOwnBytesNotTheDirectory) {
    const std::vector<Bytes> blocks = {fixture::MakeBitmapImage(256, 256, 32), fixture::MakeBitmapImage(16, 16, 4),
                                       fixture::MakeBitmapImage(48, 48, 8, 5, 100)};
    Bytes file = fixture::BuildIcoFile(blocks);
    EXPECT_EQ(file[6], 0); // 256 wide: width byte 0
    // Scribble over every directory field the reader must not use.
    for (size_t i = 0; i < blocks.size(); ++i) {
        // The directory starts after the 6-byte header with 16 bytes per entry; its first 8 bytes
        // are the fields scrambled here, while the byte count and offset at 8 to 15 are kept so
        // the blocks can still be found.
        const size_t entry = 6 + 16 * i;
        for (size_t k = 0; k < 8; ++k)
            file[entry + k] = static_cast<uint8_t>(0xA5 + k);
    }
    auto set = ParseIconFile(file);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->count, 3u);
    const uint32_t expected[][3] = {{256, 256, 32}, {16, 16, 4}, {48, 48, 8}};
    for (uint32_t i = 0; i < 3; ++i) {
        const IconImageInfo& image = set->images[i];
        EXPECT_EQ(image.width, expected[i][0]) << i;
        EXPECT_EQ(image.height, expected[i][1]) << i;
        EXPECT_EQ(image.bitDepth, expected[i][2]) << i;
        EXPECT_EQ(BlockOf(image), blocks[i]) << i;
        // For a bitmap block the header sits at the block's start, and the colour and mask row
        // pointers are set inside it.
        EXPECT_EQ(image.header, image.bits);
        EXPECT_NE(image.colorRows, nullptr);
        EXPECT_NE(image.maskRows, nullptr);
    }
    // A set parsed from bytes has no source path and no module.
    EXPECT_STREQ(set->icoPath, "");
    EXPECT_STREQ(set->modulePath, "");
}

TEST(IcoFile, WrittenDirectoryEntries) {
    // The width and height bytes keep only the low 8 bits, so 256 is written as 0 and 300 as 300 -
    // 256 = 44; the colour count is 2 for 1 bit, 16 for 4 bits and 0 from 8 bits up.
    const struct {
        uint32_t width, height;
        uint16_t bits;
        uint8_t widthByte, heightByte, colorCount;
    } cases[] = {
        {16, 16, 1, 16, 16, 2},  {32, 32, 4, 32, 32, 16}, {48, 48, 8, 48, 48, 0},   {24, 24, 24, 24, 24, 0},
        {64, 64, 32, 64, 64, 0}, {256, 256, 32, 0, 0, 0}, {300, 20, 32, 44, 20, 0},
    };
    std::vector<Bytes> blocks;
    for (const auto& c : cases)
        blocks.push_back(fixture::MakeBitmapImage(c.width, c.height, c.bits));
    auto set = SetOf(blocks);
    const Bytes file = SerializeIconFile(set.get());
    ASSERT_FALSE(file.empty());
    // Header: reserved word 0, type 1, then the entry count.
    EXPECT_EQ(U16At(file, 0), 0u);
    EXPECT_EQ(U16At(file, 2), 1u);
    EXPECT_EQ(U16At(file, 4), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const size_t entry = 6 + 16 * i;
        EXPECT_EQ(file[entry], cases[i].widthByte);
        EXPECT_EQ(file[entry + 1], cases[i].heightByte);
        EXPECT_EQ(file[entry + 2], cases[i].colorCount);
        // The reserved byte is 0 and the planes word is 1 in every entry.
        EXPECT_EQ(file[entry + 3], 0);
        EXPECT_EQ(U16At(file, entry + 4), 1u);
        EXPECT_EQ(U16At(file, entry + 6), cases[i].bits);
        EXPECT_EQ(U32At(file, entry + 8), blocks[i].size());
        EXPECT_EQ(U32At(file, entry + 12), IconFileOffset(set.get(), static_cast<uint32_t>(i)));
    }
    // IconFileOffset with the count itself gives the end of the last block, which must be the
    // file's length.
    EXPECT_EQ(file.size(), IconFileOffset(set.get(), static_cast<uint32_t>(std::size(cases))));
}

// A written bitmap block has its image-size field at offset 20 set to zero; the set in memory and
// every other byte of the block stay as they were.
TEST(IcoFile, WrittenBlocksCarryZeroImageSize) {
    const std::vector<Bytes> blocks = {fixture::MakeBitmapImage(32, 32, 4), fixture::MakeBitmapImage(32, 32, 8),
                                       fixture::MakeBitmapImage(16, 16, 8)};
    auto set = SetOf(blocks);
    const Bytes file = SerializeIconFile(set.get());
    // 54 is 6 + 3 * 16 for header and directory; 32x32x4 is 40 + 64 + 512 + 128 = 744, 32x32x8 is
    // 40 + 1024 + 1024 + 128 = 2216, and 16x16x8 is 40 + 1024 + 256 + 64 = 1384, its 2-byte mask
    // rows padded to 4.
    ASSERT_EQ(file.size(), 54u + 744 + 2216 + 1384);
    // Blocks follow each other with no gaps: 54 + 744 = 798 and 798 + 2216 = 3014.
    const uint32_t offsets[] = {54, 798, 3014};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const uint32_t offset = U32At(file, 6 + 16 * i + 12);
        EXPECT_EQ(offset, offsets[i]);
        EXPECT_EQ(U32At(file, offset + 20), 0u);
        // The in-memory block keeps its value.
        EXPECT_NE(U32At(blocks[i], 20), 0u);
        EXPECT_EQ(BlockOf(set->images[i]), blocks[i]);
        // Everything else is the block as it is.
        Bytes expected = blocks[i];
        PutU32(expected, 20, 0);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + offset));
    }

    // The zeroed field reads back as zero, so writing the parsed set gives the same file again.
    auto back = ParseIconFile(file);
    ASSERT_TRUE(back);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(U32At(BlockOf(back->images[i]), 20), 0u);
    // A second round gives the same file.
    EXPECT_EQ(SerializeIconFile(back.get()), file);
}

TEST(IcoFile, PngImagesRoundTripByteForByte) {
    const std::vector<Bytes> blocks = {fixture::MakeBitmapImage(16, 16, 8), fixture::MakePngImage(256, 256, 7),
                                       fixture::MakePngImage(64, 64, 2, 8, 2), fixture::MakePngImage(32, 32, 1, 4, 3)};
    auto set = SetOf(blocks);
    ASSERT_EQ(set->images[1].width, 256u);
    ASSERT_EQ(set->images[1].bitDepth, 32u);
    const Bytes file = SerializeIconFile(set.get());
    const struct {
        size_t index;
        uint8_t widthByte;
        uint32_t bitCount;
    } pngs[] = {{1, 0, 32}, {2, 64, 24}, {3, 32, 4}};
    for (const auto& p : pngs) {
        SCOPED_TRACE(p.index);
        const size_t entry = 6 + 16 * p.index;
        EXPECT_EQ(file[entry], p.widthByte);
        EXPECT_EQ(file[entry + 1], p.widthByte);
        // A PNG entry's colour count is 0 even for a 4-bit image, where a 4-bit bitmap entry gets
        // 16.
        EXPECT_EQ(file[entry + 2], 0); // colour count
        EXPECT_EQ(U16At(file, entry + 4), 1u);
        EXPECT_EQ(U16At(file, entry + 6), p.bitCount);
        const uint32_t offset = U32At(file, entry + 12);
        const Bytes& png = blocks[p.index];
        // PNG blocks are copied unchanged; only bitmap blocks have offset 20 zeroed.
        EXPECT_TRUE(std::equal(png.begin(), png.end(), file.begin() + offset)); // no image-size patching
    }

    auto back = ParseIconFile(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count, 4u);
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(BlockOf(back->images[i]), blocks[i]) << i;
    EXPECT_EQ(back->images[1].height, 256u);
    // A PNG image has no bitmap header, so header stays null while its size and depth are still
    // filled in.
    EXPECT_EQ(back->images[1].header, nullptr);
    EXPECT_EQ(back->images[3].bitDepth, 4u);
}

// Refused cases: a null set, an image with a byte count but no bits, and 0x10000 images, which do
// not fit the 16-bit count field; an empty set gives just the 6-byte header.
TEST(IcoFile, UnwritableSetsAreRefused) {
    EXPECT_TRUE(SerializeIconFile(nullptr).empty());
    auto missingBits = AllocIconSet(1);
    missingBits->images[0].byteCount = 100;
    EXPECT_TRUE(SerializeIconFile(missingBits.get()).empty());
    auto tooMany = AllocIconSet(0x10000);
    ASSERT_TRUE(tooMany);
    EXPECT_TRUE(SerializeIconFile(tooMany.get()).empty());
    EXPECT_EQ(SerializeIconFile(AllocIconSet(0).get()), (Bytes{0, 0, 1, 0, 0, 0}));
}

struct FileCase {
    const char* name;
    Bytes file;
};

std::vector<FileCase> MalformedFiles() {
    const Bytes bmp = fixture::MakeBitmapImage(16, 16, 8);
    const Bytes good = fixture::BuildIcoFile({bmp});
    // A good 4-bit image is placed first, so each case also checks that one bad later image
    // refuses the whole set.
    auto withImage = [](Bytes image) { return fixture::BuildIcoFile({fixture::MakeBitmapImage(16, 16, 4), image}); };
    auto patched = [](Bytes bytes, size_t at, uint32_t value) {
        PutU32(bytes, at, value);
        return bytes;
    };
    auto truncated = [](Bytes bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // The count claims 65535 entries, but only 4 bytes follow the header.
    Bytes manyImages = {0, 0, 1, 0, 0xFF, 0xFF, 0, 0, 0, 0};
    const Bytes png = fixture::MakePngImage(48, 48);
    // 0xFFFFFFF0 + 0x20 overflows 32 bits to 0x10, which lies inside the file, so an end check
    // done in 32 bits would pass.
    Bytes wrapping = good;
    PutU32(wrapping, 6 + 12, 0xFFFFFFF0u);
    PutU32(wrapping, 6 + 8, 0x20);
    // Bitmap patches go at offset 0 (header size), 4 (width), 8 (height) and 32 (colour table
    // size); the PNG patch at offset 12 replaces the first chunk's type. The directory case cuts
    // the file to 30 bytes, halfway through the second entry.
    return {
        {"shorter than its header", {0, 0, 1}},
        {"directory past the end", truncated(fixture::BuildIcoFile({bmp, bmp}), 6 + 16 + 8)},
        {"65535 images in 10 bytes", manyImages},
        {"offset past the end", patched(good, 6 + 12, static_cast<uint32_t>(good.size()) + 1)},
        {"byte count past the end", patched(good, 6 + 8, static_cast<uint32_t>(bmp.size()) + 1)},
        {"offset plus byte count wraps", wrapping},
        {"zero byte count", patched(good, 6 + 8, 0)},
        {"biSize below 40", withImage(patched(bmp, 0, 12))},
        {"biSize past the block", withImage(patched(bmp, 0, 5000))},
        {"colour table of 2^32-1 entries", withImage(patched(bmp, 32, 0xFFFFFFFFu))},
        {"colour rows past the block", withImage(truncated(bmp, 40 + 1024 + 64))},
        {"mask rows past the block", withImage(truncated(bmp, bmp.size() - 4))},
        {"negative width", withImage(patched(bmp, 4, 0x80000000u))},
        {"negative height", withImage(patched(bmp, 8, static_cast<uint32_t>(-32)))},
        {"huge width", withImage(patched(bmp, 4, 0x7FFFFFFFu))},
        {"huge height", withImage(patched(bmp, 8, 0x7FFFFFFFu))},
        {"png shorter than its IHDR", withImage(truncated(png, 20))},
        {"png first chunk not IHDR", withImage(patched(png, 12, 0x54414449u))},
    };
}

// Each case is reported by its name, so a failure shows which file was accepted.
TEST(IcoFile, MalformedFilesYieldNone) {
    for (const auto& c : MalformedFiles())
        EXPECT_FALSE(ParseIconFile(c.file)) << c.name;
}

// A file of `count` directory entries that all point at the one image block after the directory.
Bytes OverlappingEntries(uint32_t count, const Bytes& image) {
    // Only the count, the byte counts and the offsets are set; every other directory field stays
    // zero.
    Bytes file = {0, 0, 1, 0, 0, 0};
    PutU16(file, 4, count);
    // The shared block starts right after the directory, e.g. 6 + 16 * 3 = 54 for three entries.
    const uint32_t offset = 6 + 16 * count;
    file.resize(offset);
    for (uint32_t i = 0; i < count; ++i) {
        PutU32(file, 6 + 16 * i + 8, static_cast<uint32_t>(image.size()));
        PutU32(file, 6 + 16 * i + 12, offset);
    }
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// The 64x64x32 block is 40 + 16384 + 512 = 16936 bytes. Three entries copy 50808 bytes from a
// 16990-byte file and still load, while 200 entries would copy about 3.4 MB from about 20 KB and
// are refused.
TEST(IcoFile, OverlappingEntriesAreBoundedByTheFileSize) {
    const Bytes image = fixture::MakeBitmapImage(64, 64, 32); // 16 KB
    // A few entries sharing one block still load, each with its own copy.
    IconSetPtr shared = ParseIconFile(OverlappingEntries(3, image));
    ASSERT_TRUE(shared);
    ASSERT_EQ(shared->count, 3u);
    EXPECT_EQ(BlockOf(shared->images[2]), image);
    // Entries whose copies would add up to far more than the file holds refuse the set.
    for (const uint32_t count : {200u, 0xFFFFu}) {
        const Bytes file = OverlappingEntries(count, image);
        EXPECT_FALSE(ParseIconFile(file)) << count << " entries in " << file.size() << " bytes";
    }
}

// Reading through a file records its path in icoPath, and writing gives exactly what
// SerializeIconFile gives.
TEST_F(IcoFileOnDisk, ReadAndWriteThroughFiles) {
    const std::vector<Bytes> blocks = {fixture::MakeBitmapImage(32, 32, 4, 1), fixture::MakePngImage(256, 256, 2),
                                       fixture::MakeBitmapImage(16, 16, 32, 3)};
    const std::string source = PathOf("source.ico");
    ASSERT_TRUE(fixture::WriteFileBytes(source, fixture::BuildIcoFile(blocks)));

    auto set = ReadIconFile(source.c_str());
    ASSERT_TRUE(set);
    EXPECT_STREQ(set->icoPath, source.c_str());
    EXPECT_STREQ(set->modulePath, "");
    ASSERT_EQ(set->count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(BlockOf(set->images[i]), blocks[i]) << i;

    const std::string copy = PathOf("copy.ico");
    ASSERT_TRUE(WriteIconFile(set.get(), copy.c_str()));
    EXPECT_EQ(fixture::ReadFileBytes(copy), SerializeIconFile(set.get()));

    // Writing over a longer file replaces it.
    const std::string replaced = PathOf("replaced.ico");
    // A 100000-byte file is written over with a far shorter one, so any leftover tail bytes would
    // make the comparison fail.
    ASSERT_TRUE(fixture::WriteFileBytes(replaced, Bytes(100000, 0xEE)));
    auto one = SetOf({blocks[0]});
    ASSERT_TRUE(WriteIconFile(one.get(), replaced.c_str()));
    EXPECT_EQ(fixture::ReadFileBytes(replaced), SerializeIconFile(one.get()));

    EXPECT_FALSE(ReadIconFile(PathOf("missing.ico").c_str()));
    // A folder path cannot be read as an icon file.
    EXPECT_FALSE(ReadIconFile(dir_.string().c_str()));
    EXPECT_FALSE(WriteIconFile(one.get(), PathOf("no/such/folder/x.ico").c_str()));
    EXPECT_FALSE(WriteIconFile(nullptr, PathOf("null.ico").c_str()));
}

// ReadIconFileImage returns just the image at the given index of the file.
TEST_F(IcoFileOnDisk, ReadOneImage) {
    const std::vector<Bytes> blocks = {fixture::MakeBitmapImage(16, 16, 4), fixture::MakeBitmapImage(48, 48, 8, 4)};
    const std::string path = PathOf("two.ico");
    ASSERT_TRUE(fixture::WriteFileBytes(path, fixture::BuildIcoFile(blocks)));

    auto image = ReadIconFileImage(path.c_str(), 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 48u);
    EXPECT_EQ(image->bitDepth, 8u);
    EXPECT_EQ(BlockOf(*image), blocks[1]);
    EXPECT_EQ(image->header, image->bits);
    // The 8-bit colour table of 256 four-byte entries follows the 40-byte header, and the mask
    // follows 48 rows of 48 bytes, each row already a multiple of 4.
    EXPECT_EQ(image->colorRows, image->bits + 40 + 1024);
    EXPECT_EQ(image->maskRows, image->colorRows + 48 * 48);

    // Index 2 is one past the last of two images; 0xFFFFFFFF checks that a maximal index is
    // refused too.
    EXPECT_FALSE(ReadIconFileImage(path.c_str(), 2));
    EXPECT_FALSE(ReadIconFileImage(path.c_str(), 0xFFFFFFFFu));
    EXPECT_FALSE(ReadIconFileImage(PathOf("missing.ico").c_str(), 0));
}

} // namespace
