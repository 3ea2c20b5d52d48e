// Splitter: pane creation, layout of rows and columns, and dragging the bars.
#include "framework/splitter.h"

#include "framework/document.h"
#include "framework/view.h"

#include <windowsx.h>

#include <algorithm>

namespace {
// Window class of the splitter itself; its background brush is the button-face color, and the bars
// are the uncovered parts of that background.
constexpr char kSplitterClassName[] = "IconToolsSplitter";
}

bool Splitter::CreateStatic(HWND parent, int rows, int columns, DWORD style, UINT id) {
    // A second call on a live splitter fails, as does a grid outside 1..16 in either direction;
    // this limit keeps IdFromRowCol's ids distinct, since each row spans kMaxColumns ids.
    if (hwnd() || !parent || rows < 1 || columns < 1 || rows > kMaxRows || columns > kMaxColumns)
        return false;
    if (!RegisterWindowClass(kSplitterClassName, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr))
        return false;
    // Every track starts at zero; the sizes come from CreatePane, AdoptPane or the Set...Info
    // calls, then RecalcLayout.
    rows_.assign(static_cast<size_t>(rows), Track{});
    columns_.assign(static_cast<size_t>(columns), Track{});
    RECT client{};
    GetClientRect(parent, &client);
    WindowCreateParams params;
    params.className = kSplitterClassName;
    params.style = style | WS_CHILD | WS_CLIPCHILDREN;
    params.x = 0;
    params.y = 0;
    // At creation the splitter covers the parent's whole client area.
    params.width = client.right;
    params.height = client.bottom;
    params.parent = parent;
    params.menuOrId = id;
    return Create(params);
}

View* Splitter::CreateView(int row, int column, const std::function<std::unique_ptr<View>()>& factory, SIZE initialSize,
                           Document* document) {
    if (!factory)
        return nullptr;
    // The lambda holds factory and document by reference; it is called only inside CreatePane,
    // while both are alive.
    Window* pane = CreatePane(row, column, initialSize, [&](HWND parent, UINT id, const RECT& rect) {
        std::unique_ptr<View> view = factory();
        // A view that is missing or fails to create yields an empty pointer, which CreatePane
        // turns into null.
        if (!view || !view->Create(parent, document, id, rect))
            return std::unique_ptr<Window>();
        return std::unique_ptr<Window>(std::move(view));
    });
    // Every pane built by the lambda above is a View, so the Window pointer returned is cast back
    // down.
    return static_cast<View*>(pane);
}

Window* Splitter::CreatePane(int row, int column, SIZE initialSize, const PaneFactory& make) {
    // Fails for a cell outside the grid, or for a cell that already has a child with that cell's
    // id.
    if (!hwnd() || !make || row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount() ||
        GetPane(row, column))
        return nullptr;
    columns_[static_cast<size_t>(column)].ideal = std::max<int>(0, initialSize.cx);
    rows_[static_cast<size_t>(row)].ideal = std::max<int>(0, initialSize.cy);
    // The layout is computed before make runs, so the rectangle handed over is the one the pane
    // will keep.
    RecalcLayout();
    std::unique_ptr<Window> pane = make(hwnd(), IdFromRowCol(row, column), GetPaneRect(row, column));
    // The pane must be a child of the splitter, because GetPane finds panes only through
    // GetDlgItem on the splitter window.
    if (!pane || !pane->hwnd() || GetParent(pane->hwnd()) != hwnd())
        return nullptr;
    panes_.push_back(std::move(pane));
    // The second layout runs now that GetPane can find the new pane, so it is moved into place and
    // the splitter is repainted.
    RecalcLayout();
    return panes_.back().get();
}

Window* Splitter::AdoptPane(int row, int column, std::unique_ptr<Window> pane, SIZE initialSize) {
    if (!pane || row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount())
        return nullptr;
    columns_[static_cast<size_t>(column)].ideal = std::max<int>(0, initialSize.cx);
    rows_[static_cast<size_t>(row)].ideal = std::max<int>(0, initialSize.cy);
    panes_.push_back(std::move(pane));
    RecalcLayout();
    return panes_.back().get();
}

RECT Splitter::GetPaneRect(int row, int column) const {
    RECT rect{};
    if (row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount())
        return rect;
    // Each track before this one adds its size plus one bar: columns 200 and 300 wide put column 1
    // at left 206 and right 506.
    for (int i = 0; i < column; ++i)
        rect.left += columns_[static_cast<size_t>(i)].current + kBarSize;
    for (int i = 0; i < row; ++i)
        rect.top += rows_[static_cast<size_t>(i)].current + kBarSize;
    rect.right = rect.left + columns_[static_cast<size_t>(column)].current;
    rect.bottom = rect.top + rows_[static_cast<size_t>(row)].current;
    return rect;
}

HWND Splitter::GetPane(int row, int column) const {
    // The lookup is by window id, so any child of the splitter with IdFromRowCol(row, column)
    // counts, whether or not the splitter owns it.
    return hwnd() ? GetDlgItem(hwnd(), static_cast<int>(IdFromRowCol(row, column))) : nullptr;
}

int Splitter::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? columns_[static_cast<size_t>(column)].current : 0;
}

int Splitter::GetRowHeight(int row) const {
    return row >= 0 && row < GetRowCount() ? rows_[static_cast<size_t>(row)].current : 0;
}

void Splitter::SetColumnInfo(int column, int ideal, int minimum) {
    if (column < 0 || column >= GetColumnCount())
        return;
    columns_[static_cast<size_t>(column)].ideal = std::max(0, ideal);
    // Neither setter lays out; the values take effect at the next RecalcLayout.
    columns_[static_cast<size_t>(column)].minimum = std::max(0, minimum);
}

