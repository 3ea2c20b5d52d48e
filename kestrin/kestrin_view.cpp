// The view's window side: first update, layout, the worker messages, status texts, worker waits and closing.
#include "kestrin/kestrin_view.h"

#include "framework/app.h"
#include "framework/message_box.h"
#include "framework/status_bar.h"
#include "framework/string_format.h"
#include "icons/temp_cache.h"
#include "kestrin/clean_cache_dlg.h"
#include "kestrin/filter_settings.h"
#include "kestrin/fs_redirection.h"
#include "kestrin/kestrin_view_ids.h"
#include "kestrin/search_engine.h"
#include "kestrin/search_library.h"
#include "kestrin/search_state.h"

#include <algorithm>

namespace {

struct StatusBarSearch {
    HWND found = nullptr;
};

BOOL CALLBACK FindStatusBarChild(HWND hwnd, LPARAM lParam) {
    if (GetDlgCtrlID(hwnd) != AFX_IDW_STATUS_BAR)
        return TRUE;
    reinterpret_cast<StatusBarSearch*>(lParam)->found = hwnd;
    return FALSE;
}

void SetPane(HWND bar, int index, const std::string& text) {
    if (auto* statusBar = dynamic_cast<StatusBar*>(Window::FromHandle(bar))) {
        statusBar->SetPaneText(index, text.c_str(), true);
        return;
    }
    SendMessageA(bar, SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    UpdateWindow(bar);
}

} // namespace

IconListOptions KestrinGridOptions(std::function<HWND()> statusTarget) {
    IconListOptions options;
    options.inputAllowed = [] { return g_commandState.canStart != 0; };
    options.rightPressSelects = true;
    options.statusTarget = std::move(statusTarget);
    options.statusMessage = WM_SETSTATUS;
    options.countLabel = "Found Icons: ";
    return options;
}

CKestrinView::CKestrinView() = default;

CKestrinView::~CKestrinView() {
    if (HasWorker()) {
        ++m_nRunId;
        SetStopRequest(1);
        WaitForWorker();
    }
}

const std::string& CKestrinView::GetModulePath() const {
    static const std::string kNone;
    return m_loader ? m_loader->ModulePath() : kNone;
}

void CKestrinView::OnInitialUpdate() {
    // A new document would run this again; the grid, the result and the state of a run stay as they are.
    if (m_pGrid)
        return;
    auto grid = std::make_unique<CIconListWnd>(KestrinGridOptions([this] { return hwnd(); }));
    RECT client{};
    GetClientRect(hwnd(), &client);
    if (!grid->Create(hwnd(), client, IDC_ICON_GRID))
        return;
    m_pGrid = std::move(grid);
    m_pGrid->SetCellSize(kCellSize, kCellSize);

    g_commandState.SetStartup();
    SetStopRequest(0);
    m_nIconCount = 0;
    m_nScannedFiles = 0;
    g_filterSettings.Reset();
    m_nTimerId = 1;
    m_loader = std::make_unique<IconLoader>(m_pGrid.get(), KestrinLoaderOptions());
}

LRESULT CKestrinView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        const LRESULT result = View::WindowProc(message, wParam, lParam);
        if (m_pGrid && m_pGrid->hwnd()) {
            RECT client{};
            GetClientRect(hwnd(), &client);
            MoveWindow(m_pGrid->hwnd(), 0, 0, client.right, client.bottom, TRUE);
        }
        return result;
    }
    case WM_TIMER:
        if (wParam == static_cast<WPARAM>(m_nTimerId)) {
            RepaintAll();
            KillTimer(hwnd(), static_cast<UINT_PTR>(m_nTimerId));
        }
        return View::WindowProc(message, wParam, lParam);
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return View::WindowProc(message, wParam, lParam);
    case WM_FOUNDFILE:
        return OnFoundFile(wParam, lParam);
    case WM_SEARCHDONE:
    case WM_READDONE:
    case WM_SAVEDONE:
    case WM_CLEARDONE:
        return OnRunDone(message, wParam);
    case WM_SETSTATUS:
        if (!IsFromCurrentRun())
            return 0;
        SetStatus(reinterpret_cast<const char*>(wParam), reinterpret_cast<const char*>(lParam));
        return 0;
    case WM_READLIBRARYICON:
        return OnReadLibraryIcon(wParam);
    case WM_SETICONCOUNT:
        if (IsFromCurrentRun())
            m_nIconCount = static_cast<uint32_t>(wParam);
        return 0;
    default:
        return View::WindowProc(message, wParam, lParam);
    }
}

LRESULT CKestrinView::OnFoundFile(WPARAM wParam, LPARAM lParam) {
    const char* path = reinterpret_cast<const char*>(lParam);
    if (!IsFromCurrentRun() || !m_pGrid || !m_loader || !path)
        return 0;
    {
        // The worker's path was walked without WOW64 redirection; read the same file, on this thread only while
        // the worker waits in its send.
        FsRedirectionOff native;
        if (wParam != 0) {
            m_loader->LoadModuleIcons(path);
        } else {
            m_strIconFilePath = path;
            m_loader->LoadIcoFile(path);
        }
    }
    m_nIconCount = m_loader->TempCounter();
    ++m_nScannedFiles;
    SetStatus(FormatString("Found Icons: %u", m_pGrid->GetCount()).c_str(),
              FormatString("Processing File: %s", path).c_str());
    return 0;
}

