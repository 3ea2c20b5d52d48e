// A stand-in for Kestrin's main frame in tests: a frame with the four-pane status bar and the view made by a
// create context, a message pump with a time-out, and a driver for modal dialogs and message boxes.
#pragma once

#include "framework/app.h"
#include "framework/document.h"
#include "framework/frame_window.h"
#include "framework/status_bar.h"
#include "kestrin/kestrin_view.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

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

// Dispatches messages until done() is true or the time-out passes; true when done() became true.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000);
// Dispatches what is queued now.
void PumpPending();

// Runs action once on the first dialog window (class #32770) of this thread that test() accepts, from a thread
// timer, so that it also runs inside modal loops. Stops when it has run or when the object goes.
class DialogDriver {
public:
    DialogDriver(std::function<bool(HWND)> test, std::function<void(HWND)> action);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool ran() const;

private:
    UINT_PTR timer_ = 0;
};

// Runs action once, on a helper thread, on the first visible dialog window (class #32770) of the thread that made
// this object; unlike a timer it is not held up while a worker keeps that thread busy with its messages.
class ThreadDialogDriver {
public:
    explicit ThreadDialogDriver(std::function<void(HWND)> action);
    // Stops looking and waits for the helper thread.
    ~ThreadDialogDriver();
    ThreadDialogDriver(const ThreadDialogDriver&) = delete;
    ThreadDialogDriver& operator=(const ThreadDialogDriver&) = delete;

    bool ran() const { return ran_.load(); }

private:
    void Look();

    std::function<void(HWND)> action_;
    DWORD watchedThread_;
    std::atomic<bool> ran_{false};
    std::atomic<bool> quit_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// The text of a message box (its static text control), or of any dialog's first static text.
std::string DialogStaticText(HWND dialog);
// The window title.
std::string WindowTextOf(HWND hwnd);

} // namespace kestrin_test
