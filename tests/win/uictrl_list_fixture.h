// The list control tests' fixture: a visible host window with a recording list control, a pump through the
// application's pre-translate chain, real mouse and key input, and snapshots of the context menu being tracked.
#pragma once

#include "framework/app.h"
#include "framework/host_window.h"
#include "uictrl/list_ctrl.h"

#include "uictrl_list_test_ids.h"

#include <windows.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace listtest {

constexpr UINT kListId = 100;
// Resources of the test program.
constexpr UINT kTestRowMenuId = IDR_TEST_ROWMENU;
constexpr UINT kTestRowCommand = ID_TEST_ROWCOMMAND;
constexpr UINT kTestIconId = IDI_TEST_ROWICON;

// A list that records what the library calls it for, and lets tests set what a derived control would.
class RecordingList : public CUIODListCtrl {
public:
    std::vector<std::string>* log = nullptr;
    std::set<int> confirmRows;     // rows ConfirmRowDelete agrees to
    std::vector<int> confirmAsked; // rows ConfirmRowDelete was asked for
    std::vector<int> propertyRows; // ShowItemProperties
    std::vector<int> backRows;     // OnBackKey
    std::vector<int> selectedRows; // OnRowSelected
    int refreshes = 0;             // RefreshContents
    bool acceptEdits = false;      // AcceptEditedText's answer
    std::vector<std::string> editedTexts;
    std::vector<std::pair<int, int>> rowMenus; // ShowRowMenu (row, column)
    std::vector<UINT> keyMessages;             // private key messages that arrived
    HMENU lastPopup = nullptr;                 // the pop-up of the last WM_INITMENUPOPUP
    // Texts the control supplies for rows without stored texts (row * 100 + column -> text).
    std::map<int, std::string> suppliedTexts;

    void SetCreateStyle(DWORD style) { createStyle = style; }
    void EnableCellTips() { cellTipsEnabled = true; }
    void SetFullRowHighlight(bool on) { fullRowSelect = on; }
    void SetLabelEditAllowed(bool on) { labelEditAllowed = on; }
    int ItemCountField() const { return itemCount; }

    bool ConfirmRowDelete(int row) override;
    void ShowItemProperties(int row) override { propertyRows.push_back(row); }
    void RefreshContents() override { ++refreshes; }
    void OnBackKey(int row) override { backRows.push_back(row); }
    bool AcceptEditedText(int row, int column, const char* text) override;
    void OnAllRowsDeleting() override;
    bool OnRowSelected(int row, LRESULT& result) override;
    void ShowRowMenu(int row, int column, int x, int y) override;
    bool SupplyCellText(NMLVDISPINFOA& info) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The list's parent: logs the notifications and messages the list sends it.
class ListHost : public HostWindow {
public:
    std::vector<std::string>* log = nullptr;
    RecordingList* list = nullptr;
    bool suppressItemNotifications = false;    // the answer to LVN_DELETEALLITEMS
    std::vector<std::pair<HWND, int>> resized; // WM_UI_COLUMNRESIZED

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A visible host of the given client size with a list filling it; the list's window style is LVS_REPORT unless
// given, plus what AddCreationStyle adds. The host window is one for the whole program (Wine takes seconds to
// take a visible top-level window down); each fixture has its own list.
struct ListFixture {
    ListFixture();
    ~ListFixture();
    ListFixture(const ListFixture&) = delete;
    ListFixture& operator=(const ListFixture&) = delete;

    App app;
    std::vector<std::string> log;
    ListHost& host;
    RecordingList list;

    // createStyle: the control's creation style before AddCreationStyle; extraStyle: added to the window style.
    bool Create(DWORD createStyle = LVS_REPORT | LVS_SINGLESEL, DWORD extraStyle = 0, int width = 480,
                int height = 320);
    // Text rows with the given cells (one vector per row).
    void AddRows(const std::vector<std::vector<std::string>>& rows, int columnType = 0);
    // The column-0 texts in the list's order.
    std::vector<std::string> ColumnTexts(int column = 0);
    // Dispatches queued messages through the application's pre-translate chain.
    void Pump();
    // Pumps until done() or a hang guard passes.
    bool PumpUntil(const std::function<bool()>& done);
};

// What an open context menu showed: its commands' states (MF_GRAYED, MF_CHECKED) and radio marks, and where.
struct MenuSnapshot {
    bool shown = false;
    std::map<UINT, UINT> states;
    std::set<UINT> radio;
    RECT rect{};
    int headerMenuColumn = -2;

    bool Grayed(UINT id) const;
    bool Checked(UINT id) const;
};

// Runs action, which opens a context menu for the list at once or (byInput) through input that the pump delivers,
// and once the menu is up takes a snapshot and ends it, or runs inMenu instead (which chooses an item).
MenuSnapshot SnapshotMenu(ListFixture& fixture, const std::function<void()>& action, bool byInput = false,
                          const std::function<void()>& inMenu = nullptr);

// Real input: the mouse moved to a screen point and clicked or pressed; keys down and up.
void ClickAt(POINT screen, bool right);
void KeyPress(WORD vk, bool extended = false);
void KeyDown(WORD vk);
void KeyUp(WORD vk);

// Where the tests save pictures for a person to look at: beside the test program.
std::string PicturePath(const char* name);

} // namespace listtest
