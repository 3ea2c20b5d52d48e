// Tests of the icon model: layouts derived from image blocks, soundness of blocks, copies, offsets and texts.
#include "icons/icon_set.h"
#include "icons/resource_name.h"
#include "tests/fixtures/ico_builder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A standalone image owning a copy of `block`, with pointers derived.
IconImagePtr ImageOf(const std::vector<uint8_t>& block) {
    // Builds the image the way the model expects: a block from AllocImageBits holding the bytes,
    // byteCount set to its length, then FixImagePointers deriving the header, colour-row and
    // mask-row pointers from that block.
    IconImagePtr image(new IconImageInfo);
    image->bits = AllocImageBits(static_cast<uint32_t>(block.size()));
    std::memcpy(image->bits, block.data(), block.size());
    // byteCount has to be set before FixImagePointers, since the pointer cases below show that
    // nothing is placed past the first byteCount bytes of bits.
    image->byteCount = static_cast<uint32_t>(block.size());
    // Expected true even for the cut and patched blocks that later tests feed in; the only false
    // case shown is a null image.
    EXPECT_TRUE(FixImagePointers(image.get()));
    return image;
}

// Writes value little-endian over four bytes starting at at, so 0x12345678 becomes 78 56 34 12. at
// + 4 must not pass the block's size, since operator[] checks nothing.
void PutU32(std::vector<uint8_t>& block, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        block[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Depths 24 and 32 share one text. Any depth other than 1, 4, 8, 24 and 32 gives an empty string,
// not null, and EXPECT_STREQ tells the two apart.
TEST(IconModel, ColorTextNamesEachDepth) {
    const struct {
        uint32_t depth;
        const char* text;
    } cases[] = {
        {1, "2 Colors"}, {4, "16 Colors"}, {8, "256 Colors"}, {24, "True Colors"}, {32, "True Colors"}, {0, ""},
        {2, ""},         {16, ""},         {64, ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(ColorText(c.depth), c.text) << c.depth;
}

// Numeric ids and text names both go inside the same "Icon [...]" brackets, up to the largest
// 16-bit id.
TEST(IconModel, GroupLabelShowsIdOrText) {
    EXPECT_EQ(ResourceName::Id(1).GroupLabel(), "Icon [1]");
    EXPECT_EQ(ResourceName::Id(65535).GroupLabel(), "Icon [65535]");
    EXPECT_EQ(ResourceName::Text("MAINICON").GroupLabel(), "Icon [MAINICON]");
}

// At 16 x 16 and 4 bits there is a 16-entry colour table of 4 bytes each (64 bytes). Colour rows
// are 64 bits, which is 8 bytes and already a multiple of 4. Mask rows are 16 bits padded to 4
// bytes. The total is 40 + 64 + 128 + 64 = 296 bytes.
TEST(IconModel, SixteenByFourBitLayout) {
    auto image = ImageOf(fixture::MakeBitmapImage(16, 16, 4));
    EXPECT_EQ(image->width, 16u);
    EXPECT_EQ(image->height, 16u);
    EXPECT_EQ(image->bitDepth, 4u);
    // The bitmap header starts the block itself.
    EXPECT_EQ(image->header, image->bits);
    // 16-entry colour table after the 40-byte header; rows of 16 x 4 bits padded to 8 bytes.
    EXPECT_EQ(image->colorRows, image->bits + 40 + 64);
    EXPECT_EQ(image->maskRows, image->colorRows + 8 * 16);
    EXPECT_EQ(image->byteCount, 40u + 64 + 128 + 64);
}

// tableBytes is 4 bytes per entry: clrUsed when non-zero, else 2^bits up to 8 bits and none above;
// clrUsed still counts at 24 bits (4 entries, 16 bytes). stride rounds width x bits up to 4 bytes,
// so 33 x 1 = 33 bits gives 8 and 3 x 24 = 72 bits gives 12. maskStride does the same for width
// bits, so 48 gives 8 and 256 gives 32.
TEST(IconModel, LayoutForEachDepthAndTableSize) {
    const struct {
        uint32_t width, height;
        uint16_t bits;
        uint32_t clrUsed;
        uint32_t tableBytes, stride, maskStride;
    } cases[] = {
        {32, 32, 1, 0, 8, 4, 4},        {16, 16, 4, 0, 64, 8, 4},   {16, 16, 8, 0, 1024, 16, 4},
        {16, 16, 8, 20, 80, 16, 4},     {24, 24, 24, 0, 0, 72, 4},  {48, 48, 32, 0, 0, 192, 8},
        {20, 20, 16, 0, 0, 40, 4},      {3, 5, 24, 0, 0, 12, 4},    {33, 7, 1, 0, 8, 8, 8},
        {256, 256, 32, 0, 0, 1024, 32}, {16, 16, 24, 4, 16, 48, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits << " clrUsed " << c.clrUsed);
        const auto block = fixture::MakeBitmapImage(c.width, c.height, c.bits, 3, c.clrUsed);
        // Each layout must first be a sound block, so the pointer checks that follow test a
        // complete layout rather than a clipped one.
        ASSERT_TRUE(IsSoundImageBlock(block));
        auto image = ImageOf(block);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->bitDepth, c.bits);
        EXPECT_EQ(image->colorRows - image->bits, 40 + c.tableBytes);
        EXPECT_EQ(image->maskRows - image->colorRows, c.stride * c.height);
        // The block ends exactly after the last mask row, with no padding or trailing bytes.
        EXPECT_EQ(image->byteCount, 40 + c.tableBytes + (c.stride + c.maskStride) * c.height);
    }
}

TEST(IconModel, PointersOutsideTheBlockStayNull) {
    // Mask rows cut short: colour rows still lie inside, mask rows do not.
    auto block = fixture::MakeBitmapImage(16, 16, 4);
    // Dropping the last byte leaves 295 of 296. Every colour row still fits but the final mask row
    // does not, so maskRows stays null rather than being placed partly outside.
    block.resize(block.size() - 1);
    auto shortMask = ImageOf(block);
    EXPECT_EQ(shortMask->header, shortMask->bits);
    EXPECT_NE(shortMask->colorRows, nullptr);
    EXPECT_EQ(shortMask->maskRows, nullptr);

    // A colour table of 2^32 - 1 entries: nothing after the header can be placed.
    block = fixture::MakeBitmapImage(16, 16, 8);
    // Offset 32 of the 40-byte bitmap header is the colours-used count. 0xFFFFFFFF entries of 4
    // bytes each overflow any 32-bit size, so neither row pointer can be placed.
    PutU32(block, 32, 0xFFFFFFFFu);
    auto hugeTable = ImageOf(block);
    EXPECT_EQ(hugeTable->header, hugeTable->bits);
    EXPECT_EQ(hugeTable->colorRows, nullptr);
    EXPECT_EQ(hugeTable->maskRows, nullptr);

    // Negative height and width: no rows.
    block = fixture::MakeBitmapImage(16, 16, 8);
    // Offset 8 is the height field, which for an icon counts colour and mask rows together (16
    // rows are stored as 32). Storing -32 yields height 0 and no rows.
    PutU32(block, 8, static_cast<uint32_t>(-32));
    auto negative = ImageOf(block);
    EXPECT_EQ(negative->height, 0u);
    EXPECT_EQ(negative->colorRows, nullptr);
    EXPECT_EQ(negative->maskRows, nullptr);

    // Shorter than a header: no pointer at all.
    auto tiny = ImageOf(std::vector<uint8_t>(12, 0));
    EXPECT_EQ(tiny->header, nullptr);
    EXPECT_EQ(tiny->colorRows, nullptr);
    EXPECT_EQ(tiny->maskRows, nullptr);

    EXPECT_FALSE(FixImagePointers(nullptr));
}

// The icon directory's one-byte width cannot hold 256, so with no directory here the 256 x 256
// size must come from the bitmap header.
TEST(IconModel, WidthComesFromTheHeaderAt256) {
    auto image = ImageOf(fixture::MakeBitmapImage(256, 256, 32));
    EXPECT_EQ(image->width, 256u);
    EXPECT_EQ(image->height, 256u);
    EXPECT_EQ(image->bitDepth, 32u);
}

// bitDepth is bits per sample times samples per pixel. Colour type 6 (RGBA) has 4 samples, 2 (RGB)
// 3, 4 (grey with alpha) 2 and 0 (grey) 1, so 16 x 4 = 64 and 8 x 2 = 16. For colour type 3
// (palette) the depth is the bit depth itself.
TEST(IconModel, PngHeaderGivesSizeAndDepth) {
    const struct {
        uint8_t bitsPerSample, colorType;
        uint32_t depth;
    } cases[] = {{8, 6, 32},  {16, 6, 64}, {8, 2, 24}, {16, 2, 48}, {8, 0, 8}, {1, 0, 1},
                 {16, 0, 16}, {8, 4, 16},  {8, 3, 8},  {4, 3, 4},   {1, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.bitsPerSample} << " bits, colour type " << int{c.colorType});
        const auto png = fixture::MakePngImage(40, 24, 1, c.bitsPerSample, c.colorType);
        EXPECT_EQ(DetectImageFormat(png), ImageFormat::Png);
        ASSERT_TRUE(IsSoundImageBlock(png));
        auto image = ImageOf(png);
        EXPECT_EQ(image->width, 40u);
        EXPECT_EQ(image->height, 24u);
        EXPECT_EQ(image->bitDepth, c.depth);
        // A PNG block has no bitmap header or rows, so all three pointers stay null while size and
        // depth are still filled in.
        EXPECT_EQ(image->header, nullptr);
        EXPECT_EQ(image->colorRows, nullptr);
        EXPECT_EQ(image->maskRows, nullptr);
    }
    EXPECT_EQ(DetectImageFormat(fixture::MakeBitmapImage(16, 16, 8)), ImageFormat::Bitmap);
    // An empty block is neither format.
    EXPECT_EQ(DetectImageFormat({}), ImageFormat::None);
}

// Byte patches that make a sound block unsound.
struct BlockCase {
    const char* name;
    std::vector<uint8_t> block;
};

// Takes the block by value, so each case patches its own copy and the shared source stays sound.
std::vector<uint8_t> Patched(std::vector<uint8_t> block, size_t at, uint32_t value) {
    PutU32(block, at, value);
    return block;
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> block, size_t size) {
    block.resize(size);
    return block;
}

// Big-endian, the byte order of PNG fields; .at throws if the four bytes pass the end.
std::vector<uint8_t> PatchedBE(std::vector<uint8_t> block, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        block.at(at + i) = static_cast<uint8_t>(value >> (24 - 8 * i));
    return block;
}

// Bitmap patches use 40-byte header offsets: 0 header size, 4 width, 8 height, 16 compression and
// 32 colours used. Offset 12 holds planes and bit count, written as one value, so 0x00020001 means
// 1 plane and 2 bits. PNG patches follow the 8-byte signature: IHDR length at 8, type at 12, width
// 16, height 20, depth 24, colour type 25, and the next chunk's length at 33 after the 4-byte CRC.
std::vector<BlockCase> UnsoundBlocks() {
    const auto bmp8 = fixture::MakeBitmapImage(16, 16, 8);   // 40 + 1024 + 256 + 64
    const auto bmp32 = fixture::MakeBitmapImage(16, 16, 32); // 40 + 1024 + 64
    const auto png = fixture::MakePngImage(32, 32);
    auto notIhdr = png;
    notIhdr[12] = 'X';
    auto shortIhdr = png;
    // Byte 11 is the low byte of the IHDR length, which is 13 in a sound file.
    shortIhdr[11] = 12;
    auto badColorType = png;
    badColorType[25] = 5;
    auto badDepth = fixture::MakePngImage(8, 8, 0, 8, 2);
    badDepth[24] = 4; // RGB needs 8 or 16 bits per sample
    auto zeroWidth = png;
    std::memset(&zeroWidth[16], 0, 4);
    // "zero height" stores 1, which halves to 0 rows. "huge bit count" sets the 16-bit bit count
    // to 0xFFFF with one plane. Compressions 1, 4 and 5 are run-length, JPEG and PNG. Cutting the
    // PNG at 33 keeps only the signature and IHDR, so no image data is left.
    return {
        {"empty", {}},
        {"biSize below 40", Patched(bmp8, 0, 12)},
        {"biSize past the block", Patched(bmp8, 0, static_cast<uint32_t>(bmp8.size()) + 1)},
        {"biSize huge", Patched(bmp8, 0, 0xFFFFFFF0u)},
        {"header cut short", Truncated(bmp8, 30)},
        {"colour table of 2^32-1 entries", Patched(bmp8, 32, 0xFFFFFFFFu)},
        {"colour table past the block", Patched(bmp8, 32, 400)},
        {"colour rows past the block", Truncated(bmp8, 40 + 1024 + 100)},
        {"mask rows past the block", Truncated(bmp8, bmp8.size() - 1)},
        {"negative width", Patched(bmp32, 4, static_cast<uint32_t>(-16))},
        {"negative height", Patched(bmp32, 8, static_cast<uint32_t>(-32))},
        {"zero width", Patched(bmp32, 4, 0)},
        {"zero height", Patched(bmp32, 8, 1)},
        {"huge width", Patched(bmp32, 4, 0x7FFFFFFFu)},
        {"huge height", Patched(bmp32, 8, 0x7FFFFFFEu)},
        {"huge bit count", Patched(bmp32, 12, 0xFFFF0001u)},
        {"png signature only", Truncated(png, 8)},
        {"png shorter than IHDR", Truncated(png, 8 + 8 + 10)},
        {"png IHDR without its CRC", Truncated(png, 8 + 8 + 13)},
        {"png first chunk not IHDR", notIhdr},
        {"png IHDR length 12", shortIhdr},
        {"png unknown colour type", badColorType},
        {"png bit depth invalid for RGB", badDepth},
        {"png zero width", zeroWidth},
        {"bit count 2", Patched(bmp32, 12, 0x00020001u)},
        {"bit count 0", Patched(bmp32, 12, 0x00000001u)},
        {"bit count 64", Patched(bmp32, 12, 0x00400001u)},
        {"run-length compression", Patched(bmp8, 16, 1)},
        {"JPEG compression", Patched(bmp32, 16, 4)},
        {"PNG compression", Patched(bmp32, 16, 5)},
        {"png width 2^31", PatchedBE(png, 16, 0x80000000u)},
        {"png height 2^32-1", PatchedBE(png, 20, 0xFFFFFFFFu)},
        {"png chunk past the block", PatchedBE(png, 33, static_cast<uint32_t>(png.size()))},
        {"png chunk without its CRC", Truncated(png, png.size() - 13)},
        {"png data too short for its size", PatchedBE(PatchedBE(png, 16, 0x100000u), 20, 0x100000u)},
        {"png without image data", Truncated(png, 33)},
    };
}

TEST(IconModel, UnsoundBlocksAreRefused) {
    EXPECT_TRUE(IsSoundImageBlock(fixture::MakeBitmapImage(16, 16, 8)));
    EXPECT_TRUE(IsSoundImageBlock(fixture::MakeBitmapImage(16, 16, 32)));
    EXPECT_TRUE(IsSoundImageBlock(fixture::MakePngImage(32, 32)));
    for (const auto& c : UnsoundBlocks()) {
        EXPECT_FALSE(IsSoundImageBlock(c.block)) << c.name;
        // Deriving pointers from such a block stays inside it.
        if (c.block.empty())
            continue;
        auto image = ImageOf(c.block);
        // Each derived pointer must be null or point into [bits, bits + byteCount); a pointer
        // equal to end counts as outside.
        const uint8_t* end = image->bits + image->byteCount;
        for (const uint8_t* p : {image->header, image->colorRows, image->maskRows})
            EXPECT_TRUE(p == nullptr || (p >= image->bits && p < end)) << c.name;
    }
}

TEST(IconModel, CopyIconImageFillsTheDestinationBlock) {
    auto set = AllocIconSet(2);
    ASSERT_TRUE(set);
    const auto first = fixture::MakeBitmapImage(16, 16, 4);
    const auto second = fixture::MakeBitmapImage(32, 32, 8, 9);
    const std::vector<uint8_t>* blocks[] = {&first, &second};
    for (uint32_t i = 0; i < 2; ++i) {
        set->images[i].bits = AllocImageBits(static_cast<uint32_t>(blocks[i]->size()));
        std::memcpy(set->images[i].bits, blocks[i]->data(), blocks[i]->size());
        set->images[i].byteCount = static_cast<uint32_t>(blocks[i]->size());
        FixImagePointers(&set->images[i]);
    }

    IconImageInfo dest;
    // The caller allocates the destination block, at least as large as the source image's
    // byteCount.
    dest.bits = AllocImageBits(set->images[1].byteCount);
    // Copies the set's image 1 into dest's own block and derives the pointers there, rather than
    // pointing into the set's bits, as the checks below show.
    CopyIconImage(&dest, set.get(), 1);
    EXPECT_EQ(dest.width, 32u);
    EXPECT_EQ(dest.height, 32u);
    EXPECT_EQ(dest.bitDepth, 8u);
    EXPECT_EQ(dest.byteCount, second.size());
    EXPECT_EQ(std::memcmp(dest.bits, second.data(), second.size()), 0);
    // Pointers lie in the destination's own block.
    EXPECT_EQ(dest.header, dest.bits);
    // At 32 x 32 and 8 bits: 256 palette entries x 4 = 1024 bytes, then 32-byte colour rows x 32 =
    // 1024 bytes before the mask.
    EXPECT_EQ(dest.colorRows, dest.bits + 40 + 1024);
    EXPECT_EQ(dest.maskRows, dest.colorRows + 32 * 32);
    FreeImageBits(dest.bits);
}

// Only byteCount is set, so the offsets depend only on the image count and the sizes of the images
// before each one. The directory takes 6 + 3 x 16 = 54 bytes. Image 0 starts at 54, image 1 at 54
// + 744 = 798 and image 2 at 798 + 2216 = 3014.
TEST(IconModel, FileOffsetsFollowTheDirectory) {
    // 32x32x4, 32x32x8 and 16x16x8 images: the classic three-image icon.
    const std::vector<uint8_t> blocks[] = {fixture::MakeBitmapImage(32, 32, 4), fixture::MakeBitmapImage(32, 32, 8),
                                           fixture::MakeBitmapImage(16, 16, 8)};
    auto set = AllocIconSet(3);
    ASSERT_TRUE(set);
    for (uint32_t i = 0; i < 3; ++i)
        set->images[i].byteCount = static_cast<uint32_t>(blocks[i].size());
    // 744 = 40 + 64 + 32 x 16 + 32 x 4; 2216 = 40 + 1024 + 1024 + 128; 1384 = 40 + 1024 + 256 +
    // 64.
    EXPECT_EQ(set->images[0].byteCount, 744u);
    EXPECT_EQ(set->images[1].byteCount, 2216u);
    EXPECT_EQ(set->images[2].byteCount, 1384u);
    EXPECT_EQ(IconFileOffset(set.get(), 0), 54u);
    EXPECT_EQ(IconFileOffset(set.get(), 1), 798u);
    EXPECT_EQ(IconFileOffset(set.get(), 2), 3014u);
}

TEST(IconModel, AllocationLimitsAndPaths) {
    // AllocImageBits zero-fills its block; one byte past kMaxImageBytes is refused with null.
    uint8_t* bits = AllocImageBits(4096);
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(bits[i], 0) << i;
    FreeImageBits(bits);
    EXPECT_EQ(AllocImageBits(kMaxImageBytes + 1), nullptr);

    // A set of zero images is still allocated, with both paths empty; a count of 2^32 - 1 gives no
    // set at all.
    auto empty = AllocIconSet(0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count, 0u);
    EXPECT_EQ(empty->icoPath[0], '\0');
    EXPECT_EQ(empty->modulePath[0], '\0');
    EXPECT_FALSE(AllocIconSet(0xFFFFFFFFu));
    auto slots = AllocIconSet(5);
    ASSERT_TRUE(slots);
    EXPECT_EQ(slots->images.size(), 5u);
    for (const auto& image : slots->images)
        EXPECT_EQ(image.bits, nullptr);

    // Paths longer than the buffer are cut to 259 characters, and a null path clears the buffer to
    // empty.
    const std::string longPath(400, 'p');
    SetIconPath(slots->icoPath, longPath.c_str());
    EXPECT_EQ(std::strlen(slots->icoPath), 259u);
    SetIconPath(slots->icoPath, "C:\\icons\\a.ico");
    EXPECT_STREQ(slots->icoPath, "C:\\icons\\a.ico");
    SetIconPath(slots->icoPath, nullptr);
    EXPECT_STREQ(slots->icoPath, "");
}

} // namespace
