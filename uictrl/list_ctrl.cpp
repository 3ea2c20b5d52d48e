// CUIODListCtrl: construction and attachment, the message switch, columns from the heading string, rows and their
// data, image lists, styles and the layout record.
#include "uictrl/list_ctrl.h"

#include "base/archive.h"
#include "framework/user_locale.h"
#include "uictrl/cell_format.h"
#include "uictrl/cell_text.h"
#include "uictrl/column_headings.h"
#include "uictrl/gdi_row_font.h"
#include "uictrl/ui_messages.h"
#include "uictrl/uictrl_ids.h"

#include <windowsx.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Turns CompareStringA's answer into a three-way sign. The call returns CSTR_LESS_THAN, CSTR_EQUAL
// or CSTR_GREATER_THAN (1, 2 or 3), so subtracting CSTR_EQUAL gives -1, 0 or 1, and its 0 for
// failure becomes nullopt. Lengths are passed, so the views need no terminator; an empty view
// passes "" because its data() may be null.
std::optional<int> CompareLocaleText(std::string_view a, std::string_view b) {
    const int result =
        CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNOREKANATYPE, a.empty() ? "" : a.data(),
                       static_cast<int>(a.size()), b.empty() ? "" : b.data(), static_cast<int>(b.size()));
    if (result == 0)
        return std::nullopt;
    return result - CSTR_EQUAL;
}

// LoadStringA returns the characters it copied, or 0 when the string resource is not found. A
// missing IDS string therefore gives an empty std::string, and text longer than 1023 characters is
// cut by the call.
std::string LoadResourceString(UINT id) {
    char text[1024] = {};
    const int length = LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof(text));
    return std::string(text, static_cast<size_t>(length > 0 ? length : 0));
}

} // namespace

// The cached colors start as the system window colors; the LVM_SET*COLOR cases in WindowProc keep
// them in step afterwards.
CUIODListCtrl::CUIODListCtrl()
    : backgroundColor(GetSysColor(COLOR_WINDOW)), textBackgroundColor(GetSysColor(COLOR_WINDOW)),
      textColor(GetSysColor(COLOR_WINDOWTEXT)), emptyText(LoadResourceString(IDS_UILIST_EMPTY)) {
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    // The list view window class has to be registered before CreateList can make a WC_LISTVIEWA
    // window.
    InitCommonControlsEx(&classes);
    // The compare context carries the locale comparison and the user's locale strings, which
    // GroupDigits, FormatSecondsAsMinutes and FormatDateTime below read.
    compareContext.compareText = &CompareLocaleText;
    compareContext.locale = ReadUserLocaleStrings();
}

CUIODListCtrl::~CUIODListCtrl() {
    // Items and image lists are handled only while the window still exists.
    if (hwnd() && IsWindow(hwnd())) {
        // The items go before their rows, and the own image lists leave the list view, which would destroy them.
        SendMessageA(hwnd(), LVM_DELETEALLITEMS, 0, 0);
        DetachOwnImageLists();
    }
    // The IsWindow check covers a handle whose window is already gone.
    if (tipWindow_ && IsWindow(tipWindow_))
        DestroyWindow(tipWindow_);
    tipWindow_ = nullptr;
    // Rows are freed only after the list view has stopped holding items that point at them.
    FreeRows();
    columnState.Clear();
}

// attached_ makes OnCreated run once; when WindowProc already saw WM_CREATE during Create, that
// case has run it.
bool CUIODListCtrl::CreateList(HWND parent, UINT id, DWORD style, const RECT& rect) {
    if (!Create(WindowCreateParams::Child(WC_LISTVIEWA, parent, rect, id, style)))
        return false;
    if (!attached_)
        OnCreated();
    return true;
}

// A subclassed list view is already created, so its WM_CREATE never reaches WindowProc, and
// OnCreated runs here instead.
bool CUIODListCtrl::SubclassList(HWND listView) {
    if (!Subclass(listView))
        return false;
    if (!attached_)
        OnCreated();
    return true;
}

// Records the starting client width, which WM_SIZE keeps current afterwards, then sets up the tip
// window and the header.
void CUIODListCtrl::OnCreated() {
    attached_ = true;
    RECT client{};
    GetClientRect(hwnd(), &client);
    clientWidth = client.right - client.left;
    PreSubclassWindow();
}

void CUIODListCtrl::PreSubclassWindow() {
    // The tip window is made only when cell tips are enabled and it does not exist yet. It is a
    // topmost popup owned by the list, and TTS_NOPREFIX shows '&' in cell text as it is.
    if (cellTipsEnabled && !tipWindow_) {
        tipWindow_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
    }
    AttachHeader();
}

// AttachToList fails while the list view has no header, which can happen before there are columns
// or a report view. BuildColumns, AppendColumn and SetViewMode therefore call this again.
void CUIODListCtrl::AttachHeader() {
    if (hwnd() && !headerWindow.IsAttached())
        headerWindow.AttachToList(hwnd());
}

// Reads the live window style, so style changes made after creation count; false without a window.
bool CUIODListCtrl::IsOwnerDrawn() const {
    return hwnd() && (GetWindowLongPtrA(hwnd(), GWL_STYLE) & LVS_OWNERDRAWFIXED) != 0;
}

