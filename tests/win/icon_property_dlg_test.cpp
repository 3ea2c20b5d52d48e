// The icon property dialog under Wine: its texts for several images and paths, read-only edits, the preview's
// placement on pixels, and ownership of the icon handle.
#include "iconview/icon_property_dlg.h"
#include "iconview/icon_property_dlg_ids.h"
#include "tests/win/support/dialog_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The preview test finds the drawn icon by this colour, so it must differ from the dialog face and
// from the black outline of the preview box.
constexpr COLORREF kIconColor = RGB(200, 30, 40);

// An opaque icon of one colour.
HICON SolidIcon(int width, int height, COLORREF color) {
    // Each 32-bit pixel is 0xAARRGGBB with alpha 0xFF, so RGB(200, 30, 40) becomes 0xFFC81E28 in
    // every pixel.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height),
                                 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color));
    // CreateBitmap rows are word-aligned, so a 1-bit row takes (width + 15) / 16 * 2 bytes: 6
    // bytes for width 48 and 4 bytes for width 32. With every mask bit zero, each pixel shows its
    // colour.
    std::vector<uint8_t> mask(static_cast<size_t>((width + 15) / 16 * 2) * static_cast<size_t>(height), 0);
    HBITMAP colorBitmap = CreateBitmap(width, height, 1, 32, pixels.data());
    HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, mask.data());
    // fIcon is TRUE, so the two hotspot fields are ignored. The mask comes before the colour
    // bitmap, as ICONINFO orders them.
    ICONINFO info{TRUE, 0, 0, maskBitmap, colorBitmap};
    // CreateIconIndirect copies both bitmaps, so deleting them just below leaves the icon whole.
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colorBitmap);
    DeleteObject(maskBitmap);
    return icon;
}

// GetIconInfo fails on a destroyed handle. On success it returns new bitmaps that the caller owns,
// and they are deleted here so that probing a handle leaks nothing.
bool IsIconAlive(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return false;
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return true;
}

// Runs the dialog; once it shows, hands it to the check and presses OK.
INT_PTR RunDriven(CIconPropertyDlg& dialog, const std::function<void(HWND)>& check) {
    // The driver must exist before DoModal, which does not return while the box is open. Pressing
    // OK inside the callback ends the modal loop, so DoModal returns IDOK.
    wintest::DialogDriver driver({}, [&check](HWND box) {
        check(box);
        wintest::PressButton(box, IDOK);
    });
    return dialog.DoModal();
}

// The preview box's top-left corner in the dialog's client area.
POINT PreviewCorner(HWND dialog) {
    // Only the top-left corner is used, because the preview test gives every pixel offset relative
    // to it.
    const RECT marker = wintest::ChildRectInParent(GetDlgItem(dialog, IDC_ICON_PREVIEW));
    return {marker.left, marker.top};
}

