// StatusBar: a common-controls status bar with panes given by indicator ids, widths and a stretching pane.
#pragma once

#include "framework/framework_ids.h"
#include "framework/window.h"

#include <commctrl.h>

#include <string>
#include <vector>

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x0400; // the text is not shown
constexpr UINT SBPS_STRETCH = 0x0800;  // takes the width the other panes leave

class StatusBar : public Window {
public:
    // The pixels a pane's part has beyond the pane width: the sunken edges on both sides.
    static constexpr int kPaneBorder = 4;

    bool Create(HWND parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id: a separator (0) pane starts empty and 0 wide, another takes the text of the string
    // resource of its id and that text's width. A separator first pane stretches.
    bool SetIndicators(const UINT* ids, int count);
    int GetPaneCount() const { return static_cast<int>(panes_.size()); }
    // The index of the first pane with this id, or -1.
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const { return Valid(index) ? panes_[static_cast<size_t>(index)].id : 0; }
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const { return Valid(index) ? panes_[static_cast<size_t>(index)].style : 0; }
    void SetPaneStyle(int index, UINT style);
    // Sets a pane's text; with update the pane is repainted before the call returns.
    bool SetPaneText(int index, const char* text, bool update = true);
    std::string GetPaneText(int index) const;
    RECT GetItemRect(int index) const;
    // Sends the parts (right edges) to the control for its current width.
    void UpdateAllPanes();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Pane {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = 0;
        std::string text;
    };

    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(panes_.size()); }
    void SendPaneText(int index) const;
    int MeasureText(const std::string& text) const;

    std::vector<Pane> panes_;
};