LRESULT CUIODListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // The default procedure returns -1 when creation fails, and OnCreated runs only for a
        // window that was made.
        const LRESULT result = DefaultProc(message, wParam, lParam);
        if (result != -1 && !attached_)
            OnCreated();
        return result;
    }
    case WM_DESTROY:
        // The layout is saved while the window still exists, because Serialize reads the column
        // order and widths from it.
        SaveLayout();
        // The own image lists are taken back before the default destroy, which would otherwise
        // destroy the lists this control holds.
        DetachOwnImageLists();
        if (tipWindow_) {
            DestroyWindow(tipWindow_);
            tipWindow_ = nullptr;
            currentTipId_ = -1;
        }
        return DefaultProc(message, wParam, lParam);
    case WM_SIZE:
        // In WM_SIZE the low word of lParam is the new client width; for example, 0x012C0280 gives
        // 640.
        clientWidth = LOWORD(lParam);
        return DefaultProc(message, wParam, lParam);
    case WM_PAINT: {
        const LRESULT result = DefaultProc(message, wParam, lParam);
        // The empty text is painted over the default painting, and only when the list holds no
        // items.
        if (List().GetItemCount() == 0)
            OnPaintEmptyText();
        return result;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Scrolling moves the focus to the list when another window holds it.
        if (GetFocus() != hwnd())
            SetFocus(hwnd());
        return DefaultProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        // Mouse messages go to the tip window first, then the list view handles them as usual.
        RelayToTip(message, wParam, lParam);
        return DefaultProc(message, wParam, lParam);
    case LVM_DELETEITEM: {
        const LRESULT result = DefaultProc(message, wParam, lParam);
        // itemCount is the control's own count, which InsertRow uses as the index to append at. It
        // drops only when the list view deleted an item, and never below 0.
        if (result && itemCount > 0)
            --itemCount;
        return result;
    }
    case LVM_DELETEALLITEMS:
        return OnDeleteAllItems(wParam, lParam);
    case LVM_DELETECOLUMN:
        return OnDeleteColumn(wParam, lParam);
    case LVM_SETIMAGELIST:
        // Only the state image list's icon width is remembered; a null list or a failed size query
        // records 0.
        if (wParam == LVSIL_STATE) {
            int cx = 0;
            int cy = 0;
            stateImageWidth = lParam && ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(lParam), &cx, &cy) ? cx : 0;
        }
        return DefaultProc(message, wParam, lParam);
    case LVM_SETTEXTCOLOR:
        // The text, text background and background colors are cached for this control's drawing
        // code, and the message still reaches the list view.
        textColor = static_cast<COLORREF>(lParam);
        return DefaultProc(message, wParam, lParam);
    case LVM_SETTEXTBKCOLOR:
        textBackgroundColor = static_cast<COLORREF>(lParam);
        return DefaultProc(message, wParam, lParam);
    case LVM_SETBKCOLOR:
        backgroundColor = static_cast<COLORREF>(lParam);
        return DefaultProc(message, wParam, lParam);
    case LVM_GETITEMTEXTA:
        // Callback items hold no text in the list view, so text requests are answered from stored
        // text or the callback path.
        return OnGetItemText(wParam, lParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        // OnNotify decides first; only notifications it leaves unhandled reach the list view.
        if (OnNotify(wParam, lParam, result))
            return result;
        return DefaultProc(message, wParam, lParam);
    }
    case WM_CONTEXTMENU:
        OnContextMenu(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    case WM_COMMAND:
        // Menu commands carry no control; the label-edit box's notifications go on to the list view.
        if (lParam == 0 && OnCommand(LOWORD(wParam), HIWORD(wParam), nullptr))
            return 0;
        return DefaultProc(message, wParam, lParam);
    case WM_UI_COLUMNTRACKED:
        // The tracked column's index travels in lParam.
        OnColumnTracked(static_cast<int>(lParam));
        return 0;
    case WM_UI_KEY_CONTEXTMENU:
        OnKeyContextMenu();
        return 0;
    case WM_UI_KEY_BACK:
        // Back-key handling gets the first selected row, or -1 when no row is selected.
        OnBackKey(List().GetNextItem(-1, LVNI_SELECTED));
        return 0;
    case WM_UI_KEY_EDIT:
        // The edit key is swallowed here.
        return 0;
    case WM_UI_KEY_REFRESH:
        RefreshContents();
        return 0;
    case WM_UI_KEY_DELETE:
        OnKeyDelete();
        return 0;
    case WM_UI_KEY_PROPERTIES:
        OnKeyProperties();
        return 0;
    default:
        return DefaultProc(message, wParam, lParam);
    }
}

