// The test host frame of Kestrin's view tests.
#include "tests/win/kestrin_test_host.h"

#include "framework/doc_template.h"
#include "kestrin/search_state.h"

namespace kestrin_test {

// Clears the application's main-frame pointer only while it still points at this frame, so the
// application is not left pointing at a destroyed window.
KestrinTestHost::~KestrinTestHost() {
    // Destroying the main frame would post the quit message that ends a message loop.
    if (App* app = App::Get(); app && app->GetMainFrame() == this)
        app->SetMainFrame(nullptr);
}

bool KestrinTestHost::Create(ViewFactory newView) {
    CreateContext context;
    context.document = &document_;
    // An empty factory falls back to a plain CKestrinView; a given factory is moved into the
    // context, which makes the view during frame creation.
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
    // Takes the active view, or else the child window with the first pane's id; dynamic_cast gives
    // null when the view is not a CKestrinView, and Create then fails.
    view_ = dynamic_cast<CKestrinView*>(GetActiveView() ? GetActiveView()
                                                        : Window::FromHandle(GetDlgItem(hwnd(), AFX_IDW_PANE_FIRST)));
    if (!view_)
        return false;
    // The frame becomes the main frame only after its view is found, so a failed Create leaves the
    // application's main frame as it was.
    if (App* app = App::Get())
        app->SetMainFrame(this);
    SingleDocTemplate::InitialUpdateFrame(*this, &document_);
    // SW_SHOWNOACTIVATE shows the frame without taking activation from the window that has it.
    ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd());
    return true;
}

int KestrinTestHost::OnCreate(CREATESTRUCTA* create) {
    if (FrameWindow::OnCreate(create) == -1)
        return -1;
    if (!statusBar_.Create(hwnd()))
        return -1;
    // Four separator indicators give four text panes that no command updates.
    const UINT indicators[4] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    if (!statusBar_.SetIndicators(indicators, 4))
        return -1;
    statusBar_.SetPaneInfo(0, 300, SBPS_NORMAL, 150);
    statusBar_.SetPaneInfo(1, 300, SBPS_NORMAL, 150);
    // Pane 2 stretches to fill the space the other panes leave.
    statusBar_.SetPaneInfo(2, 301, SBPS_STRETCH, 300);
    statusBar_.SetPaneInfo(3, 302, SBPS_NORMAL, 30);
    AddControlBar(statusBar_.hwnd(), BarSide::kBottom);
    return 0;
}

void KestrinTestHost::OnClose() {
    if (view_ && view_->hwnd())
        SendMessageA(view_->hwnd(), WM_CLOSE, 0, 0);
    // While canStop is set a run is busy, so the frame stays open.
    if (g_commandState.canStop)
        return;
    if (App* app = App::Get(); app && app->GetMainFrame() == this)
        app->SetMainFrame(nullptr);
    FrameWindow::OnClose();
}

bool KestrinTestHost::IsEnabled(UINT id) {
    CommandUI ui(id);
    RouteUpdateCommand(ui);
    // A command that no handler updates reads as disabled, because enableSet() stays false.
    return ui.enableSet() && ui.enabled();
}

} // namespace kestrin_test
