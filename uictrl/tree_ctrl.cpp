// CUITreeCtrl: node rows and the translation of node values, selection reports, keys, custom draw and the node menu.
#include "uictrl/tree_ctrl.h"

#include "framework/handles.h"
#include "framework/menu.h"
#include "uictrl/gdi_row_font.h"

#include <cstring>
#include <string>

namespace {

// Sorting with caller values: the comparer and its parameter, for the trampoline.
struct SortContext {
    // Lets the static comparer turn each row that the tree view passes back into the caller's
    // value.
    const CUITreeCtrl* tree;
    // The caller's comparer. It only ever sees caller values, never rows.
    PFNTVCOMPARE compare;
    // Passed unchanged as the comparer's third argument.
    LPARAM param;
};

} // namespace

CUITreeCtrl::CUITreeCtrl() = default;

// Teardown runs only while the window still exists. Deleting the root raises one TVN_DELETEITEM
// per node, and OnDeleteItem answers each with ReleaseNodeValue and the erasure of its row.
CUITreeCtrl::~CUITreeCtrl() {
    if (hwnd()) {
        if (keyTimer_)
            KillTimer(hwnd(), keyTimer_);
        // Detaches the image list before the members, images_ among them, are destroyed after this
        // body.
        SendRaw(TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
        // The deletion notifications reach this object only while it is still bound.
        SendRaw(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    }
}

// The caller's style goes into the create parameters first, and PreCreateWindow then ORs
// createStyle_ on top of it.
bool CUITreeCtrl::Create(HWND parent, UINT id, DWORD style, const RECT& rect) {
    // Registers the tree-view window class, so WC_TREEVIEWA exists before the window is created.
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    WindowCreateParams params = WindowCreateParams::Child(WC_TREEVIEWA, parent, rect, id, style);
    PreCreateWindow(params);
    return Window::Create(params);
}

void CUITreeCtrl::PreCreateWindow(WindowCreateParams& params) {
    params.style |= createStyle_;
}

// Goes straight to DefaultProc and so skips WindowProc's handling of TVM_GETITEM, SETITEM,
// INSERTITEM and SORTCHILDRENCB. The lParams seen here are therefore rows, not caller values.
// Returns 0 when there is no window.
LRESULT CUITreeCtrl::SendRaw(UINT message, WPARAM wParam, LPARAM lParam) {
    return hwnd() ? DefaultProc(message, wParam, lParam) : 0;
}

// The map lookup is the check. An lParam that matches no adopted row, such as the 0 of a node
// inserted without TVIF_PARAM, yields null.
CUIListCtrlData* CUITreeCtrl::RowOf(LPARAM param) const {
    if (param == 0)
        return nullptr;
    const auto found = rows_.find(param);
    return found != rows_.end() ? found->second.get() : nullptr;
}

// Gives 0 for an lParam with no row, so a row whose value is 0 reads the same as no row.
ULONG_PTR CUITreeCtrl::ValueOfParam(LPARAM param) const {
    const CUIListCtrlData* row = RowOf(param);
    return row ? static_cast<ULONG_PTR>(row->GetUserValue()) : 0;
}

// The key is the row's own address, which stays unique while the map keeps that row alive. A null
// row yields 0, and the node then has no row.
LPARAM CUITreeCtrl::AdoptRow(std::unique_ptr<CUIListCtrlData> row) {
    if (!row)
        return 0;
    const auto param = reinterpret_cast<LPARAM>(row.get());
    rows_[param] = std::move(row);
    return param;
}

// Erasing destroys the row through its unique_ptr. A param of 0 is never a key, so it is skipped.
void CUITreeCtrl::DeleteRow(LPARAM param) {
    if (param != 0)
        rows_.erase(param);
}

// ---- hooks ----

bool CUITreeCtrl::ReportSelection() {
    // GetSelectedNode returns the caret node. The value is read through the row, so a node without
    // a row reports 0.
    HTREEITEM node = GetSelectedNode();
    if (!node)
        return false;
    OnNodeSelected(node, GetNodeValue(node));
    return true;
}

// Runs from WM_CREATE after the control's own creation. It fills defaultImage_ and openImage_
// before InsertNode reads them.
void CUITreeCtrl::SetUpTree() {
    const int cx = GetSystemMetrics(SM_CXSMICON);
    const int cy = GetSystemMetrics(SM_CYSMICON);
    // The icons keep their own colours: a list of the display's default depth would reduce them to 16 colours.
    images_.Reset(ImageList_Create(cx, cy, ILC_MASK | ILC_COLOR32, 2, 0));
    // An id of 0 leaves the index untouched, so openImage_ stays 0 by default. A load or add that
    // fails leaves -1.
    const auto addIcon = [&](UINT id, int& index) {
        if (id == 0)
            return;
        index = -1;
        HICON icon = static_cast<HICON>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
        if (!icon)
            return;
        // If ImageList_Create failed, images_ is null and the index stays -1.
        if (images_)
            index = ImageList_AddIcon(images_.get(), icon);
        // ImageList_AddIcon copies the icon's bitmaps, so the loaded icon can be destroyed at
        // once.
        DestroyIcon(icon);
    };
    addIcon(GetDefaultIconId(), defaultImage_);
    addIcon(GetOpenIconId(), openImage_);
    if (images_) {
        // CLR_NONE draws the masked icons transparently over any row background.
        ImageList_SetBkColor(images_.get(), CLR_NONE);
        SendRaw(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_.get()));
    }
    // Ensures the createStyle_ bits even for a window that was not created through
    // PreCreateWindow.
    const LONG_PTR style = GetWindowLongPtrA(hwnd(), GWL_STYLE);
    if ((style & createStyle_) != createStyle_)
        SetWindowLongPtrA(hwnd(), GWL_STYLE, style | static_cast<LONG_PTR>(createStyle_));
}

HTREEITEM CUITreeCtrl::InsertNode(HTREEITEM parent, const char* text, ULONG_PTR value, HTREEITEM insertAfter, int image,
                                  int selectedImage, int childCount) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = insertAfter;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    // A count of 0 leaves TVIF_CHILDREN out, and the control then shows buttons only for real
    // children.
    if (childCount != 0) {
        insert.item.mask |= TVIF_CHILDREN;
        insert.item.cChildren = childCount;
    }
    insert.item.pszText = const_cast<char*>(text ? text : "");
    insert.item.cchTextMax = static_cast<int>(std::char_traits<char>::length(insert.item.pszText));
    // Image 0 can never be asked for directly. With defaultImage_ 3 and image 0, both images
    // become 3; with image 5 and selectedImage 0, both become 5.
    insert.item.iImage = image != 0 ? image : defaultImage_;
    insert.item.iSelectedImage = selectedImage != 0 ? selectedImage : insert.item.iImage;
    // SendRaw bypasses OnInsertItem, so this row is the node's lParam as it stands and is not
    // wrapped a second time.
    insert.item.lParam = AdoptRow(CreateNodeData(value, parent));
    auto node = reinterpret_cast<HTREEITEM>(SendRaw(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    // Drops the row if the insert fails; otherwise it would stay in rows_ with no node to delete
    // it.
    if (!node)
        DeleteRow(insert.item.lParam);
    return node;
}

// The default row has one column in system colours, with value stored as its user value. The
// parent is not used here.
std::unique_ptr<CUIListCtrlData> CUITreeCtrl::CreateNodeData(ULONG_PTR value, HTREEITEM /*parent*/) {
    auto row = std::make_unique<CUIListCtrlData>(1, SystemRowColors());
    row->SetUserValue(value);
    return row;
}

// Reads the raw lParam through SendRaw. Going through WindowProc would hand back the caller's
// value instead of the row.
CUIListCtrlData* CUITreeCtrl::GetNodeData(HTREEITEM node) {
    if (!node)
        return nullptr;
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_PARAM;
    item.hItem = node;
    if (!SendRaw(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return RowOf(item.lParam);
}

// Undoes the SelectObject of OnNodePrePaint. savedFont_ is set only when a font was swapped in,
// and is cleared so the next node starts clean.
void CUITreeCtrl::OnNodePostPaint(NMTVCUSTOMDRAW& draw, LRESULT& result) {
    if (savedFont_) {
        SelectObject(draw.nmcd.hdc, savedFont_);
        savedFont_ = nullptr;
    }
    result = CDRF_DODEFAULT;
}

// Asks for the selected state explicitly, because only nodes that are not selected get the row's
// colours.
void CUITreeCtrl::OnNodePrePaint(NMTVCUSTOMDRAW& draw, LRESULT& result) {
    result = CDRF_DODEFAULT;
    auto node = reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec);
    const CUIListCtrlData* row = RowOf(draw.nmcd.lItemlParam);
    const auto state = static_cast<UINT>(
        SendRaw(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node), static_cast<LPARAM>(TVIS_SELECTED)));
    // Selected nodes keep the system highlight colours, and nodes without a row are drawn entirely
    // by default.
    if (!row || (state & TVIS_SELECTED))
        return;
    // Post-paint is requested for every node the row paints, so OnNodePostPaint can restore any
    // font chosen here.
    result = CDRF_NOTIFYPOSTPAINT;
    if (row->HasCellFont(-1)) {
        const RowFont* font = row->GetCellFont(0);
        if (font && font->Handle()) {
            savedFont_ = static_cast<HFONT>(SelectObject(draw.nmcd.hdc, static_cast<HFONT>(font->Handle())));
            result |= CDRF_NEWFONT;
        }
    }
    // The colours come from cell 0, the row's only column.
    draw.clrText = row->GetCellTextColor(0);
    draw.clrTextBk = row->GetCellBackColor(0);
}

// Uses the cursor's position at the time of the call, not the position carried by the click
// message.
HTREEITEM CUITreeCtrl::NodeUnderCursor(POINT& clientPoint) {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(hwnd(), &point);
    TVHITTESTINFO hit{};
    hit.pt = point;
    auto node = reinterpret_cast<HTREEITEM>(SendRaw(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Hits on the indent, the button or the space right of the label count as no node.
    if (!node || !(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)))
        return nullptr;
    clientPoint = point;
    return node;
}

// Returns 0 when there is no window or no parent.
LRESULT CUITreeCtrl::SendToParentView(WPARAM first, LPARAM second) {
    HWND parent = hwnd() ? GetParent(hwnd()) : nullptr;
    return parent ? SendMessageA(parent, WM_UI_VIEWBROADCAST, first, second) : 0;
}

// The notice lives only until SendMessageA returns, so a receiver must not keep its pointer.
void CUITreeCtrl::OnNodeSelected(HTREEITEM node, ULONG_PTR value) {
    std::unique_ptr<CRefresh> notice = CreateSelectionNotice(node, value);
    if (notice)
        SendToParentView(static_cast<WPARAM>(kHintNodeSelected), reinterpret_cast<LPARAM>(notice.get()));
}

std::unique_ptr<CRefresh> CUITreeCtrl::CreateSelectionNotice(HTREEITEM node, ULONG_PTR value) {
    return std::make_unique<CRefresh>(value, node);
}

void CUITreeCtrl::ShowNodeMenu(HTREEITEM /*node*/, int x, int y) {
    const UINT menuId = GetNodeMenuId();
    if (menuId == 0)
        return;
    MenuHandle menu;
    if (!menu.Load(menuId))
        return;
    HMENU popup = menu.SubMenu(0);
    if (!popup)
        return;
    // A menu owner that is missing, or has no window yet, falls back to the tree.
    Window* owner = GetNodeMenuOwner();
    if (!owner || !owner->hwnd())
        owner = this;
    MenuRoute route;
    // A CommandTarget gets its commands through RouteOf. Any other owner receives a plain
    // WM_COMMAND with notification code 0 and lParam 0, as a menu sends it.
    if (auto* target = dynamic_cast<CommandTarget*>(owner)) {
        route = RouteOf(*target);
    } else {
        HWND ownerWindow = owner->hwnd();
        route.command = [ownerWindow](UINT id) {
            SendMessageA(ownerWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            return true;
        };
    }
    TrackContextMenu(popup, POINT{x, y}, owner->hwnd(), route, TrackMode::kRoute);
}

// ---- values and rows ----

ULONG_PTR CUITreeCtrl::GetNodeValue(HTREEITEM node) {
    const CUIListCtrlData* row = GetNodeData(node);
    return row ? static_cast<ULONG_PTR>(row->GetUserValue()) : 0;
}

void CUITreeCtrl::SetNodeTextColor(HTREEITEM node, COLORREF color) {
    // A node without a row cannot hold a colour, so the call does nothing for it.
    CUIListCtrlData* row = GetNodeData(node);
    if (!row)
        return;
    row->SetCellTextColor(-1, color);
    RECT rect{};
    // TVM_GETITEMRECT takes the node in the rectangle's first bytes.
    std::memcpy(&rect, &node, sizeof(node));
    // wParam FALSE asks for the whole row line, not just the label, so the entire row is
    // repainted.
    if (SendRaw(TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rect)))
        InvalidateRect(hwnd(), &rect, FALSE);
}

void CUITreeCtrl::ResetNodeTextColor(HTREEITEM node) {
    SetNodeTextColor(node, GetSysColor(COLOR_WINDOWTEXT));
}

// The callback must be static. The tree view passes the nodes' real lParams, which are rows, and
// each is turned into its caller value before the comparer sees it.
int CALLBACK CUITreeCtrl::CompareValues(LPARAM first, LPARAM second, LPARAM context) {
    const auto* sort = reinterpret_cast<const SortContext*>(context);
    return sort->compare(static_cast<LPARAM>(sort->tree->ValueOfParam(first)),
                         static_cast<LPARAM>(sort->tree->ValueOfParam(second)), sort->param);
}

bool CUITreeCtrl::SortChildren(HTREEITEM parent, PFNTVCOMPARE compare, LPARAM param, bool recurse) {
    if (!compare)
        return false;
    // The context can live on the stack because TVM_SORTCHILDRENCB finishes sorting before SendRaw
    // returns.
    SortContext context{this, compare, param};
    TVSORTCB sort{};
    sort.hParent = parent;
    sort.lpfnCompare = &CUITreeCtrl::CompareValues;
    sort.lParam = reinterpret_cast<LPARAM>(&context);
    return SendRaw(TVM_SORTCHILDRENCB, recurse ? TRUE : FALSE, reinterpret_cast<LPARAM>(&sort)) != 0;
}

HTREEITEM CUITreeCtrl::GetSelectedNode() const {
    // Calls SendMessageA directly because SendRaw is not const. TVM_GETNEXTITEM is not
    // intercepted, so the result is the same.
    return hwnd() ? reinterpret_cast<HTREEITEM>(SendMessageA(hwnd(), TVM_GETNEXTITEM, TVGN_CARET, 0)) : nullptr;
}

// ---- messages ----

bool CUITreeCtrl::PreTranslateMessage(MSG& msg) {
    return TranslateControlKey(hwnd(), msg);
}

LRESULT CUITreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // The control sets itself up first. -1 aborts creation before SetUpTree runs.
        if (DefaultProc(message, wParam, lParam) == -1)
            return -1;
        SetUpTree();
        return 0;
    // Clears the key-selection state so that no report fires for a window being destroyed.
    case WM_DESTROY:
        if (keyTimer_) {
            KillTimer(hwnd(), keyTimer_);
            keyTimer_ = 0;
        }
        keySelectionPending_ = false;
        lastKey_ = 0;
        return DefaultProc(message, wParam, lParam);
    case WM_TIMER:
        // The tree view keeps a timer of its own under this id (label editing), which handling our tick would stop:
        // our tick stays ours.
        if (wParam == kKeyTimerId && keyTimer_ != 0) {
            OnTimer(wParam);
            return 0;
        }
        return DefaultProc(message, wParam, lParam);
    // These four messages are intercepted so outside callers work with caller values while the
    // control stores rows.
    case TVM_GETITEMA:
    case TVM_GETITEMW:
        return OnGetItem(message, wParam, lParam);
    case TVM_SETITEMA:
    case TVM_SETITEMW:
        return OnSetItem(message, wParam, lParam);
    case TVM_INSERTITEMA:
    case TVM_INSERTITEMW:
        return OnInsertItem(message, wParam, lParam);
    case TVM_SORTCHILDRENCB:
        return OnSortChildren(wParam, lParam);
    case WM_UI_KEYSELECTIONDUE:
        OnKeySelectionDue();
        return 0;
    case WM_UI_KEY_PROPERTIES:
        if (HTREEITEM node = GetSelectedNode())
            ShowNodeProperties(node);
        return 0;
    case WM_UI_KEY_DELETE:
        // With nothing selected, TVM_DELETEITEM of null would delete every node.
        if (HTREEITEM node = GetSelectedNode())
            SendMessageA(hwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node));
        return 0;
    case WM_UI_KEY_CONTEXTMENU:
        OnMenuKey();
        return 0;
    case WM_UI_KEY_BACK:
        if (HTREEITEM node = GetSelectedNode())
            OnBackKey(node);
        return 0;
    case WM_UI_KEY_REFRESH:
        RefreshContents();
        return 0;
    // Swallowed: the edit key has no effect in this tree.
    case WM_UI_KEY_EDIT:
        return 0;
    case WM_COMMAND:
        // Commands that OnCommand does not handle go to the control.
        if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)))
            return 0;
        return DefaultProc(message, wParam, lParam);
    default:
        return DefaultProc(message, wParam, lParam);
    }
}

