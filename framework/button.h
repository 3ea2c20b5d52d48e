// Button: thin calls over a button control (push buttons, check boxes, radio buttons).
#pragma once

#include "framework/control_window.h"

class Button : public ControlWindow {
public:
    using ControlWindow::ControlWindow;

    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const { return static_cast<int>(Send(BM_GETCHECK)); }
    void SetCheck(int check) const { Send(BM_SETCHECK, static_cast<WPARAM>(check)); }
    bool IsChecked() const { return GetCheck() == BST_CHECKED; }
    UINT GetState() const { return static_cast<UINT>(Send(BM_GETSTATE)); }
    void Click() const { Send(BM_CLICK); }
    void SetImage(UINT type, HANDLE image) const { Send(BM_SETIMAGE, type, reinterpret_cast<LPARAM>(image)); }
};
