// CFolderBrowser: the shell's browse dialog with a typed-folder edit box, folder confirmation and creation.
#include "kestrin/folder_browser.h"

#include "framework/app.h"
#include "framework/handles.h"
#include "framework/message_box.h"

#include <shlobj.h>

#include <string>

namespace {

// The three messages are Simplified Chinese held as GBK (code page 936) bytes, each with one %s for the path.
// "文件夹:\n\n%s\n\n是无效的或者不存在的。请重新输入"
constexpr const char kInvalidFolderText[] =
    "\xCE\xC4\xBC\xFE\xBC\xD0:\n\n%s\n\n\xCA\xC7\xCE\xDE\xD0\xA7\xB5\xC4\xBB\xF2\xD5\xDF\xB2\xBB\xB4\xE6\xD4\xDA"
    "\xB5\xC4\xA1\xA3\xC7\xEB\xD6\xD8\xD0\xC2\xCA\xE4\xC8\xEB";
// "文件夹:\n\n%s\n\n不能被创建，请检查一下文件夹名字是否合法"
constexpr const char kCannotCreateText[] =
    "\xCE\xC4\xBC\xFE\xBC\xD0:\n\n%s\n\n\xB2\xBB\xC4\xDC\xB1\xBB\xB4\xB4\xBD\xA8\xA3\xAC\xC7\xEB\xBC\xEC\xB2\xE9"
    "\xD2\xBB\xCF\xC2\xCE\xC4\xBC\xFE\xBC\xD0\xC3\xFB\xD7\xD6\xCA\xC7\xB7\xF1\xBA\xCF\xB7\xA8";
// "文件夹:\n\n%s\n\n不存在。 你想创建该文件夹吗?"
constexpr const char kCreateQuestionText[] =
    "\xCE\xC4\xBC\xFE\xBC\xD0:\n\n%s\n\n\xB2\xBB\xB4\xE6\xD4\xDA\xA1\xA3 \xC4\xE3\xCF\xEB\xB4\xB4\xBD\xA8\xB8\xC3"
    "\xCE\xC4\xBC\xFE\xBC\xD0\xC2\xF0?";

constexpr UINT kGbkCodePage = 936;

// Converts in two calls: the first, with no output buffer, returns how many wide characters are
// needed, the second fills a string of exactly that size. The input length is passed explicitly,
// so no terminator is converted or stored. A failed size query gives an empty string.
std::wstring ToWide(std::string_view text, UINT codePage) {
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// False both for a missing path and for a path that names a file.
bool FolderExists(const std::string& folder) {
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

// FALSE as the last argument means the folder is not created when absent; a failed lookup gives an
// empty string.
std::string GetSpecialFolderPath(SpecialFolder folder) {
    const int csidl = folder == SpecialFolder::kPersonal ? CSIDL_PERSONAL : CSIDL_DESKTOPDIRECTORY;
    char path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE))
        return {};
    return path;
}

CFolderBrowser::CFolderBrowser(const char* caption, const char* instruction, const char* initialFolder, HWND owner)
    : caption_(caption), initialFolder_(initialFolder), owner_(owner), instruction_(instruction) {
    // App::Get may return null, and the dialog then has no owner.
    if (!owner_) {
        if (App* app = App::Get())
            owner_ = app->GetMainWindow();
    }
}

// The shell allocator is fetched first because the id list SHBrowseForFolderA returns must be
// freed with it; without it the dialog is not shown. The result comes from success_, which only
// OnOK sets, not from whether an id list came back.
int CFolderBrowser::Run() {
    ComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.Put())) || !allocator)
        return IDCANCEL;
    BROWSEINFOA browseInfo{};
    browseInfo.hwndOwner = owner_;
    browseInfo.pidlRoot = nullptr; // the desktop
    browseInfo.pszDisplayName = displayName_;
    browseInfo.lpszTitle = instruction_;
    browseInfo.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    browseInfo.lpfn = &CFolderBrowser::BrowseCallback;
    browseInfo.lParam = reinterpret_cast<LPARAM>(this);
    success_ = 0;
    LPITEMIDLIST idList = SHBrowseForFolderA(&browseInfo);
    if (idList)
        allocator->Free(idList);
    // The dialog window no longer exists once SHBrowseForFolderA has returned.
    dialog_ = nullptr;
    return success_ ? IDOK : IDCANCEL;
}

int CALLBACK CFolderBrowser::BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data) {
    // Run put this object's address in the browse info's lParam, which the shell hands back with
    // every callback.
    auto* self = reinterpret_cast<CFolderBrowser*>(data);
    if (!self)
        return 0;
    if (message == BFFM_INITIALIZED)
        self->OnInitialized(hwnd);
    else if (message == BFFM_SELCHANGED) {
        char path[MAX_PATH] = {};
        const auto idList = reinterpret_cast<LPCITEMIDLIST>(lParam);
        // For a selection change lParam is the new selection's id list; an item with no
        // file-system path makes the conversion fail and null is passed.
        self->OnSelChanged(idList && SHGetPathFromIDListA(idList, path) ? path : nullptr);
    }
    return 0;
}