// The caller's struct is handed back with its value in lParam. The row is never exposed, and
// TVIF_PARAM is cleared from the returned mask.
LRESULT CUITreeCtrl::OnGetItem(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<TVITEMA*>(lParam);
    const LRESULT result = DefaultProc(message, wParam, lParam);
    if (!result || !item)
        return result;
    // The tree view fills lParam whatever the mask asks for, so the row is replaced after the call, never before.
    if (const CUIListCtrlData* row = RowOf(item->lParam)) {
        item->lParam = static_cast<LPARAM>(row->GetUserValue());
        item->mask &= ~TVIF_PARAM;
    }
    return result;
}

// An existing row only has its value replaced. With a mask of exactly TVIF_PARAM the remaining
// mask is 0, so the control is not called and TRUE is returned. The caller's mask is restored
// afterwards.
LRESULT CUITreeCtrl::OnSetItem(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<TVITEMA*>(lParam);
    if (!item || !(item->mask & TVIF_PARAM))
        return DefaultProc(message, wParam, lParam);
    const UINT mask = item->mask;
    const LPARAM value = item->lParam;
    if (CUIListCtrlData* row = GetNodeData(item->hItem)) {
        // The node keeps its row; only the value inside changes.
        row->SetUserValue(static_cast<uintptr_t>(value));
        item->mask &= ~TVIF_PARAM;
        const LRESULT result = item->mask != 0 ? DefaultProc(message, wParam, lParam) : TRUE;
        item->mask = mask;
        return result;
    }
    // A node without a row gets one now: its lParam must never hold a bare value.
    const auto parent =
        reinterpret_cast<HTREEITEM>(SendRaw(TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item->hItem)));
    // A node without a parent counts as a top node, so its row is created under TVI_ROOT.
    const LPARAM row = AdoptRow(CreateNodeData(static_cast<ULONG_PTR>(value), parent ? parent : TVI_ROOT));
    item->lParam = row;
    const LRESULT result = DefaultProc(message, wParam, lParam);
    // The caller's struct gets its own value back whatever the outcome. The row is dropped if the
    // set failed.
    item->lParam = value;
    if (!result)
        DeleteRow(row);
    return result;
}

