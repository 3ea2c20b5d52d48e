// CKestrinApp: Kestrin's application object; one instance per user session, then the single-document template.
#pragma once

#include "framework/app.h"
#include "framework/handles.h"

class CKestrinApp : public App {
public:
    // The caption of the main window, by which a second instance finds the first.
    static constexpr char kMainCaption[] = "Kestrin - 1.00";
    static constexpr char kInitEventName[] = "KESTRININIT";

    bool InitInstance() override;

private:
    // Both stay open for the life of the process: the semaphore marks the running instance.
    UniqueHandle initEvent_;
    UniqueHandle instanceSemaphore_;
};
