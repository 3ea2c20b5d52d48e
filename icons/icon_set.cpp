// The icon model: ownership of image blocks, the bitmap and PNG layouts derived from a block, and colour texts.
#include "icons/icon_set.h"

#include "base/byte_reader.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// In-memory sets (e.g. every icon shown in a grid) may hold more images than one file can.
constexpr uint32_t kMaxSetImages = 1u << 20;

constexpr uint32_t kBitmapHeaderBytes = 40; // BITMAPINFOHEADER
constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Where the parts of a bitmap image lie, as offsets into its block (64-bit so no field can overflow them).
struct BitmapLayout {
    bool headerRead = false; // the fixed 40-byte header lies inside the block
    bool sound = false;      // header, colour table, colour rows and mask rows all lie inside the block
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint64_t colorOffset = 0;
    uint64_t colorBytes = 0;
    uint64_t maskOffset = 0;
    uint64_t maskBytes = 0;
};

bool Fits(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

BitmapLayout ComputeBitmapLayout(std::span<const uint8_t> block) {
    BitmapLayout layout;
    ByteReader reader(block);
    const uint32_t biSize = reader.U32();
    layout.biWidth = static_cast<int32_t>(reader.U32());
    layout.biHeight = static_cast<int32_t>(reader.U32());
    layout.planes = reader.U16();
    layout.bitCount = reader.U16();
    const uint32_t compression = reader.U32();
    reader.Skip(12); // image size, resolutions
    const uint32_t clrUsed = reader.U32();
    reader.U32(); // important colours
    if (!reader.ok())
        return layout;
    layout.headerRead = true;

    uint64_t entries = clrUsed;
    if (entries == 0) {
        switch (layout.bitCount) {
        case 1:
            entries = 2;
            break;
        case 4:
            entries = 16;
            break;
        case 8:
            entries = 256;
            break;
        default:
            entries = 0;
            break;
        }
    }
    const uint64_t height = layout.biHeight > 0 ? static_cast<uint64_t>(layout.biHeight / 2) : 0;
    const uint64_t width = layout.biWidth > 0 ? static_cast<uint64_t>(layout.biWidth) : 0;
    // At most 2^31 x 2^16 x 2^16 + 31: fits in 64 bits.
    const uint64_t stride = ((width * layout.planes * layout.bitCount + 31) / 8) & ~uint64_t{3};
    const uint64_t maskStride = ((width + 31) / 32) * 4;
    const uint64_t size = block.size();

    layout.colorOffset = uint64_t{biSize} + entries * 4;
    const uint64_t colorRoom = layout.colorOffset <= size ? size - layout.colorOffset : 0;
    const bool colorFits = layout.colorOffset <= size && (stride == 0 || height <= colorRoom / stride);
    layout.colorBytes = colorFits ? stride * height : 0;
    layout.maskOffset = layout.colorOffset + layout.colorBytes;
    const uint64_t maskRoom = layout.maskOffset <= size ? size - layout.maskOffset : 0;
    const bool maskFits =
        colorFits && layout.maskOffset <= size && (maskStride == 0 || height <= maskRoom / maskStride);
    layout.maskBytes = maskFits ? maskStride * height : 0;

    // What a decoder can draw: BI_RGB or BI_BITFIELDS at one of the icon bit counts.
    const bool drawable = (compression == 0 || compression == 3) &&
                          (layout.bitCount == 1 || layout.bitCount == 4 || layout.bitCount == 8 ||
                           layout.bitCount == 16 || layout.bitCount == 24 || layout.bitCount == 32);
    layout.sound = drawable && biSize >= kBitmapHeaderBytes && biSize <= size && layout.biWidth > 0 && height > 0 &&
                   colorFits && maskFits;
    return layout;
}

struct PngHeader {
    bool sound = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitDepth = 0; // bits per sample x samples per pixel
};

// Reads IHDR, which must be the first chunk after the signature.
PngHeader ReadPngHeader(std::span<const uint8_t> block) {
    PngHeader header;
    ByteReader reader(block);
    reader.Skip(sizeof(kPngSignature));
    const uint32_t length = reader.U32BE();
    const uint32_t type = reader.U32BE();
    header.width = reader.U32BE();
    header.height = reader.U32BE();
    const uint8_t bitsPerSample = reader.U8();
    const uint8_t colorType = reader.U8();
    if (!reader.ok() || type != 0x49484452u /* IHDR */ || length < 13)
        return header;

    // Samples per pixel and the allowed bits per sample (each a power of two, or'ed together) of each colour type.
    struct ColorType {
        uint8_t type, samples, depths;
    };
    constexpr ColorType kColorTypes[] = {
        {0, 1, 0b11111}, // greyscale: 1, 2, 4, 8, 16
        {2, 3, 0b11000}, // RGB: 8, 16
        {3, 1, 0b01111}, // palette index: 1, 2, 4, 8
        {4, 2, 0b11000}, // greyscale + alpha: 8, 16
        {6, 4, 0b11000}, // RGBA: 8, 16
    };
    uint32_t samples = 0;
    bool depthValid = false;
    for (const ColorType& known : kColorTypes) {
        if (known.type != colorType)
            continue;
        samples = known.samples;
        depthValid = std::has_single_bit(bitsPerSample) && (known.depths & bitsPerSample) != 0;
    }
    header.bitDepth = depthValid ? bitsPerSample * samples : 0;

    // The whole IHDR chunk, data and CRC, must be present.
    ByteReader chunk(block);
    chunk.Skip(sizeof(kPngSignature) + 8);
    chunk.Skip(length);
    chunk.Skip(4);
    constexpr uint32_t kMaxPngDimension = 0x7FFFFFFFu;
    header.sound = chunk.ok() && depthValid && header.width != 0 && header.height != 0 &&
                   header.width <= kMaxPngDimension && header.height <= kMaxPngDimension;
    if (!header.sound)
        return header;

    // Every chunk up to IEND (or the block's end) lies inside the block, and the image data could hold the image
    // even at deflate's best ratio. The filter bytes are left out, so interlaced images are held to the same floor.
    uint64_t dataBytes = 0;
    for (;;) {
        if (chunk.remaining() == 0)
            break;
        const uint32_t chunkLength = chunk.U32BE();
        const uint32_t chunkType = chunk.U32BE();
        if (!chunk.ok() || chunkLength > chunk.remaining() || chunk.remaining() - chunkLength < 4) {
            header.sound = false;
            return header;
        }
        chunk.Skip(size_t{chunkLength} + 4);
        if (chunkType == 0x49444154u /* IDAT */)
            dataBytes += chunkLength;
        else if (chunkType == 0x49454E44u /* IEND */)
            break;
    }
    constexpr uint64_t kBestDeflateRatio = 1032;
    // Width and height are below 2^31 and the depth at most 64: a row fits, the whole image is checked.
    const uint64_t rowBytes = (uint64_t{header.width} * header.bitDepth + 7) / 8;
    if (dataBytes == 0 || rowBytes > UINT64_MAX / header.height ||
        dataBytes < (rowBytes * header.height) / kBestDeflateRatio)
        header.sound = false;
    return header;
}

std::span<const uint8_t> BlockOf(const IconImageInfo& image) {
    if (image.bits == nullptr)
        return {};
    return {image.bits, image.byteCount};
}

// Sets header, colour rows and mask rows from the block; each stays null unless its bytes lie inside the block.
void DerivePointers(IconImageInfo* image) {
    image->header = nullptr;
    image->colorRows = nullptr;
    image->maskRows = nullptr;
    const auto block = BlockOf(*image);
    if (DetectImageFormat(block) != ImageFormat::Bitmap)
        return;
    const BitmapLayout layout = ComputeBitmapLayout(block);
    if (!layout.headerRead)
        return;
    image->header = image->bits;
    if (layout.colorOffset < block.size() && Fits(layout.colorOffset, layout.colorBytes, block.size()) &&
        layout.colorBytes > 0) {
        image->colorRows = image->bits + layout.colorOffset;
    }
    if (layout.maskOffset < block.size() && Fits(layout.maskOffset, layout.maskBytes, block.size()) &&
        layout.maskBytes > 0) {
        image->maskRows = image->bits + layout.maskOffset;
    }
}

} // namespace

