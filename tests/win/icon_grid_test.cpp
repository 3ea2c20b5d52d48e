// The icon grid under Wine: layout and scroll sizes, hit tests, mouse selection and its notifications, the two
// hosts' options (right-press forwarding or selection, the input gate, the status report), item columns, drawing
// checked on pixels, and a grid of a real module's icons.
#include "framework/gdi.h"
#include "framework/host_window.h"
#include "iconview/icon_list_wnd.h"
#include "icons/icon_loader.h"
#include "icons/temp_cache.h"
#include "tests/fixtures/ico_builder.h"
#include "tests/win/support/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every expected coordinate below is derived from this cell size, which MakeGrid passes to
// SetCellSize. For example, a 400-pixel client holds 400 / 106 = 3 columns, and the second column
// starts at x = 106.
constexpr int kCell = 106;
constexpr uint32_t kMissingTemp = 900000; // temporary file numbers no test writes
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The colour the tests expect to read back inside a selected cell, between its border and the cell
// edge.
constexpr COLORREF kSelectedFill = RGB(10, 36, 105);
constexpr UINT kStatusMessage = WM_APP + 23; // any message a host picks for the status report

// A 32-bit bitmap icon image of one opaque colour.
std::vector<uint8_t> SolidImage(uint32_t width, uint32_t height, COLORREF color) {
    // A 40-byte bitmap header in the icon-image layout, little-endian: size at 0, width at 4,
    // height at 8, planes at 12, bit count at 14. The remaining fields stay zero.
    std::vector<uint8_t> block(40, 0);
    // Stores the value's four bytes lowest first, as the header fields require.
    auto put32 = [&block](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            block[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, width);
    // Icon images record twice the height, because the colour rows and the mask rows are stacked
    // in one block.
    put32(8, height * 2);
    block[12] = 1;
    block[14] = 32;
    // Colour rows follow the header, one blue, green, red, alpha quadruple per pixel, with alpha
    // always 255.
    for (uint32_t i = 0; i < width * height; ++i) {
        block.push_back(GetBValue(color));
        block.push_back(GetGValue(color));
        block.push_back(GetRValue(color));
        block.push_back(255);
    }
    // Each mask row holds one bit per pixel, padded to a multiple of 32 bits. A 16-wide image
    // gives (16 + 31) / 32 * 4 = 4 bytes a row, and a 128-wide image gives 16.
    block.resize(block.size() + ((width + 31) / 32) * 4 * height, 0); // mask rows: all opaque
    return block;
}

// Writes a one-image icon file as temporary icon file n; removed again on destruction.
class TempIconFile {
public:
    // The path comes from GetTempIconPath(n), the same numbering the grid reads through an item's
    // tempNumber. A test can place a real file behind an item by giving both the same number.
    TempIconFile(uint32_t n, uint32_t width, uint32_t height, COLORREF color) : path_(GetTempIconPath(n)) {
        bytes_ = fixture::BuildIcoFile({SolidImage(width, height, color)});
        // Records whether the write succeeded, so callers can assert on it before relying on the
        // file.
        written_ = fixture::WriteFileBytes(path_, bytes_);
    }
    // Deletes the file whether or not the write succeeded.
    ~TempIconFile() { DeleteFileA(path_.c_str()); }
    bool written() const { return written_; }
    // Byte count of the whole icon file, which the tests compare with the grid's GetFileSize.
    size_t size() const { return bytes_.size(); }

private:
    std::string path_;
    std::vector<uint8_t> bytes_;
    bool written_ = false;
};

// Makes GetKeyState report Ctrl held down while it lives.
class CtrlDown {
public:
    CtrlDown() { SetCtrl(true); }
    ~CtrlDown() { SetCtrl(false); }

private:
    // Reads the current keyboard state first, so only the two Ctrl entries change and every other
    // key keeps its state.
    static void SetCtrl(bool down) {
        BYTE keys[256];
        GetKeyboardState(keys);
        // The high bit 0x80 is what marks a key as down in the keyboard-state array.
        keys[VK_CONTROL] = down ? 0x80 : 0;
        keys[VK_LCONTROL] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
};

// A window that records what reaches it: right-button copies and status texts.
class Recorder : public Window {
public:
    // Registers its own class and creates a popup that is never shown, so it only serves as a
    // message target.
    bool Create() {
        if (!RegisterWindowClass("GridTestRecorder", 0, nullptr))
            return false;
        WindowCreateParams params;
        params.className = "GridTestRecorder";
        params.style = WS_POPUP;
        return Window::Create(params);
    }
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Received> received;
    std::vector<std::pair<std::string, std::string>> statuses;

protected:
    // Right presses are stored with their raw parameters, so a test can compare them with exactly
    // what it sent. The status message carries two C strings, which are copied at once into
    // std::string rather than keeping the pointers.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_RBUTTONDOWN:
            received.push_back({message, wParam, lParam});
            return 0;
        case kStatusMessage:
            statuses.emplace_back(reinterpret_cast<const char*>(wParam), reinterpret_cast<const char*>(lParam));
            return 0;
        default:
            return Window::WindowProc(message, wParam, lParam);
        }
    }
};