// Only inserts carrying TVIF_PARAM get a row. Others keep lParam 0, and GetNodeValue reports 0 for
// them.
LRESULT CUITreeCtrl::OnInsertItem(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* insert = reinterpret_cast<TVINSERTSTRUCTA*>(lParam);
    if (!insert || !(insert->item.mask & TVIF_PARAM))
        return DefaultProc(message, wParam, lParam);
    const LPARAM value = insert->item.lParam;
    const LPARAM row = AdoptRow(CreateNodeData(static_cast<ULONG_PTR>(value), insert->hParent));
    // The row is swapped into the caller's struct just for the call, and the caller's value is put
    // back afterwards.
    insert->item.lParam = row;
    const LRESULT node = DefaultProc(message, wParam, lParam);
    insert->item.lParam = value;
    if (!node)
        DeleteRow(row);
    return node;
}

// An outside sort is routed through SortChildren, so the caller's comparer receives values. With
// no comparer the message goes to the control unchanged.
LRESULT CUITreeCtrl::OnSortChildren(WPARAM wParam, LPARAM lParam) {
    const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
    if (!sort || !sort->lpfnCompare)
        return SendRaw(TVM_SORTCHILDRENCB, wParam, lParam);
    return SortChildren(sort->hParent, sort->lpfnCompare, sort->lParam, wParam != 0) ? TRUE : FALSE;
}

