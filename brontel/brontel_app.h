// CBrontelApp: Brontel's application object: settings key, the document template with the main frame, the about box.
#pragma once

#include "framework/app.h"

class CBrontelApp : public App {
public:
    bool InitInstance() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
};
