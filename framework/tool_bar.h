// ToolBar: a common-controls tool bar loaded from a tool-bar resource and its bitmap, with thin button calls.
#pragma once

#include "framework/framework_ids.h"
#include "framework/window.h"

#include <commctrl.h>

#include <string>
#include <vector>

class ToolBar : public Window {
public:
    // Creates the control as a child of parent (placed by the frame's layout, so it neither aligns nor sizes
    // itself to the parent's edges); style adds control styles such as TBSTYLE_FLAT | TBSTYLE_TOOLTIPS.
    bool Create(HWND parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_TOOLBAR);
    // Loads the tool-bar resource of this id (type 241: version 1, image width, image height, button count,
    // then one command id per button, 0 for a separator) and the bitmap of the same id holding the images.
    virtual bool LoadToolBar(UINT resourceId);

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(hwnd(), message, wParam, lParam);
    }
    int GetCount() const { return static_cast<int>(Send(TB_BUTTONCOUNT)); }
    // The command id of the button at index (0 for separators), or 0 when index is out of range.
    UINT GetItemID(int index) const;
    // The index of the first button with this command id, or -1.
    int CommandToIndex(UINT id) const { return static_cast<int>(Send(TB_COMMANDTOINDEX, id)); }
    RECT GetItemRect(int index) const {
        RECT rect{};
        Send(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    BYTE GetButtonStyle(int index) const;
    BYTE GetButtonState(UINT id) const { return static_cast<BYTE>(Send(TB_GETSTATE, id)); }
    bool IsButtonEnabled(UINT id) const { return Send(TB_ISBUTTONENABLED, id) != 0; }
    bool IsButtonChecked(UINT id) const { return Send(TB_ISBUTTONCHECKED, id) != 0; }
    // Replaces the button at index: for a separator (BTNS_SEP) imageOrWidth is its width in pixels, otherwise the
    // image index.
    bool SetButtonInfo(int index, UINT id, BYTE style, int imageOrWidth);
    bool SetButtonText(int index, const char* text);
    std::string GetButtonText(int index) const;
    SIZE GetButtonSize() const {
        const auto size = static_cast<DWORD>(Send(TB_GETBUTTONSIZE));
        return {LOWORD(size), HIWORD(size)};
    }
    // Button and image sizes (the button must be larger than the image).
    bool SetSizes(SIZE button, SIZE image);
    void AutoSize() const { Send(TB_AUTOSIZE); }
    SIZE GetImageSize() const { return imageSize_; }

    // Makes the button of command id an empty slot `width` pixels wide for a child control and gives the rectangle
    // for the control, dropExtent pixels taller (the list of a combo box). False when no button has the id.
    bool PlaceControl(UINT id, int width, int dropExtent, RECT& rect);
    // Registers the control that fills the slot of id: the command updates of id enable or disable it.
    void AttachControl(UINT id, HWND control);
    // The control registered for a slot, or null.
    HWND GetControl(UINT id) const;

private:
    struct ControlSlot {
        UINT id;
        HWND control;
    };

    SIZE imageSize_{16, 15};
    std::vector<ControlSlot> controls_;
};
