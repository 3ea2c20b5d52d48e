// The test host frame, the message pump with a time-out and the dialog driver of Kestrin's view tests.
#include "tests/win/kestrin_test_host.h"

#include "framework/doc_template.h"
#include "kestrin/search_state.h"

#include <vector>

namespace kestrin_test {

namespace {

struct DriverState {
    std::function<bool(HWND)> test;
    std::function<void(HWND)> action;
    bool ran = false;
    bool busy = false;
};

DriverState* g_driver = nullptr;

BOOL CALLBACK CollectThreadWindow(HWND hwnd, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

bool IsDialogClass(HWND hwnd) {
    char name[16] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    return lstrcmpA(name, "#32770") == 0;
}

void CALLBACK DriverTimer(HWND, UINT, UINT_PTR, DWORD) {
    DriverState* state = g_driver;
    if (!state || state->ran || state->busy)
        return;
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectThreadWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows) {
        if (!IsWindowVisible(hwnd) || !IsDialogClass(hwnd) || !state->test(hwnd))
            continue;
        state->busy = true;
        state->ran = true;
        state->action(hwnd);
        state->busy = false;
        return;
    }
}

BOOL CALLBACK FindStaticText(HWND hwnd, LPARAM lParam) {
    char name[16] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    if (lstrcmpiA(name, "Static") != 0)
        return TRUE;
    std::string text = WindowTextOf(hwnd);
    if (text.empty())
        return TRUE;
    *reinterpret_cast<std::string*>(lParam) = text;
    return FALSE;
}

} // namespace

KestrinTestHost::~KestrinTestHost() {
    // Destroying the main frame would post the quit message that ends a message loop.
    if (App* app = App::Get(); app && app->GetMainFrame() == this)
        app->SetMainFrame(nullptr);
}

bool KestrinTestHost::Create(ViewFactory newView) {
    CreateContext context;
    context.document = &document_;
    context.newView = newView ? std::move(newView) : [] { return std::make_unique<CKestrinView>(); };
    WindowCreateParams params;
    params.title = "Kestrin - 1.00";
    params.style = WS_OVERLAPPEDWINDOW;
    params.x = 0;
    params.y = 0;
    params.width = 800;
    params.height = 600;
    if (!CreateFrame(params, &context))
        return false;
    view_ = dynamic_cast<CKestrinView*>(GetActiveView() ? GetActiveView()
                                                        : Window::FromHandle(GetDlgItem(hwnd(), AFX_IDW_PANE_FIRST)));
    if (!view_)
        return false;
    if (App* app = App::Get())
        app->SetMainFrame(this);
    SingleDocTemplate::InitialUpdateFrame(*this, &document_);
    ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd());
    return true;
}

int KestrinTestHost::OnCreate(CREATESTRUCTA* create) {
    if (FrameWindow::OnCreate(create) == -1)
        return -1;
    if (!statusBar_.Create(hwnd()))
        return -1;
    const UINT indicators[4] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    if (!statusBar_.SetIndicators(indicators, 4))
        return -1;
    statusBar_.SetPaneInfo(0, 300, SBPS_NORMAL, 150);
    statusBar_.SetPaneInfo(1, 300, SBPS_NORMAL, 150);
    statusBar_.SetPaneInfo(2, 301, SBPS_STRETCH, 300);
    statusBar_.SetPaneInfo(3, 302, SBPS_NORMAL, 30);
    AddControlBar(statusBar_.hwnd(), BarSide::kBottom);
    return 0;
}

void KestrinTestHost::OnClose() {
    if (view_ && view_->hwnd())
        SendMessageA(view_->hwnd(), WM_CLOSE, 0, 0);
    if (g_commandState.canStop)
        return;
    if (App* app = App::Get(); app && app->GetMainFrame() == this)
        app->SetMainFrame(nullptr);
    FrameWindow::OnClose();
}

bool KestrinTestHost::IsEnabled(UINT id) {
    CommandUI ui(id);
    RouteUpdateCommand(ui);
    return ui.enableSet() && ui.enabled();
}

void PumpPending() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        // The test looks after every message, so that it can act while a worker is still sending.
        if (done())
            return true;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        if (done())
            return true;
        if (GetTickCount64() >= end)
            return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

DialogDriver::DialogDriver(std::function<bool(HWND)> test, std::function<void(HWND)> action) {
    g_driver = new DriverState{std::move(test), std::move(action)};
    timer_ = SetTimer(nullptr, 0, 10, DriverTimer);
}

DialogDriver::~DialogDriver() {
    if (timer_)
        KillTimer(nullptr, timer_);
    delete g_driver;
    g_driver = nullptr;
}

bool DialogDriver::ran() const {
    return g_driver && g_driver->ran;
}

ThreadDialogDriver::ThreadDialogDriver(std::function<void(HWND)> action)
    : action_(std::move(action)), watchedThread_(GetCurrentThreadId()) {
    thread_ = std::thread([this] {
        Look();
        finished_.store(true);
    });
}

void ThreadDialogDriver::Look() {
    while (!quit_.load()) {
        std::vector<HWND> windows;
        EnumThreadWindows(watchedThread_, CollectThreadWindow, reinterpret_cast<LPARAM>(&windows));
        for (HWND hwnd : windows) {
            if (IsWindowVisible(hwnd) && IsDialogClass(hwnd)) {
                action_(hwnd);
                ran_.store(true);
                return;
            }
        }
        Sleep(5);
    }
}

ThreadDialogDriver::~ThreadDialogDriver() {
    quit_.store(true);
    // The action may be waiting for the watched thread to answer a message: answer while joining.
    while (!finished_.load()) {
        PumpPending();
        Sleep(1);
    }
    thread_.join();
}

std::string DialogStaticText(HWND dialog) {
    std::string text;
    EnumChildWindows(dialog, FindStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

std::string WindowTextOf(HWND hwnd) {
    char text[1024] = {};
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
}

} // namespace kestrin_test
