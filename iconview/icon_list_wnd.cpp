// CIconListWnd: item columns, selection, painting of cells and mouse handling of the icon grid.
#include "iconview/icon_list_wnd.h"

#include "icons/icon_identity.h"
#include "icons/icon_set.h"
#include "icons/temp_cache.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr char kIconListClassName[] = "IconToolsIconList";
constexpr COLORREF kSelectedFill = RGB(10, 36, 105);
// A side above 64 pixels is drawn at 64, while the label still shows the real size.
constexpr uint32_t kMaxDrawnSide = 64;

// Cell coordinates are computed in 64 bits and saturate here instead of wrapping when they are
// stored in a RECT's LONG fields.
LONG ClampToLong(int64_t value) {
    return static_cast<LONG>(std::clamp<int64_t>(value, LONG_MIN, LONG_MAX));
}

} // namespace

CIconListWnd::CIconListWnd(IconListOptions options) : options_(std::move(options)) {}

CIconListWnd::~CIconListWnd() {
    // Destroy here, while this class's WM_DESTROY handling still applies.
    if (hwnd())
        DestroyWindow(hwnd());
}

bool CIconListWnd::Create(HWND parent, const RECT& rect, UINT id) {
    // The label font is made before the window exists and is used by DrawItem for the two text
    // lines. Reset replaces any font from an earlier Create.
    labelFont_.Reset(CreateFontA(15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr));
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive, and that message is the only source of
    // ICN_DBLCLK.
    if (!RegisterWindowClass(kIconListClassName, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)))
        return false;
    if (!Window::Create(WindowCreateParams::Child(kIconListClassName, parent, rect, id, WS_VISIBLE)))
        return false;
    OnInitialUpdate();
    return true;
}

void CIconListWnd::OnInitialUpdate() {
    // A placeholder range: OnDraw replaces it once items exist, and RemoveAll restores it.
    SetScrollSizes(MM_TEXT, {100, 100});
}

void CIconListWnd::SetCellSize(int width, int height) {
    // Both sides are kept at 1 or more because HitTest and OnDraw divide by them.
    cellWidth_ = std::max(width, 1);
    cellHeight_ = std::max(height, 1);
}

// Every per-item vector gets exactly one entry, so one index addresses the same item in all of
// them. The return value is the new item's index.
uint32_t CIconListWnd::AddIcon(const IconItem& item) {
    const uint32_t position = GetCount();
    hasResource_.push_back(item.hasResource);
    // Items without a resource still store a default name to keep the vectors aligned.
    resourceNames_.push_back(item.hasResource ? item.resource : ResourceName());
    imageIndexes_.push_back(item.imageIndex);
    sourcePaths_.push_back(item.sourcePath);
    widths_.push_back(item.width);
    heights_.push_back(item.height);
    bitDepths_.push_back(item.bitDepth);
    tempNumbers_.push_back(item.tempNumber);
    WIN32_FILE_ATTRIBUTE_DATA status{};
    uint64_t size = 0;
    // A file that cannot be queried leaves the size at 0. Otherwise the two 32-bit halves form the
    // 64-bit size.
    if (GetFileAttributesExA(GetTempIconPath(position).c_str(), GetFileExInfoStandard, &status))
        size = (static_cast<uint64_t>(status.nFileSizeHigh) << 32) | status.nFileSizeLow;
    fileSizes_.push_back(size);
    if (hwnd()) {
        // Only the new cell is drawn, and only when it is in view (its painting also extends the scroll range);
        // the host repaints the whole grid when it wants the range of cells out of view.
        RECT client{};
        GetClientRect(hwnd(), &client);
        RECT cell = GetItemRect(position);
        const POINT scroll = GetScrollPosition();
        OffsetRect(&cell, -scroll.x, -scroll.y);
        RECT visible{};
        if (IntersectRect(&visible, &cell, &client))
            InvalidateRect(hwnd(), &cell, TRUE);
    }
    return position;
}

