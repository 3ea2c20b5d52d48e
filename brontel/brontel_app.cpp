// CBrontelApp: start-up (template, frame, caption) and the about box.
#include "brontel/brontel_app.h"

#include "brontel/brontel_doc.h"
#include "brontel/main_frame.h"
#include "brontel/resource.h"
#include "framework/dialog.h"
#include "framework/doc_template.h"
#include "icons/temp_cache.h"

#include <commctrl.h>

#include <memory>
#include <thread>

// Sets up common controls and settings, registers one template whose factories build the document,
// frame and view, and lets the command line open the first document. It fails if that leaves no
// main frame window.
bool CBrontelApp::InitInstance() {
    InitCommonControls();
    // Cache folders left by processes that ended without their clean-up go in the background.
    std::thread([] { RemoveAbandonedTempFolders(); }).detach();
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    AddDocTemplate(std::make_unique<SingleDocTemplate>(
        IDR_MAINFRAME, DocTemplateClasses{[] { return std::make_unique<CBrontelDoc>(); },
                                          [] { return std::make_unique<CMainFrame>(); },
                                          [] { return std::make_unique<CBrontelView>(); }}));
    if (!ProcessShellCommand(ParseCommandLine()))
        return false;
    FrameWindow* frame = GetMainFrame();
    if (!frame || !frame->hwnd())
        return false;
    // The caption is set once the frame window exists; the frame is then shown and painted at
    // once.
    SetWindowTextA(frame->hwnd(), "Brontel");
    ShowWindow(frame->hwnd(), SW_SHOW);
    UpdateWindow(frame->hwnd());
    return true;
}

// Only the about command is handled here, with a modal dialog owned by the main window; every
// other id goes on to App.
bool CBrontelApp::OnCommand(UINT id, UINT code, HWND control) {
    if (id == ID_APP_ABOUT) {
        Dialog about(IDD_ABOUTBOX, GetMainWindow());
        about.DoModal();
        return true;
    }
    return App::OnCommand(id, code, control);
}
