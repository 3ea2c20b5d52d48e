// App: the process's application object with start-up hooks, the message loop, idle updates and profile settings.
#pragma once

#include "framework/command.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FrameWindow;
class SingleDocTemplate;

// A window that wants to see messages before they are translated and dispatched (accelerators, dialog keys).
class MessageFilter {
public:
    virtual ~MessageFilter() = default;
    // True when the message was consumed.
    virtual bool PreTranslateMessage(MSG& msg) = 0;
};

// What the command line asks for, parsed the usual way: the first argument that is not a flag is a file to open.
struct CommandLineInfo {
    enum class Shell { kFileNew, kFileOpen, kNothing };
    Shell shellCommand = Shell::kFileNew;
    std::string fileName;
};

// The executable's base name without folder and extension ("Kestrin" for C:\x\Kestrin.exe).
std::string GetExecutableBaseName();

// Parses arguments (without the program name): "/x" and "-x" are flags and are ignored, the first other argument
// is the file to open.
CommandLineInfo ParseCommandLineArgs(const std::vector<std::string>& args);

class App : public CommandTarget {
public:
    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The one application object of the process, or null.
    static App* Get();

    // Start-up: false ends the process without running the loop.
    virtual bool InitInstance() { return true; }
    // Clean-up after the loop; the result is the process exit code.
    virtual int ExitInstance() { return exitCode_; }
    // Runs InitInstance, the message loop and ExitInstance; the process exit code.
    int Main(int showCommand = SW_SHOWNORMAL);
    // The message loop until WM_QUIT, with idle processing whenever the queue is empty.
    int Run();
    // Takes one message (waiting for it), runs the pre-translate chain and dispatches it; false on WM_QUIT.
    bool PumpMessage();
    // The pre-translate chain: the message's window, then its parents up to the top-level window, then the
    // application; true when one of them consumed the message.
    bool RouteMessage(MSG& msg);
    // The application's own link of the chain (after all windows).
    virtual bool PreTranslateMessage(MSG& /*msg*/) { return false; }
    // Idle-time work, count = 0 for the first call after a message; true asks for more calls. The first call
    // updates the main frame's tool-bar buttons through the command route.
    virtual bool OnIdle(long count);
    // Wakes the loop so idle-time updates run again: state changed inside a message sent from another thread
    // leaves the loop waiting, since such messages are handled within GetMessage and never returned.
    static void KickIdle();

    FrameWindow* GetMainFrame() const { return mainFrame_; }
    void SetMainFrame(FrameWindow* frame) { mainFrame_ = frame; }
    HWND GetMainWindow() const;
    int showCommand() const { return showCommand_; }

    // The executable's base name without folder and extension ("Kestrin" for C:\x\Kestrin.exe).
    const std::string& GetExeName() const { return exeName_; }
    // The application title: string resource AFX_IDS_APP_TITLE, else the executable name.
    const std::string& GetAppTitle() const { return appTitle_; }

    // Settings go under HKEY_CURRENT_USER\Software\<company>\<application title>.
    void SetRegistryKey(const char* company);
    const std::string& GetRegistryKey() const { return registryKey_; }
    // Reads the recent-file list ("Recent File List", values File1..FileN) of at most maxRecentFiles entries.
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    const std::vector<std::string>& GetRecentFiles() const { return recentFiles_; }
    UINT GetMaxRecentFiles() const { return maxRecentFiles_; }
    // Profile values of any length; what is missing or of another type gives the default (false for binary).
    std::string GetProfileString(const char* section, const char* entry, const char* defaultValue = "") const;
    int GetProfileInt(const char* section, const char* entry, int defaultValue) const;
    bool GetProfileBinary(const char* section, const char* entry, std::vector<uint8_t>& data) const;
    // Writing a null string removes the value.
    bool WriteProfileString(const char* section, const char* entry, const char* value);
    bool WriteProfileInt(const char* section, const char* entry, int value);
    bool WriteProfileBinary(const char* section, const char* entry, const uint8_t* data, size_t size);

    void AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate);
    SingleDocTemplate* GetDocTemplate() const { return docTemplate_.get(); }

    // The arguments of this process's command line, parsed.
    static CommandLineInfo ParseCommandLine();
    // Carries out the command line: a new document or the named file; false when that failed or left no main
    // window.
    bool ProcessShellCommand(const CommandLineInfo& info);
    // A new (empty) document in the template, with its frame and views.
    virtual bool OnFileNew();
    virtual bool OnOpenDocumentFile(const char* path);

    bool OnCommand(UINT id, UINT code, HWND control) override;

protected:
    int exitCode_ = 0;

private:
    // The key of a section, opened for reading (write = false) or created; null when there is none.
    HKEY OpenSectionKey(const char* section, bool write) const;
    bool ReadProfileValue(const char* section, const char* entry, DWORD& type, std::vector<uint8_t>& data) const;
    // A null data removes the value.
    bool WriteProfileValue(const char* section, const char* entry, DWORD type, const void* data, size_t size);

    FrameWindow* mainFrame_ = nullptr;
    std::unique_ptr<SingleDocTemplate> docTemplate_;
    std::string exeName_;
    std::string appTitle_;
    std::string registryKey_;
    std::vector<std::string> recentFiles_;
    UINT maxRecentFiles_ = 0;
    int showCommand_ = SW_SHOWNORMAL;
};