LRESULT CKestrinView::OnRunDone(UINT message, WPARAM wParam) {
    const LRESULT result = message == WM_SAVEDONE ? 1 : 0;
    if (!IsFromCurrentRun())
        return result;
    SetStopRequest(0);
    g_commandState.SetIdle();
    // A search that handed over no file sends no status; the scanned-files pane must still show this run's count.
    if (message == WM_SEARCHDONE) {
        if (HWND bar = FindStatusBar())
            SetPane(bar, 1, FormatString("Scanned Files: %u", m_nScannedFiles));
    }
    if (message == WM_READDONE && wParam == 2)
        AppMessageBox("No searching result find!", MB_OK | MB_ICONINFORMATION);
    if (message == WM_CLEARDONE && wParam == 2)
        AppMessageBox("No searching result find! Clean stopped.", MB_OK | MB_ICONINFORMATION);
    if (message != WM_SAVEDONE)
        RepaintAll();
    // Finishes arrive as messages sent by the worker: the tool bar must show the idle state without waiting for input.
    App::KickIdle();
    return result;
}

LRESULT CKestrinView::OnReadLibraryIcon(WPARAM wParam) {
    const auto* icon = reinterpret_cast<const LibraryIconRead*>(wParam);
    if (!m_pGrid)
        return 0;
    if (!IsFromCurrentRun() || !icon || !icon->path)
        return m_pGrid->GetCount();
    m_strIconFilePath = icon->path;
    IconItem item;
    item.tempNumber = icon->number;
    item.sourcePath = icon->path;
    item.imageIndex = 0;
    item.hasResource = false;
    item.width = icon->record.width;
    item.height = icon->record.height;
    item.bitDepth = icon->record.bitDepth;
    m_pGrid->AddIcon(item);
    return m_pGrid->GetCount();
}

HWND CKestrinView::FindStatusBar() const {
    App* app = App::Get();
    HWND mainWindow = app ? app->GetMainWindow() : nullptr;
    if (!mainWindow)
        mainWindow = GetAncestor(hwnd(), GA_ROOT);
    StatusBarSearch search;
    if (mainWindow)
        EnumChildWindows(mainWindow, FindStatusBarChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CKestrinView::SetStatus(const char* countText, const char* itemText) {
    const std::string paneCount = FormatString("%s", countText ? countText : "");
    const std::string paneScanned = FormatString("Scanned Files: %u", m_nScannedFiles);
    const std::string paneItem = FormatString("%s", itemText ? itemText : "");
    HWND bar = FindStatusBar();
    if (!bar)
        return;
    SetPane(bar, 0, paneCount);
    SetPane(bar, 1, paneScanned);
    SetPane(bar, 2, paneItem);
}

uint32_t CKestrinView::BeginRun() {
    ++m_nRunId;
    WaitForWorker();
    SetStopRequest(0);
    return m_nRunId;
}

void CKestrinView::WaitForWorker() {
    HANDLE worker = m_worker.handle();
    if (!worker)
        return;
    // The worker may be blocked in a synchronous send to this thread: answer sent messages while waiting, and
    // leave posted input where it is.
    for (;;) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        // A handler run from here may already have waited for this worker.
        if (m_worker.handle() != worker)
            return;
        const DWORD result = MsgWaitForMultipleObjectsEx(1, &worker, 100, QS_SENDMESSAGE, 0);
        if (result == WAIT_OBJECT_0 || result == WAIT_FAILED)
            break;
    }
    m_worker.Reset();
}

bool CKestrinView::IsFromCurrentRun() const {
    // Messages this thread sends itself belong to no worker.
    return !InSendMessage() || g_nSendingRun.load() == m_nRunId;
}

void CKestrinView::ClearTempFiles(bool removeFolder) {
    const uint32_t count = std::max(m_nIconCount, m_loader ? m_loader->TempCounter() : 0u);
    if (m_loader)
        m_loader->ClearCache(false);
    ClearCache(count, removeFolder);
}

void CKestrinView::RepaintAll() {
    if (hwnd())
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

HWND CKestrinView::OwnerWindow() const {
    App* app = App::Get();
    HWND mainWindow = app ? app->GetMainWindow() : nullptr;
    return mainWindow ? mainWindow : GetAncestor(hwnd(), GA_ROOT);
}

void CKestrinView::CleanUp() {
    if (m_loader)
        m_loader->FreeGroupNames();
    ClearTempFiles(true);
    // Releases the group set and the ICO set with the loader.
    m_loader.reset();
    m_nIconCount = 0;
    if (m_pGrid) {
        m_pGrid->RemoveAll();
        m_pGrid.reset();
    }
}

void CKestrinView::OnClose() {
    if (g_commandState.canStop) {
        AppMessageBox("You should stop first, or you may lost data!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A stopped worker may still be on its way out; it must not outlive the cache or the view.
    WaitForWorker();
    bool cleaned = false;
    CCleanCacheDlg cleaning(
        [this, &cleaned] {
            cleaned = true;
            CleanUp();
        },
        OwnerWindow());
    cleaning.DoModal();
    // Esc or WM_CLOSE may end the box before its timer has run the clean-up.
    if (!cleaned)
        CleanUp();
    DefaultProc(WM_CLOSE, 0, 0);
}

void CKestrinView::OnDestroy() {
    if (HasWorker()) {
        ++m_nRunId;
        SetStopRequest(1);
        WaitForWorker();
    }
    KillTimer(hwnd(), static_cast<UINT_PTR>(m_nTimerId));
}
