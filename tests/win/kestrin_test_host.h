// A stand-in for Kestrin's main frame in tests: a frame with the four-pane status bar and the view made by a
// create context.
#pragma once

#include "framework/app.h"
#include "framework/document.h"
#include "framework/frame_window.h"
#include "framework/status_bar.h"
#include "kestrin/kestrin_view.h"
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/message_pump.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace kestrin_test {

class KestrinTestHost : public FrameWindow {
public:
    using ViewFactory = std::function<std::unique_ptr<View>()>;

    ~KestrinTestHost() override;

    // Creates and shows the frame with its view (a CKestrinView unless the factory makes another) and runs the
    // view's first update; the frame becomes the application's main window.
    bool Create(ViewFactory newView = {});

    CKestrinView* view() const { return view_; }
    std::string PaneText(int index) const { return statusBar_.GetPaneText(index); }
    const StatusBar& statusBar() const { return statusBar_; }
    // Sends a command to the frame, as a menu item or tool-bar button does.
    void Command(UINT id) { SendMessageA(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // The enabled state the command route gives a command.
    bool IsEnabled(UINT id);

protected:
    int OnCreate(CREATESTRUCTA* create) override;
    // As the main frame does: the view decides first, and the frame closes only when no run is busy.
    void OnClose() override;

private:
    Document document_;
    StatusBar statusBar_;
    CKestrinView* view_ = nullptr;
};

using wintest::DialogDriver;
using wintest::DialogStaticText;
using wintest::PumpPending;
using wintest::PumpUntil;
using wintest::ThreadDialogDriver;

} // namespace kestrin_test
