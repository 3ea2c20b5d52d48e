// CKestrinApp: the single-instance check through a named semaphore, then the template, frame and view.
#include "kestrin/kestrin_app.h"

#include "framework/doc_template.h"
#include "kestrin/kestrin_doc.h"
#include "kestrin/kestrin_view.h"
#include "kestrin/main_frame.h"
#include "kestrin/resource.h"

#include <commctrl.h>

#include <memory>

bool CKestrinApp::InitInstance() {
    // A null discretionary access list lets any process open the named objects.
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), &descriptor, FALSE};
    SECURITY_ATTRIBUTES* security = nullptr;
    if (InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE))
        security = &attributes;

    initEvent_.Reset(CreateEventA(security, FALSE, FALSE, kInitEventName));
    if (!initEvent_)
        return false;

    HANDLE semaphore = CreateSemaphoreA(security, 1, 1, GetExeName().c_str());
    const DWORD created = GetLastError();
    instanceSemaphore_.Reset(semaphore);
    if (created == ERROR_ALREADY_EXISTS) {
        instanceSemaphore_.Reset();
        if (HWND running = FindWindowA(nullptr, kMainCaption)) {
            ShowWindow(running, SW_SHOWNORMAL);
            SetForegroundWindow(running);
        }
        return false;
    }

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