// Builds an item that carries a resource name, as an icon from a module does. Width and height
// share one size.
IconItem ModuleItem(uint32_t tempNumber, const std::string& path, ResourceName name, uint32_t imageIndex,
                    uint32_t size = 32, uint32_t depth = 32) {
    IconItem item;
    item.tempNumber = tempNumber;
    item.sourcePath = path;
    item.imageIndex = imageIndex;
    item.hasResource = true;
    item.resource = std::move(name);
    item.width = size;
    item.height = size;
    item.bitDepth = depth;
    return item;
}

// Builds an item from an icon file: hasResource keeps its default, and the path and image index
// have defaults for tests that only need cells.
IconItem FileItem(uint32_t tempNumber, uint32_t width, uint32_t height, uint32_t depth = 32,
                  const std::string& path = "C:\\icons\\sample.ico", uint32_t imageIndex = 0) {
    IconItem item;
    item.tempNumber = tempNumber;
    item.sourcePath = path;
    item.imageIndex = imageIndex;
    item.width = width;
    item.height = height;
    item.bitDepth = depth;
    return item;
}

class GridTest : public ::testing::Test {
protected:
    // One visible top-level host for the whole program: showing and destroying top-level windows is slow under
    // Wine, child windows are cheap.
    static void SetUpTestSuite() {
        host_ = new HostWindow;
        ASSERT_TRUE(host_->Create("grid test", 800, 600, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    }
    static void TearDownTestSuite() {
        delete host_;
        host_ = nullptr;
    }

    // The host is shared by all tests, so WM_COMMAND notifications left by an earlier grid are
    // drained first. Otherwise they would leak into the next TakeNotifications. The old grid is
    // replaced by the new unique_ptr.
    void MakeGrid(int clientWidth, int clientHeight, IconListOptions options = {}) {
        MSG stale;
        while (PeekMessageA(&stale, host_->hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        }
        grid_ = std::make_unique<CIconListWnd>(std::move(options));
        ASSERT_TRUE(grid_->Create(host_->hwnd(), RECT{0, 0, clientWidth, clientHeight}));
        // The cell size is set before any item is added, so every later layout uses 106-pixel
        // cells.
        grid_->SetCellSize(kCell, kCell);
        // Focus goes to the host, so tests can tell whether a press moved focus into the grid.
        SetFocus(host_->hwnd());
    }

    // Also called directly inside a loop, to destroy one grid before the next case creates
    // another.
    void TearDown() override { grid_.reset(); }

    // Items numbered from kMissingTemp have no file behind them. They occupy cells but draw
    // nothing, which keeps layout and selection tests free of pixel content.
    void AddMissing(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            grid_->AddIcon(FileItem(kMissingTemp + i, 32, 32));
    }

    // Paints the whole grid now (sets columns and scroll sizes) and drops earlier notifications.
    void Paint() {
        // Erasing the background and calling UpdateWindow makes the paint run now rather than when
        // the queue is next pumped.
        InvalidateRect(grid_->hwnd(), nullptr, TRUE);
        UpdateWindow(grid_->hwnd());
        TakeNotifications();
    }

    // Removes the WM_COMMAND messages posted to the host and returns their codes in order.
    std::vector<int> TakeNotifications() {
        std::vector<int> codes;
        MSG msg;
        // Only WM_COMMAND messages are taken. Each must name the grid's control id and window, and
        // the high word of wParam holds the notification code.
        while (PeekMessageA(&msg, host_->hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
            EXPECT_EQ(LOWORD(msg.wParam), kIconListControlId);
            EXPECT_EQ(reinterpret_cast<HWND>(msg.lParam), grid_->hwnd());
            codes.push_back(HIWORD(msg.wParam));
        }
        return codes;
    }

    // The center of item i's cell in client coordinates.
    POINT CenterOf(uint32_t index) const {
        // Item rectangles are in unscrolled content coordinates, so the scroll position is
        // subtracted. Item 4 in three columns spans (106,106)-(212,212), which gives a centre of
        // (159,159), or (159,53) after scrolling down one cell.
        RECT cell = grid_->GetItemRect(index);
        const POINT scroll = grid_->GetScrollPosition();
        return {(cell.left + cell.right) / 2 - scroll.x, (cell.top + cell.bottom) / 2 - scroll.y};
    }

    void Send(UINT message, POINT at, WPARAM keys = 0) {
        // MAKELPARAM packs x and y into 16 bits each, so points must stay within client range.
        // Large indexes are therefore scrolled into view first.
        SendMessageA(grid_->hwnd(), message, keys, MAKELPARAM(at.x, at.y));
    }
    void Click(uint32_t index, WPARAM keys = MK_LBUTTON) { Send(WM_LBUTTONDOWN, CenterOf(index), keys); }

    std::vector<uint32_t> Selection() const {
        std::vector<uint32_t> selection;
        // GetSelection both fills the vector and returns a count, and the two must agree.
        const uint32_t count = grid_->GetSelection(selection);
        EXPECT_EQ(count, selection.size());
        return selection;
    }

    COLORREF PixelAt(int x, int y) const {
        ClientDC dc(grid_->hwnd());
        // GetPixel's value is masked to 24 bits so it compares directly with RGB constants.
        return GetPixel(dc, x, y) & 0xFFFFFF;
    }

    // One host pointer shared by every test in the suite, created once in SetUpTestSuite.
    static inline HostWindow* host_ = nullptr;
    std::unique_ptr<CIconListWnd> grid_;
};

using Codes = std::vector<int>;
using Indexes = std::vector<uint32_t>;

TEST_F(GridTest, ColumnsAndScrollSizesFollowTheClientWidth) {
    struct Case {
        int clientWidth;
        uint32_t items;
        int columns;
        SIZE total;
    };
    // Total width is columns times 106 and total height is rows times 106. For instance, 10 items
    // in 3 columns make 4 rows, giving 318 by 424. At 640 pixels, 6 columns leave 2 rows of 212,
    // under the 300-pixel height. At 90 pixels, one column holds 3 rows, giving 318.
    const Case cases[] = {
        {400, 10, 3, {318, 424}}, // 400 / 106 = 3 columns, 4 rows (a vertical bar still leaves 3)
        {640, 10, 6, {636, 212}}, // two rows fit without a bar
        {90, 3, 1, {106, 318}},   // narrower than a cell: one column
        {400, 1, 3, {318, 106}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientWidth);
        MakeGrid(c.clientWidth, 300);
        EXPECT_EQ(grid_->GetColumns(), 1); // until the first paint
        AddMissing(c.items);
        Paint();
        EXPECT_EQ(grid_->GetColumns(), c.columns);
        EXPECT_EQ(grid_->GetTotalSize().cx, c.total.cx);
        EXPECT_EQ(grid_->GetTotalSize().cy, c.total.cy);
        // Both a page and a line scroll step are one cell high.
        EXPECT_EQ(grid_->GetPageSize().cy, kCell);
        EXPECT_EQ(grid_->GetLineSize().cy, kCell);
        TearDown();
    }
}

TEST_F(GridTest, ItemRectsFollowColumns) {
    MakeGrid(400, 300);
    AddMissing(10);
    Paint();
    const RECT item4 = grid_->GetItemRect(4);
    // With three columns, item 4 is row 1, column 1, so its cell starts one cell in on each axis.
    EXPECT_EQ(item4.left, 106);
    EXPECT_EQ(item4.top, 106);
    EXPECT_EQ(item4.right, 212);
    EXPECT_EQ(item4.bottom, 212);
    // kNoItem yields an all-zero, empty rectangle rather than a cell.
    const RECT none = grid_->GetItemRect(CIconListWnd::kNoItem);
    EXPECT_TRUE(IsRectEmpty(&none));
    EXPECT_EQ(none.left, 0);
    EXPECT_EQ(none.right, 0);
}

TEST_F(GridTest, PressesOutsideTheItemsChangeNothing) {
    MakeGrid(400, 300);
    AddMissing(10);
    Paint();
    // A known selection is set first, and its notification is drained, so any change caused by a
    // miss would show.
    grid_->SetSelection({1});
    TakeNotifications();
    const POINT misses[] = {
        {330, 50},  // right of the last column
        {150, 350}, // row 3, column 1: past the last item (index 10)
        {250, 350}, // row 3, column 2
    };
    // Both a single press and a double press are tried at each point. Neither may alter the
    // selection or post anything.
    for (POINT at : misses) {
        SCOPED_TRACE(at.x * 1000 + at.y);
        Send(WM_LBUTTONDOWN, at, MK_LBUTTON);
        Send(WM_LBUTTONDBLCLK, at, MK_LBUTTON);
        EXPECT_EQ(Selection(), Indexes{1});
        EXPECT_EQ(TakeNotifications(), Codes{});
    }
    EXPECT_EQ(grid_->HitTest({330, 50}), CIconListWnd::kNoItem);
    // A point left of the client area also hits nothing.
    EXPECT_EQ(grid_->HitTest({-5, 10}), CIconListWnd::kNoItem);
}

TEST_F(GridTest, HitTestAddsTheScrollPosition) {
    MakeGrid(400, 300);
    AddMissing(10);
    Paint();
    // SB_LINEDOWN moves by one line, which equals one cell.
    SendMessageA(grid_->hwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid_->GetScrollPosition().y, kCell);
    // (10,10) becomes content point (10,116), which is row 1, column 0: index 3. Likewise
    // (220,110) becomes (220,216), which is row 2, column 2: index 8.
    EXPECT_EQ(grid_->HitTest({10, 10}), 3u);
    EXPECT_EQ(grid_->HitTest({220, 110}), 8u);
    Send(WM_LBUTTONDOWN, {10, 10}, MK_LBUTTON);
    EXPECT_EQ(Selection(), Indexes{3});
}

TEST_F(GridTest, ClicksSelectAndPostClickThenSelectionChange) {
    MakeGrid(400, 300);
    AddMissing(10);
    Paint();
    struct Step {
        UINT message;
        uint32_t index;
        bool ctrl;
        Indexes selection;
        Codes codes;
    };
    // A plain press replaces the selection. A Ctrl press toggles one item: it is appended at the
    // end if absent, so {2,5} plus 0 gives {2,5,0}, or removed while the others keep their order.
    // Every step posts the press code first, then ICN_SELCHANGE.
    const Step steps[] = {
        {WM_LBUTTONDOWN, 4, false, {4}, {ICN_CLICK, ICN_SELCHANGE}},
        {WM_LBUTTONDOWN, 2, false, {2}, {ICN_CLICK, ICN_SELCHANGE}},
        {WM_LBUTTONDOWN, 5, true, {2, 5}, {ICN_CLICK, ICN_SELCHANGE}},
        {WM_LBUTTONDOWN, 0, true, {2, 5, 0}, {ICN_CLICK, ICN_SELCHANGE}},
        {WM_LBUTTONDOWN, 2, true, {5, 0}, {ICN_CLICK, ICN_SELCHANGE}},
        {WM_LBUTTONDOWN, 7, false, {7}, {ICN_CLICK, ICN_SELCHANGE}},
        // Ctrl-clicking the only selected item empties the selection and still notifies.
        {WM_LBUTTONDOWN, 7, true, {}, {ICN_CLICK, ICN_SELCHANGE}},
        {WM_LBUTTONDBLCLK, 9, false, {9}, {ICN_DBLCLK, ICN_SELCHANGE}},
        {WM_LBUTTONDBLCLK, 1, true, {9, 1}, {ICN_DBLCLK, ICN_SELCHANGE}},
    };
    int stepNumber = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(stepNumber++);
        if (step.ctrl) {
            // The Ctrl state lasts only for this one message and is cleared when the scope ends.
            CtrlDown ctrl;
            Send(step.message, CenterOf(step.index), MK_LBUTTON | MK_CONTROL);
        } else {
            Send(step.message, CenterOf(step.index), MK_LBUTTON);
        }
        EXPECT_EQ(Selection(), step.selection);
        EXPECT_EQ(TakeNotifications(), step.codes);
    }
    // Left presses move keyboard focus into the grid.
    EXPECT_EQ(GetFocus(), grid_->hwnd());
}

TEST_F(GridTest, RightPressIsForwardedAndLeavesTheSelection) {
    Recorder target;
    ASSERT_TRUE(target.Create());
    IconListOptions options;
    // The forwarding target is supplied through a callback that returns a window handle.
    options.rightClickTarget = [&target] { return target.hwnd(); };
    MakeGrid(400, 300, options);
    AddMissing(6);
    Paint();
    grid_->SetSelection({1});
    TakeNotifications();
    const POINT at = CenterOf(4);
    // MK_SHIFT is added so the check can see that the key flags arrive unchanged.
    Send(WM_RBUTTONDOWN, at, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(Selection(), Indexes{1});
    EXPECT_EQ(TakeNotifications(), Codes{});
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0].message, static_cast<UINT>(WM_RBUTTONDOWN));
    EXPECT_EQ(target.received[0].wParam, static_cast<WPARAM>(MK_RBUTTON | MK_SHIFT));
    // The forwarded lParam keeps the grid's own client coordinates, without conversion.
    EXPECT_EQ(target.received[0].lParam, MAKELPARAM(at.x, at.y));
    // A forwarded right press does not move focus into the grid.
    EXPECT_NE(GetFocus(), grid_->hwnd());
}

TEST_F(GridTest, SelectingRightPressPostsRightClick) {
    IconListOptions options;
    // With this option, a right press selects like a left press and posts ICN_RCLICK instead of
    // forwarding.
    options.rightPressSelects = true;
    MakeGrid(400, 300, options);
    AddMissing(6);
    Paint();
    Send(WM_RBUTTONDOWN, CenterOf(4), MK_RBUTTON);
    EXPECT_EQ(Selection(), Indexes{4});
    EXPECT_EQ(TakeNotifications(), (Codes{ICN_RCLICK, ICN_SELCHANGE}));
    {
        CtrlDown ctrl;
        Send(WM_RBUTTONDOWN, CenterOf(2), MK_RBUTTON | MK_CONTROL);
    }
    EXPECT_EQ(Selection(), (Indexes{4, 2}));
    EXPECT_EQ(TakeNotifications(), (Codes{ICN_RCLICK, ICN_SELCHANGE}));
    // x = 350 lies beyond the three columns, which end at 318, so the press hits no item.
    Send(WM_RBUTTONDOWN, {350, 20}, MK_RBUTTON);
    EXPECT_EQ(Selection(), (Indexes{4, 2}));
    EXPECT_EQ(TakeNotifications(), Codes{});
}

TEST_F(GridTest, ClosedInputGateDropsEveryPress) {
    int gateOpen = 0;
    IconListOptions options;
    options.rightPressSelects = true;
    // The gate is read on each press through the callback, so changing the local variable opens it
    // without rebuilding the grid.
    options.inputAllowed = [&gateOpen] { return gateOpen != 0; };
    MakeGrid(400, 300, options);
    AddMissing(6);
    Paint();
    // This relies on MakeGrid having given focus to the host.
    ASSERT_NE(GetFocus(), grid_->hwnd());
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN}) {
        SCOPED_TRACE(message);
        // While the gate is closed, a press changes neither selection, notifications nor focus.
        Send(message, CenterOf(3), MK_LBUTTON);
        EXPECT_EQ(Selection(), Indexes{});
        EXPECT_EQ(TakeNotifications(), Codes{});
        EXPECT_NE(GetFocus(), grid_->hwnd());
    }
    gateOpen = 1;
    Click(3);
    EXPECT_EQ(Selection(), Indexes{3});
    EXPECT_EQ(TakeNotifications(), (Codes{ICN_CLICK, ICN_SELCHANGE}));
    EXPECT_EQ(GetFocus(), grid_->hwnd());
}