// Polls every kKeyTimerMs while the last key is held, which is the high bit of GetAsyncKeyState.
// Holding Down across ten nodes gives one report, for the node where the key is released.
void CUITreeCtrl::OnTimer(UINT_PTR /*id*/) {
    if (lastKey_ != 0 && (GetAsyncKeyState(lastKey_) & 0x8000))
        return;
    KillTimer(hwnd(), keyTimer_);
    keyTimer_ = 0;
    lastKey_ = 0;
    // The report is posted, not made here, so it runs after the timer message has been handled.
    PostMessageA(hwnd(), WM_UI_KEYSELECTIONDUE, 0, 0);
}

void CUITreeCtrl::OnKeySelectionDue() {
    if (!keySelectionPending_)
        return;
    keySelectionPending_ = false;
    // The node the keys reached may have gone meanwhile (a refresh, Delete): what counts is the caret now.
    if (HTREEITEM node = GetSelectedNode())
        OnNodeSelected(node, GetNodeValue(node));
}

void CUITreeCtrl::OnMenuKey() {
    HTREEITEM node = GetSelectedNode();
    if (!node)
        return;
    // MAKELPARAM(-1, -1) is the position WM_CONTEXTMENU carries when the menu key opens it.
    const POINT point = ContextMenuPoint(hwnd(), MAKELPARAM(-1, -1));
    ShowNodeMenu(node, point.x, point.y);
}

