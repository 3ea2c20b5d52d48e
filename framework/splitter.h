// Splitter: a static grid of panes (views or nested frames) divided by bars the user can drag.
#pragma once

#include "framework/framework_ids.h"
#include "framework/window.h"

#include <functional>
#include <memory>
#include <vector>

class Document;
class View;

class Splitter : public Window {
public:
    static constexpr int kMaxRows = 16;
    static constexpr int kMaxColumns = 16;
    // The width of a bar between two panes, in pixels.
    static constexpr int kBarSize = 6;

    // Creates the splitter window with rows x columns panes (none made yet) as a child of parent.
    bool CreateStatic(HWND parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    // The window id a pane at (row, column) must have.
    static UINT IdFromRowCol(int row, int column) {
        return static_cast<UINT>(AFX_IDW_PANE_FIRST + row * kMaxColumns + column);
    }
    // Makes the pane at (row, column) a new view from factory, attached to document; initialSize gives the ideal
    // width of its column and height of its row. The splitter owns the view. Null on failure.
    View* CreateView(int row, int column, const std::function<std::unique_ptr<View>()>& factory, SIZE initialSize,
                     Document* document);
    // Makes the pane at (row, column) from make(splitter window, pane id, pane rectangle): the pane is created at the
    // size it will have, so what it builds inside while it is created (a nested frame's splitter and views) starts at
    // its final size. The splitter owns the pane. Null on failure.
    using PaneFactory = std::function<std::unique_ptr<Window>(HWND parent, UINT id, const RECT& rect)>;
    Window* CreatePane(int row, int column, SIZE initialSize, const PaneFactory& make);
    // The rectangle of a pane as currently laid out (splitter client coordinates).
    RECT GetPaneRect(int row, int column) const;
    // Takes ownership of a pane the caller created as a child of this splitter with IdFromRowCol(row, column)
    // (a nested frame, for instance).
    Window* AdoptPane(int row, int column, std::unique_ptr<Window> pane, SIZE initialSize);
    HWND GetPane(int row, int column) const;

    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    // The current size of a column or row as laid out (the last one takes what is left).
    int GetColumnWidth(int column) const;
    int GetRowHeight(int row) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    void SetRowInfo(int row, int ideal, int minimum);
    void RecalcLayout();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Track {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
    };
    enum class Drag { kNone, kColumn, kRow };

    // Lays out sizes along one axis: every track but the last gets its ideal size while room lasts.
    static void Distribute(std::vector<Track>& tracks, int total);
    // The bar under a client point: kind and index of the track before it.
    Drag HitBar(POINT point, int& index) const;
    void OnMouseDown(POINT point);
    void OnMouseMove(POINT point);
    bool OnSetCursor();

    std::vector<Track> rows_;
    std::vector<Track> columns_;
    std::vector<std::unique_ptr<Window>> panes_;
    Drag drag_ = Drag::kNone;
    int dragIndex_ = 0;
    int dragOffset_ = 0; // from the pointer to the start of the dragged track
};