bool CUIODListCtrl::OnReflectedMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result) {
    // A reflected message without its struct pointer is left unhandled, whatever its kind.
    if (!lParam)
        return false;
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        // TRUE tells the owner the item was drawn; the same holds for measuring below.
        result = TRUE;
        return true;
    case WM_MEASUREITEM:
        MeasureRow(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        result = TRUE;
        return true;
    case WM_NOTIFY:
        break;
    default:
        return false;
    }
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    switch (header->code) {
    case LVN_ITEMCHANGED: {
        auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
        // Only a change whose new state holds both bits reaches OnRowSelected. A row that becomes
        // selected without focus (uNewState = LVIS_SELECTED) is not reported; SelectRow sets both
        // bits together.
        constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;
        if ((change->uNewState & kSelectedAndFocused) == kSelectedAndFocused)
            return OnRowSelected(change->iItem, result);
        return false;
    }
    case LVN_GETDISPINFOA:
        // The ANSI request is answered in place by SupplyCellText.
        return SupplyCellText(*reinterpret_cast<NMLVDISPINFOA*>(lParam));
    case LVN_GETDISPINFOW: {
        // A parent that takes wide notifications: the ANSI answer is converted into the caller's buffer.
        auto* wide = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        // Nothing is written unless text is wanted and there is a buffer with room for at least
        // the terminator.
        if (!(wide->item.mask & LVIF_TEXT) || !wide->item.pszText || wide->item.cchTextMax < 1)
            return false;
        std::string text;
        if (!AskCellText(wide->item.iItem, wide->item.iSubItem, text))
            return false;
        // Passing cchTextMax - 1 keeps a slot for the terminator. Text that does not fit makes the
        // conversion fail and return 0, so the cell reads as empty. With cchTextMax 1 the count
        // passed is 0, the call returns the size it would need without writing, and the clamp then
        // puts the terminator at 0.
        const int written = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                                wide->item.pszText, wide->item.cchTextMax - 1);
        wide->item.pszText[std::clamp(written, 0, wide->item.cchTextMax - 1)] = L'\0';
        return true;
    }
    case LVN_COLUMNCLICK:
        return OnHeaderClick(*reinterpret_cast<NMLISTVIEW*>(lParam));
    case LVN_ENDLABELEDITA:
        return OnLabelEditDone(*reinterpret_cast<NMLVDISPINFOA*>(lParam), result);
    case NM_DBLCLK:
        return OnRowDoubleClick(*header);
    case NM_RETURN:
        return OnRowEnter(*header);
    case NM_CUSTOMDRAW: {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            // CDRF_NOTIFYITEMDRAW asks for the per-row stages handled below; the subitem stages
            // arrive only when a row stage asks for them.
            result = CDRF_NOTIFYITEMDRAW;
            return true;
        case CDDS_ITEMPREPAINT:
            return OnRowPrePaint(*draw, result);
        case CDDS_ITEMPOSTPAINT:
            return OnRowPostPaint(*draw, result);
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            return OnCellPrePaint(*draw, result);
        case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
            return OnCellPostPaint(*draw, result);
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

// --- Creation style, broadcast, profile ---

void CUIODListCtrl::AddCreationStyle(DWORD& style) {
    // The stored layout is loaded before the style is built, so createStyle already holds the
    // stored window style; LVS_SHOWSELALWAYS is added every time.
    LoadLayout();
    style |= createStyle | LVS_SHOWSELALWAYS;
}

LRESULT CUIODListCtrl::SendToParentView(WPARAM hint, LPARAM object) {
    // Returns 0 when there is no window or no parent.
    HWND parent = hwnd() ? GetParent(hwnd()) : nullptr;
    return parent ? SendMessageA(parent, WM_UI_VIEWBROADCAST, hint, object) : 0;
}

void CUIODListCtrl::SetProfileName(const char* name) {
    // A null name drops the section without saving the layout.
    if (!name) {
        profileSection.clear();
        return;
    }
    // The layout is saved under the old section before the switch. The name "Files", for example,
    // gives kProfilePrefix followed by "\Files".
    SaveLayout();
    profileSection = std::string(kProfilePrefix) + "\\" + name;
}

// --- Columns ---

int CUIODListCtrl::BuildColumns(const char* newHeadings, const char* profileName) {
    // The cast picks the icon-list overload, and a null list adds no icons.
    return BuildColumns(static_cast<const UINT*>(nullptr), newHeadings, profileName);
}

int CUIODListCtrl::BuildColumns(UINT iconId, const char* newHeadings, const char* profileName) {
    // A one-id list ended by 0; iconId 0 makes it an empty list.
    const UINT ids[] = {iconId, 0};
    return BuildColumns(ids, newHeadings, profileName);
}

int CUIODListCtrl::BuildColumns(const UINT* iconIds, const char* newHeadings, const char* profileName) {
    if (profileName)
        SetProfileName(profileName);
    if (columnCount > 0) {
        // With the same heading string, columns and items stay; only a pending layout stored for
        // these headings is applied.
        if (newHeadings && headings == newHeadings) {
            ApplyPendingLayout();
            return columnCount;
        }
        if (hwnd()) {
            SendMessageA(hwnd(), LVM_DELETEALLITEMS, 0, 0);
            // Copied, because LVM_DELETECOLUMN sent to this window is handled by OnDeleteColumn,
            // which lowers columnCount as each column goes. Column 0 is deleted each time because
            // the rest shift down.
            const int columns = columnCount;
            for (int i = 0; i < columns; ++i)
                SendMessageA(hwnd(), LVM_DELETECOLUMN, 0, 0);
        }
        // Reset in every case, even when there was no window to delete columns from.
        columnCount = 0;
        ReleaseAllRowData();
    }
    // A profile is in use when one is named now or a section was set before.
    const bool withProfile = profileName != nullptr || !profileSection.empty();
    if (withProfile) {
        LoadLayout();
        // When the stored headings differ from the new ones, the new headings are saved at once,
        // so the stored record names the columns about to be built.
        if (!headings.empty() && newHeadings && headings != newHeadings) {
            headings = newHeadings;
            SaveLayout();
        }
    }
    ApplyExtendedStyle();
    // Icons are added from the list up to its terminating 0.
    for (const UINT* id = iconIds; id && *id != 0; ++id)
        AddIcon(*id);

    if (newHeadings) {
        const std::vector<std::string> captions = SplitHeadings(newHeadings);
        columnCount = static_cast<int>(captions.size());
        for (size_t j = 0; j < captions.size(); ++j) {
            LVCOLUMNA column{};
            column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            column.fmt = LVCFMT_LEFT;
            column.cx = kDefaultColumnWidth;
            column.pszText = const_cast<char*>(captions[j].c_str());
            column.iSubItem = static_cast<int>(j);
            // A failed insert lowers columnCount, so it ends as the number of columns actually
            // inserted. Without a window every insert counts as failed, and columnCount ends at 0.
            if (!hwnd() || List().InsertColumn(static_cast<int>(j), column) < 0)
                --columnCount;
        }
        headings = newHeadings;
        if (withProfile) {
            // A save and then a load with the new headings in place; the layout read back is used
            // below only if its headings match.
            SaveLayout();
            LoadLayout();
        }
        std::vector<int> widths;
        for (int i = 0; i < columnCount; ++i)
            widths.push_back(List().GetColumnWidth(i));
        // Pending placements go into the column state only when they were stored for these
        // headings; otherwise they stay pending.
        if (pendingLayout_ && pendingLayout_->headings == headings) {
            columnState.SetPendingLayout(pendingLayout_->columns);
            pendingLayout_.reset();
        }
        // FinishBuild turns the current widths and any pending placements into an order array and
        // widths. A width of 0 leaves that column as the list view made it.
        const ColumnBuildPlan plan = columnState.FinishBuild(widths);
        if (!plan.order.empty() && hwnd())
            SendMessageA(hwnd(), LVM_SETCOLUMNORDERARRAY, plan.order.size(),
                         reinterpret_cast<LPARAM>(plan.order.data()));
        for (size_t i = 0; i < plan.widths.size(); ++i) {
            if (plan.widths[i] != 0)
                List().SetColumnWidth(static_cast<int>(i), plan.widths[i]);
        }
    }
    AttachHeader();
    return columnCount;
}

void CUIODListCtrl::ApplyPendingLayout() {
    // A pending layout is applied once, and only for the headings it was stored with.
    if (!pendingLayout_ || pendingLayout_->headings != headings)
        return;
    const std::vector<ColumnPlacement> placements = std::move(pendingLayout_->columns);
    pendingLayout_.reset();
    // A layout stored for a different number of columns is dropped without being applied.
    if (placements.size() != static_cast<size_t>(columnCount) || columnState.Count() != placements.size())
        return;
    std::vector<int> order;
    for (const ColumnPlacement& placement : placements)
        order.push_back(placement.order);
    // The order goes to the window first; columnState records it only when the list view accepts
    // it.
    if (!order.empty() && IsColumnPermutation(order) &&
        SendMessageA(hwnd(), LVM_SETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data())))
        columnState.SetOrder(order);
    for (size_t i = 0; i < placements.size(); ++i) {
        // Only the low 16 bits of a stored width are used; for example, 0x10064 gives 100. A width
        // of 0 leaves the column as built, and columnState records only widths the list view
        // accepted.
        const int width = placements[i].width & 0xFFFF;
        if (width != 0 && List().SetColumnWidth(static_cast<int>(i), width))
            columnState.SetWidth(static_cast<int>(i), width);
    }
}

void CUIODListCtrl::ApplyExtendedStyle() {
    // An extended style of 0 leaves the control's current extended style untouched.
    if (extendedStyle == 0 || !hwnd())
        return;
    List().SetExtendedStyle(extendedStyle);
    // The row-selection flag follows the style it stands for, so that its menu check tells the truth.
    if (!IsOwnerDrawn())
        fullRowSelect = (extendedStyle & LVS_EX_FULLROWSELECT) != 0;
}

int CUIODListCtrl::AppendColumn(const char* caption) {
    if (!caption || !hwnd())
        return -1;
    // A caption already in the headings returns that column's index and adds nothing.
    const int existing = FindCaptionMatch(headings, caption);
    if (existing >= 0)
        return existing;
    std::string appended = headings;
    // The caption is appended to a copy, so headings change only once the column is in the list
    // view.
    if (!AppendCaption(appended, caption))
        return -1;
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.pszText = const_cast<char*>(caption);
    // The new column goes at the end, and its subitem equals its index. No width is given, so the
    // list view picks one.
    column.iSubItem = columnCount;
    const int index = List().InsertColumn(columnCount, column);
    if (index < 0)
        return -1;
    headings = std::move(appended);
    ++columnCount;
    // The column state takes the width the list view gave the column, which keeps its count in
    // step with columnCount.
    columnState.Append(List().GetColumnWidth(index));
    // A save and a load, as in BuildColumns, so the profile holds the grown heading string.
    SaveLayout();
    LoadLayout();
    AttachHeader();
    return index;
}

bool CUIODListCtrl::SetColumnAlignment(int column, int format) {
    LVCOLUMNA info{};
    info.mask = LVCF_FMT;
    info.fmt = format;
    // Only the format changes, since the mask holds just LVCF_FMT; false without a window or when
    // the list view refuses.
    return hwnd() && SendMessageA(hwnd(), LVM_SETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
}

LRESULT CUIODListCtrl::OnDeleteColumn(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefaultProc(LVM_DELETECOLUMN, wParam, lParam);
    // wParam is the deleted column's index. The count and the record change only after the list
    // view has deleted the column.
    if (result && columnCount > 0) {
        --columnCount;
        RemoveColumnRecord(static_cast<int>(wParam));
    }
    return result;
}

void CUIODListCtrl::RemoveColumnRecord(int column) {
    // An index outside the column state leaves it alone.
    if (column < 0 || static_cast<size_t>(column) >= columnState.Count())
        return;
    // The column state is rebuilt from the remaining records, keeping each width and type;
    // deleting column 1 of three, for example, makes the old column 2 the new column 1. The order
    // is then read back from the header.
    std::vector<ColumnRecord> records = columnState.Records();
    records.erase(records.begin() + column);
    columnState.Clear();
    for (const ColumnRecord& record : records) {
        columnState.Append(record.width);
        columnState.SetType(static_cast<int>(columnState.Count()) - 1, record.type);
    }
    columnState.SetOrder(List().GetHeaderCtrl().GetOrderArray());
}

// --- Rows ---

std::unique_ptr<CUIListCtrlData> CUIODListCtrl::CreateRowData(uintptr_t userValue, int /*row*/) {
    // Each row gets cell data for columnCount columns, the system colors and the user value; the
    // row index is not used here.
    auto row = std::make_unique<CUIListCtrlData>(columnCount, SystemRowColors());
    row->SetUserValue(userValue);
    return row;
}

int CUIODListCtrl::AddRow(uintptr_t userValue, int image) {
    // Without columns nothing is inserted and 0 is returned; null row data gives -1.
    if (columnCount == 0)
        return 0;
    std::unique_ptr<CUIListCtrlData> row = CreateRowData(userValue, itemCount);
    return row ? InsertRow(std::move(row), image) : -1;
}

int CUIODListCtrl::AddTextRow(int image) {
    // A row with stored text, which SetCellText, OnGetItemText and SupplyCellText require.
    return InsertRow(std::make_unique<CUIStrListCtrlData>(columnCount, SystemRowColors()), image);
}

int CUIODListCtrl::InsertRow(std::unique_ptr<CUIListCtrlData> row, int image) {
    if (!hwnd())
        return -1;
    CUIListCtrlData* raw = row.get();
    // Known before the insert: the list view reports the new item to its parent while inserting it.
    knownRows_.insert(raw);
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    // Rows are always inserted at itemCount, the end of the list.
    item.iItem = itemCount;
    // LPSTR_TEXTCALLBACKA makes the list view ask for the text through LVN_GETDISPINFO each time
    // it needs it.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.cchTextMax = kItemTextChars;
    item.iImage = image;
    // The item's lParam is the row's raw pointer, which FindRow maps back.
    item.lParam = reinterpret_cast<LPARAM>(raw);
    const int index = List().InsertItem(item);
    if (index < 0) {
        // On failure the row leaves knownRows_, and its unique_ptr destroys it when this returns.
        knownRows_.erase(raw);
        return -1;
    }
    ++itemCount;
    if (image != 0)
        hasImages = true;
    // From here rowList owns the row; the list view holds only the pointer.
    rowList.AddTail(std::move(row));
    return index;
}

CUIListCtrlData* CUIODListCtrl::FindRow(LPARAM lParam) const {
    // An lParam counts as a row only while knownRows_ holds it, so items inserted another way, or
    // rows already freed, give null.
    auto* row = reinterpret_cast<const CUIListCtrlData*>(lParam);
    return row && knownRows_.count(row) ? const_cast<CUIListCtrlData*>(row) : nullptr;
}

CUIListCtrlData* CUIODListCtrl::GetRowData(int row) const {
    // A negative row or a missing window gives null, as does GetItem failing for a row past the
    // end.
    if (row < 0 || !hwnd())
        return nullptr;
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!List().GetItem(item))
        return nullptr;
    return FindRow(item.lParam);
}

uintptr_t CUIODListCtrl::GetRowValue(int row) const {
    const CUIListCtrlData* data = GetRowData(row);
    // Returns 0 both for a missing row and for a row whose value is 0.
    return data ? data->GetUserValue() : 0;
}

bool CUIODListCtrl::SetRowValue(int row, uintptr_t userValue, bool deleteUserObject) {
    CUIListCtrlData* data = GetRowData(row);
    if (!data)
        return false;
    data->SetUserValue(userValue);
    data->SetDeleteUserObject(deleteUserObject);
    return true;
}

bool CUIODListCtrl::SetRowTextColor(int row, int column, COLORREF color) {
    CUIListCtrlData* data = GetRowData(row);
    if (!data)
        return false;
    data->SetCellTextColor(column, color);
    return true;
}

bool CUIODListCtrl::ResetRowTextColor(int row, int column) {
    // Resetting means the system window text color.
    return SetRowTextColor(row, column, GetSysColor(COLOR_WINDOWTEXT));
}

bool CUIODListCtrl::SetRowBackColor(int row, int column, COLORREF color) {
    CUIListCtrlData* data = GetRowData(row);
    if (!data)
        return false;
    data->SetCellBackColor(column, color);
    return true;
}

bool CUIODListCtrl::SetRowImage(int row, int image) {
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = image;
    // Only the image changes, since the mask holds just LVIF_IMAGE.
    return hwnd() && List().SetItem(item);
}

int CUIODListCtrl::SelectRow(int row) {
    // Returns 1 on success and -1 otherwise, including for an empty list or a negative row.
    if (!hwnd() || row < 0 || List().GetItemCount() == 0)
        return -1;
    constexpr UINT kState = LVIS_SELECTED | LVIS_FOCUSED;
    return List().SetItemState(row, kState, kState) ? 1 : -1;
}

bool CUIODListCtrl::SetCellText(int row, int column, const char* text, int columnType) {
    // The column must lie below columnCount, and only text rows accept text.
    if (!hwnd() || !text || List().GetItemCount() == 0 || column < 0 || column >= columnCount)
        return false;
    auto* data = dynamic_cast<CUIStrListCtrlData*>(GetRowData(row));
    if (!data)
        return false;
    // The type is recorded for the whole column, before storing and whether or not storing
    // succeeds.
    columnState.SetType(column, columnType);
    std::string stored = text;
    // Grouped types go through GroupDigits and seconds types through FormatSecondsAsMinutes, both
    // with the user's locale strings; other types store the text as given.
    switch (columnType) {
    case kCellGrouped:
    case kCellGroupedAlt:
        GroupDigits(stored);
        break;
    case kCellSeconds:
    case kCellSecondsAlt:
        FormatSecondsAsMinutes(stored);
        break;
    default:
        break;
    }
    return data->StoreText(column, stored);
}

bool CUIODListCtrl::SetCellDate(int row, int column, const CalendarTime& date, int columnType) {
    // The date becomes text with the locale strings and names, then is stored like any other text.
    const std::string text = FormatDateTime(date, compareContext.locale, compareContext.names);
    return SetCellText(row, column, text.c_str(), columnType);
}

bool CUIODListCtrl::SetCellDouble(int row, int column, double value, int columnType) {
    // The shortest text that reads back as the same value (0.1 stays "0.1"), at most 32 significant digits.
    char text[128] = {};
    // The last byte stays free for the terminator written after the conversion; 0.5, for example,
    // becomes "0.5".
    const auto converted = std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::general);
    if (converted.ec != std::errc())
        return false;
    *converted.ptr = '\0';
    return SetCellText(row, column, text, columnType);
}

