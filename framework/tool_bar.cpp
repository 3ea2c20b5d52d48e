// ToolBar: creation, loading of the tool-bar resource and bitmap, and button replacement.
#include "framework/tool_bar.h"

#include "base/byte_reader.h"

#include <vector>

namespace {
// Limits checked against the resource header before any button is built.
constexpr uint16_t kToolBarResourceVersion = 1;
constexpr uint16_t kMaxButtons = 512;
constexpr uint16_t kMaxImageSide = 256;
} // namespace

bool ToolBar::Create(HWND parent, DWORD style, UINT id) {
    if (hwnd() || !parent)
        return false;
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    WindowCreateParams params =
        WindowCreateParams::Child(TOOLBARCLASSNAMEA, parent, RECT{0, 0, 0, 0}, id,
                                  style | WS_CHILD | CCS_NOPARENTALIGN | CCS_NODIVIDER | CCS_TOP);
    if (!Window::Create(params))
        return false;
    // The control must know the TBBUTTON size before any button is added to it.
    Send(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return true;
}

bool ToolBar::LoadToolBar(UINT resourceId) {
    if (!hwnd())
        return false;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Looks only in the executable's resources, by id and the tool-bar resource type.
    HRSRC info = FindResourceA(instance, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(RT_TOOLBAR_ID));
    if (!info)
        return false;
    HGLOBAL loaded = LoadResource(instance, info);
    const DWORD size = SizeofResource(instance, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;

    ByteReader reader(static_cast<const uint8_t*>(data), size);
    const uint16_t version = reader.U16();
    const uint16_t width = reader.U16();
    const uint16_t height = reader.U16();
    const uint16_t count = reader.U16();
    // count > remaining / 2 rejects a header promising more two-byte ids than the data holds; for
    // example, 10 bytes after the header allow at most 5 buttons.
    if (!reader.ok() || version != kToolBarResourceVersion || width == 0 || height == 0 || width > kMaxImageSide ||
        height > kMaxImageSide || count > kMaxButtons || count > reader.remaining() / 2)
        return false;

    std::vector<TBBUTTON> buttons(count);
    int images = 0;
    for (TBBUTTON& button : buttons) {
        const uint16_t command = reader.U16();
        button.idCommand = command;
        if (command == ID_SEPARATOR) {
            button.fsStyle = BTNS_SEP;
        } else {
            button.fsStyle = BTNS_BUTTON;
            button.fsState = TBSTATE_ENABLED;
            // Image indices go in order to non-separators only, so the nth real button uses the
            // nth image of the bitmap.
            button.iBitmap = images++;
        }
        // -1 gives the button no string.
        button.iString = -1;
    }
    if (!reader.ok())
        return false;

    // Remove what an earlier load added.
    for (int i = GetCount() - 1; i >= 0; --i)
        Send(TB_DELETEBUTTON, static_cast<WPARAM>(i));
    // The frame around an image: 7 pixels across and 7 down, the usual tool-bar button.
    SetSizes({width + 7, height + 7}, {width, height});
    // images counts real buttons, so a bar of separators only adds no bitmap; TB_ADDBITMAP reports
    // failure as -1.
    if (images > 0) {
        // The control loads the bitmap itself, mapping its greys to the system colours.
        TBADDBITMAP bitmap{instance, resourceId};
        if (Send(TB_ADDBITMAP, static_cast<WPARAM>(images), reinterpret_cast<LPARAM>(&bitmap)) == -1)
            return false;
    }
    // An empty list is not sent, so a resource with zero buttons still succeeds with an empty bar.
    if (!buttons.empty() &&
        !Send(TB_ADDBUTTONSA, static_cast<WPARAM>(buttons.size()), reinterpret_cast<LPARAM>(buttons.data())))
        return false;
    // Lets the control resize itself to fit the new buttons.
    AutoSize();
    return true;
}

UINT ToolBar::GetItemID(int index) const {
    TBBUTTON button{};
    // TB_GETBUTTON fails for an index out of range, which comes back as 0, the same as a
    // separator's id.
    if (!Send(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
        return 0;
    return static_cast<UINT>(button.idCommand);
}

BYTE ToolBar::GetButtonStyle(int index) const {
    TBBUTTON button{};
    if (!Send(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
        return 0;
    return button.fsStyle;
}

bool ToolBar::SetButtonInfo(int index, UINT id, BYTE style, int imageOrWidth) {
    TBBUTTON old{};
    if (!Send(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&old)))
        return false;
    // A button cannot change into a separator in place (a separator's width lives in its image field), so the
    // button is replaced.
    TBBUTTON button{};
    button.iBitmap = imageOrWidth;
    button.idCommand = static_cast<int>(id);
    button.fsStyle = style;
    // A separator gets no state; a button keeps the old button's state bits with TBSTATE_ENABLED
    // added.
    button.fsState = (style & BTNS_SEP) ? 0 : (old.fsState | TBSTATE_ENABLED);
    button.iString = -1;
    // Deleted and reinserted at the same index, so later buttons keep their indices.
    if (!Send(TB_DELETEBUTTON, static_cast<WPARAM>(index)))
        return false;
    return Send(TB_INSERTBUTTONA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)) != 0;
}

bool ToolBar::SetButtonText(int index, const char* text) {
    // TB_SETBUTTONINFOA addresses a button by command id, not index, so a separator or any button
    // whose id is 0 is refused.
    const UINT id = GetItemID(index);
    if (id == 0)
        return false;
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT;
    info.pszText = const_cast<char*>(text);
    return Send(TB_SETBUTTONINFOA, id, reinterpret_cast<LPARAM>(&info)) != 0;
}

std::string ToolBar::GetButtonText(int index) const {
    const UINT id = GetItemID(index);
    if (id == 0)
        return {};
    char buffer[256] = {};
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT;
    info.pszText = buffer;
    // cchText is the 256-byte buffer size, the most the control may write.
    info.cchText = sizeof(buffer);
    if (Send(TB_GETBUTTONINFOA, id, reinterpret_cast<LPARAM>(&info)) == -1)
        return {};
    return buffer;
}

bool ToolBar::SetSizes(SIZE button, SIZE image) {
    // Rejected unless the button is strictly larger than the image in both directions; imageSize_
    // keeps the last accepted image size for GetImageSize.
    if (button.cx <= image.cx || button.cy <= image.cy)
        return false;
    imageSize_ = image;
    Send(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
    Send(TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
    return true;
}

bool ToolBar::PlaceControl(UINT id, int width, int dropExtent, RECT& rect) {
    const int index = CommandToIndex(id);
    // Fails for an unknown id or a non-positive width.
    if (index < 0 || width <= 0)
        return false;
    // The slot is an empty, disabled button of the control's width: a separator of that width would draw its
    // line across the slot, visible around the control.
    TBBUTTON button{};
    button.iBitmap = I_IMAGENONE;
    button.idCommand = static_cast<int>(id);
    button.fsStyle = BTNS_BUTTON;
    button.fsState = 0;
    button.iString = -1;
    if (!Send(TB_DELETEBUTTON, static_cast<WPARAM>(index)) ||
        !Send(TB_INSERTBUTTONA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
        return false;
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_SIZE;
    // TBIF_SIZE sets the width of the button found by command id; width is narrowed to WORD.
    info.cx = static_cast<WORD>(width);
    Send(TB_SETBUTTONINFOA, id, reinterpret_cast<LPARAM>(&info));
    // The item rectangle gives the slot's position; its right edge comes from width and its bottom
    // is extended. Example: left 10, top 2, bottom 24, width 120, dropExtent 200 give {10, 2, 130,
    // 224}.
    rect = GetItemRect(index);
    rect.right = rect.left + width;
    rect.bottom += dropExtent;
    return true;
}

void ToolBar::AttachControl(UINT id, HWND control) {
    // Registering an id again replaces its control, so each id has at most one slot.
    for (ControlSlot& slot : controls_) {
        if (slot.id == id) {
            slot.control = control;
            return;
        }
    }
    controls_.push_back({id, control});
}

HWND ToolBar::GetControl(UINT id) const {
    for (const ControlSlot& slot : controls_)
        if (slot.id == id)
            return slot.control;
    return nullptr;
}
