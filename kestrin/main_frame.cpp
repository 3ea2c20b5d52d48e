// CMainFrame: creation of the tool bar, folder combo box and status bar, the close sequence and folder picks;
// CTextToolBar: button labels from the command strings.
#include "kestrin/main_frame.h"

#include "framework/string_format.h"
#include "framework/view.h"
#include "kestrin/resource.h"
#include "kestrin/search_state.h"

#include <algorithm>

namespace {

struct PaneSetting {
    UINT id;
    UINT style;
    int width;
};

constexpr PaneSetting kPanes[] = {
    {ID_PANE_COUNT, SBPS_NORMAL, 150},
    {ID_PANE_COUNT, SBPS_NORMAL, 150},
    {ID_PANE_ITEM, SBPS_STRETCH, 300},
    {ID_PANE_SPARE, SBPS_NORMAL, 30},
};

} // namespace

bool CTextToolBar::LoadToolBar(UINT resourceId) {
    if (!ToolBar::LoadToolBar(resourceId))
        return false;
    // The framework's tool bar keeps no texts of its own, so only the control's style needs adding.
    SetWindowLongPtrA(hwnd(), GWL_STYLE, GetWindowLongPtrA(hwnd(), GWL_STYLE) | TBSTYLE_FLAT);
    for (int i = GetCount() - 1; i >= 0; --i) {
        const UINT id = GetItemID(i);
        if (id == 0 || (GetButtonStyle(i) & BTNS_SEP))
            continue;
        const std::string text = LoadResourceString(id);
        const size_t newline = text.rfind('\n');
        const std::string label = newline == std::string::npos ? text : text.substr(newline + 1);
        if (!label.empty())
            SetButtonText(i, label.c_str());
    }
    // New texts do not resize the buttons by themselves; setting the font again lays the buttons out anew.
    Send(WM_SETFONT, Send(WM_GETFONT), FALSE);
    SIZE largest{0, 0};
    for (int i = 0; i < GetCount(); ++i) {
        const RECT rect = GetItemRect(i);
        largest.cx = std::max<LONG>(largest.cx, rect.right - rect.left);
        largest.cy = std::max<LONG>(largest.cy, rect.bottom - rect.top);
    }
    SetSizes(largest, {16, 16});
    AutoSize();
    return true;
}

CMainFrame::CMainFrame() {
    g_strStartFolder = "Local hard drives";
}

int CMainFrame::OnCreate(CREATESTRUCTA* create) {
    if (FrameWindow::OnCreate(create) == -1)
        return -1;
    if (!CreateToolBar() || !CreateFolderCombo() || !CreateStatusBar())
        return -1;
    AddControlBar(m_wndToolBar.hwnd(), BarSide::kTop);
    AddControlBar(m_wndStatusBar.hwnd(), BarSide::kBottom);
    return 0;
}

bool CMainFrame::CreateToolBar() {
    return m_wndToolBar.Create(hwnd(), WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, AFX_IDW_TOOLBAR) &&
           m_wndToolBar.LoadToolBar(IDR_MAINFRAME);
}

bool CMainFrame::CreateFolderCombo() {
    RECT rect{};
    if (!m_wndToolBar.PlaceControl(ID_FOLDER_COMBO, kComboWidth, kComboDropExtent, rect))
        return false;
    constexpr DWORD kComboStyle =
        CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_HSCROLL | WS_VISIBLE | WS_CHILD;
    if (!m_wndFolderCombo.Create(m_wndToolBar.hwnd(), rect, ID_FOLDER_COMBO, kComboStyle))
        return false;
    // The line is drawn with the combo's font: the tool bar's, like the tree below it, not the system font.
    SendMessageA(m_wndFolderCombo.hwnd(), WM_SETFONT, SendMessageA(m_wndToolBar.hwnd(), WM_GETFONT, 0, 0), FALSE);
    if (!m_wndFolderCombo.CreateDropDown(0, kTreeHeight))
        return false;
    ShowWindow(m_wndFolderCombo.hwnd(), SW_SHOW);
    m_wndToolBar.AttachControl(ID_FOLDER_COMBO, m_wndFolderCombo.hwnd());
    return true;
}

bool CMainFrame::CreateStatusBar() {
    if (!m_wndStatusBar.Create(hwnd(), WS_CHILD | WS_VISIBLE, AFX_IDW_STATUS_BAR))
        return false;
    constexpr UINT kSeparators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    if (!m_wndStatusBar.SetIndicators(kSeparators, static_cast<int>(std::size(kSeparators))))
        return false;
    for (int i = 0; i < static_cast<int>(std::size(kPanes)); ++i)
        m_wndStatusBar.SetPaneInfo(i, kPanes[i].id, kPanes[i].style, kPanes[i].width);
    return true;
}

void CMainFrame::OnClose() {
    HWND view = GetDlgItem(hwnd(), AFX_IDW_PANE_FIRST);
    if (view)
        SendMessageA(view, WM_CLOSE, 0, 0);
    // The view refuses to close while a run is busy, and the run may finish while its warning is shown: close
    // only once the view has cleaned up and gone, so the temporary cache is never left behind.
    if (!g_commandState.canStop && !IsWindow(view))
        FrameWindow::OnClose();
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_FOLDERPICKED) {
        if (const auto* item = reinterpret_cast<const FolderComboItem*>(wParam))
            OnFolderPicked(hwnd(), m_wndFolderCombo, *item);
        return 0;
    }
    return FrameWindow::WindowProc(message, wParam, lParam);
}
