// Bitmap icon images decoded to RGBA and written as PNG through stb_image_write.
#include "tools/bitmap_png.h"

#include "base/byte_reader.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

// The compression value for uncompressed pixel rows, the only kind this code decodes.
constexpr uint32_t kBiRgb = 0;
// Larger images are refused before their pixels are allocated.
constexpr uint64_t kMaxPixels = 16u << 20;

// Rows are padded to a multiple of 4 bytes. A row 3 pixels wide at 24 bits is 72 bits, which gives
// (72+31)/32 = 3 words, or 12 bytes. At 1 bit, the same row takes 4 bytes.
uint64_t RowStride(uint64_t width, uint32_t bits) {
    return ((width * bits + 31) / 32) * 4;
}

} // namespace

// Reads the header fields in order and skips 12 bytes between compression and the color count.
// ok() is checked once, after all the reads. The stored height covers the color rows and the mask
// rows, so the image height is half of it.
bool DecodeBitmapImage(std::span<const uint8_t> block, RgbaImage& image) {
    ByteReader reader(block);
    const uint32_t headerSize = reader.U32();
    const int32_t width = static_cast<int32_t>(reader.U32());
    const int32_t doubleHeight = static_cast<int32_t>(reader.U32());
    const uint32_t planes = reader.U16();
    const uint32_t bitCount = reader.U16();
    const uint32_t compression = reader.U32();
    reader.Skip(12);
    uint32_t colors = reader.U32();
    if (!reader.ok() || headerSize < 40 || headerSize > block.size() || width <= 0 || doubleHeight < 2)
        return false;
    const uint32_t bits = planes * bitCount;
    if (compression != kBiRgb || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    const uint64_t w = static_cast<uint32_t>(width);
    const uint64_t h = static_cast<uint32_t>(doubleHeight) / 2;
    // Width and height are each below 2^31, so their product cannot overflow 64 bits before this
    // limit check.
    if (w * h > kMaxPixels)
        return false;
    // A zero count means a full palette for depths of 8 bits or fewer; at 4 bits that is 16
    // entries.
    if (colors == 0 && bits <= 8)
        colors = 1u << bits;
    const size_t afterHeader = block.size() - headerSize;
    // Dividing the space instead of multiplying the count keeps the palette check free of
    // overflow.
    if (colors > afterHeader / 4)
        return false;
    const uint8_t* palette = block.data() + headerSize;
    const size_t colorOffset = headerSize + size_t{colors} * 4;
    const uint64_t stride = RowStride(w, bits);
    const uint64_t maskStride = RowStride(w, 1);
    // The check at 438 keeps colorOffset within the block, so this subtraction cannot wrap.
    const uint64_t available = block.size() - colorOffset;
    if (stride * h > available)
        return false;
    const uint8_t* colorRows = block.data() + colorOffset;
    // The mask is optional. When it does not fit after the color rows, every pixel ends up opaque.
    // The subtraction is safe because the color rows were checked to fit.
    const bool hasMask = maskStride * h <= available - stride * h;
    const uint8_t* maskRows = colorRows + stride * h;

    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    // Pixels whose palette index is at or past the color count stay black.
    image.pixels.assign(w * h * 4, 0);
    bool anyAlpha = false;
    for (uint64_t row = 0; row < h; ++row) {
        // Rows are stored bottom-up.
        const uint8_t* src = colorRows + row * stride;
        uint8_t* dst = image.pixels.data() + (h - 1 - row) * w * 4;
        for (uint64_t x = 0; x < w; ++x, dst += 4) {
            uint32_t index = 0;
            switch (bits) {
            case 1:
                // Bits are read from the most significant end: pixel 10 is bit 5 of byte 1.
                index = (src[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                // The high nibble holds the even pixel.
                index = (src[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
                break;
            case 8:
                index = src[x];
                break;
            case 16: {
                const uint32_t v = src[2 * x] | (src[2 * x + 1] << 8);
                // Each 5-bit channel, with red in bits 10 to 14, is scaled so that 31 becomes 255;
                // for example, 16 becomes 131.
                dst[0] = static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31);
                dst[1] = static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31);
                dst[2] = static_cast<uint8_t>((v & 31) * 255 / 31);
                continue;
            }
            case 24:
                // Pixels are stored blue first and written out red first.
                dst[0] = src[3 * x + 2];
                dst[1] = src[3 * x + 1];
                dst[2] = src[3 * x];
                continue;
            default:
                dst[0] = src[4 * x + 2];
                dst[1] = src[4 * x + 1];
                dst[2] = src[4 * x];
                dst[3] = src[4 * x + 3];
                anyAlpha = anyAlpha || dst[3] != 0;
                continue;
            }
            if (index < colors) {
                dst[0] = palette[4 * index + 2];
                dst[1] = palette[4 * index + 1];
                dst[2] = palette[4 * index];
            }
        }
    }
    // A 32-bit image with no alpha at all predates alpha icons: Windows draws it through its mask, and so do we.
    if (bits == 32 && anyAlpha)
        return true;
    for (uint64_t row = 0; row < h; ++row) {
        const uint8_t* mask = maskRows + row * maskStride;
        uint8_t* dst = image.pixels.data() + (h - 1 - row) * w * 4;
        for (uint64_t x = 0; x < w; ++x, dst += 4) {
            const bool transparent = hasMask && ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
            dst[3] = transparent ? 0 : 255;
        }
    }
    return true;
}

bool EncodePng(const RgbaImage& image, std::vector<uint8_t>& png) {
    png.clear();
    // The output is cleared first, so it is empty on every failure. The buffer must hold exactly
    // four bytes per pixel.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != size_t{image.width} * image.height * 4)
        return false;
    // A lambda with no captures converts to the plain function pointer the writer expects, and the
    // vector travels through the context argument.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    return stbi_write_png_to_func(append, &png, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                                  image.pixels.data(), static_cast<int>(image.width * 4)) != 0 &&
           !png.empty();
}

bool BitmapImageToPng(std::span<const uint8_t> block, std::vector<uint8_t>& png) {
    RgbaImage image;
    // When decoding fails, EncodePng is never called and png keeps its previous contents.
    return DecodeBitmapImage(block, image) && EncodePng(image, png);
}
