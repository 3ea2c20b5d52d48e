// CIconPropertyDlg: the modal "Icon Property" dialog showing one icon image's preview, size, depth and source file.
#pragma once

#include "framework/dialog.h"
#include "framework/edit.h"
#include "framework/gdi.h"

#include <cstdint>
#include <string>

class CIconPropertyDlg : public Dialog {
public:
    // The dialog owns icon (which may be null: no preview) from here on. All texts are built now.
    CIconPropertyDlg(HICON icon, int width, int height, int bitDepth, uint64_t byteSize, const std::string& sourcePath,
                     HWND parent = nullptr);
    ~CIconPropertyDlg() override;

    static constexpr COLORREF kBackgroundColor = RGB(212, 208, 200);
    // The preview box is this many pixels square; the icon inside is at most kMaxPreview pixels a side.
    static constexpr int kPreviewBox = 70;
    static constexpr int kMaxPreview = 64;

    const std::string& depthText() const { return depthText_; }
    const std::string& dimensionsText() const { return dimensionsText_; }
    const std::string& formatText() const { return formatText_; }
    const std::string& sizeText() const { return sizeText_; }
    const std::string& folderText() const { return folderText_; }
    const std::string& fileNameText() const { return fileNameText_; }
    HICON icon() const { return icon_; }

protected:
    void DoDataExchange(DataExchange& dx) override;
    bool OnInitDialog() override;
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT message) override;
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();
    void OnDestroy();

    HICON icon_;
    int width_;
    int height_;
    std::string depthText_;
    std::string dimensionsText_;
    std::string formatText_;
    std::string sizeText_;
    std::string folderText_;
    std::string fileNameText_;
    Edit folderEdit_;
    Edit fileNameEdit_;
    Brush backgroundBrush_;
};
