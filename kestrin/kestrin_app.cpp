// CKestrinApp: the single-instance check through a named semaphore, then the template, frame and view.
#include "kestrin/kestrin_app.h"

#include "framework/doc_template.h"
#include "framework/sync.h"
#include "icons/temp_cache.h"
#include "kestrin/kestrin_doc.h"
#include "kestrin/kestrin_view.h"
#include "kestrin/main_frame.h"
#include "kestrin/resource.h"

#include <commctrl.h>

#include <memory>
#include <thread>
#include <utility>

bool CKestrinApp::InitInstance() {
    // A null discretionary access list lets any process open the named objects.
    NullDaclSecurity security;
    initEvent_ = CreateNamedEvent(kInitEventName, false, false, security.get()).handle;
    if (!initEvent_)
        return false;

    NamedObject semaphore = CreateNamedSemaphore(GetExeName().c_str(), 1, 1, security.get());
    if (semaphore.alreadyExisted) {
        if (HWND running = FindWindowA(nullptr, kMainCaption)) {
            ShowWindow(running, SW_SHOWNORMAL);
            SetForegroundWindow(running);
        }
        return false;
    }
    instanceSemaphore_ = std::move(semaphore.handle);
    // Cache folders left by processes that ended without their clean-up go in the background; a half-done removal
    // is finished by a later start.
    std::thread([] { RemoveAbandonedTempFolders(); }).detach();

    InitCommonControls();
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    AddDocTemplate(std::make_unique<SingleDocTemplate>(
        IDR_MAINFRAME, DocTemplateClasses{[] { return std::make_unique<CKestrinDoc>(); },
                                          [] { return std::make_unique<CMainFrame>(); },
                                          [] { return std::make_unique<CKestrinView>(); }}));

    if (!ProcessShellCommand(ParseCommandLine()))
        return false;
    FrameWindow* frame = GetMainFrame();
    if (!frame || !frame->hwnd())
        return false;
    frame->CenterWindow();
    ShowWindow(frame->hwnd(), showCommand());
    UpdateWindow(frame->hwnd());
    return true;
}