TEST_F(GridTest, ReportsTheItemDrawnSelected) {
    Recorder status;
    ASSERT_TRUE(status.Create());
    IconListOptions options;
    options.statusTarget = [&status] { return status.hwnd(); };
    options.statusMessage = kStatusMessage;
    options.countLabel = "Found Icons: ";
    MakeGrid(400, 300, options);
    // Paths are picked to vary the extension: an upper-case ".ICO", a dll, an exe, and a dot that
    // appears only in a folder name.
    grid_->AddIcon(FileItem(kMissingTemp, 32, 32, 32, "C:\\art\\set.v2.ICO", 2));
    grid_->AddIcon(ModuleItem(kMissingTemp, "C:\\bin\\tool.dll", ResourceName::Text("MAIN"), 1));
    grid_->AddIcon(ModuleItem(kMissingTemp, "C:\\bin\\app.exe", ResourceName::Id(104), 3));
    grid_->AddIcon(FileItem(kMissingTemp, 32, 32, 32, "C:\\art.ico\\noext", 5)); // a '.' only in a folder
    Paint();
    // Texts sent during the first paint are dropped, so only those caused by SetSelection remain.
    status.statuses.clear();
    grid_->SetSelection({0, 1, 2, 3});
    // The expected texts show one report per selected item, in selection order, each carrying the
    // count label and the item count. A path ending in .ICO reports path@index. The other paths
    // report path@Icon [name]@index, and for the last path, which has no extension and no
    // resource, the name reads 0.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Found Icons: 4", "C:\\art\\set.v2.ICO@2"},
        {"Found Icons: 4", "C:\\bin\\tool.dll@Icon [MAIN]@1"},
        {"Found Icons: 4", "C:\\bin\\app.exe@Icon [104]@3"},
        {"Found Icons: 4", "C:\\art.ico\\noext@Icon [0]@5"},
    };
    EXPECT_EQ(status.statuses, expected);
}

