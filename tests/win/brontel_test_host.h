// The host of Brontel's view tests: the application with a single-document template whose frame holds, in a static
// splitter, the group list and the icon view on one document, as the bottom-right pane frame of the program does.
#pragma once

#include "brontel/group_list.h"
#include "brontel/icon_view.h"
#include "framework/app.h"
#include "framework/frame_window.h"

#include <windows.h>

#include <vector>

namespace brontel_test {

class BrontelTestFrame : public FrameWindow {
public:
    CListView* groups() const { return groups_; }
    CIconView* icons() const { return icons_; }
    // The edit commands that reached the frame, in order.
    std::vector<UINT> editCommands;

    // As the main frame does: a focused edit control keeps its edit keys.
    bool PreTranslateMessage(MSG& msg) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

protected:
    bool OnCreateClient(CREATESTRUCTA* create, CreateContext* context) override;

private:
    CListView* groups_ = nullptr;
    CIconView* icons_ = nullptr;
};

// The application and its one frame, made once for the whole test program (Wine without a window manager waits for
// every visible top-level window that goes away).
App& TestApp();
BrontelTestFrame* TestFrame();
// Destroys the frame (and so the views) and the template's document.
void DestroyTestFrame();

} // namespace brontel_test