void Splitter::SetRowInfo(int row, int ideal, int minimum) {
    if (row < 0 || row >= GetRowCount())
        return;
    rows_[static_cast<size_t>(row)].ideal = std::max(0, ideal);
    rows_[static_cast<size_t>(row)].minimum = std::max(0, minimum);
}

void Splitter::Distribute(std::vector<Track>& tracks, int total) {
    // Room left once the bars are taken out: three columns in 500 pixels leave 488. The caller
    // must pass a non-empty vector, as RecalcLayout checks.
    int left = std::max(0, total - kBarSize * static_cast<int>(tracks.size() - 1));
    for (size_t i = 0; i + 1 < tracks.size(); ++i) {
        // Each track but the last takes the larger of its ideal and minimum, cut to what is left,
        // so a minimum does not hold once room runs out. With 488 left and ideals 200 and 400: the
        // first gets 200, the second 288, and the last 0.
        tracks[i].current = std::min(std::max(tracks[i].ideal, tracks[i].minimum), left);
        left -= tracks[i].current;
    }
    // The last track takes whatever remains, which is never negative.
    tracks.back().current = left;
}

void Splitter::RecalcLayout() {
    if (!hwnd() || rows_.empty() || columns_.empty())
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    Distribute(columns_, client.right);
    Distribute(rows_, client.bottom);
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < GetColumnCount(); ++column) {
            if (HWND pane = GetPane(row, column)) {
                const RECT rect = GetPaneRect(row, column);
                MoveWindow(pane, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
            }
        }
    }
    // The whole client area, bars included, is invalidated and erased so it repaints at the new
    // layout.
    InvalidateRect(hwnd(), nullptr, TRUE);
}

// Columns are searched first, so where a vertical and a horizontal bar cross, the column wins. The
// bar after column i covers [x, x + kBarSize).
Splitter::Drag Splitter::HitBar(POINT point, int& index) const {
    int x = 0;
    for (size_t i = 0; i + 1 < columns_.size(); ++i) {
        x += columns_[i].current;
        if (point.x >= x && point.x < x + kBarSize) {
            index = static_cast<int>(i);
            return Drag::kColumn;
        }
        x += kBarSize;
    }
    int y = 0;
    for (size_t i = 0; i + 1 < rows_.size(); ++i) {
        y += rows_[i].current;
        if (point.y >= y && point.y < y + kBarSize) {
            index = static_cast<int>(i);
            return Drag::kRow;
        }
        y += kBarSize;
    }
    return Drag::kNone;
}

void Splitter::OnMouseDown(POINT point) {
    int index = 0;
    const Drag drag = HitBar(point, index);
    if (drag == Drag::kNone)
        return;
    drag_ = drag;
    dragIndex_ = index;
    const auto& tracks = drag == Drag::kColumn ? columns_ : rows_;
    int start = 0;
    for (int i = 0; i < index; ++i)
        start += tracks[static_cast<size_t>(i)].current + kBarSize;
    // Stores where inside the bar the pointer grabbed, measured from the end of the track: column
    // 0 is 200 wide, so a press at x 203 gives offset 3.
    dragOffset_ = (drag == Drag::kColumn ? point.x : point.y) - start - tracks[static_cast<size_t>(index)].current;
    // Capture keeps mouse moves coming while the pointer leaves the splitter in mid-drag.
    SetCapture(hwnd());
}

void Splitter::OnMouseMove(POINT point) {
    if (drag_ == Drag::kNone)
        return;
    auto& tracks = drag_ == Drag::kColumn ? columns_ : rows_;
    int start = 0;
    for (int i = 0; i < dragIndex_; ++i)
        start += tracks[static_cast<size_t>(i)].current + kBarSize;
    // Subtracting the offset keeps the grab point under the pointer: moving to x 253 gives column
    // 0 an ideal of 250. Minimum and room limits are applied afterward by Distribute.
    const int position = (drag_ == Drag::kColumn ? point.x : point.y) - dragOffset_;
    tracks[static_cast<size_t>(dragIndex_)].ideal = std::max(0, position - start);
    RecalcLayout();
}

bool Splitter::OnSetCursor() {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(hwnd(), &point);
    int index = 0;
    // During a drag the drag's cursor holds even when the pointer drifts off the bar.
    const Drag drag = drag_ != Drag::kNone ? drag_ : HitBar(point, index);
    if (drag == Drag::kNone)
        return false;
    SetCursor(LoadCursor(nullptr, drag == Drag::kColumn ? IDC_SIZEWE : IDC_SIZENS));
    return true;
}

LRESULT Splitter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        RecalcLayout();
        return 0;
    case WM_SETCURSOR:
        // Only the splitter's own client area is handled here; over a pane or a non-client area
        // the default handling picks the cursor.
        if (reinterpret_cast<HWND>(wParam) == hwnd() && LOWORD(lParam) == HTCLIENT && OnSetCursor())
            return TRUE;
        return DefaultProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        OnMouseDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        if (drag_ != Drag::kNone) {
            drag_ = Drag::kNone;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Any loss of capture, including the ReleaseCapture above, ends the drag, so a drag never
        // outlives the capture.
        drag_ = Drag::kNone;
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_SETMESSAGESTRING:
        // Panes' notifications and prompts go on to the frame, as if the splitter were not there.
        return SendMessageA(GetParent(hwnd()), message, wParam, lParam);
    default:
        return Window::WindowProc(message, wParam, lParam);
    }
}