TEST_F(GridTest, SetSelectionReplacesKeepsDuplicatesAndPosts) {
    MakeGrid(400, 300);
    AddMissing(10);
    Paint();
    // SetSelection replaces the selection as given, duplicates included, and posts a single
    // ICN_SELCHANGE.
    grid_->SetSelection({2, 5, 2});
    EXPECT_EQ(Selection(), (Indexes{2, 5, 2}));
    EXPECT_EQ(TakeNotifications(), Codes{ICN_SELCHANGE});
    // Clearing the selection still notifies.
    grid_->SetSelection({});
    EXPECT_EQ(Selection(), Indexes{});
    EXPECT_EQ(TakeNotifications(), Codes{ICN_SELCHANGE});
}

TEST_F(GridTest, IndexesAbove65535StayThemselves) {
    MakeGrid(400, 300);
    // A count past 65536 checks that indexes are not cut to 16 bits on their way through messages
    // and notifications.
    constexpr uint32_t kCount = 70001;
    AddMissing(kCount);
    Paint();
    ASSERT_EQ(grid_->GetColumns(), 3);
    // Item 70,000 is in row 23,333; bring it to the top and click it.
    grid_->ScrollToPosition({0, static_cast<LONG>(70000 / 3 * kCell)});
    Click(70000);
    EXPECT_EQ(Selection(), Indexes{70000});
    EXPECT_EQ(TakeNotifications(), (Codes{ICN_CLICK, ICN_SELCHANGE}));
    // Both indexes lie above 65535 and must come back unchanged.
    grid_->SetSelection({65536, 69999});
    EXPECT_EQ(Selection(), (Indexes{65536, 69999}));
}

