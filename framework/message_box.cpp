// Message boxes with the application title and the main window as owner.
#include "framework/message_box.h"

#include "framework/app.h"

#include <string>

namespace {

// The caption is the application's title when an App object exists, else the executable's base
// name.
std::string Title() {
    if (App* app = App::Get())
        return app->GetAppTitle();
    return GetExecutableBaseName();
}

// An explicit owner wins; otherwise the main window is used, or no owner at all when there is no
// application object.
HWND DefaultOwner(HWND owner) {
    if (owner)
        return owner;
    App* app = App::Get();
    return app ? app->GetMainWindow() : nullptr;
}

} // namespace

int AppMessageBox(const char* text, UINT type, HWND owner) {
    const std::string title = Title();
    return MessageBoxA(DefaultOwner(owner), text ? text : "", title.c_str(), type);
}

int AppMessageBoxW(const wchar_t* text, UINT type, HWND owner) {
    const std::string title = Title();
    // The first call only measures, in wide characters including the terminator; for example, a
    // five-letter title gives 6.
    const int size = MultiByteToWideChar(CP_ACP, 0, title.c_str(), -1, nullptr, 0);
    // If the conversion fails, the string holds a single null character and the caption comes out
    // empty.
    std::wstring wideTitle(size > 0 ? static_cast<size_t>(size) : 1, L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, title.c_str(), -1, wideTitle.data(), size);
    return MessageBoxW(DefaultOwner(owner), text ? text : L"", wideTitle.c_str(), type);
}
