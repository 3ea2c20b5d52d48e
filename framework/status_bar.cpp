// StatusBar: pane bookkeeping and the parts and texts of the status-bar control.
#include "framework/status_bar.h"

#include "framework/gdi.h"
#include "framework/string_format.h"

namespace {
// Upper bound on the panes SetIndicators accepts; a larger count is rejected without touching the
// current panes.
constexpr int kMaxPanes = 64;
}

// Fails when the control already exists or parent is null; the bar classes are registered first so
// the status-bar window class exists when the window is created.
bool StatusBar::Create(HWND parent, DWORD style, UINT id) {
    if (hwnd() || !parent)
        return false;
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    return Window::Create(WindowCreateParams::Child(STATUSCLASSNAMEA, parent, RECT{0, 0, 0, 0}, id, style));
}

bool StatusBar::SetIndicators(const UINT* ids, int count) {
    // Every check runs before panes_ is reset, so a rejected call keeps the old panes; a zero
    // count with null ids is accepted and empties panes_.
    if (!hwnd() || count < 0 || count > kMaxPanes || (count > 0 && !ids))
        return false;
    panes_.assign(static_cast<size_t>(count), Pane{});
    for (int i = 0; i < count; ++i) {
        Pane& pane = panes_[static_cast<size_t>(i)];
        pane.id = ids[i];
        if (pane.id != ID_SEPARATOR) {
            pane.text = LoadResourceString(pane.id);
            pane.width = MeasureText(pane.text);
        } else if (i == 0) {
            pane.style = SBPS_STRETCH | SBPS_NOBORDERS;
        }
    }
    // The parts are sent before any text so that each pane index has a part in the control when
    // its text arrives.
    UpdateAllPanes();
    for (int i = 0; i < count; ++i)
        SendPaneText(i);
    return true;
}

// Linear scan; with duplicate ids the lowest index wins.
int StatusBar::CommandToIndex(UINT id) const {
    for (size_t i = 0; i < panes_.size(); ++i)
        if (panes_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

void StatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    if (!Valid(index)) {
        id = 0;
        style = 0;
        width = 0;
        return;
    }
    const Pane& pane = panes_[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

void StatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (!Valid(index))
        return;
    Pane& pane = panes_[static_cast<size_t>(index)];
    pane.id = id;
    pane.style = style;
    // A negative width is stored as 0; all parts are rebuilt because one width change moves every
    // later edge.
    pane.width = width < 0 ? 0 : width;
    UpdateAllPanes();
    SendPaneText(index);
}

void StatusBar::SetPaneStyle(int index, UINT style) {
    if (!Valid(index))
        return;
    panes_[static_cast<size_t>(index)].style = style;
    UpdateAllPanes();
    SendPaneText(index);
}

bool StatusBar::SetPaneText(int index, const char* text, bool update) {
    if (!Valid(index) || !hwnd())
        return false;
    // A null text is stored as empty; this stored copy is what SendPaneText and GetPaneText read.
    panes_[static_cast<size_t>(index)].text = text ? text : "";
    SendPaneText(index);
    if (update) {
        // Only this pane's rectangle is invalidated, and UpdateWindow paints it synchronously.
        RECT rect = GetItemRect(index);
        InvalidateRect(hwnd(), &rect, TRUE);
        UpdateWindow(hwnd());
    }
    return true;
}

std::string StatusBar::GetPaneText(int index) const {
    return Valid(index) ? panes_[static_cast<size_t>(index)].text : std::string();
}

RECT StatusBar::GetItemRect(int index) const {
    RECT rect{};
    if (Valid(index) && hwnd())
        SendMessageA(hwnd(), SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

void StatusBar::UpdateAllPanes() {
    if (!hwnd() || panes_.empty())
        return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    int total = 0;
    // Example: client width 400 and panes 0 (stretching separator), 50 and 30 wide give total 4 +
    // 54 + 34 = 92, extra 308, and edges 312, 366 and 400.
    for (const Pane& pane : panes_)
        total += pane.width + kPaneBorder;
    // The first stretching pane takes what is left of the bar's width.
    const int extra = client.right > total ? client.right - total : 0;
    // Each entry is a part's right edge, cumulative from the left; when the panes are wider than
    // the client, extra is 0 and the last edges lie past the bar's right side.
    std::vector<int> edges(panes_.size());
    int right = 0;
    bool stretched = false;
    for (size_t i = 0; i < panes_.size(); ++i) {
        right += panes_[i].width + kPaneBorder;
        if (!stretched && (panes_[i].style & SBPS_STRETCH)) {
            right += extra;
            stretched = true;
        }
        edges[i] = right;
    }
    SendMessageA(hwnd(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void StatusBar::SendPaneText(int index) const {
    if (!Valid(index) || !hwnd())
        return;
    const Pane& pane = panes_[static_cast<size_t>(index)];
    // The low byte of wParam is the part index; the SBT_ drawing flags, translated from this
    // class's SBPS_ styles, go in the higher bits.
    WPARAM type = static_cast<WPARAM>(index);
    if (pane.style & SBPS_NOBORDERS)
        type |= SBT_NOBORDERS;
    if (pane.style & SBPS_POPOUT)
        type |= SBT_POPOUT;
    // A disabled pane shows empty text but keeps its stored text, so clearing SBPS_DISABLED
    // through SetPaneStyle shows it again.
    const char* text = (pane.style & SBPS_DISABLED) ? "" : pane.text.c_str();
    SendMessageA(hwnd(), SB_SETTEXTA, type, reinterpret_cast<LPARAM>(text));
}

int StatusBar::MeasureText(const std::string& text) const {
    if (text.empty() || !hwnd())
        return 0;
    ClientDC dc(hwnd());
    // Measured with the control's own font, or the default GUI font when it has none, so the width
    // matches what the control draws.
    auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd(), WM_GETFONT, 0, 0));
    SelectedObject selected(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

LRESULT StatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        // The default procedure runs first so the control has its new size when UpdateAllPanes
        // reads the client rectangle.
        const LRESULT result = DefaultProc(message, wParam, lParam);
        UpdateAllPanes();
        return result;
    }
    return Window::WindowProc(message, wParam, lParam);
}
