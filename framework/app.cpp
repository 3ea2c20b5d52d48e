// App: start-up, the message loop with the pre-translate chain and idle updates, profile settings, shell commands.
#include "framework/app.h"

#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/frame_window.h"
#include "framework/handles.h"
#include "framework/string_format.h"
#include "framework/window.h"

#include <shellapi.h>

#include <cstring>

namespace {

// Set by the first App constructed and cleared only by that object's destructor, so a second App
// never replaces it.
App* g_theApp = nullptr;

constexpr char kRecentFileSection[] = "Recent File List";
// The upper bound on recent-file entries that LoadStdProfileSettings reads, whatever the caller
// asks for.
constexpr UINT kMaxRecentFiles = 16;

// Messages that do not count as activity: they come by themselves while the user does nothing.
bool IsIdleMessage(const MSG& msg) {
    constexpr UINT kSystemTimer = 0x0118; // the caret blink timer
    // True means activity: after any message other than these four, Run sets idle again and
    // restarts the idle count at 0.
    return msg.message != WM_PAINT && msg.message != kSystemTimer && msg.message != WM_MOUSEMOVE &&
           msg.message != WM_NCMOUSEMOVE;
}

} // namespace

// A module path ending in \Tools\brontel.exe gives "brontel". A path that fills the whole buffer,
// or a failed call that returns 0, gives the empty name.
std::string GetExecutableBaseName() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    const size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Switches starting with / or - are skipped, and only the first other non-empty argument counts.
// For example, {"/x", "a.ico", "b.ico"} gives a.ico with kFileOpen; with no such argument, info
// keeps its defaults.
CommandLineInfo ParseCommandLineArgs(const std::vector<std::string>& args) {
    CommandLineInfo info;
    for (const std::string& arg : args) {
        if (!arg.empty() && (arg[0] == '/' || arg[0] == '-'))
            continue;
        if (info.fileName.empty() && !arg.empty()) {
            info.fileName = arg;
            info.shellCommand = CommandLineInfo::Shell::kFileOpen;
        }
    }
    return info;
}

App::App() {
    if (!g_theApp)
        g_theApp = this;
    exeName_ = GetExecutableBaseName();
    // An empty title string falls back to the executable's base name, which the registry path in
    // OpenSectionKey then uses.
    appTitle_ = LoadResourceString(AFX_IDS_APP_TITLE);
    if (appTitle_.empty())
        appTitle_ = exeName_;
}

App::~App() {
    // The template (with its frame and document) goes while the application object is still reachable.
    docTemplate_.reset();
    if (g_theApp == this)
        g_theApp = nullptr;
}

App* App::Get() {
    return g_theApp;
}

HWND App::GetMainWindow() const {
    return mainFrame_ ? mainFrame_->hwnd() : nullptr;
}

// The apartment lasts until Main returns, after ExitInstance. ExitInstance runs even when
// InitInstance fails, its result replaces Run's, and any exception from the three calls becomes
// -1.
int App::Main(int showCommand) {
    showCommand_ = showCommand;
    // The user-interface thread lives in a single-threaded apartment: the shell's folders, its folder browser and
    // its objects need COM.
    const ComApartment apartment;
    int exitCode = 0;
    try {
        if (InitInstance()) {
            exitCode = Run();
            // exitCode_ holds Run's result before ExitInstance is called.
            exitCode_ = exitCode;
        }
        exitCode = ExitInstance();
    } catch (...) {
        exitCode = -1;
    }
    return exitCode;
}

