// CMainFrame: Kestrin's main window with a labelled tool bar holding the folder combo box and a four-pane status
// bar; CTextToolBar: a tool bar whose buttons show the tip part of their command strings as labels.
#pragma once

#include "framework/frame_window.h"
#include "framework/status_bar.h"
#include "framework/tool_bar.h"
#include "kestrin/folder_combo.h"

class CTextToolBar : public ToolBar {
public:
    // Loads the tool bar, then labels each button with the last '\n' part of its command's string and sizes all
    // buttons to the largest one.
    bool LoadToolBar(UINT resourceId) override;
};

class CMainFrame : public FrameWindow {
public:
    // The width of the tool-bar gap holding the folder combo box, and how far its list may drop.
    static constexpr int kComboWidth = 350;
    static constexpr int kComboDropExtent = 200;
    static constexpr int kTreeHeight = 300;

    // Sets the start folder to "Local hard drives", which the folder tree selects when it is filled.
    CMainFrame();

    StatusBar& GetStatusBar() { return m_wndStatusBar; }
    CTextToolBar& GetToolBar() { return m_wndToolBar; }
    CFolderCombo& GetFolderCombo() { return m_wndFolderCombo; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(CREATESTRUCTA* create) override;
    // Asks the view to close (it refuses during a run, and removes the icon cache otherwise), then closes the
    // frame unless a run is still going.
    void OnClose() override;

private:
    bool CreateToolBar();
    bool CreateFolderCombo();
    bool CreateStatusBar();

    StatusBar m_wndStatusBar;
    CTextToolBar m_wndToolBar;
    CFolderCombo m_wndFolderCombo;
};
