// Bitmap icon images as RGBA pixels and as PNG files (encoded by stb_image_write).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // 4 bytes a pixel (R, G, B, A), top row first
};

// Decodes an uncompressed bitmap image block (1, 4, 8, 16, 24 or 32 bits per pixel): alpha from the 32-bit data,
// or from the mask rows for lower depths and for 32-bit images whose alpha is zero throughout. False when the
// block is not such an image or its rows do not lie inside it.
bool DecodeBitmapImage(std::span<const uint8_t> block, RgbaImage& image);

// The PNG file of the pixels; false when encoding fails.
bool EncodePng(const RgbaImage& image, std::vector<uint8_t>& png);

// DecodeBitmapImage then EncodePng.
bool BitmapImageToPng(std::span<const uint8_t> block, std::vector<uint8_t>& png);