void CIconListWnd::RemoveAll() {
    // All per-item vectors and the selection are cleared together, so no stale index survives into
    // the next fill.
    hasResource_.clear();
    resourceNames_.clear();
    imageIndexes_.clear();
    sourcePaths_.clear();
    widths_.clear();
    heights_.clear();
    bitDepths_.clear();
    fileSizes_.clear();
    tempNumbers_.clear();
    selection_.clear();
    if (hwnd()) {
        // An empty grid draws nothing, so the painting never shrinks the scroll range: back to the first state.
        ScrollToPosition({0, 0});
        SetScrollSizes(MM_TEXT, {100, 100});
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
}

// The rectangle is in grid coordinates, not scrolled client ones, and kNoItem gives an empty
// rectangle. With 4 columns and 100x80 cells, index 6 is column 2, row 1: {200, 80, 300, 160}.
RECT CIconListWnd::GetItemRect(uint32_t index) const {
    if (index == kNoItem)
        return RECT{0, 0, 0, 0};
    // columns_ is the count the last OnDraw computed from the client width.
    const int64_t col = index % static_cast<uint32_t>(columns_);
    const int64_t row = index / static_cast<uint32_t>(columns_);
    return RECT{ClampToLong(col * cellWidth_), ClampToLong(row * cellHeight_), ClampToLong((col + 1) * cellWidth_),
                ClampToLong((row + 1) * cellHeight_)};
}

// The client point plus the scroll position gives grid coordinates. For example, with scroll y
// 160, 100x80 cells and 4 columns, a click at (250, 10) lands at y 170. That is row 2, column 2,
// so the index is 10 when that many items exist.
uint32_t CIconListWnd::HitTest(POINT client) const {
    const POINT scroll = GetScrollPosition();
    const int64_t x = int64_t{client.x} + scroll.x;
    const int64_t y = int64_t{client.y} + scroll.y;
    // This check must come before the division, which truncates toward zero: without it, -50/100
    // would count as column 0.
    if (x < 0 || y < 0)
        return kNoItem;
    const int64_t col = x / cellWidth_;
    const int64_t row = y / cellHeight_;
    // Points right of the last column, in the strip narrower than one cell, hit nothing.
    if (col >= columns_)
        return kNoItem;
    const int64_t index = row * columns_ + col;
    return index < GetCount() ? static_cast<uint32_t>(index) : kNoItem;
}

// The caller gets a copy of the selection, and the return value is its size.
uint32_t CIconListWnd::GetSelection(std::vector<uint32_t>& selection) const {
    selection = selection_;
    return static_cast<uint32_t>(selection_.size());
}

// Without a window only the list is replaced, with no drawing and no notification. With one, the
// old cells are drawn plain and the new ones selected, each also invalidated, and then
// ICN_SELCHANGE is posted even if nothing changed.
void CIconListWnd::SetSelection(const std::vector<uint32_t>& selection) {
    if (!hwnd()) {
        selection_ = selection;
        return;
    }
    {
        ClientDC dc(hwnd());
        // The DC is prepared the way painting prepares it, so DrawItem can use grid rectangles
        // from GetItemRect.
        OnPrepareDC(dc);
        for (uint32_t index : selection_) {
            DrawItem(dc, index, false);
            InvalidateItem(index);
        }
        selection_ = selection;
        for (uint32_t index : selection_) {
            DrawItem(dc, index, true);
            InvalidateItem(index);
        }
    }
    PostNotify(ICN_SELCHANGE);
}

// An index past the end, kNoItem included, counts as having no resource. The getters below
// likewise give 0 or an empty string.
bool CIconListWnd::HasResourceName(uint32_t index) const {
    return index < GetCount() && hasResource_[index];
}

const ResourceName* CIconListWnd::GetResourceName(uint32_t index) const {
    return HasResourceName(index) ? &resourceNames_[index] : nullptr;
}

uint32_t CIconListWnd::GetImageIndex(uint32_t index) const {
    return index < GetCount() ? imageIndexes_[index] : 0;
}

std::string CIconListWnd::GetSourcePath(uint32_t index) const {
    return index < GetCount() ? sourcePaths_[index] : std::string();
}

uint32_t CIconListWnd::GetIconWidth(uint32_t index) const {
    return index < GetCount() ? widths_[index] : 0;
}

uint32_t CIconListWnd::GetIconHeight(uint32_t index) const {
    return index < GetCount() ? heights_[index] : 0;
}

uint32_t CIconListWnd::GetBitDepth(uint32_t index) const {
    return index < GetCount() ? bitDepths_[index] : 0;
}

uint64_t CIconListWnd::GetFileSize(uint32_t index) const {
    return index < GetCount() ? fileSizes_[index] : 0;
}

uint32_t CIconListWnd::GetTempNumber(uint32_t index) const {
    return index < GetCount() ? tempNumbers_[index] : 0;
}

LRESULT CIconListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The point is decoded for every message but used only by the mouse cases.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // When the host's callback refuses input, the click is swallowed: no selection, no default
        // handling and no focus change.
        if (!InputAllowed())
            return 0;
        // Selection and notification happen first, then default handling, and focus last so the
        // grid takes the keyboard after the click.
        OnButtonDown(point, message == WM_LBUTTONDOWN ? ICN_CLICK : ICN_DBLCLK);
        const LRESULT result = DefaultProc(message, wParam, lParam);
        SetFocus(hwnd());
        return result;
    }
    case WM_RBUTTONDOWN: {
        if (!InputAllowed())
            return 0;
        // A right press selects only when the host asked for that. Separately, the host's target,
        // when given, gets the same message with this window's client coordinates, synchronously.
        if (options_.rightPressSelects)
            OnButtonDown(point, ICN_RCLICK);
        if (HWND target = options_.rightClickTarget ? options_.rightClickTarget() : nullptr)
            SendMessageA(target, WM_RBUTTONDOWN, wParam, lParam);
        const LRESULT result = DefaultProc(message, wParam, lParam);
        if (options_.rightPressSelects)
            SetFocus(hwnd());
        return result;
    }
    case WM_SETFOCUS: {
        // UpdateWindow paints any pending invalid area at once after focus arrives.
        const LRESULT result = DefaultProc(message, wParam, lParam);
        UpdateWindow(hwnd());
        return result;
    }
    case WM_KILLFOCUS:
    case WM_MOUSEACTIVATE:
        return DefaultProc(message, wParam, lParam);
    case WM_DESTROY: {
        // The base class handles the destroy first; then the font is freed and the items cleared
        // while hwnd() still names the window.
        const LRESULT result = ScrollView::WindowProc(message, wParam, lParam);
        labelFont_.Reset();
        RemoveAll();
        return result;
    }
    default:
        return ScrollView::WindowProc(message, wParam, lParam);
    }
}

