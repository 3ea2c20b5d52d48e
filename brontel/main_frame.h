// CMainFrame: Brontel's main window with the tool bar and its filter selector, the status bar and the 1 x 2 splitter;
// CRightPaneFrame and CRightBottomPaneFrame: the nested pane frames that split the right side into the file list,
// the group list and the icon grid.
#pragma once

#include "framework/frame_window.h"
#include "framework/splitter.h"
#include "framework/status_bar.h"
#include "framework/tool_bar.h"

#include <string>

// The filter selector's entries, in order, and the pattern each hands to the file list.
struct FilterEntry {
    const char* text;
    const char* pattern;
};
inline constexpr FilterEntry kFilterEntries[] = {
    {"Show All (Files and Folders)", ""},
    {"Show All Files (*.*)", "*.*"},
    {"Show All Files Include Icons (*.ico; *.exe; *.dll; *.ocx; *.scr)", "*.ico;*.exe;*.dll;*.ocx;*.scr"},
    {"Show Icon Files Only (*.ico)", "*.ico"},
    {"Show Executable Files Only (*.exe)", "*.exe"},
    {"Show NON-EXE Files Only (*.dll;*.ocx;*.scr)", "*.dll;*.ocx;*.scr"},
};
// The pattern of a selector index; an index outside the table gives the empty pattern.
const char* FilterPattern(int index);

class CRightBottomPaneFrame : public FrameWindow {
protected:
    // The 1 x 2 splitter: the group list (width / 3) and the icon view (2 x width / 3).
    bool OnCreateClient(CREATESTRUCTA* create, CreateContext* context) override;
};

class CRightPaneFrame : public FrameWindow {
protected:
    // The 2 x 1 splitter: the file list (2 x height / 3) and the bottom pane frame (height / 3).
    bool OnCreateClient(CREATESTRUCTA* create, CreateContext* context) override;
};

class CMainFrame : public FrameWindow {
public:
    static constexpr int kFilterWidth = 400;
    static constexpr int kFilterDropExtent = 200;

    CMainFrame();

    StatusBar& GetStatusBar() { return m_wndStatusBar; }
    ToolBar& GetToolBar() { return m_wndToolBar; }
    HWND GetFilterCombo() const { return m_wndFilter; }

    // The caption stays the program's name, whatever the document.
    void OnUpdateFrameTitle() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnUpdateCommand(CommandUI& ui) override;
    bool PreTranslateMessage(MSG& msg) override;

    // Filter change: the chosen entry's pattern goes to the file list, which refreshes keeping its selection; the
    // selection loses its selected state and the icon grid ends up empty.
    void OnFilterChange();

protected:
    int OnCreate(CREATESTRUCTA* create) override;
    // The 1 x 2 splitter: the folder tree (width / 3) and the right pane frame (2 x width / 3); the tree's view
    // becomes the active view.
    bool OnCreateClient(CREATESTRUCTA* create, CreateContext* context) override;

private:
    bool CreateToolBar();
    bool CreateFilterCombo();
    bool CreateStatusBar();
    // Connects the panes: the file list reports chosen files to the group list and opens folders through the tree.
    void WirePanes();
    void OnViewStyle(UINT id);
    bool OnUpdateViewStyle(CommandUI& ui);
    void ShowIconProperties();

    StatusBar m_wndStatusBar;
    ToolBar m_wndToolBar;
    HWND m_wndFilter = nullptr;
};