TEST(IconPropertyDialogTest, ShowsTheTextsOfTheImage) {
    struct Case {
        int width, height, depth;
        uint64_t bytes;
        const char* path;
        const char* dimensions;
        const char* depthText;
        const char* format;
        const char* size;
        const char* folder;
        const char* fileName;
    };
    // The third case has no backslash, so the folder is empty and the whole path is the file name.
    // The fourth ends in a backslash, so the folder loses it and the file name is empty. Depths 24
    // and 32 both read "True Colors".
    const Case cases[] = {
        {48, 48, 24, 9640, "C:\\Program Files\\App\\app.exe", "Icon dimensions:  48 x 48", "Color depth:  24 bit",
         "48 x 48,    True Colors", "Icon size:  9640 bytes", "C:\\Program Files\\App", "app.exe"},
        {32, 16, 4, 318, "C:\\icons\\small.ico", "Icon dimensions:  32 x 16", "Color depth:  4 bit",
         "32 x 16,    16 Colors", "Icon size:  318 bytes", "C:\\icons", "small.ico"},
        // No colour name for 16 bits: the text ends after the comma and its four spaces.
        {16, 16, 16, 1128, "lonely.dll", "Icon dimensions:  16 x 16", "Color depth:  16 bit", "16 x 16,    ",
         "Icon size:  1128 bytes", "", "lonely.dll"},
        {256, 256, 32, 270398, "D:\\x\\", "Icon dimensions:  256 x 256", "Color depth:  32 bit",
         "256 x 256,    True Colors", "Icon size:  270398 bytes", "D:\\x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The dialog takes the icon (see the ownership test), so each case's icon goes away with
        // its dialog.
        CIconPropertyDlg dialog(SolidIcon(c.width, c.height, kIconColor), c.width, c.height, c.depth, c.bytes, c.path);
        std::vector<std::string> shown;
        // The caption is copied inside the callback because the window is gone once DoModal
        // returns.
        char caption[64] = {};
        const INT_PTR result = RunDriven(dialog, [&](HWND box) {
            GetWindowTextA(box, caption, sizeof(caption));
            // The texts are collected in this fixed order, with the two label statics last, and
            // the expected vector must list them in the same order.
            for (int id : {IDC_ICON_DIMENSIONS, IDC_ICON_DEPTH, IDC_ICON_FORMAT, IDC_ICON_SIZE, IDC_ICON_FOLDER,
                           IDC_ICON_FILE_NAME, IDC_ICON_FILE_NAME_LABEL, IDC_ICON_FULL_PATH_LABEL})
                shown.push_back(wintest::ItemText(box, id));
        });
        EXPECT_EQ(IDOK, result);
        EXPECT_STREQ("Icon Property", caption);
        // The label texts keep their trailing spaces: one after "File Name:" and two after "Full
        // Path:".
        const std::vector<std::string> expected = {c.dimensions, c.depthText, c.format,      c.size,
                                                   c.folder,     c.fileName,  "File Name: ", "Full Path:  "};
        EXPECT_EQ(expected, shown);
    }
}

TEST(IconPropertyDialogTest, EditsCanBeReadButNotChanged) {
    // A null icon is enough here, since this test never looks at the preview.
    CIconPropertyDlg dialog(nullptr, 32, 32, 8, 2238, "C:\\data\\icons.dll");
    bool readOnly[2] = {};
    std::string afterTyping[2];
    std::string copied;
    LRESULT folderBrush = 0;
    LRESULT staticBrush = 0;
    COLORREF folderBack = 0;
    RunDriven(dialog, [&](HWND box) {
        const int ids[2] = {IDC_ICON_FOLDER, IDC_ICON_FILE_NAME};
        for (int i = 0; i < 2; ++i) {
            HWND edit = GetDlgItem(box, ids[i]);
            readOnly[i] = (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
            // The test selects everything, types 'x' and presses Delete. A read-only edit ignores
            // all three, so the text stays the folder and file name split from the path.
            SendMessageA(edit, EM_SETSEL, 0, -1);
            SendMessageA(edit, WM_CHAR, 'x', 0);
            SendMessageA(edit, WM_KEYDOWN, VK_DELETE, 0);
            afterTyping[i] = wintest::ItemText(box, ids[i]);
        }
        HWND folder = GetDlgItem(box, IDC_ICON_FOLDER);
        // In "C:\data", characters 3 to 6 are "data". A read-only edit still allows selection, so
        // the text can be copied.
        SendMessageA(folder, EM_SETSEL, 3, 7);
        char all[64] = {};
        GetWindowTextA(folder, all, sizeof(all));
        DWORD start = 0;
        DWORD end = 0;
        // EM_GETSEL writes the selection bounds back, and they cut the copied text out of the full
        // text.
        SendMessageA(folder, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        copied.assign(all + start, all + end);
        HDC dc = GetDC(box);
        // The test sends the colour message to the dialog itself, as the edit would. The returned
        // brush and the background colour left on the DC are the results under test.
        folderBrush =
            SendMessageA(box, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(folder));
        folderBack = GetBkColor(dc);
        // A static control's colour message must get a different brush from the edit's.
        staticBrush = SendMessageA(box, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(GetDlgItem(box, IDC_ICON_SIZE)));
        ReleaseDC(box, dc);
    });
    EXPECT_TRUE(readOnly[0]);
    EXPECT_TRUE(readOnly[1]);
    EXPECT_EQ("C:\\data", afterTyping[0]);
    EXPECT_EQ("icons.dll", afterTyping[1]);
    EXPECT_EQ("data", copied);
    // The edits get the grey background brush and colour; other controls keep the system's.
    EXPECT_NE(0, folderBrush);
    EXPECT_EQ(CIconPropertyDlg::kBackgroundColor, folderBack);
    EXPECT_NE(folderBrush, staticBrush);
}

TEST(IconPropertyDialogTest, PreviewIsCentredInItsBoxAndLimitedTo64) {
    struct Case {
        int side;
        int margin; // between the box's edge and the drawn icon
    };
    // The box is 70 pixels inside, so the margin is (70 - drawn) / 2. A 48-pixel icon gives 11, a
    // 128-pixel icon drawn at 64 gives 3, and a 16-pixel icon gives 27.
    for (const Case c : {Case{48, 11}, Case{128, 3}, Case{16, 27}}) {
        SCOPED_TRACE(c.side);
        CIconPropertyDlg dialog(SolidIcon(c.side, c.side, kIconColor), c.side, c.side, 32, 1000, "C:\\a.ico");
        // Icons larger than 64 pixels are drawn scaled down to 64.
        const int drawn = c.side < 64 ? c.side : 64;
        std::vector<COLORREF> inside;
        std::vector<COLORREF> outside;
        COLORREF outline = 0;
        COLORREF boxInside = 0;
        COLORREF face = 0;
        RunDriven(dialog, [&](HWND box) {
            // This forces the dialog and its children to paint now, so GetPixel reads the finished
            // preview.
            RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            const POINT corner = PreviewCorner(box);
            HDC dc = GetDC(box);
            // The mask drops the top byte of the GetPixel result before comparing with a COLORREF.
            auto at = [&](int x, int y) { return GetPixel(dc, corner.x + x, corner.y + y) & 0xFFFFFF; };
            // These are the first and last drawn pixels on each axis. For side 48, first is 11 and
            // last is 58.
            const int first = c.margin;
            const int last = c.margin + drawn - 1;
            // The four corners, plus (35, 35), the box centre, which lies inside the icon in every
            // case: 11–58, 3–66 and 27–42.
            for (const POINT p :
                 {POINT{first, first}, POINT{last, first}, POINT{first, last}, POINT{last, last}, POINT{35, 35}})
                inside.push_back(at(p.x, p.y));
            // One pixel beyond each edge shows the icon is neither larger nor shifted.
            for (const POINT p :
                 {POINT{first - 1, first}, POINT{first, first - 1}, POINT{last + 1, last}, POINT{last, last + 1}})
                outside.push_back(at(p.x, p.y));
            outline = at(0, 0);
            boxInside = at(1, 1);
            face = GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
            ReleaseDC(box, dc);
        });
        for (COLORREF pixel : inside)
            EXPECT_EQ(kIconColor, pixel);
        for (COLORREF pixel : outside)
            EXPECT_NE(kIconColor, pixel);
        // The outline is drawn with the dialog's pen and the box is not filled.
        EXPECT_EQ(RGB(0, 0, 0), outline);
        // Only when the icon starts beyond (1, 1) is that pixel bare box. With margins 11, 3 and
        // 27, every case checks it.
        if (c.margin > 1) {
            EXPECT_EQ(face, boxInside);
        }
    }
}

TEST(IconPropertyDialogTest, TheDialogOwnsTheIcon) {
    HICON shown = SolidIcon(32, 32, kIconColor);
    {
        CIconPropertyDlg dialog(shown, 32, 32, 32, 100, "C:\\a.ico");
        // The icon is still alive while the dialog is on screen.
        RunDriven(dialog, [&](HWND) { EXPECT_TRUE(IsIconAlive(shown)); });
        // Destroyed with the dialog window, not later.
        EXPECT_FALSE(IsIconAlive(shown));
        // The dialog also drops its handle, so it cannot destroy the icon a second time.
        EXPECT_EQ(nullptr, dialog.icon());
    }
    // A dialog that is never shown must still destroy its icon when it is destroyed.
    HICON neverShown = SolidIcon(32, 32, kIconColor);
    {
        CIconPropertyDlg dialog(neverShown, 32, 32, 32, 100, "C:\\a.ico");
        EXPECT_TRUE(IsIconAlive(neverShown));
    }
    EXPECT_FALSE(IsIconAlive(neverShown));
}

} // namespace
