// CMainFrame: creation of the tool bar, filter selector and status bar, the panes and their wiring, the filter,
// view-style, properties and export commands; the two pane frames' splitters.
#include "brontel/main_frame.h"

#include "brontel/edit_keys.h"
#include "brontel/group_list.h"
#include "brontel/icon_view.h"
#include "brontel/resource.h"
#include "brontel/view_lookup.h"
#include "framework/document.h"
#include "shell/file_list_view.h"
#include "shell/left_view.h"

#include <commctrl.h>

#include <iterator>
#include <memory>

namespace {

// The only caption OnUpdateFrameTitle sets, because the constructor turns off adding the document
// name to the title.
constexpr char kCaption[] = "Brontel";

// Handed to SetIndicators in this order, and its count is taken from the array, so adding an entry
// needs no other change.
constexpr UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The list view type each view-style command chooses.
struct ViewStyle {
    UINT command;
    DWORD type;
};
// OnViewStyle and OnUpdateViewStyle both search this linearly. A view command not listed here,
// such as line-up or by-name, falls through to their special cases.
constexpr ViewStyle kViewStyles[] = {
    {ID_VIEW_LARGEICON, LVS_ICON},
    {ID_VIEW_SMALLICON, LVS_SMALLICON},
    {ID_VIEW_LIST, LVS_LIST},
    {ID_VIEW_DETAILS, LVS_REPORT},
};

// Lets a splitter make a view of any class through the View base; for example,
// Factory<CIconView>() yields a maker of a fresh CIconView on each call.
template <class ViewClass> std::function<std::unique_ptr<View>()> Factory() {
    return [] { return std::unique_ptr<View>(std::make_unique<ViewClass>()); };
}

// A pane frame made by a splitter: a child frame at the pane's rectangle that builds its panes from the context.
template <class PaneFrame> Splitter::PaneFactory PaneFrameFactory(CreateContext* context) {
    // The context pointer is captured by value, so the object it points at must still exist when
    // the splitter runs the factory.
    return [context](HWND parent, UINT id, const RECT& rect) {
        auto frame = std::make_unique<PaneFrame>();
        WindowCreateParams params = WindowCreateParams::Child(nullptr, parent, rect, id, WS_CHILD | WS_VISIBLE);
        // An empty pointer is how a failed child frame is reported back to the splitter.
        if (!frame->CreateFrame(params, context))
            return std::unique_ptr<Window>();
        return std::unique_ptr<Window>(std::move(frame));
    };
}

// A client rectangle starts at 0,0, so its right and bottom edges are the width and height. A
// failed GetClientRect leaves the zeroed rectangle and gives 0 x 0.
SIZE ClientSize(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return {client.right, client.bottom};
}

// Null when no file-list view is attached to the document; the view-style handlers then do nothing
// or grey the command.
CUIODListCtrl* FileListControl() {
    CVedOvizeView* view = GetViewOfClass<CVedOvizeView>();
    return view ? view->GetListControl() : nullptr;
}

} // namespace

// CB_GETCURSEL returns -1 when nothing is selected, which lands here as the empty pattern; index 3
// gives "*.ico".
const char* FilterPattern(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kFilterEntries)))
        return "";
    return kFilterEntries[index].pattern;
}

// ---- pane frames ----

bool CRightBottomPaneFrame::OnCreateClient(CREATESTRUCTA* /*create*/, CreateContext* context) {
    if (!context)
        return false;
    auto splitter = std::make_unique<Splitter>();
    if (!splitter->CreateStatic(hwnd(), 1, 2))
        return false;
    // Integer division: a 901-pixel-wide pane gives the group list 300 and the icon view 600, so
    // the two can add up to one pixel less than the width.
    const SIZE size = ClientSize(hwnd());
    if (!splitter->CreateView(0, 0, Factory<CListView>(), {size.cx / 3, size.cy}, context->document) ||
        !splitter->CreateView(0, 1, Factory<CIconView>(), {2 * size.cx / 3, size.cy}, context->document))
        return false;
    // The splitter is adopted only after both panes exist; on an earlier return the unique_ptr
    // destroys it.
    AdoptPane(std::move(splitter));
    RecalcLayout();
    return true;
}

