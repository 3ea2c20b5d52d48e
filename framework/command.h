// Command targets and command-update state: the links of the view -> document -> frame -> application route.
#pragma once

#include <windows.h>

// The state a command-update handler decides for one command (a menu item or a tool-bar button). Whoever
// routed it applies the state afterwards; what no handler set stays as it was.
class CommandUI {
public:
    explicit CommandUI(UINT id) : id_(id) {}

    UINT id() const { return id_; }
    void Enable(bool enable = true) {
        enabled_ = enable;
        enableSet_ = true;
    }
    // 0 unchecked, 1 checked, 2 indeterminate (shown as checked on menus).
    void SetCheck(int check = 1) {
        check_ = check;
        checkSet_ = true;
        radio_ = false;
    }
    // A radio mark (a bullet on menus, a pressed button on tool bars).
    void SetRadio(bool on = true) {
        check_ = on ? 1 : 0;
        checkSet_ = true;
        radio_ = true;
    }

    bool enableSet() const { return enableSet_; }
    bool enabled() const { return enabled_; }
    bool checkSet() const { return checkSet_; }
    int check() const { return check_; }
    bool radio() const { return radio_; }

private:
    UINT id_;
    bool enabled_ = true;
    bool enableSet_ = false;
    int check_ = 0;
    bool checkSet_ = false;
    bool radio_ = false;
};

// One link of the command route. Overrides handle their ids and pass the rest to the base class.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // A WM_COMMAND: id, notification code (0 menu, 1 accelerator, else a control's) and the control. True when
    // handled.
    virtual bool OnCommand(UINT /*id*/, UINT /*code*/, HWND /*control*/) { return false; }
    // Decides the state of a command; true when this target owns the command.
    virtual bool OnUpdateCommand(CommandUI& /*ui*/) { return false; }
};
