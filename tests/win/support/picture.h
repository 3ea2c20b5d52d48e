// Pixels read back from a device context, to check what was drawn, and BMP files of them for a person to look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wintest {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // rows top-down, each pixel 0x00RRGGBB

    COLORREF At(int x, int y) const;
    bool operator==(const Picture&) const = default;
};

// The pixels of an area of a device context (logical coordinates): a window's client DC, a memory DC, or the
// screen's (GetDC(nullptr)). Empty when they cannot be read.
Picture CapturePixels(HDC dc, const RECT& area);
// A window's client area as the screen shows it (what lies on top of the window included).
Picture CaptureClientArea(HWND window);

// Writes the picture as a 24-bit BMP file.
bool SaveBmp(const Picture& picture, const std::string& path);

} // namespace wintest