bool CRightPaneFrame::OnCreateClient(CREATESTRUCTA* /*create*/, CreateContext* context) {
    if (!context)
        return false;
    auto splitter = std::make_unique<Splitter>();
    if (!splitter->CreateStatic(hwnd(), 2, 1))
        return false;
    const SIZE size = ClientSize(hwnd());
    // The same split by rows: a 600-pixel height gives the file list 400 and the nested bottom
    // frame 200. The bottom frame then builds its own splitter from the same context.
    if (!splitter->CreateView(0, 0, Factory<CVedOvizeView>(), {size.cx, 2 * size.cy / 3}, context->document) ||
        !splitter->CreatePane(1, 0, {size.cx, size.cy / 3}, PaneFrameFactory<CRightBottomPaneFrame>(context)))
        return false;
    AdoptPane(std::move(splitter));
    RecalcLayout();
    return true;
}

// ---- the main frame ----

CMainFrame::CMainFrame() {
    SetAddToTitle(false);
}

void CMainFrame::OnUpdateFrameTitle() {
    if (hwnd())
        SetWindowTextA(hwnd(), kCaption);
}

int CMainFrame::OnCreate(CREATESTRUCTA* create) {
    if (FrameWindow::OnCreate(create) == -1)
        return -1;
    // The tool bar must exist before the filter selector, which is placed into one of its slots.
    // Any failure aborts window creation with -1.
    if (!CreateToolBar() || !CreateFilterCombo() || !CreateStatusBar())
        return -1;
    AddControlBar(m_wndToolBar.hwnd(), BarSide::kTop);
    AddControlBar(m_wndStatusBar.hwnd(), BarSide::kBottom);
    SetMessageBar(&m_wndStatusBar);
    // WirePanes finds the file list by enumerating child windows, so it connects nothing unless
    // the panes already exist when it runs.
    WirePanes();
    return 0;
}

bool CMainFrame::OnCreateClient(CREATESTRUCTA* /*create*/, CreateContext* context) {
    if (!context)
        return false;
    auto splitter = std::make_unique<Splitter>();
    if (!splitter->CreateStatic(hwnd(), 1, 2))
        return false;
    const SIZE size = ClientSize(hwnd());
    View* left = splitter->CreateView(0, 0, Factory<CLeftView>(), {size.cx / 3, size.cy}, context->document);
    if (!left || !splitter->CreatePane(0, 1, {2 * size.cx / 3, size.cy}, PaneFrameFactory<CRightPaneFrame>(context)))
        return false;
    AdoptPane(std::move(splitter));
    // Activated only after the splitter is adopted, so the left view is the active view from the
    // start.
    left->Activate();
    return true;
}

bool CMainFrame::CreateToolBar() {
    return m_wndToolBar.Create(hwnd(), WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, AFX_IDW_TOOLBAR) &&
           m_wndToolBar.LoadToolBar(IDR_MAINFRAME);
}

bool CMainFrame::CreateFilterCombo() {
    RECT rect{};
    if (!m_wndToolBar.PlaceControl(ID_FILTER_COMBO, kFilterWidth, kFilterDropExtent, rect))
        return false;
    constexpr DWORD kStyle = CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_HASSTRINGS | WS_CHILD | WS_VISIBLE | WS_VSCROLL;
    // The selector is a child of the tool bar, not of the frame. It carries ID_FILTER_COMBO, the
    // id OnCommand checks for its selection changes.
    m_wndFilter = CreateWindowExA(0, WC_COMBOBOXA, "", kStyle, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, m_wndToolBar.hwnd(),
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_FILTER_COMBO)),
                                  GetModuleHandleA(nullptr), nullptr);
    if (!m_wndFilter)
        return false;
    SendMessageA(m_wndFilter, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    ShowWindow(m_wndFilter, SW_SHOW);
    // Added in table order without CBS_SORT, so a selector index is also an index into
    // kFilterEntries, which FilterPattern relies on.
    for (const FilterEntry& entry : kFilterEntries)
        SendMessageA(m_wndFilter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text));
    // Starts on entry 0, whose pattern is empty.
    SendMessageA(m_wndFilter, CB_SETCURSEL, 0, 0);
    m_wndToolBar.AttachControl(ID_FILTER_COMBO, m_wndFilter);
    return true;
}

