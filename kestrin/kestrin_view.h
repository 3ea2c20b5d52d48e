// CKestrinView: Kestrin's one view; it hosts the icon grid over its whole client area and owns the search and
// library commands, Save As, the property dialog, the status texts and the close sequence.
#pragma once

#include "framework/thread.h"
#include "framework/view.h"
#include "iconview/icon_list_wnd.h"
#include "icons/icon_loader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The grid as Kestrin's view uses it: mouse input only while a search may start, a right press selects and is
// reported, and the item drawn selected is sent to the status target as WM_SETSTATUS with "Found Icons: %u".
IconListOptions KestrinGridOptions(std::function<HWND()> statusTarget);

class CKestrinView : public View {
public:
    static constexpr int kCellSize = 106;
    static constexpr UINT kRepaintDelay = 2000; // milliseconds from a search or library read to the one repaint

    CKestrinView();
    // Stops and waits for a worker that is still running.
    ~CKestrinView() override;

    // The first update: the grid, the start-up state and the filter defaults. Later updates change nothing.
    void OnInitialUpdate() override;
    void OnDraw(HDC /*dc*/) override {}
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnUpdateCommand(CommandUI& ui) override;

    // The enable rule of a run command; commands that arrive while disabled are ignored.
    bool IsCommandEnabled(UINT id) const;

    CIconListWnd* GetGrid() const { return m_pGrid.get(); }
    uint32_t GetIconCount() const { return m_nIconCount; }
    uint32_t GetScannedFiles() const { return m_nScannedFiles; }
    const std::vector<uint32_t>& GetSelectionMirror() const { return m_arrSelection; }
    const std::string& GetModulePath() const;
    const std::string& GetIconFilePath() const { return m_strIconFilePath; }
    // True while a worker thread has been started and not yet waited for.
    bool HasWorker() const { return m_worker.handle() != nullptr; }
    // True when the worker started last has ended (or none was started).
    bool WorkerEnded() const { return m_worker.Wait(0); }

    // Deletes the temporary icon files, optionally the cache folder, releases the loader's sets and destroys the
    // grid: the clean-up of the close sequence.
    void CleanUp();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The path Save As writes to; the default asks with the save-file dialog. Nothing when cancelled.
    virtual std::optional<std::string> GetSavePath();
    // Shows the property dialog for one icon, which takes over the icon handle.
    virtual void ShowIconProperties(HICON icon, uint32_t width, uint32_t height, uint32_t bitDepth, uint64_t byteSize,
                                    const std::string& sourcePath);

private:
    void OnStartSearch();
    void OnStopSearch();
    void OnSaveAs();
    void OnSetFilters();
    void OnSaveLibrary();
    void OnReadLibrary();
    void OnClearLibrary();
    void OnIconProperties();

    LRESULT OnFoundFile(WPARAM wParam, LPARAM lParam);
    LRESULT OnRunDone(UINT message, WPARAM wParam);
    LRESULT OnReadLibraryIcon(WPARAM wParam);
    void OnClose();
    void OnDestroy();
    // Sets panes 0, 1 ("Scanned Files: %u") and 2 of the main window's status bar.
    void SetStatus(const char* countText, const char* itemText);
    // The frame's status bar (id 59393 below the main window), or null.
    HWND FindStatusBar() const;

    // Makes a new run current (messages of earlier workers are ignored from here on), waits for the previous
    // worker and clears the stop request; the new run's number.
    uint32_t BeginRun();
    // Waits for the worker to end while answering the messages it sends, then closes its handle.
    void WaitForWorker();
    bool IsFromCurrentRun() const;
    // Deletes temporary icon files 0 .. count-1 and restarts numbering; with removeFolder also the folder.
    void ClearTempFiles(bool removeFolder);
    // Invalidates the view and the grid inside it with background erase.
    void RepaintAll();
    HWND OwnerWindow() const;

    std::unique_ptr<CIconListWnd> m_pGrid;
    // The loaders' state: the group set and ICO set, the module path and group names, the temporary numbering.
    std::unique_ptr<IconLoader> m_loader;
    std::string m_strIconFilePath;
    std::vector<uint32_t> m_arrSelection;
    uint32_t m_nIconCount = 0;
    uint32_t m_nScannedFiles = 0;
    int m_nTimerId = 1;

    Thread m_worker;
    uint32_t m_nRunId = 0;
};