int App::Run() {
    bool idle = true;
    long idleCount = 0;
    for (;;) {
        MSG peek{};
        // While the queue is empty, OnIdle is called with 0, 1, 2 and so on until it returns
        // false. The base version returns false at once, giving one call per idle period.
        while (idle && !PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        MSG msg{};
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // GetMessage returns 0 for WM_QUIT, whose wParam is the exit code, and -1 on error.
        if (got == 0 || got == -1)
            return got == 0 ? static_cast<int>(msg.wParam) : -1;
        // A message that a filter consumed is neither translated nor dispatched.
        if (!RouteMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (IsIdleMessage(msg)) {
            idle = true;
            idleCount = 0;
        }
    }
}

// WM_NULL is not in the idle exclusion list, so the wake-up it causes re-arms idle processing, and
// OnIdle(0) runs again once the queue is empty.
void App::KickIdle() {
    App* app = Get();
    HWND mainWindow = app ? app->GetMainWindow() : nullptr;
    if (mainWindow)
        PostMessageA(mainWindow, WM_NULL, 0, 0);
}

// Same routing as Run, but for one message and with no idle work. It returns false on WM_QUIT or
// error, and the WM_QUIT it removed does not reach Run.
bool App::PumpMessage() {
    MSG msg{};
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1)
        return false;
    if (!RouteMessage(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

// Offers the message first to the target window, then to each parent up to the top-level window,
// then to the application. The first true stops the chain, and the message is not dispatched.
bool App::RouteMessage(MSG& msg) {
    for (HWND h = msg.hwnd; h; h = GetParent(h)) {
        if (auto* filter = dynamic_cast<MessageFilter*>(Window::FromHandle(h));
            filter && filter->PreTranslateMessage(msg))
            return true;
        // The chain ends at the top-level window; GetParent of a top-level window is its owner.
        if (!(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return PreTranslateMessage(msg);
}

bool App::OnIdle(long count) {
    // Only the first call of an idle period updates the main frame's control bars.
    if (count == 0 && mainFrame_ && mainFrame_->hwnd())
        mainFrame_->UpdateControlBars();
    return false;
}

void App::SetRegistryKey(const char* company) {
    registryKey_ = company ? company : "";
}

HKEY App::OpenSectionKey(const char* section, bool write) const {
    // With no registry key set there is nowhere to read or write: reads fall back to their
    // defaults and writes fail. Otherwise the section "Recent File List" opens
    // Software\<key>\<title>\Recent File List under the current user.
    if (registryKey_.empty())
        return nullptr;
    std::string path = "Software\\" + registryKey_ + "\\" + appTitle_;
    if (section && *section)
        path += std::string("\\") + section;
    HKEY key = nullptr;
    const LONG result = write ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                KEY_READ | KEY_WRITE, nullptr, &key, nullptr)
                              : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return result == ERROR_SUCCESS ? key : nullptr;
}

bool App::ReadProfileValue(const char* section, const char* entry, DWORD& type, std::vector<uint8_t>& data) const {
    RegistryKey key(OpenSectionKey(section, false));
    if (!key)
        return false;
    // The value may grow between asking for its size and reading it: ask again until it fits.
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD size = 0;
        if (RegQueryValueExA(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return false;
        data.assign(size, 0);
        // A zero-size value leaves data empty and is read with a null buffer.
        const LONG result =
            RegQueryValueExA(key.get(), entry, nullptr, &type, data.empty() ? nullptr : data.data(), &size);
        if (result == ERROR_SUCCESS) {
            // size is what the second query returned, which can be less than the first answer when
            // the value shrank in between.
            data.resize(size < data.size() ? size : data.size());
            return true;
        }
        if (result != ERROR_MORE_DATA)
            return false;
    }
    // Eight ERROR_MORE_DATA answers in a row give up.
    return false;
}

std::string App::GetProfileString(const char* section, const char* entry, const char* defaultValue) const {
    DWORD type = 0;
    std::vector<uint8_t> data;
    if (!ReadProfileValue(section, entry, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return defaultValue ? defaultValue : "";
    // Stored strings normally end with their terminator; one written without it is taken whole.
    std::string value(data.begin(), data.end());
    const size_t end = value.find('\0');
    if (end != std::string::npos)
        value.resize(end);
    return value;
}

int App::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
    DWORD type = 0;
    std::vector<uint8_t> data;
    if (!ReadProfileValue(section, entry, type, data))
        return defaultValue;
    // Only a REG_DWORD of exactly four bytes counts; a string "5" or any other type gives the
    // default.
    if (type == REG_DWORD && data.size() == sizeof(DWORD)) {
        DWORD value = 0;
        memcpy(&value, data.data(), sizeof(value));
        return static_cast<int>(value);
    }
    return defaultValue;
}

bool App::GetProfileBinary(const char* section, const char* entry, std::vector<uint8_t>& data) const {
    DWORD type = 0;
    std::vector<uint8_t> read;
    if (!ReadProfileValue(section, entry, type, read) || type != REG_BINARY)
        return false;
    data = std::move(read);
    return true;
}

bool App::WriteProfileValue(const char* section, const char* entry, DWORD type, const void* data, size_t size) {
    RegistryKey key(OpenSectionKey(section, true));
    if (!key)
        return false;
    // A null data pointer deletes the value instead of writing it.
    if (!data)
        return RegDeleteValueA(key.get(), entry) == ERROR_SUCCESS;
    // The size must fit the DWORD that RegSetValueExA takes.
    if (size > 0x7FFFFFFF)
        return false;
    return RegSetValueExA(key.get(), entry, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)) ==
           ERROR_SUCCESS;
}

bool App::WriteProfileString(const char* section, const char* entry, const char* value) {
    // A null value deletes the entry and reports success even when the deletion failed or there
    // was nothing to delete.
    if (!value) {
        WriteProfileValue(section, entry, REG_SZ, nullptr, 0);
        return true;
    }
    // The terminator is stored, matching GetProfileString, which cuts at the first NUL.
    return WriteProfileValue(section, entry, REG_SZ, value, strlen(value) + 1);
}

bool App::WriteProfileInt(const char* section, const char* entry, int value) {
    // Negative values survive the round trip: -1 is stored as 0xFFFFFFFF, and GetProfileInt casts
    // it back to -1.
    const DWORD stored = static_cast<DWORD>(value);
    return WriteProfileValue(section, entry, REG_DWORD, &stored, sizeof(stored));
}

bool App::WriteProfileBinary(const char* section, const char* entry, const uint8_t* data, size_t size) {
    // A null buffer writes an empty binary value, because passing null on to WriteProfileValue
    // would delete the value instead.
    static const uint8_t kNothing = 0;
    return WriteProfileValue(section, entry, REG_BINARY, data ? data : &kNothing, data ? size : 0);
}

void App::LoadStdProfileSettings(UINT maxRecentFiles) {
    // Clamped to 16: asking for 20 reads File1 through File16.
    maxRecentFiles_ = maxRecentFiles < kMaxRecentFiles ? maxRecentFiles : kMaxRecentFiles;
    recentFiles_.clear();
    for (UINT i = 1; i <= maxRecentFiles_; ++i) {
        const std::string entry = FormatString("File%u", i);
        const std::string path = GetProfileString(kRecentFileSection, entry.c_str());
        // Missing or empty entries are skipped, so later files move up and the list can be shorter
        // than the maximum.
        if (!path.empty())
            recentFiles_.push_back(path);
    }
}

void App::AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate) {
    // Replaces, and so destroys, any template added before.
    docTemplate_ = std::move(docTemplate);
}

CommandLineInfo App::ParseCommandLine() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return {};
    // Index 0, the program path, is skipped.
    for (int i = 1; i < count; ++i) {
        // size counts the terminator, which the resize below drops. A failed conversion leaves an
        // empty argument, which ParseCommandLineArgs ignores.
        const int size = WideCharToMultiByte(CP_ACP, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size > 0 ? static_cast<size_t>(size) : 1, '\0');
        if (size > 0)
            WideCharToMultiByte(CP_ACP, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        arg.resize(arg.size() - 1);
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return ParseCommandLineArgs(args);
}

bool App::ProcessShellCommand(const CommandLineInfo& info) {
    switch (info.shellCommand) {
    case CommandLineInfo::Shell::kFileNew:
        // A derived OnCommand gets the first chance at ID_FILE_NEW; the base one calls OnFileNew
        // and returns true. Either way, success means a main window now exists.
        if (!OnCommand(ID_FILE_NEW, 0, nullptr))
            OnFileNew();
        return GetMainWindow() != nullptr;
    case CommandLineInfo::Shell::kFileOpen:
        return OnOpenDocumentFile(info.fileName.c_str()) && GetMainWindow() != nullptr;
    case CommandLineInfo::Shell::kNothing:
        return true;
    }
    // Reached only by a shellCommand value outside the enumeration.
    return false;
}

bool App::OnFileNew() {
    // Passes a null path, where OnOpenDocumentFile passes the file name.
    return docTemplate_ && docTemplate_->OpenDocumentFile(nullptr) != nullptr;
}

bool App::OnOpenDocumentFile(const char* path) {
    return docTemplate_ && docTemplate_->OpenDocumentFile(path) != nullptr;
}

bool App::OnCommand(UINT id, UINT /*code*/, HWND /*control*/) {
    if (id == ID_FILE_NEW) {
        OnFileNew();
        return true;
    }
    return false;
}