void CUITreeCtrl::OnRightClick() {
    POINT point{};
    HTREEITEM node = NodeUnderCursor(point);
    if (!node)
        return;
    // NodeUnderCursor gives a client point, but the menu is tracked at a screen point.
    ClientToScreen(hwnd(), &point);
    ShowNodeMenu(node, point.x, point.y);
}

// ---- notifications ----

bool CUITreeCtrl::OnReflectedMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result) {
    // Reflected notifications arrive here. Only WM_NOTIFY from this very tree is handled;
    // everything else returns false for others to handle.
    if (message != WM_NOTIFY || !lParam)
        return false;
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom != hwnd())
        return false;
    // The A and W forms of a tree-view notification differ only in the text pointers' type.
    auto& tree = *reinterpret_cast<NMTREEVIEWA*>(lParam);
    // 0 is the default answer, so expanding is allowed and label edits are rejected unless a
    // handler sets otherwise.
    result = 0;
    switch (header->code) {
    case NM_DBLCLK:
    case NM_RETURN:
    case TVN_ITEMEXPANDEDA:
    case TVN_ITEMEXPANDEDW:
        return true;
    case NM_RCLICK:
        OnRightClick();
        return true;
    case NM_CUSTOMDRAW:
        result = OnCustomDraw(*reinterpret_cast<NMTVCUSTOMDRAW*>(lParam));
        return true;
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW:
        OnItemExpanding(tree);
        return true;
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
        result = OnSelChanged(tree);
        return true;
    case TVN_KEYDOWN:
        // TVN_KEYDOWN comes before the TVN_SELCHANGED it causes, so OnSelChanged already knows
        // which key to watch.
        lastKey_ = reinterpret_cast<NMTVKEYDOWN*>(lParam)->wVKey;
        return true;
    case TVN_ENDLABELEDITA: {
        const auto& edit = *reinterpret_cast<NMTVDISPINFOA*>(lParam);
        // A null pszText means the edit was cancelled, and the answer stays 0.
        if (edit.item.pszText)
            result = OnLabelEditDone(edit.item.hItem, edit.item.pszText) ? TRUE : FALSE;
        return true;
    }
    case TVN_ENDLABELEDITW: {
        const auto& edit = *reinterpret_cast<NMTVDISPINFOW*>(lParam);
        if (edit.item.pszText) {
            // The size includes the terminator, so the string is big enough for it. If conversion
            // fails the size is 0, and a one-character string passes an empty label.
            const int size = WideCharToMultiByte(CP_ACP, 0, edit.item.pszText, -1, nullptr, 0, nullptr, nullptr);
            std::string text(size > 0 ? static_cast<size_t>(size) : 1, '\0');
            if (size > 0)
                WideCharToMultiByte(CP_ACP, 0, edit.item.pszText, -1, text.data(), size, nullptr, nullptr);
            result = OnLabelEditDone(edit.item.hItem, text.c_str()) ? TRUE : FALSE;
        }
        return true;
    }
    case TVN_DELETEITEMA:
    case TVN_DELETEITEMW:
        OnDeleteItem(tree);
        return true;
    default:
        return false;
    }
}

