// Reading pixels back from device contexts, and writing BMP files, for the Windows tests and the end-to-end driver.
#include "tests/win/support/picture.h"

#include <cstdio>

namespace wintest {

// Reads row y, column x of the top-down array at index y * width + x, so (3, 2) in a picture 10
// wide is pixels[23]. It splits 0x00RRGGBB back into a COLORREF. x must lie in 0..width-1 and y in
// 0..height-1.
COLORREF Picture::At(int x, int y) const {
    const uint32_t pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Copies the area into a 32-bit DIB section through a memory DC, then copies the bits out. On a
// zero or negative size, a failed allocation or a failed BitBlt, the picture stays 0 by 0 with no
// pixels.
Picture CapturePixels(HDC dc, const RECT& area) {
    Picture picture;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return picture;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so its first row is the area's top row and matches
    // Picture's order without flipping.
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(dc);
    if (bitmap && memory) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, dc, area.left, area.top, SRCCOPY)) {
            // Makes sure the BitBlt has finished writing the bits before they are read through the
            // section's pointer.
            GdiFlush();
            const auto* first = static_cast<const uint32_t*>(bits);
            picture.width = width;
            picture.height = height;
            picture.pixels.assign(first, first + static_cast<size_t>(width) * static_cast<size_t>(height));
            // The top byte of a 32-bit pixel holds no color, so it is cleared; Pictures compare
            // with ==, and stray bytes there would make equal images differ.
            for (uint32_t& pixel : picture.pixels)
                pixel &= 0xFFFFFF;
        }
        // Puts the memory DC's old bitmap back, so the DIB section is not selected when it is
        // deleted below.
        SelectObject(memory, old);
    }
    if (memory)
        DeleteDC(memory);
    if (bitmap)
        DeleteObject(bitmap);
    return picture;
}

Picture CaptureClientArea(HWND window) {
    RECT area{};
    GetClientRect(window, &area);
    // Maps both corners of the client rectangle to screen coordinates, so the capture from the
    // screen DC shows whatever is visible there.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
    HDC screen = GetDC(nullptr);
    Picture picture = CapturePixels(screen, area);
    ReleaseDC(nullptr, screen);
    return picture;
}

bool SaveBmp(const Picture& picture, const std::string& path) {
    // Each 24-bit row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to
    // 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(picture.height);
    std::vector<uint8_t> rows(imageBytes, 0);
    // BMP rows go bottom-up, pixels as blue, green, red.
    for (int y = 0; y < picture.height; ++y) {
        // A positive biHeight means bottom-up, so picture row y is written to file row height - 1
        // - y.
        uint8_t* row = rows.data() + static_cast<size_t>(picture.height - 1 - y) * rowBytes;
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t pixel = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            row[3 * x] = static_cast<uint8_t>(pixel);
            row[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(pixel >> 16);
        }
    }
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = picture.width;
    info.biHeight = picture.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = imageBytes;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    // The pixels start right after the two headers: 14 + 40 = 54 bytes.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + imageBytes;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(&file, sizeof(file), 1, out) == 1;
    ok = ok && std::fwrite(&info, sizeof(info), 1, out) == 1;
    // A 0 by 0 picture has no rows, and fwrite of 0 bytes returns 0, so the write is skipped and
    // only the headers are saved.
    ok = ok && (rows.empty() || std::fwrite(rows.data(), rows.size(), 1, out) == 1);
    // The file is closed even after a failed write, and a failing close also fails the save.
    return std::fclose(out) == 0 && ok;
}

} // namespace wintest