TEST_F(GridTest, ItemColumnsAndRemoveAll) {
    MakeGrid(400, 300);
    // File sizes come from the temporary file numbered by the item's position.
    TempIconFile first(0, 16, 16, RGB(0, 128, 0));
    TempIconFile second(1, 48, 48, RGB(0, 128, 0));
    ASSERT_TRUE(first.written());
    ASSERT_TRUE(second.written());
    // Any file left at number 2 is removed, so the third item's size must read 0.
    DeleteFileA(GetTempIconPath(2).c_str());
    // Items are added through the IconSink base, whose AddIcon returns the new item's index.
    IconSink* sink = grid_.get();
    EXPECT_EQ(sink->AddIcon(FileItem(7, 16, 16, 4, "C:\\a\\one.ico", 0)), 0u);
    EXPECT_EQ(sink->AddIcon(ModuleItem(8, "C:\\a\\two.dll", ResourceName::Text("MAIN"), 2, 48, 8)), 1u);
    EXPECT_EQ(sink->AddIcon(ModuleItem(9, "C:\\a\\two.dll", ResourceName::Id(7), 0, 256, 32)), 2u);
    EXPECT_EQ(grid_->GetCount(), 3u);
    EXPECT_EQ(grid_->GetFileSize(0), first.size());
    EXPECT_EQ(grid_->GetFileSize(1), second.size());
    EXPECT_EQ(grid_->GetFileSize(2), 0u);
    // A file item has no resource name, and GetResourceName returns null for it rather than an
    // empty name.
    EXPECT_FALSE(grid_->HasResourceName(0));
    EXPECT_EQ(grid_->GetResourceName(0), nullptr);
    ASSERT_NE(grid_->GetResourceName(1), nullptr);
    EXPECT_EQ(*grid_->GetResourceName(1), ResourceName::Text("MAIN"));
    EXPECT_EQ(*grid_->GetResourceName(2), ResourceName::Id(7));
    EXPECT_EQ(grid_->GetSourcePath(1), "C:\\a\\two.dll");
    EXPECT_EQ(grid_->GetImageIndex(1), 2u);
    EXPECT_EQ(grid_->GetIconWidth(2), 256u);
    EXPECT_EQ(grid_->GetIconHeight(1), 48u);
    EXPECT_EQ(grid_->GetBitDepth(0), 4u);
    EXPECT_EQ(grid_->GetTempNumber(2), 9u);

    grid_->SetSelection({0, 2});
    // RemoveAll also clears the selection. Afterwards, accessors on indexes that no longer exist
    // return empty, null or 0.
    grid_->RemoveAll();
    EXPECT_EQ(grid_->GetCount(), 0u);
    EXPECT_EQ(Selection(), Indexes{});
    EXPECT_EQ(grid_->GetSourcePath(1), "");
    EXPECT_EQ(grid_->GetResourceName(1), nullptr);
    EXPECT_EQ(grid_->GetFileSize(0), 0u);
    // After RemoveAll, indexes restart at 0.
    EXPECT_EQ(grid_->AddIcon(FileItem(3, 16, 16)), 0u);
}