bool CUIODListCtrl::SetCellInt(int row, int column, int value, int columnType) {
    // 16 characters hold the longest int, "-2147483648", and its terminator.
    char text[16] = {};
    std::snprintf(text, sizeof(text), "%d", value);
    return SetCellText(row, column, text, columnType);
}

void CUIODListCtrl::FormatSecondsAsMinutes(std::string& text) {
    ::FormatSecondsAsMinutes(text, compareContext.locale);
}

void CUIODListCtrl::GroupDigits(std::string& text) {
    ::GroupDigits(text, compareContext.locale);
}

bool CUIODListCtrl::RedrawRow(int row) {
    RECT bounds{};
    // GetItemRect fails for a row that does not exist, and then nothing is redrawn.
    if (!hwnd() || !List().GetItemRect(row, bounds, LVIR_BOUNDS))
        return false;
    List().RedrawItems(row, row);
    // UpdateWindow paints the invalidated row at once instead of on a later paint.
    UpdateWindow(hwnd());
    return true;
}

bool CUIODListCtrl::SetRowSecondLine(int row, const char* text) {
    auto* data = dynamic_cast<CUIStrListCtrlData*>(GetRowData(row));
    if (!data)
        return false;
    // A null text clears the second line.
    data->SetSecondLine(text ? text : "");
    return true;
}

