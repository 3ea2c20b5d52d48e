// The view's commands: their enable rules, searching, the library, filters, Save As and icon properties.
#include "kestrin/kestrin_view.h"

#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "icons/ico_file.h"
#include "icons/icon_identity.h"
#include "icons/temp_cache.h"
#include "iconview/icon_file_save.h"
#include "iconview/icon_property_dlg.h"
#include "kestrin/filter_dlg.h"
#include "kestrin/kestrin_view_ids.h"
#include "kestrin/library_index.h"
#include "kestrin/search_engine.h"
#include "kestrin/search_library.h"
#include "kestrin/search_state.h"

namespace {

// Two entries, icon files and all files, each written as a label and a pattern separated by '|'.
constexpr const char* kSaveAsFilter = "Icon Files(*.ico)|*.ico|All Files (*.*)|*.*||";

} // namespace

// Each run command follows its flag in the shared g_commandState. Save As also needs at least one
// selected icon, and Save Library needs a non-empty grid. Icon Properties ignores the shared flags
// and needs exactly one selected icon, so with two icons selected it stays off even while idle.
// Unknown ids are disabled.
bool CKestrinView::IsCommandEnabled(UINT id) const {
    const CommandState& state = g_commandState;
    switch (id) {
    case ID_START_SEARCH:
        return state.canStart != 0;
    case ID_STOP_SEARCH:
        return state.canStop != 0;
    case ID_SAVE_AS_ICON:
        return state.canSaveAs != 0 && !m_arrSelection.empty();
    case ID_SET_FILTERS:
        return state.canFilter != 0;
    case ID_SAVE_LIBRARY:
        return state.canSaveLibrary != 0 && m_nIconCount != 0;
    case ID_READ_LIBRARY:
        return state.canReadLibrary != 0;
    case ID_CLEAR_LIBRARY:
        return state.canClearLibrary != 0;
    case ID_ICON_PROPERTIES:
        return m_arrSelection.size() == 1;
    default:
        return false;
    }
}

// The eight run commands take their state from IsCommandEnabled, so menus and buttons agree with
// what OnCommand will accept.
bool CKestrinView::OnUpdateCommand(CommandUI& ui) {
    switch (ui.id()) {
    case ID_START_SEARCH:
    case ID_STOP_SEARCH:
    case ID_SAVE_AS_ICON:
    case ID_SET_FILTERS:
    case ID_SAVE_LIBRARY:
    case ID_READ_LIBRARY:
    case ID_CLEAR_LIBRARY:
    case ID_ICON_PROPERTIES:
        ui.Enable(IsCommandEnabled(ui.id()));
        return true;
    default:
        return View::OnUpdateCommand(ui);
    }
}

bool CKestrinView::OnCommand(UINT id, UINT code, HWND control) {
    // Every grid notification is consumed here, whatever its code, so none reaches the base view.
    if (id == IDC_ICON_GRID) {
        // Every press that may change the grid's selection refreshes the copy Save As and Prop act on: a right
        // press selects, and a Ctrl+double-click toggles the item its first press added.
        if ((code == ICN_CLICK || code == ICN_DBLCLK || code == ICN_RCLICK) && m_pGrid)
            m_pGrid->GetSelection(m_arrSelection);
        return true;
    }
    // This switch only decides ownership: any other id goes to the base view.
    switch (id) {
    case ID_START_SEARCH:
    case ID_STOP_SEARCH:
    case ID_SAVE_AS_ICON:
    case ID_SET_FILTERS:
    case ID_SAVE_LIBRARY:
    case ID_READ_LIBRARY:
    case ID_CLEAR_LIBRARY:
    case ID_ICON_PROPERTIES:
        break;
    default:
        return View::OnCommand(id, code, control);
    }
    // The rule is checked again because a command can arrive after the interface was last updated.
    // A disabled command, or one arriving without a grid, is swallowed and still returns true, so
    // the base view does not handle it either.
    if (!m_pGrid || !IsCommandEnabled(id))
        return true;
    switch (id) {
    case ID_START_SEARCH:
        OnStartSearch();
        break;
    case ID_STOP_SEARCH:
        OnStopSearch();
        break;
    case ID_SAVE_AS_ICON:
        OnSaveAs();
        break;
    case ID_SET_FILTERS:
        OnSetFilters();
        break;
    case ID_SAVE_LIBRARY:
        OnSaveLibrary();
        break;
    case ID_READ_LIBRARY:
        OnReadLibrary();
        break;
    case ID_CLEAR_LIBRARY:
        OnClearLibrary();
        break;
    case ID_ICON_PROPERTIES:
        OnIconProperties();
        break;
    default:
        break;
    }
    return true;
}

void CKestrinView::OnStartSearch() {
    // BeginRun comes first, so the previous worker has ended and its messages are ignored before
    // the grid and the temporary files are cleared.
    const uint32_t runId = BeginRun();
    m_pGrid->SetSelection({});
    m_pGrid->RemoveAll();
    // Keeps the folder: the new search writes its temporary icons there again.
    ClearTempFiles(false);
    m_nIconCount = 0;
    m_nScannedFiles = 0;
    g_commandState.SetBusy();
    m_arrSelection.clear();
    // The request copies the start-folder globals now, and the lambda captures it by value, so the
    // worker holds its own copy for the whole walk.
    SearchRequest request;
    request.link = {hwnd(), runId};
    request.startFolder = g_strStartFolder;
    request.localDrives = g_strLocalDrives;
    request.allDrives = g_strAllDrives;
    // If no thread starts, the commands return to idle and no timer is armed.
    if (!m_worker.Start([request] { SearchThreadProc(request); })) {
        g_commandState.SetIdle();
        return;
    }
    // Arms timer m_nTimerId for kRepaintDelay, 2000 ms.
    SetTimer(hwnd(), static_cast<UINT_PTR>(m_nTimerId), kRepaintDelay, nullptr);
}