// The column count and scroll sizes are recomputed from the current client width on every paint.
// Then only the cells inside the clip box are drawn, and the selected ones are drawn over them.
void CIconListWnd::OnDraw(HDC dc) {
    const uint32_t count = GetCount();
    if (count == 0)
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    // A client 350 pixels wide with 100-pixel cells gives 3 columns; a client narrower than one
    // cell still gets 1.
    columns_ = std::max<int>(client.right / cellWidth_, 1);
    // Rows are rounded up: 7 items in 3 columns need 3 rows.
    const int64_t rows = (int64_t{count} + columns_ - 1) / columns_;
    // A page and a line both scroll by one cell.
    SetScrollSizes(MM_TEXT, {ClampToLong(int64_t{columns_} * cellWidth_), ClampToLong(rows * cellHeight_)},
                   {cellWidth_, cellHeight_}, {cellWidth_, cellHeight_});
    // New sizes may have moved the scroll position; draw with the current one.
    OnPrepareDC(dc);

    RECT clip{};
    if (GetClipBox(dc, &clip) == ERROR || IsRectEmpty(&clip))
        return;
    // The clip box is turned into a range of rows and columns. With 80-pixel rows, a clip from 170
    // to 330 covers rows 2 through 4 (329/80), and the last row is capped at rows-1.
    const int64_t firstRow = std::max<int64_t>(clip.top, 0) / cellHeight_;
    const int64_t lastRow = std::min<int64_t>((int64_t{clip.bottom} - 1) / cellHeight_, rows - 1);
    const int64_t firstCol = std::max<int64_t>(clip.left, 0) / cellWidth_;
    const int64_t lastCol = std::min<int64_t>((int64_t{clip.right} - 1) / cellWidth_, columns_ - 1);
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        for (int64_t col = firstCol; col <= lastCol; ++col) {
            const int64_t index = row * columns_ + col;
            // Only the last row can be partial, and its empty cells end that row's loop.
            if (index >= count)
                break;
            DrawItem(dc, static_cast<uint32_t>(index), false);
        }
    }
    // Selected cells are drawn again, as selected, only where they touch the clip. Indexes at or
    // past the count are skipped.
    for (uint32_t index : selection_) {
        if (index >= count)
            continue;
        const RECT cell = GetItemRect(index);
        RECT touched{};
        if (IntersectRect(&touched, &cell, &clip))
            DrawItem(dc, index, true);
    }
}