bool CUIODListCtrl::SetRowFont(int row, HFONT font) {
    // Column -1 stands for every cell of the row, and GdiFontCopies makes the copies the row
    // keeps.
    return SetFontOfCells(row, -1, GdiFontCopies(font));
}

bool CUIODListCtrl::SetCellFont(int row, int column, HFONT font) {
    // Negative columns are refused here, so a whole row is set only through SetRowFont.
    return column >= 0 && SetFontOfCells(row, column, GdiFontCopies(font));
}

bool CUIODListCtrl::SetRowBold(int row, bool bold) {
    return SetCellsBold(row, -1, bold);
}

bool CUIODListCtrl::SetCellBold(int row, int column, bool bold) {
    return column >= 0 && SetCellsBold(row, column, bold);
}

bool CUIODListCtrl::SetFontOfCells(int row, int column, const RowFontFactory& makeCopy) {
    CUIListCtrlData* data = GetRowData(row);
    return data && data->SetCellFontCopy(makeCopy, column);
}

bool CUIODListCtrl::SetCellsBold(int row, int column, bool bold) {
    CUIListCtrlData* data = GetRowData(row);
    if (!data)
        return false;
    // Bold or normal in the face and size the cells show now: their own font, else the list's.
    HFONT base = GdiFontOf(data->GetCellFont(column < 0 ? 0 : column));
    // For a whole row (column -1) the face is taken from cell 0.
    if (!base)
        base = List().GetFont();
    if (!base)
        base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA logFont{};
    // A handle GetObjectA cannot read as a full LOGFONTA makes the call return false with nothing
    // changed.
    if (GetObjectA(base, sizeof(logFont), &logFont) != sizeof(logFont))
        return false;
    logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    // The row is redrawn even when making the copy failed.
    const bool made = data->SetCellFontCopy(GdiFontCopies(logFont), column);
    RedrawRow(row);
    return made;
}