// Draws `text` with the grid's label font on white at (0, 0) of a w x h bitmap and returns its pixels.
std::vector<COLORREF> RenderLabel(const char* text, int w, int h) {
    // A memory DC compatible with the screen, so its pixels are in the same format as the grid
    // window's.
    ClientDC screen(nullptr);
    MemoryDC dc(screen);
    Bitmap bitmap(CreateCompatibleBitmap(screen, w, h));
    SelectedObject selectBitmap(dc, bitmap.get());
    // These font parameters must match the grid's label font for the pixel comparison to hold.
    Font font(CreateFontA(15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr));
    SelectedObject selectFont(dc, font.get());
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, text, -1, &all, DT_SINGLELINE | DT_LEFT | DT_TOP);
    // Pixels are gathered row by row, the same order the caller uses to read the window.
    std::vector<COLORREF> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    return pixels;
}

TEST_F(GridTest, LargeImageIsDrawnAt64WithItsSizeLabel) {
    MakeGrid(400, 300);
    const COLORREF red = RGB(200, 0, 0);
    // A 128 by 128 image, larger than the 64-pixel limit, so it must be scaled down.
    TempIconFile icon(kMissingTemp - 1, 128, 128, red);
    ASSERT_TRUE(icon.written());
    grid_->AddIcon(FileItem(kMissingTemp - 1, 128, 128, 32));
    Paint();
    // 64 x 64 at ((106 - 64) / 2, (106 - 64) / 2 - 12) = (21, 9).
    EXPECT_EQ(PixelAt(21, 9), red);
    // (84,72) is the last pixel of the scaled image: 21 + 63 and 9 + 63.
    EXPECT_EQ(PixelAt(84, 72), red);
    // These three points lie one pixel past the right, bottom and left edges of the image.
    EXPECT_EQ(PixelAt(85, 40), kWhite);
    EXPECT_EQ(PixelAt(21, 73), kWhite);
    EXPECT_EQ(PixelAt(20, 40), kWhite);
    // The label's first line starts at the panel's bottom-left corner (16, 76).
    constexpr int kW = 88, kH = 14;
    const std::vector<COLORREF> expected = RenderLabel("128*128 - ", kW, kH);
    // The two labels must differ. Otherwise a match could not show that the label uses the stored
    // 128 size rather than the drawn 64.
    const std::vector<COLORREF> other = RenderLabel("64*64 - ", kW, kH);
    std::vector<COLORREF> shown;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            shown.push_back(PixelAt(16 + x, 76 + y));
    EXPECT_NE(expected, other);
    EXPECT_EQ(shown, expected);
}

