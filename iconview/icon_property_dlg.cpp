// CIconPropertyDlg: texts built at construction, data exchange, read-only edits, the preview and edit colours.
#include "iconview/icon_property_dlg.h"

#include "framework/string_format.h"
#include "iconview/icon_property_dlg_ids.h"
#include "icons/icon_set.h"

#include <algorithm>

CIconPropertyDlg::CIconPropertyDlg(HICON icon, int width, int height, int bitDepth, uint64_t byteSize,
                                   const std::string& sourcePath, HWND parent)
    : Dialog(IDD_ICON_PROPERTY, parent), icon_(icon), width_(width), height_(height),
      depthText_(FormatString("Color depth:  %d bit", bitDepth)),
      dimensionsText_(FormatString("Icon dimensions:  %d x %d", width, height)),
      formatText_(FormatString("%d x %d,    ", width, height) + ColorText(static_cast<uint32_t>(bitDepth))),
      sizeText_("Icon size:  " + std::to_string(byteSize) + " bytes"),
      backgroundBrush_(CreateSolidBrush(kBackgroundColor)) {
    // Splits at the last backslash. For example, "dir\sub\app.ico" gives the folder "dir\sub" and
    // the file name "app.ico". A path with no backslash leaves the folder text empty and uses the
    // whole path as the file name.
    const size_t slash = sourcePath.rfind('\\');
    if (slash == std::string::npos) {
        fileNameText_ = sourcePath;
    } else {
        folderText_ = sourcePath.substr(0, slash);
        fileNameText_ = sourcePath.substr(slash + 1);
    }
}

CIconPropertyDlg::~CIconPropertyDlg() {
    // The dialog never ran (or its window did not get to WM_DESTROY).
    if (icon_)
        DestroyIcon(icon_);
}

void CIconPropertyDlg::DoDataExchange(DataExchange& dx) {
    // The two edits are attached to their dialog items, so later calls such as SetReadOnly act on
    // those controls.
    folderEdit_.AttachDlgItem(dx.dialog(), IDC_ICON_FOLDER);
    fileNameEdit_.AttachDlgItem(dx.dialog(), IDC_ICON_FILE_NAME);
    DDX_Text(dx, IDC_ICON_DEPTH, depthText_);
    DDX_Text(dx, IDC_ICON_DIMENSIONS, dimensionsText_);
    DDX_Text(dx, IDC_ICON_FORMAT, formatText_);
    DDX_Text(dx, IDC_ICON_SIZE, sizeText_);
    DDX_Text(dx, IDC_ICON_FOLDER, folderText_);
    DDX_Text(dx, IDC_ICON_FILE_NAME, fileNameText_);
}

bool CIconPropertyDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    folderEdit_.SetReadOnly(true);
    fileNameEdit_.SetReadOnly(true);
    return true;
}

// Only the folder and file-name edits get the dialog background colour and black text. Every other
// control gets null back, which leaves its colours to default handling.
HBRUSH CIconPropertyDlg::OnCtlColor(HDC dc, HWND control, UINT /*message*/) {
    const int id = GetDlgCtrlID(control);
    if (id != IDC_ICON_FOLDER && id != IDC_ICON_FILE_NAME)
        return nullptr;
    SetBkColor(dc, kBackgroundColor);
    SetTextColor(dc, RGB(0, 0, 0));
    // The brush is a member of the dialog, so the returned handle stays valid for as long as the
    // dialog exists.
    return backgroundBrush_.get();
}

void CIconPropertyDlg::OnPaint() {
    // The paint DC is built before the null check, so the paint cycle is completed even when no
    // icon is drawn.
    PaintDC dc(hwnd());
    if (!icon_)
        return;
    RECT marker{};
    GetWindowRect(GetItem(IDC_ICON_PREVIEW), &marker);
    // The preview control only marks a position. Its screen rectangle is mapped, as two corner
    // points, into dialog client coordinates to find the box's top-left corner.
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&marker), 2);
    const int left = marker.left;
    const int top = marker.top;
    // A 128 by 128 icon is drawn at 64 by 64 and offset (70 - 64) / 2 = 3 pixels into the box. A
    // 16 by 16 icon is drawn at full size, offset 27.
    const int drawnWidth = std::min(width_, kMaxPreview);
    const int drawnHeight = std::min(height_, kMaxPreview);
    {
        // With the null brush selected, Rectangle draws only the outline. The inner scope ends
        // that selection before the icon is drawn.
        SelectedObject brush(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, left, top, left + kPreviewBox, top + kPreviewBox);
    }
    DrawIconEx(dc, left + (kPreviewBox - drawnWidth) / 2, top + (kPreviewBox - drawnHeight) / 2, icon_, drawnWidth,
               drawnHeight, 0, nullptr, DI_NORMAL);
}

void CIconPropertyDlg::OnDestroy() {
    if (icon_)
        DestroyIcon(icon_);
    // Clearing icon_ makes the destructor skip a second DestroyIcon once the window has been
    // destroyed.
    icon_ = nullptr;
}

INT_PTR CIconPropertyDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        // WM_PAINT is answered here rather than by the base, so the preview frame and icon are
        // drawn on the dialog.
        return TRUE;
    case WM_DESTROY:
        // Base handling of WM_DESTROY runs first, and only then is the icon released.
        Dialog::DialogProc(message, wParam, lParam);
        OnDestroy();
        return FALSE;
    default:
        return Dialog::DialogProc(message, wParam, lParam);
    }
}