LRESULT CUIODListCtrl::OnDeleteAllItems(WPARAM wParam, LPARAM lParam) {
    // OnAllRowsDeleting runs while every item still exists.
    OnAllRowsDeleting();
    // The list view reports every item to the parent while it deletes them, so the rows must still be alive.
    const LRESULT result = DefaultProc(LVM_DELETEALLITEMS, wParam, lParam);
    if (result) {
        // On success the counters and savedFont start again, then the rows are freed.
        itemCount = 0;
        hasImages = false;
        savedFont = nullptr;
        FreeRows();
    }
    return result;
}

void CUIODListCtrl::FreeRows() {
    // knownRows_ is emptied before the rows are deleted, so FindRow stops handing out their
    // pointers.
    knownRows_.clear();
    rowList.DeleteAllRows();
}

void CUIODListCtrl::ReleaseAllRowData() {
    // LVM_DELETEALLITEMS sent here goes through OnDeleteAllItems, which frees the rows when it
    // succeeds.
    if (hwnd() && List().GetItemCount() > 0)
        SendMessageA(hwnd(), LVM_DELETEALLITEMS, 0, 0);
    // Rows are freed here only when no item is left that could point at them; the column state is
    // cleared in every case.
    if (!hwnd() || List().GetItemCount() == 0)
        FreeRows();
    columnState.Clear();
}