TEST_F(GridTest, SmallIconLandsAt37By25AndSelectionFillsTheCell) {
    MakeGrid(400, 300);
    const COLORREF green = RGB(0, 160, 0);
    // A 32-pixel image is drawn at its own size: ((106 - 32) / 2, (106 - 32) / 2 - 12) = (37, 25)
    // to (68, 56).
    TempIconFile icon(kMissingTemp - 2, 32, 32, green);
    ASSERT_TRUE(icon.written());
    grid_->AddIcon(FileItem(kMissingTemp - 2, 32, 32, 32));
    grid_->AddIcon(FileItem(kMissingTemp - 2, 32, 32, 32));
    Paint();
    // Second cell starts at x = 106.
    for (int left : {0, kCell}) {
        SCOPED_TRACE(left);
        EXPECT_EQ(PixelAt(left + 37, 25), green);
        EXPECT_EQ(PixelAt(left + 68, 56), green);
        // Each of these four points lies one pixel outside an edge of the icon.
        EXPECT_NE(PixelAt(left + 36, 25), green);
        EXPECT_NE(PixelAt(left + 37, 24), green);
        EXPECT_NE(PixelAt(left + 69, 56), green);
        EXPECT_NE(PixelAt(left + 37, 57), green);
        EXPECT_EQ(PixelAt(left + 3, 3), kWhite);
    }
    // Selects item 1 only. Item 0's cell must stay white.
    Click(1);
    // Drawn at once through a client DC, and the same after a full repaint.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Two pixels in is black, presumably a frame, and three pixels in is the fill, which
        // covers out to 100. The icon is still drawn over the fill.
        EXPECT_EQ(PixelAt(kCell + 2, 2), RGB(0, 0, 0));
        EXPECT_EQ(PixelAt(kCell + 3, 3), kSelectedFill);
        EXPECT_EQ(PixelAt(kCell + 100, 100), kSelectedFill);
        EXPECT_EQ(PixelAt(kCell + 37, 25), green);
        EXPECT_EQ(PixelAt(3, 3), kWhite);
        Paint();
    }
}

TEST_F(GridTest, MissingTemporaryFileLeavesOnlyTheBackground) {
    MakeGrid(400, 300);
    grid_->AddIcon(FileItem(kMissingTemp, 32, 32, 32));
    Paint();
    // Every third pixel of the whole cell is checked. Without a file, no panel, label or icon may
    // appear.
    for (int y = 0; y < kCell; y += 3)
        for (int x = 0; x < kCell; x += 3)
            ASSERT_EQ(PixelAt(x, y), kWhite) << x << "," << y;
    grid_->SetSelection({0});
    // The selection is only drawn after this forced update.
    UpdateWindow(grid_->hwnd());
    EXPECT_EQ(PixelAt(50, 90), kSelectedFill); // no label drawn over the fill
    EXPECT_EQ(PixelAt(50, 50), kSelectedFill); // no panel either
}