bool CMainFrame::CreateStatusBar() {
    return m_wndStatusBar.Create(hwnd(), WS_CHILD | WS_VISIBLE, AFX_IDW_STATUS_BAR) &&
           m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)));
}

namespace {

// Connects the file list (when child is its view): chosen files go to the group list, folders open through the
// tree, and a newly selected folder empties the icon grid and the group list. The views are looked up through the
// application when they act, since the template takes the document only after the frame exists.
BOOL CALLBACK WireFileList(HWND child, LPARAM /*unused*/) {
    // EnumChildWindows visits every descendant, so the cast finds the file list's view wherever it
    // sits in the nested frames. Returning TRUE keeps the enumeration going.
    auto* view = dynamic_cast<CVedOvizeView*>(Window::FromHandle(child));
    if (!view || !view->GetShellList())
        return TRUE;
    CNoxShellListCtrl* list = view->GetShellList();
    // Each callback resolves its target only when it runs, so it sees whichever view is attached
    // then and yields null when there is none.
    list->SetLoadFileTarget([] {
        CListView* groups = GetViewOfClass<CListView>();
        return groups ? groups->hwnd() : HWND(nullptr);
    });
    list->SetFolderTreeLocator([] {
        CLeftView* tree = GetViewOfClass<CLeftView>();
        return tree ? tree->GetShellTree() : nullptr;
    });
    view->SetFolderSelectedHandler([](bool /*internet*/) {
        if (CIconView* icons = GetViewOfClass<CIconView>()) {
            icons->ClearIcons();
            InvalidateRect(icons->hwnd(), nullptr, TRUE);
        }
        if (CListView* groups = GetViewOfClass<CListView>())
            groups->ResetContent();
    });
    // FALSE stops the enumeration once one file list is wired.
    return FALSE;
}

} // namespace

void CMainFrame::WirePanes() {
    EnumChildWindows(hwnd(), &WireFileList, 0);
}

void CMainFrame::OnFilterChange() {
    const auto index = static_cast<int>(SendMessageA(m_wndFilter, CB_GETCURSEL, 0, 0));
    const char* pattern = FilterPattern(index);
    CVedOvizeView* files = GetViewOfClass<CVedOvizeView>();
    if (files && files->GetShellList()) {
        CNoxShellListCtrl* list = files->GetShellList();
        list->SetFilterText(pattern);
        list->RefreshContents();
        if (list->hwnd()) {
            // Only the first selected item found from the top loses its selected state.
            const int selected = ListView_GetNextItem(list->hwnd(), -1, LVNI_SELECTED);
            if (selected >= 0)
                ListView_SetItemState(list->hwnd(), selected, 0, LVIS_SELECTED);
        }
    }
    // The grid is emptied even when no file list was found, and the invalidation repaints the now
    // empty pane.
    if (CIconView* icons = GetViewOfClass<CIconView>()) {
        icons->ClearIcons();
        InvalidateRect(icons->hwnd(), nullptr, TRUE);
    }
}

void CMainFrame::OnViewStyle(UINT id) {
    CUIODListCtrl* list = FileListControl();
    if (!list || !list->hwnd())
        return;
    // A style command switches the mode and returns, so the line-up check below sees only commands
    // absent from the table.
    for (const ViewStyle& style : kViewStyles) {
        if (style.command == id) {
            list->SetViewMode(style.type);
            return;
        }
    }
    if (id == ID_VIEW_LINEUP) {
        const DWORD type = list->GetViewMode();
        // Arranging applies only in the two icon modes, matching the enable rule in
        // OnUpdateViewStyle.
        if (type == LVS_ICON || type == LVS_SMALLICON)
            SendMessageA(list->hwnd(), LVM_ARRANGE, LVA_SNAPTOGRID, 0);
    }
}