LRESULT CUIODListCtrl::OnGetItemText(WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<LVITEMA*>(lParam);
    // Without a buffer with room for the terminator, 0 characters are reported.
    if (!item || !item->pszText || item->cchTextMax < 1)
        return 0;
    const int row = static_cast<int>(wParam);
    const auto* data = dynamic_cast<const CUIStrListCtrlData*>(GetRowData(row));
    // Stored text comes first, then text from the callback path, and only then the list view's own
    // text.
    if (data && data->HasStoredText(item->iSubItem))
        return CopyItemText(data->GetStoredText(item->iSubItem), item->pszText, item->cchTextMax);
    std::string text;
    if (AskCellText(row, item->iSubItem, text))
        return CopyItemText(text, item->pszText, item->cchTextMax);
    return DefaultProc(LVM_GETITEMTEXTA, wParam, lParam);
}

bool CUIODListCtrl::AskCellText(int row, int column, std::string& text) {
    char buffer[kItemTextChars] = {};
    // A stand-alone LVN_GETDISPINFOA request, answered directly by SupplyCellText instead of being
    // sent to the parent.
    NMLVDISPINFOA info{};
    info.hdr.hwndFrom = hwnd();
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd()));
    info.hdr.code = LVN_GETDISPINFOA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = buffer;
    info.item.cchTextMax = kItemTextChars;
    LVITEMA param{};
    param.mask = LVIF_PARAM;
    param.iItem = row;
    // The item's lParam is filled in so that SupplyCellText finds the row just as it would for a
    // request from the list view.
    if (List().GetItem(param))
        info.item.lParam = param.lParam;
    if (!SupplyCellText(info))
        return false;
    // The answer may be missing, a callback marker, the local buffer (read with strnlen so an
    // unterminated buffer stops at its size), or a pointer to the row's stored text.
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKA)
        text.clear();
    else if (info.item.pszText == buffer)
        text.assign(buffer, strnlen(buffer, sizeof(buffer)));
    else
        text = info.item.pszText;
    return true;
}

std::string CUIODListCtrl::GetCellText(int row, int column) {
    char buffer[1024] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof(buffer);
    const LRESULT length =
        SendMessageA(hwnd(), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    // The reported length is clamped to the buffer: 2000 gives 1023, and a negative value gives 0.
    return std::string(buffer, static_cast<size_t>(std::clamp<LRESULT>(length, 0, sizeof(buffer) - 1)));
}

bool CUIODListCtrl::SupplyCellText(NMLVDISPINFOA& info) {
    // Only text rows answer; false leaves the request unhandled.
    const auto* data = dynamic_cast<const CUIStrListCtrlData*>(GetRowData(info.item.iItem));
    if (!data)
        return false;
    if (info.item.mask & LVIF_TEXT)
        info.item.pszText = const_cast<char*>(data->GetStoredText(info.item.iSubItem).c_str());
    return true;
}

bool CUIODListCtrl::OnRowSelected(int /*row*/, LRESULT& result) {
    // By default a selection is not handled, and the result is 0.
    result = 0;
    return false;
}

// --- Views and styles ---

DWORD CUIODListCtrl::GetViewMode() const {
    // Only the LVS_TYPEMASK bits are returned; without a window the result is 0, the same value as
    // LVS_ICON.
    return hwnd() ? static_cast<DWORD>(GetWindowLongPtrA(hwnd(), GWL_STYLE) & LVS_TYPEMASK) : 0;
}

void CUIODListCtrl::SetViewMode(DWORD viewMode, UINT windowFlags) {
    if (!hwnd())
        return;
    const LONG_PTR style = GetWindowLongPtrA(hwnd(), GWL_STYLE);
    // Only the view-type bits are replaced; a style of 0x50000003 with viewMode 1, for example,
    // becomes 0x50000001.
    const LONG_PTR changed = (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | (viewMode & LVS_TYPEMASK);
    if (changed == style)
        return;
    SetWindowLongPtrA(hwnd(), GWL_STYLE, changed);
    // SetWindowPos runs only when windowFlags is not 0, and it never moves, resizes or re-orders
    // the window.
    if (windowFlags != 0)
        SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | windowFlags);
    AttachHeader();
    SaveLayout();
}

DWORD CUIODListCtrl::GetExtendedStyle() const {
    // Without a window, the cached style from the layout or from the last change is returned.
    return hwnd() ? List().GetExtendedStyle() : extendedStyle;
}

DWORD CUIODListCtrl::SetExtendedStyleFlag(DWORD flag, bool set) {
    if (!hwnd())
        return 0;
    const DWORD current = List().GetExtendedStyle();
    // The flag is set or cleared on the live style. The list view's previous style is returned,
    // and 0 without a window.
    const DWORD wanted = set ? (current | flag) : (current & ~flag);
    const DWORD previous = List().SetExtendedStyle(wanted);
    // Kept for the next column build, which applies the extended style again.
    extendedStyle = wanted;
    if (previous != 0)
        SaveLayout();
    return previous;
}

void CUIODListCtrl::SetFullRowSelect(bool value) {
    // Asking for the value already held does nothing, not even a save.
    if (value == fullRowSelect)
        return;
    fullRowSelect = value;
    // In an owner-drawn list only the flag changes; the extended style is not sent.
    if (hwnd() && !IsOwnerDrawn()) {
        SendMessageA(hwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, value ? LVS_EX_FULLROWSELECT : 0);
        extendedStyle = value ? (extendedStyle | LVS_EX_FULLROWSELECT) : (extendedStyle & ~LVS_EX_FULLROWSELECT);
    }
    // Every selected row changes its highlight.
    if (hwnd())
        InvalidateRect(hwnd(), nullptr, TRUE);
    // Saved even when there is no window.
    SaveLayout();
}

// --- Image lists and icons ---

void CUIODListCtrl::CreateOwnImageLists() {
    // Icon sizes come from the current system metrics for small and large icons.
    smallIconWidth = GetSystemMetrics(SM_CXSMICON);
    smallIconHeight = GetSystemMetrics(SM_CYSMICON);
    largeIconWidth = GetSystemMetrics(SM_CXICON);
    largeIconHeight = GetSystemMetrics(SM_CYICON);
    // The old lists leave the list view before Reset, so the view never holds a destroyed list.
    DetachOwnImageLists();
    smallImages.Reset(ImageList_Create(smallIconWidth, smallIconHeight, ILC_COLOR16 | ILC_MASK, 1, 1));
    largeImages.Reset(ImageList_Create(largeIconWidth, largeIconHeight, ILC_COLOR16 | ILC_MASK, 1, 1));
    // The new lists start at index 0, so indexes recorded for the old lists no longer apply.
    iconIndexById.clear();
    if (!hwnd())
        return;
    // The lists stay the control's: they are taken back from the list view before it is destroyed (see
    // DetachOwnImageLists), so each is destroyed once, by its holder.
    List().SetImageList(smallImages.get(), LVSIL_SMALL);
    List().SetImageList(largeImages.get(), LVSIL_NORMAL);
}

void CUIODListCtrl::DetachOwnImageLists() {
    if (!hwnd())
        return;
    const std::pair<HIMAGELIST, int> lists[] = {{smallImages.get(), LVSIL_SMALL}, {largeImages.get(), LVSIL_NORMAL}};
    for (const auto& [list, type] : lists) {
        // A list is taken back only while the view still holds this control's list; an image list
        // set later by other code stays.
        if (list && reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd(), LVM_GETIMAGELIST, type, 0)) == list)
            SendMessageA(hwnd(), LVM_SETIMAGELIST, type, 0);
    }
}