// The inside of an item's panel, (18, 8)-(88, 74) of its cell, as the grid should draw it: white, with the icon of
// its temporary file at most 64 pixels a side, where the grid centres it.
wintest::Picture ExpectedPanel(HDC like, const CIconListWnd& grid, uint32_t index) {
    // The panel's inside, from (18,8) to (88,74), is rendered separately. The icon goes where the
    // grid centres it, shifted into the panel bitmap: a 32-pixel icon lands at (37 - 18, 25 - 8) =
    // (19,17).
    const RECT inside{18, 8, 88, 74};
    MemoryDC dc(like);
    Bitmap bitmap(CreateCompatibleBitmap(like, inside.right - inside.left, inside.bottom - inside.top));
    SelectedObject selectBitmap(dc, bitmap.get());
    RECT all{0, 0, inside.right - inside.left, inside.bottom - inside.top};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    IconHandle icon(static_cast<HICON>(
        LoadImageA(nullptr, GetTempIconPath(grid.GetTempNumber(index)).c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
    // Icons are capped at 64 pixels a side, as the grid draws them.
    const int width = static_cast<int>(std::min(grid.GetIconWidth(index), 64u));
    const int height = static_cast<int>(std::min(grid.GetIconHeight(index), 64u));
    DrawIconEx(dc, (kCell - width) / 2 - inside.left, (kCell - height) / 2 - 12 - inside.top, icon.get(), width, height,
               0, nullptr, DI_NORMAL);
    return wintest::CapturePixels(dc, all);
}

TEST_F(GridTest, RealModuleIconsFillAGrid) {
    MakeGrid(760, 540);
    LoaderOptions checkedLabelled;
    checkedLabelled.checkModuleExtension = true;
    checkedLabelled.keepGroupLabels = true;
    IconLoader loader(grid_.get(), checkedLabelled);
    ASSERT_TRUE(loader.LoadModuleIcons("C:\\windows\\system32\\shell32.dll"));
    const uint32_t count = grid_->GetCount();
    ASSERT_GT(count, 20u);
    // The loader numbers temporary files from 0 in order, so its counter equals the item count and
    // each item's number equals its index.
    EXPECT_EQ(loader.TempCounter(), count);
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(grid_->GetTempNumber(i), i);
        ASSERT_GT(grid_->GetFileSize(i), 0u) << i;
        ASSERT_NE(grid_->GetResourceName(i), nullptr);
    }
    Paint();
    const int columns = grid_->GetColumns();
    EXPECT_EQ(columns, 7); // 760 less a vertical bar, over 106
    // Two line scrolls move down two cells, so the first visible index becomes 2 * columns.
    SendMessageA(grid_->hwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(grid_->hwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    UpdateWindow(grid_->hwnd());
    EXPECT_EQ(grid_->GetScrollPosition().y, 2 * kCell);
    const uint32_t first = 2 * static_cast<uint32_t>(columns);
    // A plain click followed by two Ctrl clicks builds a three-item selection in click order.
    Click(first + 1);
    {
        CtrlDown ctrl;
        Click(first + 4, MK_LBUTTON | MK_CONTROL);
        Click(first + columns + 2, MK_LBUTTON | MK_CONTROL);
    }
    EXPECT_EQ(Selection(), (Indexes{first + 1, first + 4, first + columns + 2}));
    Paint();
    // Every cell in view shows its own image, and only the selected ones are filled.
    const Indexes selected = Selection();
    RECT client{};
    GetClientRect(grid_->hwnd(), &client);
    ClientDC dc(grid_->hwnd());
    // Only rows that fit wholly in the client height are checked.
    for (int row = 0; row < client.bottom / kCell; ++row) {
        for (int column = 0; column < columns; ++column) {
            const uint32_t index = first + static_cast<uint32_t>(row * columns + column);
            if (index >= count)
                continue;
            SCOPED_TRACE(index);
            const int left = column * kCell;
            const int top = row * kCell;
            const bool isSelected = std::find(selected.begin(), selected.end(), index) != selected.end();
            EXPECT_EQ(PixelAt(left + 3, top + 3), isSelected ? kSelectedFill : kWhite);
            const wintest::Picture expected = ExpectedPanel(dc, *grid_, index);
            // A blank expected panel would make the comparison meaningless, so each must contain
            // some non-white pixel.
            ASSERT_TRUE(std::any_of(expected.pixels.begin(), expected.pixels.end(),
                                    [](uint32_t pixel) { return pixel != 0xFFFFFF; }));
            EXPECT_TRUE(wintest::CapturePixels(dc, {left + 18, top + 8, left + 88, top + 74}) == expected);
        }
    }
    // Emptied, the grid is back at the top with no range left to scroll.
    grid_->RemoveAll();
    Paint();
    EXPECT_EQ(grid_->GetScrollPosition().y, 0);
    EXPECT_LE(grid_->GetTotalSize().cy, client.bottom);
    EXPECT_EQ(GetWindowLongPtrA(grid_->hwnd(), GWL_STYLE) & WS_VSCROLL, 0);
    loader.ClearCache(true);
}

} // namespace