void IconSetDeleter::operator()(IconSet* set) const {
    FreeIconSet(set);
}

void IconImageDeleter::operator()(IconImageInfo* image) const {
    FreeIconImage(image);
}

uint64_t SetByteBudget(uint64_t sourceBytes) {
    constexpr uint64_t kSourceMultiple = 4;
    if (sourceBytes == 0 || sourceBytes > kMaxIconFileBytes / kSourceMultiple)
        return kMaxIconFileBytes;
    return sourceBytes * kSourceMultiple;
}

IconSetPtr AllocIconSet(uint32_t count) {
    if (count > kMaxSetImages)
        return nullptr;
    IconSetPtr set(new (std::nothrow) IconSet);
    if (!set)
        return nullptr;
    try {
        set->images.resize(count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    set->count = count;
    return set;
}

uint8_t* AllocImageBits(uint32_t byteCount) {
    if (byteCount > kMaxImageBytes)
        return nullptr;
    return static_cast<uint8_t*>(std::calloc(byteCount == 0 ? 1 : byteCount, 1));
}

void FreeImageBits(uint8_t* bits) {
    std::free(bits);
}

void FreeIconSet(IconSet* set) {
    if (set == nullptr)
        return;
    for (IconImageInfo& image : set->images) {
        FreeImageBits(image.bits);
        image.bits = nullptr;
    }
    delete set;
}

void FreeIconImage(IconImageInfo* image) {
    if (image == nullptr)
        return;
    FreeImageBits(image->bits);
    delete image;
}

void SetIconPath(char (&field)[kMaxIconPath], const char* path) {
    size_t length = 0;
    if (path != nullptr) {
        while (length < kMaxIconPath - 1 && path[length] != '\0')
            ++length;
        std::memcpy(field, path, length);
    }
    field[length] = '\0';
}

ImageFormat DetectImageFormat(std::span<const uint8_t> block) {
    if (block.size() >= sizeof(kPngSignature) && std::memcmp(block.data(), kPngSignature, sizeof(kPngSignature)) == 0)
        return ImageFormat::Png;
    if (block.size() >= 4)
        return ImageFormat::Bitmap;
    return ImageFormat::None;
}

bool IsSoundImageBlock(std::span<const uint8_t> block) {
    if (block.size() > kMaxImageBytes)
        return false;
    switch (DetectImageFormat(block)) {
    case ImageFormat::Png:
        return ReadPngHeader(block).sound;
    case ImageFormat::Bitmap:
        return ComputeBitmapLayout(block).sound;
    default:
        return false;
    }
}

bool FixImagePointers(IconImageInfo* image) {
    if (image == nullptr)
        return false;
    image->width = 0;
    image->height = 0;
    image->bitDepth = 0;
    const auto block = BlockOf(*image);
    switch (DetectImageFormat(block)) {
    case ImageFormat::Png: {
        const PngHeader png = ReadPngHeader(block);
        image->width = png.width;
        image->height = png.height;
        image->bitDepth = png.bitDepth;
        break;
    }
    case ImageFormat::Bitmap: {
        const BitmapLayout layout = ComputeBitmapLayout(block);
        if (!layout.headerRead)
            break;
        image->width = layout.biWidth > 0 ? static_cast<uint32_t>(layout.biWidth) : 0;
        image->height = layout.biHeight > 0 ? static_cast<uint32_t>(layout.biHeight / 2) : 0;
        image->bitDepth = uint32_t{layout.planes} * layout.bitCount;
        break;
    }
    default:
        break;
    }
    DerivePointers(image);
    return true;
}

void CopyIconImage(IconImageInfo* dest, const IconSet* set, uint32_t index) {
    if (dest == nullptr || set == nullptr || index >= set->count || index >= set->images.size())
        return;
    const IconImageInfo& source = set->images[index];
    dest->width = source.width;
    dest->height = source.height;
    dest->bitDepth = source.bitDepth;
    dest->byteCount = source.byteCount;
    if (dest->bits != nullptr && source.bits != nullptr && source.byteCount > 0)
        std::memcpy(dest->bits, source.bits, source.byteCount);
    DerivePointers(dest);
}

uint32_t IconFileOffset(const IconSet* set, uint32_t index) {
    if (set == nullptr)
        return 0;
    uint64_t offset = 6 + uint64_t{16} * set->count;
    for (uint32_t i = 0; i < index && i < set->images.size(); ++i)
        offset += set->images[i].byteCount;
    return offset > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(offset);
}

const char* ColorText(uint32_t bitDepth) {
    switch (bitDepth) {
    case 1:
        return "2 Colors";
    case 4:
        return "16 Colors";
    case 8:
        return "256 Colors";
    case 24:
    case 32:
        return "True Colors";
    default:
        return "";
    }
}