void CUIODListCtrl::GetOwnImageLists(HIMAGELIST& small, HIMAGELIST& large) {
    small = large = nullptr;
    if (!hwnd())
        return;
    small = reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    // The own lists are made only when the view has no small list; large is whatever the view
    // holds for LVSIL_NORMAL.
    if (!small) {
        CreateOwnImageLists();
        small = reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    }
    large = reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd(), LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
}

int CUIODListCtrl::AddIcon(HICON icon, UINT iconId) {
    if (!icon)
        return -1;
    HIMAGELIST small = nullptr;
    HIMAGELIST large = nullptr;
    GetOwnImageLists(small, large);
    if (!small || !large)
        return -1;
    const int smallIndex = ImageList_AddIcon(small, icon);
    if (smallIndex < 0)
        return -1;
    // Small and large indexes stay in step: a failed large append takes the small one back.
    if (ImageList_AddIcon(large, icon) < 0) {
        ImageList_Remove(small, smallIndex);
        return -1;
    }
    if (iconId != 0)
        iconIndexById[iconId] = smallIndex;
    return smallIndex;
}

int CUIODListCtrl::AddIcon(UINT iconId) {
    // Icons from LoadIconA are shared icons and are not destroyed after being added.
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(iconId));
    return icon ? AddIcon(icon, iconId) : -1;
}

int CUIODListCtrl::GetIconIndex(UINT iconId) const {
    const auto found = iconIndexById.find(iconId);
    // Returns -1 for an id never added, or not added since the lists were last made.
    return found == iconIndexById.end() ? -1 : found->second;
}

// --- Layout record ---

void CUIODListCtrl::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        LayoutRecord record;
        record.headings = headings;
        // The order comes from the list view; without a window the order entries stay 0 and the
        // widths are stored as 0.
        std::vector<int> order(static_cast<size_t>(columnCount));
        if (hwnd() && columnCount > 0)
            SendMessageA(hwnd(), LVM_GETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
        for (int i = 0; i < columnCount; ++i)
            record.columns.push_back({order[static_cast<size_t>(i)], hwnd() ? List().GetColumnWidth(i) : 0});
        record.extendedStyle = GetExtendedStyle();
        // createStyle is what the record stores as the window style, and AddCreationStyle uses it.
        record.windowStyle = createStyle;
        record.rowSelection = fullRowSelect;
        record.columnSizing = columnSizingAllowed;
        record.Store(ar);
        return;
    }
    LayoutRecord record;
    // A failed load changes nothing on the control.
    if (!record.Load(ar))
        return;
    // Styles and flags take effect on the members at once, while the column placements wait in
    // pendingLayout_ for a column build or ApplyPendingLayout with the same headings.
    extendedStyle = record.extendedStyle;
    createStyle = record.windowStyle;
    fullRowSelect = record.rowSelection;
    columnSizingAllowed = record.columnSizing;
    pendingLayout_ = std::move(record);
}