void CIconListWnd::DrawItem(HDC dc, uint32_t index, bool selected) {
    if (index >= GetCount())
        return;
    const RECT cell = GetItemRect(index);
    RECT background = cell;
    InflateRect(&background, -2, -2);
    // A selected background is drawn with Rectangle using the selection brush, so it also gets an
    // outline from the DC's current pen. An unselected one is simply filled white.
    if (selected) {
        Brush fill(CreateSolidBrush(kSelectedFill));
        SelectedObject selectedFill(dc, fill.get());
        Rectangle(dc, background.left, background.top, background.right, background.bottom);
    } else {
        FillRect(dc, &background, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // Each selected draw reports to the status target, so the status ends up describing the last
    // selected cell drawn.
    if (selected)
        ReportSelectedItem(index);

    // The icon is reloaded from its temporary file on every draw, at its own size since no size is
    // given. If that fails, only the background is left.
    IconHandle icon(static_cast<HICON>(
        LoadImageA(nullptr, GetTempIconPath(tempNumbers_[index]).c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
    if (!icon)
        return;

    const int drawnWidth = static_cast<int>(std::min(widths_[index], kMaxDrawnSide));
    const int drawnHeight = static_cast<int>(std::min(heights_[index], kMaxDrawnSide));
    // The panel is inset 16 pixels at the sides and 6 at the top, and ends 30 pixels above the
    // bottom, leaving room for the two 14-pixel text lines.
    RECT panel{cell.left + 16, cell.top + 6, cell.right - 16, cell.bottom - 30};
    RECT edge = panel;
    DrawEdge(dc, &edge, BDR_RAISEDOUTER, BF_RECT);
    RECT inside = panel;
    InflateRect(&inside, -2, -2);
    FillRect(dc, &inside, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The icon is centred across the cell and raised 12 pixels above the vertical centre. A
    // 32-pixel icon in a 100-pixel-wide cell starts 34 pixels in.
    DrawIconEx(dc, cell.left + (cellWidth_ - drawnWidth) / 2, cell.top + (cellHeight_ - drawnHeight) / 2 - 12,
               icon.get(), drawnWidth, drawnHeight, 0, nullptr, DI_NORMAL);

    SelectedObject font(dc, labelFont_.get());
    const COLORREF oldColor = SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    char size[32];
    std::snprintf(size, sizeof(size), "%d*%d - ", static_cast<int>(widths_[index]), static_cast<int>(heights_[index]));
    // Both text lines run 20 pixels past the panel's right edge.
    RECT line1{panel.left, panel.bottom, panel.right + 20, panel.bottom + 14};
    DrawTextA(dc, size, -1, &line1, DT_SINGLELINE | DT_LEFT | DT_TOP);
    RECT line2{panel.left, panel.bottom + 14, panel.right + 20, panel.bottom + 28};
    DrawTextA(dc, ColorText(bitDepths_[index]), -1, &line2, DT_SINGLELINE | DT_LEFT | DT_TOP);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
}

// Nothing is reported unless the host gave both a target callback and a message. The target is
// fetched afresh and checked each time. SendMessageA is synchronous, so the two string pointers
// stay valid while the target handles them.
void CIconListWnd::ReportSelectedItem(uint32_t index) {
    if (!options_.statusTarget || options_.statusMessage == 0)
        return;
    HWND target = options_.statusTarget();
    if (!target || !IsWindow(target))
        return;
    const std::string found = options_.countLabel + std::to_string(GetCount());
    const std::string description = IconIdentityText(sourcePaths_[index], GetResourceName(index), imageIndexes_[index]);
    SendMessageA(target, options_.statusMessage, reinterpret_cast<WPARAM>(found.c_str()),
                 reinterpret_cast<LPARAM>(description.c_str()));
}

// A negative key state means Ctrl is down. Ctrl toggles the cell: removing it redraws it plain at
// once, while an added cell is drawn by the loop below. Without Ctrl the old cells are drawn plain
// and the selection becomes this one cell.
void CIconListWnd::SelectByClick(uint32_t index) {
    ClientDC dc(hwnd());
    OnPrepareDC(dc);
    if (GetKeyState(VK_CONTROL) < 0) {
        const auto found = std::find(selection_.begin(), selection_.end(), index);
        if (found != selection_.end()) {
            selection_.erase(found);
            DrawItem(dc, index, false);
        } else {
            selection_.push_back(index);
        }
    } else {
        for (uint32_t selected : selection_)
            DrawItem(dc, selected, false);
        selection_.assign(1, index);
    }
    // Selected cells are drawn straight into the window here, not invalidated.
    for (uint32_t selected : selection_)
        DrawItem(dc, selected, true);
}

void CIconListWnd::OnButtonDown(POINT client, WORD code) {
    const uint32_t index = HitTest(client);
    if (index == kNoItem)
        return;
    SelectByClick(index);
    // The parent receives the click code first and ICN_SELCHANGE second, both after this message
    // returns.
    PostNotify(code);
    PostNotify(ICN_SELCHANGE);
}

void CIconListWnd::PostNotify(WORD code) {
    // The notification takes the WM_COMMAND form: the control id and code in wParam, this window
    // in lParam.
    PostMessageA(GetParent(hwnd()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd()), code),
                 reinterpret_cast<LPARAM>(hwnd()));
}

// GetItemRect gives grid coordinates, so the scroll position is subtracted to get the client
// rectangle that InvalidateRect expects.
void CIconListWnd::InvalidateItem(uint32_t index) {
    RECT cell = GetItemRect(index);
    const POINT scroll = GetScrollPosition();
    OffsetRect(&cell, -scroll.x, -scroll.y);
    InvalidateRect(hwnd(), &cell, TRUE);
}

bool CIconListWnd::InputAllowed() const {
    // Without a callback, input is always allowed.
    return !options_.inputAllowed || options_.inputAllowed();
}
