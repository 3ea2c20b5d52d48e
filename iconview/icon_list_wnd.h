// CIconListWnd: the icon grid, a scrolling child window that shows cached icon images in cells with labels and
// keeps a multiple selection; it receives items from the loaders through IconSink.
#pragma once

#include "framework/gdi.h"
#include "framework/scroll_view.h"
#include "icons/icon_item.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr UINT kIconListControlId = 214;

// Notification codes, posted to the parent as WM_COMMAND (LOWORD id, HIWORD code, lParam the grid window).
inline constexpr WORD ICN_SELCHANGE = 1;
inline constexpr WORD ICN_DBLCLK = 2;
inline constexpr WORD ICN_CLICK = 3;
inline constexpr WORD ICN_RCLICK = 4;

// What a host chooses of the grid's mouse handling and reporting. The defaults: every press is handled, a right
// press is left to default processing, nothing is reported.
struct IconListOptions {
    // Mouse presses (left, double, right) are dropped at once, with no selection change, default processing or
    // focus change, while this says false; none -> always handled.
    std::function<bool()> inputAllowed;
    // A right press on an item selects it as a left click does, posts ICN_RCLICK then ICN_SELCHANGE and takes the
    // focus.
    bool rightPressSelects = false;
    // The window that is sent a copy of WM_RBUTTONDOWN (same key flags, same point) before default processing;
    // none, or no window -> not forwarded.
    std::function<HWND()> rightClickTarget;
    // When an item is drawn selected, statusMessage is sent to this window: wParam the count text (countLabel
    // followed by the item count), lParam the item's identity text. None, no window or message 0 -> no report.
    std::function<HWND()> statusTarget;
    UINT statusMessage = 0;
    std::string countLabel;
};

class CIconListWnd : public ScrollView, public IconSink {
public:
    static constexpr uint32_t kNoItem = 0xFFFFFFFFu;

    explicit CIconListWnd(IconListOptions options = {});
    ~CIconListWnd() override;

    // Creates the label font and the child window, then runs OnInitialUpdate.
    bool Create(HWND parent, const RECT& rect, UINT id = kIconListControlId);
    void OnInitialUpdate();

    void SetCellSize(int width, int height);
    SIZE GetCellSize() const { return {cellWidth_, cellHeight_}; }
    // Columns as of the last paint (1 before any).
    int GetColumns() const { return columns_; }

    uint32_t AddIcon(const IconItem& item) override;
    void RemoveAll();
    uint32_t GetCount() const { return static_cast<uint32_t>(sourcePaths_.size()); }

    // The item's cell in scroll coordinates; kNoItem -> an empty rectangle.
    RECT GetItemRect(uint32_t index) const;
    // The item under a client-area point, or kNoItem.
    uint32_t HitTest(POINT client) const;

    // Fills the selected indexes in selection order; returns their count.
    uint32_t GetSelection(std::vector<uint32_t>& selection) const;
    // Replaces the selection (duplicates are kept), redraws the changed cells and posts ICN_SELCHANGE.
    void SetSelection(const std::vector<uint32_t>& selection);

    // Per-item reads; an index out of range gives the empty value.
    bool HasResourceName(uint32_t index) const;
    const ResourceName* GetResourceName(uint32_t index) const; // null for images from icon files
    uint32_t GetImageIndex(uint32_t index) const;
    std::string GetSourcePath(uint32_t index) const;
    uint32_t GetIconWidth(uint32_t index) const;
    uint32_t GetIconHeight(uint32_t index) const;
    uint32_t GetBitDepth(uint32_t index) const;
    uint64_t GetFileSize(uint32_t index) const;
    uint32_t GetTempNumber(uint32_t index) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDraw(HDC dc) override;

private:
    // Draws one item on a prepared DC, selected or not.
    void DrawItem(HDC dc, uint32_t index, bool selected);
    void ReportSelectedItem(uint32_t index);
    // Applies a click on an item to the selection, redrawing only the changed cells.
    void SelectByClick(uint32_t index);
    // A left press, double click or selecting right press on the grid; codes are posted when an item is hit.
    void OnButtonDown(POINT client, WORD code);
    void PostNotify(WORD code);
    void InvalidateItem(uint32_t index);
    bool InputAllowed() const;

    IconListOptions options_;
    Font labelFont_;
    int cellWidth_ = 100;
    int cellHeight_ = 100;
    int columns_ = 1;

    // One entry per item in each column.
    std::vector<bool> hasResource_;
    std::vector<ResourceName> resourceNames_;
    std::vector<uint32_t> imageIndexes_;
    std::vector<std::string> sourcePaths_;
    std::vector<uint32_t> widths_;
    std::vector<uint32_t> heights_;
    std::vector<uint32_t> bitDepths_;
    std::vector<uint64_t> fileSizes_;
    std::vector<uint32_t> tempNumbers_;

    // Full item indexes in selection order.
    std::vector<uint32_t> selection_;
};