void CFolderBrowser::OnInitialized(HWND dialog) {
    dialog_ = dialog;
    if (caption_)
        SetWindowTextA(dialog, caption_);
    // The hook goes on before anything else, so the OK presses and edit notifications that follow
    // reach DialogHook::WindowProc.
    hook_.Subclass(dialog);
    ShowWindow(GetDlgItem(dialog, kBrowseStatusId), SW_HIDE);

    RECT tree{};
    GetWindowRect(GetDlgItem(dialog, kBrowseTreeId), &tree);
    // Turns the tree's screen rectangle, as two points, into dialog client coordinates so the edit
    // box can be placed against it: 27 pixels above its top, 23 high, as wide as the tree.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&tree), 2);
    HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                tree.left, tree.top - 27, tree.right - tree.left, 23, dialog,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kBrowseEditId)),
                                GetModuleHandleA(nullptr), nullptr);
    if (edit) {
        ShowWindow(edit, SW_SHOW);
        SendMessageA(edit, WM_SETFONT, static_cast<WPARAM>(SendMessageA(dialog, WM_GETFONT, 0, 0)), TRUE);
    }

    std::string current;
    const char* initial = initialFolder_;
    if (!initial) {
        char buffer[MAX_PATH] = {};
        const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
        // GetCurrentDirectoryA returns the needed size when the buffer is too small and 0 on
        // failure; both leave current empty, so nothing is preselected.
        current.assign(buffer, length < MAX_PATH ? length : 0);
        initial = current.c_str();
    }
    // An empty text would select the desktop: nothing is preselected then.
    if (*initial)
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(initial));
}

void CFolderBrowser::OnSelChanged(const char* path) {
    // Only drive-letter folders; virtual folders may answer "::{guid}", network folders "\\server\share".
    const bool isDrivePath = path && path[0] && path[0] != ':' && path[1] == ':';
    const char* shown = isDrivePath ? path : "";
    SendMessageA(dialog_, BFFM_ENABLEOK, 0, isDrivePath ? TRUE : FALSE);
    SendMessageA(dialog_, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(shown));
    SetDlgItemTextA(dialog_, kBrowseEditId, shown);
}

void CFolderBrowser::OnEditChange() {
    char text[MAX_PATH] = {};
    GetDlgItemTextA(dialog_, kBrowseEditId, text, MAX_PATH);
    // OK follows the typed text, not the tree selection: any non-empty text can be submitted and
    // is checked in OnOK.
    SendMessageA(dialog_, BFFM_ENABLEOK, 0, text[0] ? TRUE : FALSE);
}

bool CFolderBrowser::OnOK() {
    path_[0] = '\0';
    GetDlgItemTextA(dialog_, kBrowseEditId, path_, MAX_PATH);
    // Nonzero covers a refused, failed or declined folder; any warning has been shown, and the
    // dialog stays open with focus back in the edit box.
    if (ConfirmFolder(path_) != 0) {
        SetFocus(GetDlgItem(dialog_, kBrowseEditId));
        return true;
    }
    // Returning false lets the shell's own OK run and close the dialog; Run then reports IDOK from
    // this flag.
    success_ = 1;
    return false;
}

LRESULT CFolderBrowser::DialogHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (id == kBrowseEditId) {
            if (code == EN_CHANGE)
                browser_.OnEditChange();
            // The edit box's notifications are kept from the shell's dialog procedure, which does
            // not know the control.
            return 0;
        }
        // A confirmed folder goes on to the shell's own OK, which ends the dialog and hands back its id list.
        if (id == IDOK && code == BN_CLICKED && browser_.OnOK())
            return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
}

int CFolderBrowser::ShowMessage(const char* gbkFormat, const char* path, UINT type) {
    // The message is GBK whatever the system's code page, the path is in the ANSI code page: convert each on its
    // own and show the result through the wide message box.
    const std::string_view format(gbkFormat);
    // With "A%sB" the text is A converted from GBK, the path from the ANSI code page, then B from
    // GBK; with no %s the whole format is converted and the path is not shown.
    const size_t slot = format.find("%s");
    std::wstring text = ToWide(format.substr(0, slot), kGbkCodePage);
    if (slot != std::string_view::npos) {
        text += ToWide(path ? path : "", CP_ACP);
        text += ToWide(format.substr(slot + 2), kGbkCodePage);
    }
    return AppMessageBoxW(text.c_str(), type, dialog_);
}

int CFolderBrowser::ConfirmFolder(const char* path) {
    // A check-only pass comes first, so an invalid path is reported before the user is asked
    // anything.
    int code = CreateFolderPath(path, FolderPathMode::kCheckOnly);
    if (code != kFolderPathOk) {
        ShowMessage(code == kFolderPathInvalid ? kInvalidFolderText : kCannotCreateText, path,
                    MB_OK | MB_ICONEXCLAMATION);
        return code;
    }
    if (!FolderExists(path)) {
        // Any answer but Yes returns -1 without a warning, and the dialog stays open.
        if (ShowMessage(kCreateQuestionText, path, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return -1;
        code = CreateFolderPath(path, FolderPathMode::kCreate);
        if (code != kFolderPathOk) {
            ShowMessage(code == kFolderPathInvalid ? kInvalidFolderText : kCannotCreateText, path,
                        MB_OK | MB_ICONEXCLAMATION);
            return code;
        }
    }
    return 0;
}

int CFolderBrowser::CreateFolderPath(const char* path, FolderPathMode mode) {
    if (!path)
        return kFolderPathInvalid;
    // The shared rules walk the path through these two operations; the create operation returns
    // nothing to them.
    const FolderPathOps ops{FolderExists, [](const std::string& folder) { CreateDirectoryA(folder.c_str(), nullptr); }};
    return ::CreateFolderPath(path, mode, ops);
}