bool CMainFrame::OnUpdateViewStyle(CommandUI& ui) {
    CUIODListCtrl* list = FileListControl();
    if (!list || !list->hwnd()) {
        ui.Enable(false);
        return true;
    }
    const DWORD type = list->GetViewMode();
    for (const ViewStyle& style : kViewStyles) {
        if (style.command == ui.id()) {
            ui.Enable(true);
            // The radio mark follows the list's current mode; for example, details is checked only
            // while the mode is LVS_REPORT.
            ui.SetRadio(type == style.type);
            return true;
        }
    }
    if (ui.id() == ID_VIEW_LINEUP) {
        ui.Enable(type == LVS_ICON || type == LVS_SMALLICON);
        return true;
    }
    ui.Enable(true); // ID_VIEW_BYNAME: enabled, no mark, no action
    return true;
}

void CMainFrame::ShowIconProperties() {
    // The rule is checked again here rather than relying on the command having been greyed.
    if (CIconView* icons = GetViewOfClass<CIconView>(); icons && icons->CanShowProperties())
        icons->ShowIconProperties();
}

bool CMainFrame::OnCommand(UINT id, UINT code, HWND control) {
    // Every notification from the selector is reported as handled; only a selection change acts.
    if (id == ID_FILTER_COMBO) {
        if (code == CBN_SELCHANGE)
            OnFilterChange();
        return true;
    }
    // Every id in this range goes to the view-style handlers. An id that neither the table nor the
    // line-up check names is handled by doing nothing.
    if (id >= ID_VIEW_SMALLICON && id <= ID_VIEW_BYNAME) {
        OnViewStyle(id);
        return true;
    }
    // Looked up once for all cases. With no icon view, the commands below are still reported as
    // handled and do nothing.
    CIconView* icons = GetViewOfClass<CIconView>();
    switch (id) {
    case ID_ICON_PROPERTIES:
        ShowIconProperties();
        return true;
    case ID_EXPORT_SELECTED_ICONS:
        if (icons && icons->CanExportSelected())
            icons->ExportSelectedIcons();
        return true;
    case ID_EXPORT_SHOWN_ICONS:
        if (icons && icons->CanExportShown())
            icons->ExportShownIcons();
        return true;
    case ID_EXPORT_ALL_ICONS:
        if (icons && icons->CanExportAll())
            icons->ExportAllIcons();
        return true;
    default:
        return FrameWindow::OnCommand(id, code, control);
    }
}

bool CMainFrame::OnUpdateCommand(CommandUI& ui) {
    if (ui.id() >= ID_VIEW_SMALLICON && ui.id() <= ID_VIEW_BYNAME)
        return OnUpdateViewStyle(ui);
    switch (ui.id()) {
    case ID_ICON_PROPERTIES:
    case ID_EXPORT_SELECTED_ICONS:
    case ID_EXPORT_SHOWN_ICONS:
    case ID_EXPORT_ALL_ICONS: {
        CIconView* icons = GetViewOfClass<CIconView>();
        // A missing icon view greys all four icon commands.
        ui.Enable(icons && icons->IsCommandEnabled(ui.id()));
        return true;
    }
    default:
        return FrameWindow::OnUpdateCommand(ui);
    }
}

// Returning false skips the frame's accelerator handling but leaves the message to the rest of
// App::RouteMessage's chain and then to dispatch.
bool CMainFrame::PreTranslateMessage(MSG& msg) {
    // A focused edit control (the file list's rename box) keeps the edit keys the accelerators also name.
    if (IsEditKeyForFocusedEdit(msg))
        return false;
    return FrameWindow::PreTranslateMessage(msg);
}