void CKestrinView::OnStopSearch() {
    // Sets the flag the walk polls through StopRequested. The worker is not waited for here.
    SetStopRequest(1);
    // The commands come back at once; the worker notices the request at its next step.
    g_commandState.SetIdle();
}

// Everything the worker needs is copied from the grid here, on the user-interface thread. Each of
// the m_nIconCount icons gets its width, height and depth, plus an identity text built from its
// source path, resource name and image index. The grid itself is left unchanged.
void CKestrinView::OnSaveLibrary() {
    const uint32_t runId = BeginRun();
    g_commandState.SetBusy();
    SaveLibraryRequest request;
    request.link = {hwnd(), runId};
    request.icons.resize(m_nIconCount);
    for (uint32_t i = 0; i < m_nIconCount; ++i) {
        LibrarySaveIcon& icon = request.icons[i];
        icon.record = {m_pGrid->GetIconWidth(i), m_pGrid->GetIconHeight(i), m_pGrid->GetBitDepth(i)};
        icon.identity =
            IconIdentityText(m_pGrid->GetSourcePath(i), m_pGrid->GetResourceName(i), m_pGrid->GetImageIndex(i));
    }
    if (!m_worker.Start([request = std::move(request)] { SaveLibraryThreadProc(request); }))
        g_commandState.SetIdle();
}

// Nothing is cleared unless the index opens and holds at least one whole record. Otherwise only
// the message appears, though BeginRun has already ended any earlier worker. Unlike a search, the
// scanned-file count is not reset.
void CKestrinView::OnReadLibrary() {
    const uint32_t runId = BeginRun();
    {
        // The reader lives only in this block, so its file is closed before the worker starts.
        LibraryIndexReader index;
        if (!index.Open(GetLibraryLogPath().c_str()) || index.Count() == 0) {
            index.Close();
            AppMessageBox("No searching result find!", MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    m_pGrid->SetSelection({});
    m_pGrid->RemoveAll();
    ClearTempFiles(false);
    m_nIconCount = 0;
    g_commandState.SetBusy();
    m_arrSelection.clear();
    const WorkerLink link{hwnd(), runId};
    if (!m_worker.Start([link] { ReadLibraryThreadProc(link); })) {
        g_commandState.SetIdle();
        return;
    }
    SetTimer(hwnd(), static_cast<UINT_PTR>(m_nTimerId), kRepaintDelay, nullptr);
}

// Unlike a read, a clear leaves the grid and the temporary files as they are.
void CKestrinView::OnClearLibrary() {
    const uint32_t runId = BeginRun();
    g_commandState.SetBusy();
    const WorkerLink link{hwnd(), runId};
    if (!m_worker.Start([link] { ClearLibraryThreadProc(link); }))
        g_commandState.SetIdle();
}

void CKestrinView::OnSetFilters() {
    // A stopped search may still be walking, and the walk reads the filters.
    WaitForWorker();
    CFilterDlg dialog(OwnerWindow());
    dialog.DoModal();
}

std::optional<std::string> CKestrinView::GetSavePath() {
    SaveFileDialogOptions options;
    options.owner = OwnerWindow();
    options.filter = kSaveAsFilter;
    return ShowSaveFileDialog(options);
}

void CKestrinView::OnSaveAs() {
    if (m_arrSelection.empty())
        return;
    // Virtual, so the path can come from something other than the dialog.
    std::optional<std::string> chosen = GetSavePath();
    if (!chosen)
        return;
    std::string path = *chosen;
    // A path for which HasFileExtension reports no extension gets ".ico" appended, so "pic"
    // becomes "pic.ico".
    if (!HasFileExtension(path))
        path += ".ico";
    // Grid indices are mapped to the numbers of their temporary icon files. The selected icons are
    // then read back into one set and written as a single .ico file.
    std::vector<uint32_t> numbers;
    numbers.reserve(m_arrSelection.size());
    for (uint32_t index : m_arrSelection)
        numbers.push_back(m_pGrid->GetTempNumber(index));
    const IconSetPtr set = ReadTempIconImages(numbers);
    // The same message covers a failed read of the temporary files and a failed write.
    if (!set || !WriteIconFileSafely(set.get(), path.c_str()))
        AppMessageBox(kIconFileWriteFailedText, MB_OK | MB_ICONEXCLAMATION, OwnerWindow());
}

void CKestrinView::ShowIconProperties(HICON icon, uint32_t width, uint32_t height, uint32_t bitDepth, uint64_t byteSize,
                                      const std::string& sourcePath) {
    // The dialog takes the dimensions and depth as int.
    CIconPropertyDlg dialog(icon, static_cast<int>(width), static_cast<int>(height), static_cast<int>(bitDepth),
                            byteSize, sourcePath, nullptr);
    dialog.DoModal();
}

void CKestrinView::OnIconProperties() {
    if (m_arrSelection.size() != 1)
        return;
    // The icon is loaded from its temporary file at its own size, while the figures shown come
    // from the grid's stored values.
    const uint32_t index = m_arrSelection[0];
    const std::string tempPath = GetTempIconPath(m_pGrid->GetTempNumber(index));
    auto icon = static_cast<HICON>(LoadImageA(nullptr, tempPath.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ShowIconProperties(icon, m_pGrid->GetIconWidth(index), m_pGrid->GetIconHeight(index), m_pGrid->GetBitDepth(index),
                       m_pGrid->GetFileSize(index), m_pGrid->GetSourcePath(index));
}