LRESULT CUITreeCtrl::OnSelChanged(const NMTREEVIEWA& notification) {
    // Notifications whose new node is not marked selected are ignored.
    if (!(notification.itemNew.state & TVIS_SELECTED))
        return 0;
    if (notification.action == TVC_BYKEYBOARD) {
        // The notification is kept so OnDeleteItem can cancel the report if that node goes away. A
        // timer is started only when the key is known and no timer is already running.
        pendingKeySelection_ = notification;
        keySelectionPending_ = true;
        if (lastKey_ != 0 && keyTimer_ == 0)
            keyTimer_ = SetTimer(hwnd(), kKeyTimerId, kKeyTimerMs, nullptr);
        return 0;
    }
    // A selection by mouse or by program is reported now, and supersedes a keyboard report still waiting.
    keySelectionPending_ = false;
    OnNodeSelected(notification.itemNew.hItem, ValueOfParam(notification.itemNew.lParam));
    return 0;
}

void CUITreeCtrl::OnItemExpanding(const NMTREEVIEWA& notification) {
    // The wait cursor stays up while derived trees fill the node.
    const WaitCursor wait;
    // A copy is made so the control's own notification keeps its rows while handlers see caller
    // values.
    NMTREEVIEWA withValues = notification;
    withValues.itemOld.lParam = static_cast<LPARAM>(ValueOfParam(notification.itemOld.lParam));
    withValues.itemNew.lParam = static_cast<LPARAM>(ValueOfParam(notification.itemNew.lParam));
    // The low bits are the action; TVE_EXPANDPARTIAL and the like ride above them.
    switch (notification.action & 0x0003) {
    case TVE_EXPAND:
        OnNodeExpanding(withValues);
        break;
    case TVE_COLLAPSE:
        OnNodeCollapsing(withValues);
        break;
    default:
        break;
    }
}

void CUITreeCtrl::OnDeleteItem(const NMTREEVIEWA& notification) {
    // A pending keyboard report for the deleted node is cancelled.
    if (keySelectionPending_ && pendingKeySelection_.itemNew.hItem == notification.itemOld.hItem)
        keySelectionPending_ = false;
    const LPARAM param = notification.itemOld.lParam;
    const CUIListCtrlData* row = RowOf(param);
    if (!row)
        return;
    // When the row does not own its value, the value is handed to ReleaseNodeValue before the row
    // is destroyed.
    if (!row->GetDeleteUserObject())
        ReleaseNodeValue(static_cast<ULONG_PTR>(row->GetUserValue()));
    DeleteRow(param);
}

LRESULT CUITreeCtrl::OnCustomDraw(NMTVCUSTOMDRAW& draw) {
    LRESULT result = CDRF_DODEFAULT;
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Without CDRF_NOTIFYITEMDRAW the control would send no per-node stages, and
        // OnNodePrePaint would never run.
        result = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        OnNodePrePaint(draw, result);
        break;
    case CDDS_ITEMPOSTPAINT:
        OnNodePostPaint(draw, result);
        break;
    default:
        break;
    }
    return result;
}
