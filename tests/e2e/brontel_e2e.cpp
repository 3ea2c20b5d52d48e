// Drives the real Brontel.exe from another process inside the same Wine desktop: start-up (caption, filter entry 0,
// the four panes), a fixture folder opened from the file list, a module chosen there (its groups and one cached file
// per image), group picks, the three exports read back, the property dialog, the context menu, a module copy without
// extension, the file list's view styles and change notices, a new document, each filter entry's rows, Kestrin
// running beside it, and closing (the process's cache folder goes). Writes a log and screenshots.
//   brontel_e2e.exe BRONTEL_EXE KESTRIN_EXE FOLDER_NAME OUTPUT_FOLDER
#include "icons/ico_file.h"
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/e2e_driver.h"
#include "tests/win/support/file_dialog_fill.h"
#include "tests/win/support/test_files.h"
#include "tests/win/support/window_query.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using e2e::Button;
using e2e::Check;
using e2e::Log;
using e2e::RemoteBuffer;
using e2e::Screenshot;
using e2e::WaitFor;
using e2e::WaitGone;

constexpr char kCaption[] = "Brontel";
constexpr int kPaneFirst = 0xE900;
constexpr int kFilterCombo = 32771;
constexpr int kToolBarId = 0xE800;
constexpr int kGroupList = 101;
constexpr int kIconGrid = 214;
constexpr int kCell = 106;
constexpr UINT kProperties = 32772;
constexpr UINT kExportSelected = 32773;
constexpr UINT kExportAll = 32775;
constexpr UINT kExportShown = 32776;
constexpr UINT kNewDocument = 0xE100;
constexpr UINT kViewSmallIcon = 0xE810;
constexpr UINT kViewLargeIcon = 0xE811;
constexpr UINT kViewList = 0xE812;
constexpr UINT kViewDetails = 0xE813;
constexpr int kPropertyDimensions = 1142;
constexpr int kPropertyDepth = 1144;
constexpr int kPropertyFolder = 1149;
constexpr int kPropertyFileName = 1150;

// The fixture module's groups as the group list shows them, and the images of each (width x height / bit depth, a
// PNG-compressed one marked), in the module's order: named groups first, then numbered ones ascending.
const std::vector<std::string> kGroupLabels = {"All Icons", "Icon [APPICON]", "Icon [MAINICON]",
                                               "Icon [1]",  "Icon [2]",       "Icon [10]"};
const std::vector<std::vector<std::string>> kGroupImages = {
    {"16x16/8", "32x32/32"},
    {"16x16/1", "32x32/4", "32x32/8", "48x48/24", "32x32/32", "256x256/32 png"},
    {"16x16/4", "32x32/32"},
    {"24x24/8"},
    {"16x16/1", "32x32/24", "64x64/32"}};

// Every image of the module in grid order (All Icons).
std::vector<std::string> AllModuleImages() {
    std::vector<std::string> all;
    for (const auto& group : kGroupImages)
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

struct Brontel {
    PROCESS_INFORMATION process{};
    HWND frame = nullptr;
    HWND toolBar = nullptr;
    HWND combo = nullptr;
    HWND list = nullptr;
    HWND groupsView = nullptr;
    HWND groups = nullptr;
    HWND iconsView = nullptr;
    HWND grid = nullptr;
    std::string cache;
};

Brontel g_app;
PROCESS_INFORMATION g_kestrin{};

std::string Join(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items)
        joined += "[" + item + "]";
    return joined;
}

// ---- the file list, the group list and the grid ----

// A row's text of the program's list view (column 0).
std::string ListRowText(HWND list, int row) {
    RemoteBuffer buffer(g_app.process.hProcess, sizeof(LVITEMA) + 512);
    LVITEMA item{};
    item.iSubItem = 0;
    item.cchTextMax = 511;
    item.pszText = reinterpret_cast<LPSTR>(buffer.at(sizeof(LVITEMA)));
    buffer.Write(&item, sizeof(item));
    const auto length = SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), buffer.address());
    std::string text(static_cast<size_t>(length), '\0');
    buffer.Read(text.data(), text.size(), sizeof(LVITEMA));
    return text;
}

// The row named name, with or without its extension (the shell may hide extensions); -1 when none.
int FindListRow(const std::string& name) {
    const auto count = static_cast<int>(SendMessageA(g_app.list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        const std::string text = ListRowText(g_app.list, row);
        if (_stricmp(text.c_str(), name.c_str()) == 0 ||
            _stricmp(text.substr(0, text.rfind('.')).c_str(), name.c_str()) == 0)
            return row;
    }
    return -1;
}

void SetListRowState(int row, UINT state, UINT mask) {
    RemoteBuffer buffer(g_app.process.hProcess, sizeof(LVITEMA));
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    buffer.Write(&item, sizeof(item));
    SendMessageA(g_app.list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), buffer.address());
}

// Chooses a file of the list as a click does: the row alone selected and focused.
bool ChooseFile(const std::string& name) {
    const int row = FindListRow(name);
    if (row < 0)
        return false;
    SetListRowState(-1, 0, LVIS_SELECTED);
    SetListRowState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return true;
}

// Texts of another process's list box and combo box, asked in UTF-16: Wine carries these strings across processes
// in that form.
std::string ListBoxText(HWND listBox, int index, UINT lengthMessage, UINT textMessage) {
    const auto length = SendMessageW(listBox, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0 || length > 511)
        return {};
    wchar_t text[512] = {};
    SendMessageW(listBox, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return wintest::Narrow(text);
}

std::vector<std::string> GroupLabels() {
    std::vector<std::string> labels;
    const auto count = static_cast<int>(SendMessageA(g_app.groups, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        labels.push_back(ListBoxText(g_app.groups, i, LB_GETTEXTLEN, LB_GETTEXT));
    return labels;
}

// Picks a group list entry as a click does; the program loads it before the sent notification returns.
void PickGroup(int index) {
    SendMessageA(g_app.groups, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(g_app.groupsView, WM_COMMAND, MAKEWPARAM(kGroupList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(g_app.groups));
}

size_t Cached() {
    return e2e::CountCachedIcons(g_app.cache);
}

// Waits until the cache holds count files (files of a load are written one by one).
size_t WaitCached(size_t count, DWORD timeoutMs = 10000) {
    size_t cached = 0;
    WaitFor([&] { return (cached = Cached()) == count; }, timeoutMs);
    return cached;
}

// The centre of a grid item in the grid's client area (no scrolling), and whether its cell is wholly in view.
POINT CellCenter(uint32_t index, bool* visible = nullptr) {
    RECT client{};
    GetClientRect(g_app.grid, &client);
    const int columns = std::max<int>(client.right / kCell, 1);
    const POINT center{static_cast<LONG>(index % columns) * kCell + kCell / 2,
                       static_cast<LONG>(index / columns) * kCell + kCell / 2};
    if (visible)
        *visible = center.y + kCell / 2 <= client.bottom;
    return center;
}

// ---- commands, dialogs and exports ----

bool Enabled(UINT command) {
    return SendMessageA(g_app.toolBar, TB_ISBUTTONENABLED, command, 0) != 0;
}

// The tool-bar buttons follow the commands' state at idle time, after the next message.
bool WaitEnabled(UINT command, bool enabled, DWORD timeoutMs = 5000) {
    return WaitFor(
        [&] {
            PostMessageA(g_app.frame, WM_NULL, 0, 0);
            return Enabled(command) == enabled;
        },
        timeoutMs);
}

void Command(UINT command) {
    PostMessageA(g_app.frame, WM_COMMAND, command, 0);
}

// A visible window of the program's user-interface thread: a dialog by default, captioned so when asked.
HWND WaitWindow(const char* caption, const char* className = wintest::kDialogClass, DWORD timeoutMs = 15000) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            return (found = wintest::FindThreadWindow(g_app.process.dwThreadId,
                                                      {.className = className, .caption = caption})) != nullptr;
        },
        timeoutMs);
    return found;
}

// Runs an export command: types typedPath into the save dialog and accepts it. False when no dialog came or it
// did not close (then it is cancelled).
bool Export(const std::function<void()>& open, const std::string& typedPath, const char* screenshot = nullptr) {
    open();
    HWND dialog = WaitWindow(nullptr);
    if (!dialog) {
        Log("no save dialog for %s", typedPath.c_str());
        return false;
    }
    // The dialog fills its folder view after it shows.
    WaitFor([] { return false; }, 500);
    if (screenshot)
        Screenshot(screenshot);
    wintest::ChooseFileName(dialog, typedPath);
    if (!WaitGone(dialog)) {
        Screenshot("brontel_export_stuck");
        wintest::PressButton(dialog, IDCANCEL);
        WaitGone(dialog);
        return false;
    }
    return true;
}

bool Export(UINT command, const std::string& typedPath, const char* screenshot = nullptr) {
    return Export([command] { Command(command); }, typedPath, screenshot);
}

std::vector<std::string> DescribeImages(const IconSet& set) {
    std::vector<std::string> images;
    for (uint32_t i = 0; i < set.count && i < set.images.size(); ++i) {
        const IconImageInfo& image = set.images[i];
        const bool png = DetectImageFormat({image.bits, image.byteCount}) == ImageFormat::Png;
        images.push_back(std::to_string(image.width) + "x" + std::to_string(image.height) + "/" +
                         std::to_string(image.bitDepth) + (png ? " png" : ""));
    }
    return images;
}

// The images of a written icon file, read with the project's reader once the file is there.
std::vector<std::string> ReadExport(const std::string& path) {
    WaitFor([&] { return wintest::FileExists(path); }, 10000);
    const IconSetPtr set = ReadIconFile(path.c_str());
    return set ? DescribeImages(*set) : std::vector<std::string>{"unreadable"};
}

// ---- Kestrin beside Brontel ----

constexpr char kKestrinCaption[] = "Kestrin - 1.00";
constexpr UINT kKestrinStart = 32788;
constexpr UINT kKestrinStop = 32789;
constexpr UINT kKestrinFolderCombo = 32791;
constexpr int kKestrinStatusId = 0xE801;
constexpr int kKestrinBrowseEdit = 14148;

struct KestrinWindows {
    HWND frame = nullptr;
    HWND toolBar = nullptr;
    HWND status = nullptr;
    HWND combo = nullptr;
};

bool KestrinEnabled(const KestrinWindows& kestrin, UINT command) {
    return SendMessageA(kestrin.toolBar, TB_ISBUTTONENABLED, command, 0) != 0;
}

std::string KestrinPane(const KestrinWindows& kestrin, int pane) {
    return e2e::StatusPaneText(g_kestrin.hProcess, kestrin.status, pane);
}

// Drops Kestrin's folder tree from its combo, picks "Browse..." and types folder into the browse dialog.
bool KestrinBrowseTo(const KestrinWindows& kestrin, const std::string& folder) {
    HWND tree = e2e::DropDownTree(kestrin.frame, kestrin.combo, g_kestrin.dwThreadId);
    if (!tree || !e2e::ClickTreeItem(g_kestrin.hProcess, kestrin.frame, tree, "Browse..."))
        return false;
    HWND browse = nullptr;
    WaitFor([&] { return (browse = wintest::FindThreadWindow(g_kestrin.dwThreadId)) != nullptr; }, 30000);
    if (!browse)
        return false;
    SetDlgItemTextA(browse, kKestrinBrowseEdit, folder.c_str());
    wintest::PressButton(browse, IDOK);
    if (WaitGone(browse))
        return true;
    wintest::PressButton(browse, IDCANCEL);
    return false;
}

uint32_t KestrinFound(const KestrinWindows& kestrin) {
    unsigned long count = 0;
    return sscanf(KestrinPane(kestrin, 0).c_str(), "Found Icons: %lu", &count) == 1 ? static_cast<uint32_t>(count) : 0;
}

// Starts Kestrin and searches the folder; the count it found, 0 when anything failed.
uint32_t StartKestrinSearch(const std::string& kestrinExe, const std::string& folder, KestrinWindows& kestrin) {
    if (!e2e::Launch(kestrinExe, g_kestrin)) {
        Check(false, "Kestrin starts");
        return 0;
    }
    WaitFor([&] { return (kestrin.frame = e2e::FindProcessWindow(kKestrinCaption, g_kestrin.dwProcessId)); }, 30000);
    Check(kestrin.frame != nullptr, "Kestrin's main window shows beside Brontel");
    if (!kestrin.frame)
        return 0;
    kestrin.toolBar = GetDlgItem(kestrin.frame, kToolBarId);
    kestrin.status = GetDlgItem(kestrin.frame, kKestrinStatusId);
    kestrin.combo = GetDlgItem(kestrin.toolBar, kKestrinFolderCombo);
    const bool browsed = KestrinBrowseTo(kestrin, folder);
    Check(browsed, "Kestrin's search folder is the fixture folder", folder);
    if (!browsed)
        return 0;
    const auto idle = [&] { return KestrinEnabled(kestrin, kKestrinStart) && !KestrinEnabled(kestrin, kKestrinStop); };
    PostMessageA(kestrin.frame, WM_COMMAND, kKestrinStart, 0);
    WaitFor([&] { return KestrinEnabled(kestrin, kKestrinStop); }, 3000);
    // A run ended by its worker shows on the tool bar at the next message.
    const bool ended = WaitFor(
        [&] {
            PostMessageA(kestrin.frame, WM_NULL, 0, 0);
            return idle();
        },
        120000);
    Check(ended, "Kestrin's search ends");
    return ended ? KestrinFound(kestrin) : 0;
}

// ---- the run ----

std::string g_folderName;
std::string g_kestrinExe;

bool FindPanes() {
    g_app.toolBar = GetDlgItem(g_app.frame, kToolBarId);
    g_app.combo = GetDlgItem(g_app.toolBar, kFilterCombo);
    HWND mainSplit = GetDlgItem(g_app.frame, kPaneFirst);
    HWND tree = GetDlgItem(mainSplit, kPaneFirst);
    HWND right = GetDlgItem(mainSplit, kPaneFirst + 1);
    HWND rightSplit = GetDlgItem(right, kPaneFirst);
    HWND filesView = GetDlgItem(rightSplit, kPaneFirst);
    HWND bottom = GetDlgItem(rightSplit, kPaneFirst + 16);
    HWND bottomSplit = GetDlgItem(bottom, kPaneFirst);
    g_app.groupsView = GetDlgItem(bottomSplit, kPaneFirst);
    g_app.iconsView = GetDlgItem(bottomSplit, kPaneFirst + 1);
    Check(tree && filesView && g_app.groupsView && g_app.iconsView, "the four panes are there");
    if (!tree || !filesView || !g_app.groupsView || !g_app.iconsView)
        return false;
    RECT client{};
    GetClientRect(g_app.frame, &client);
    RECT treeRect{};
    GetWindowRect(tree, &treeRect);
    Check(treeRect.right - treeRect.left == client.right / 3, "the folder tree takes a third of the width",
          std::to_string(treeRect.right - treeRect.left) + " of " + std::to_string(client.right));
    // The file list: the child list view of its pane.
    g_app.list = FindWindowExA(filesView, nullptr, WC_LISTVIEWA, nullptr);
    if (!g_app.list)
        g_app.list = filesView;
    g_app.groups = GetDlgItem(g_app.groupsView, kGroupList);
    g_app.grid = GetDlgItem(g_app.iconsView, kIconGrid);
    Check(g_app.grid != nullptr, "the icon view holds the grid");
    return g_app.grid != nullptr;
}

void CheckStartUp() {
    Check(wintest::WindowText(g_app.frame) == "Brontel", "the caption is Brontel", wintest::WindowText(g_app.frame));
    const std::string shown = ListBoxText(g_app.combo, 0, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    const auto selected = static_cast<int>(SendMessageA(g_app.combo, CB_GETCURSEL, 0, 0));
    Check(selected == 0 && shown == "Show All (Files and Folders)", "the filter selector shows entry 0",
          std::to_string(selected) + " " + shown);
    // Properties and the three exports are disabled while no icon is shown.
    std::string enabled;
    const auto readEnabled = [&] {
        enabled.clear();
        PostMessageA(g_app.frame, WM_NULL, 0, 0);
        for (UINT command : {kProperties, kExportSelected, kExportAll, kExportShown}) {
            if (Enabled(command))
                enabled += std::to_string(command) + " ";
        }
        return enabled.empty();
    };
    WaitFor(readEnabled, 5000);
    Check(enabled.empty(), "properties and the exports are disabled at start", enabled);
}

// Group picks after a module load: the labels stay, the grid (one cached file per item) shows the picked images.
void CheckGroupPicks() {
    const auto pick = [](int index, const char* what) {
        PickGroup(index);
        const size_t expected = index == 0 ? AllModuleImages().size() : kGroupImages[index - 1].size();
        const size_t cached = WaitCached(expected);
        const std::vector<std::string> labels = GroupLabels();
        Check(SendMessageA(g_app.groups, LB_GETCURSEL, 0, 0) == index && cached == expected,
              std::string(what) + ": the grid shows " + std::to_string(expected) + " images",
              std::to_string(cached) + " cached");
        Check(labels == kGroupLabels, std::string(what) + ": the group list keeps its labels", Join(labels));
    };
    pick(1, "a named group (APPICON) picked");
    Screenshot("brontel_group");
    pick(0, "All Icons picked after a named group");
    pick(2, "a named group (MAINICON) picked after All Icons");
    pick(5, "a numbered group (10) picked");
    pick(2, "MAINICON picked again");
}

// With MAINICON shown: Export the Selected List writes the shown group, Export All the whole module; a name typed
// without extension gets ".ico".
void CheckGroupExports(const wintest::ScratchFolder& scratch) {
    Check(WaitEnabled(kExportShown, true), "with a group shown the group export is enabled");
    const std::string shownPath = scratch.PathOf("shown.ico");
    if (Export(kExportShown, shownPath, "brontel_export_dialog")) {
        const std::vector<std::string> images = ReadExport(shownPath);
        Check(images == kGroupImages[1], "the group export writes the shown group's images in grid order",
              Join(images));
    } else {
        Check(false, "the group export's dialog opens and closes");
    }
    const std::string typed = scratch.PathOf("everything");
    if (Export(kExportAll, typed)) {
        const std::vector<std::string> images = ReadExport(typed + ".ico");
        Check(images == AllModuleImages(), "Export All writes every image of the module although a group is shown",
              Join(images));
        Check(wintest::FileExists(typed + ".ico") && !wintest::FileExists(typed),
              "a name typed without extension is written as NAME.ico", typed + ".ico");
    } else {
        Check(false, "Export All's dialog opens and closes");
    }
}

// Ctrl-clicked icons of All Icons: the context menu on them, then Export the Selected Icons in selection order.
void CheckSelectedExport(const wintest::ScratchFolder& scratch) {
    PickGroup(0);
    Check(WaitCached(AllModuleImages().size()) == AllModuleImages().size(), "All Icons shows the whole module again");
    Check(WaitEnabled(kExportShown, false), "with All Icons the group export is disabled");
    // Items 5 (48x48, 24 bits), 7 (the 256x256 PNG of MAINICON) and 0 (16x16, 8 bits of APPICON).
    const std::vector<uint32_t> picks = {5, 7, 0};
    bool inView = true;
    for (uint32_t index : picks) {
        bool visible = false;
        CellCenter(index, &visible);
        inView = inView && visible;
    }
    Check(inView, "the three cells are in view");
    bool first = true;
    for (uint32_t index : picks) {
        e2e::Click(g_app.frame, g_app.grid, CellCenter(index), !first);
        first = false;
    }
    Check(WaitEnabled(kExportSelected, true) && WaitEnabled(kProperties, false),
          "three icons Ctrl-selected: the selected export on, properties off");
    Screenshot("brontel_three_selected");

    // The context menu of a selected icon: it shows over the grid and goes with Escape.
    e2e::Click(g_app.frame, g_app.grid, CellCenter(7), false, Button::Right);
    HWND menu = WaitWindow(nullptr, "#32768", 5000);
    Check(menu != nullptr, "a right click on a selected icon opens the context menu");
    if (menu) {
        Screenshot("brontel_context_menu");
        const auto popup = reinterpret_cast<HMENU>(SendMessageA(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
        const int count = popup ? GetMenuItemCount(popup) : -1;
        if (count > 0) {
            std::vector<std::string> items;
            for (int i = 0; i < count; ++i) {
                char text[256] = {};
                GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
                const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
                items.push_back(std::string(text) + ((state & MF_GRAYED) ? " (grey)" : ""));
            }
            Check(items == std::vector<std::string>{"Export All Icons As ...",
                                                    "Export the Selected List As  ... (grey)",
                                                    "Export the Selected Icons As ..."},
                  "the context menu offers the three exports, the group export grey", Join(items));
        } else {
            Log("note the context menu's items cannot be read from another process here (count %d)", count);
        }
    }
    // Its last item, "Export the Selected Icons As ...", chosen with the keyboard; without the menu, the command.
    const std::string path = scratch.PathOf("selected.ico");
    const auto choose = [menu] {
        if (!menu) {
            Command(kExportSelected);
            return;
        }
        e2e::PressKey(VK_UP);
        e2e::PressKey(VK_RETURN);
        Check(WaitGone(menu, 5000), "the context menu closes with its last item chosen");
    };
    if (Export(choose, path)) {
        const std::vector<std::string> images = ReadExport(path);
        const std::vector<std::string> expected = {"48x48/24", "256x256/32 png", "16x16/8"};
        Check(images == expected, "the selected export writes the three images in selection order, the PNG as PNG",
              Join(images));
    } else {
        Check(false, "the selected export's dialog opens and closes");
    }
}

// One icon selected: the property dialog shows its fields and closes.
void CheckProperties(uint32_t index, const std::string& dimensions, const std::string& depth,
                     const std::string& fileName) {
    e2e::Click(g_app.frame, g_app.grid, CellCenter(index));
    Check(WaitEnabled(kProperties, true), "one icon selected: properties on");
    Command(kProperties);
    HWND dialog = WaitWindow("Icon Property");
    Check(dialog != nullptr, "the property dialog opens");
    if (!dialog)
        return;
    WaitFor([] { return false; }, 300);
    Screenshot("brontel_properties");
    Check(wintest::ItemText(dialog, kPropertyDimensions) == "Icon dimensions:  " + dimensions,
          "the property dialog shows the icon's dimensions", wintest::ItemText(dialog, kPropertyDimensions));
    Check(wintest::ItemText(dialog, kPropertyDepth) == "Color depth:  " + depth,
          "the property dialog shows the icon's depth", wintest::ItemText(dialog, kPropertyDepth));
    Check(_stricmp(wintest::ItemText(dialog, kPropertyFileName).c_str(), fileName.c_str()) == 0,
          "the property dialog names the source file", wintest::ItemText(dialog, kPropertyFileName));
    Log("property dialog folder field: %s", wintest::ItemText(dialog, kPropertyFolder).c_str());
    wintest::PressButton(dialog, IDOK);
    Check(WaitGone(dialog), "the property dialog closes");
}

// The module copy without extension: its All Icons shows nothing, and a group it offers never loads mod.dll's icons.
void CheckModuleCopy() {
    Check(ChooseFile("modcopy"), "the module copy is listed and chosen");
    Check(WaitCached(0) == 0, "the copy without extension loads no icons (the cache is empty)",
          std::to_string(Cached()));
    const std::vector<std::string> labels = GroupLabels();
    Log("group list for modcopy: %s", Join(labels).c_str());
    Check(WaitEnabled(kExportAll, false), "nothing to export for the copy");
    for (int index = 1; index < static_cast<int>(labels.size()); ++index) {
        PickGroup(index);
        const size_t cached = Cached();
        Log("modcopy group %s shows %zu images", labels[static_cast<size_t>(index)].c_str(), cached);
        if (cached == 0)
            continue;
        // Whatever a group of the copy shows must come from the copy, never from mod.dll chosen before.
        e2e::Click(g_app.frame, g_app.grid, CellCenter(0));
        if (!WaitEnabled(kProperties, true))
            continue;
        Command(kProperties);
        if (HWND dialog = WaitWindow("Icon Property")) {
            const std::string source = wintest::ItemText(dialog, kPropertyFileName);
            Check(_stricmp(source.c_str(), "modcopy") == 0, "a group picked for modcopy shows modcopy's icons",
                  labels[static_cast<size_t>(index)] + " from " + source);
            wintest::PressButton(dialog, IDOK);
            WaitGone(dialog);
        }
    }
    PickGroup(0);
    Check(WaitCached(0) == 0, "All Icons of the copy shows nothing again", std::to_string(Cached()));
}

// The view-style commands switch the list view's type; the tool bar (and the menu, when it can be read from here)
// carries the radio mark.
void CheckViewStyles() {
    const LONG_PTR initial = GetWindowLongPtrA(g_app.list, GWL_STYLE) & LVS_TYPEMASK;
    const std::pair<UINT, LONG_PTR> styles[] = {
        {kViewLargeIcon, LVS_ICON}, {kViewSmallIcon, LVS_SMALLICON}, {kViewList, LVS_LIST}, {kViewDetails, LVS_REPORT}};
    const std::pair<UINT, const char*> names[] = {{kViewLargeIcon, "Large Icons"},
                                                  {kViewSmallIcon, "Small Icons"},
                                                  {kViewList, "List"},
                                                  {kViewDetails, "Details"}};
    // The menu's marks are set when it opens; read from here they are only logged.
    HMENU mainMenu = GetMenu(g_app.frame);
    HMENU viewMenu = GetSubMenu(mainMenu, 1);
    const bool menuReadable = viewMenu != nullptr && GetMenuItemCount(viewMenu) > 0;
    if (!menuReadable)
        Log("note the main menu (%p, %d items seen from here) cannot be read from another process: its radio mark "
            "is not checked",
            static_cast<void*>(mainMenu), GetMenuItemCount(mainMenu));
    for (size_t i = 0; i < 4; ++i) {
        const auto [command, type] = styles[i];
        Command(command);
        LONG_PTR shown = -1;
        WaitFor([&] { return (shown = GetWindowLongPtrA(g_app.list, GWL_STYLE) & LVS_TYPEMASK) == type; }, 5000);
        std::string marked;
        WaitFor(
            [&] {
                PostMessageA(g_app.frame, WM_NULL, 0, 0);
                marked.clear();
                for (const auto& [other, name] : names)
                    if (SendMessageA(g_app.toolBar, TB_ISBUTTONCHECKED, other, 0))
                        marked += std::string("[") + name + "]";
                return marked == std::string("[") + names[i].second + "]";
            },
            5000);
        Check(shown == type, std::string(names[i].second) + " switches the file list's style", std::to_string(shown));
        Check(marked == std::string("[") + names[i].second + "]",
              std::string(names[i].second) + " carries the tool bar's mark alone", marked);
        if (menuReadable) {
            const UINT state = GetMenuState(viewMenu, command, MF_BYCOMMAND);
            Log("menu state of %s: 0x%x", names[i].second, state);
        }
    }
    // Back to the style the list started with.
    for (const auto& [command, type] : styles)
        if (type == initial)
            Command(command);
    WaitFor([&] { return (GetWindowLongPtrA(g_app.list, GWL_STYLE) & LVS_TYPEMASK) == initial; }, 5000);
}

// Files created, renamed and deleted in the listed folder show in the list without a refresh command.
void CheckChangeNotices(const std::string& folder) {
    const std::string created = folder + "\\fresh_copy.ico";
    const std::string renamed = folder + "\\renamed_copy.ico";
    DeleteFileA(created.c_str());
    DeleteFileA(renamed.c_str());
    const bool copied = CopyFileA((folder + "\\main.ico").c_str(), created.c_str(), FALSE) != FALSE;
    Check(copied, "an icon file is copied into the listed folder", created);
    Check(WaitFor([] { return FindListRow("fresh_copy.ico") >= 0; }, 15000), "the new file appears in the list");
    const bool moved = MoveFileA(created.c_str(), renamed.c_str()) != FALSE;
    Check(WaitFor([] { return FindListRow("renamed_copy.ico") >= 0 && FindListRow("fresh_copy.ico") < 0; }, 15000) &&
              moved,
          "the renamed file shows under its new name only");
    Check(DeleteFileA(renamed.c_str()) &&
              WaitFor([] { return FindListRow("renamed_copy.ico") < 0 && FindListRow("fresh_copy.ico") < 0; }, 15000),
          "the deleted file leaves the list");
}

void CheckFilters() {
    struct FilterCase {
        int index;
        std::vector<std::string> rows; // sorted
    };
    const FilterCase filters[] = {{1, {"main.ico", "mod.dll", "modcopy", "notes.txt"}},
                                  {2, {"main.ico", "mod.dll"}},
                                  {3, {"main.ico"}},
                                  {4, {}},
                                  {5, {"mod.dll"}},
                                  {0, {"main.ico", "mod.dll", "modcopy", "notes.txt", "sub"}}};
    for (const FilterCase& filter : filters) {
        SendMessageA(g_app.combo, CB_SETCURSEL, static_cast<WPARAM>(filter.index), 0);
        SendMessageA(GetParent(g_app.combo), WM_COMMAND, MAKEWPARAM(kFilterCombo, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(g_app.combo));
        std::vector<std::string> rows;
        WaitFor(
            [&] {
                rows.clear();
                const auto count = static_cast<int>(SendMessageA(g_app.list, LVM_GETITEMCOUNT, 0, 0));
                for (int i = 0; i < count; ++i)
                    rows.push_back(ListRowText(g_app.list, i));
                std::sort(rows.begin(), rows.end());
                return rows == filter.rows;
            },
            5000);
        Check(rows == filter.rows, "filter entry " + std::to_string(filter.index) + " lists its files", Join(rows));
    }
    Screenshot("brontel_filter");
}

// Kestrin searching while Brontel shows a module: each keeps its own cache; closing Brontel leaves Kestrin's.
void CheckBesideKestrin(const std::string& folder) {
    const bool chosen = ChooseFile("mod.dll");
    const size_t shown = WaitCached(AllModuleImages().size());
    Check(chosen && shown == AllModuleImages().size(), "mod.dll shown again before Kestrin starts",
          std::to_string(shown));
    KestrinWindows kestrin;
    const uint32_t found = StartKestrinSearch(g_kestrinExe, folder, kestrin);
    const std::string kestrinCache = e2e::CacheFolder(g_kestrin.dwProcessId);
    const size_t kestrinCached = e2e::CountCachedIcons(kestrinCache);
    Check(found > 0 && kestrinCached == found, "Kestrin holds one cached file per found icon",
          std::to_string(found) + " found, " + std::to_string(kestrinCached) + " in " + kestrinCache);
    Check(Cached() == AllModuleImages().size(), "Brontel's cache is untouched by Kestrin's search",
          std::to_string(Cached()));
    Screenshot("brontel_beside_kestrin");

    PostMessageA(g_app.frame, WM_CLOSE, 0, 0);
    Check(WaitForSingleObject(g_app.process.hProcess, 60000) == WAIT_OBJECT_0, "closing ends the program");
    Check(!wintest::FolderExists(g_app.cache), "the process's cache folder is gone", g_app.cache);
    if (!kestrin.frame)
        return;
    Check(e2e::CountCachedIcons(kestrinCache) == kestrinCached && IsWindowVisible(kestrin.frame) &&
              KestrinFound(kestrin) == found,
          "Kestrin's cache and shown icons outlive Brontel",
          std::to_string(e2e::CountCachedIcons(kestrinCache)) + " cached, " + KestrinPane(kestrin, 0));
    InvalidateRect(kestrin.frame, nullptr, TRUE);
    WaitFor([] { return false; }, 500);
    Screenshot("brontel_kestrin_after_close");
    PostMessageA(kestrin.frame, WM_CLOSE, 0, 0);
    Check(WaitForSingleObject(g_kestrin.hProcess, 60000) == WAIT_OBJECT_0, "Kestrin closes too");
    Check(!wintest::FolderExists(kestrinCache), "Kestrin's cache folder is gone", kestrinCache);
}

void Run(const std::string& exe) {
    if (!e2e::Launch(exe, g_app.process)) {
        Check(false, "Brontel starts");
        return;
    }
    g_app.cache = e2e::CacheFolder(g_app.process.dwProcessId);
    Check(WaitFor([] { return (g_app.frame = e2e::FindProcessWindow(kCaption, g_app.process.dwProcessId)); }, 60000),
          "the main window shows");
    if (!g_app.frame || !FindPanes())
        return;
    CheckStartUp();
    Screenshot("brontel_start");
    // Maximized, the grid holds rows enough for the cells picked below without scrolling.
    ShowWindow(g_app.frame, SW_MAXIMIZE);
    Check(WaitFor([] { return IsZoomed(g_app.frame) != FALSE; }, 5000), "the main window maximizes");

    int row = -1;
    Check(WaitFor([&] { return (row = FindListRow(g_folderName)) >= 0; }, 20000), "the fixture folder is listed",
          g_folderName);
    if (row < 0)
        return;
    SetListRowState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetForegroundWindow(g_app.frame);
    SetFocus(g_app.list);
    PostMessageA(g_app.list, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageA(g_app.list, WM_KEYUP, VK_RETURN, 0xC01C0001);
    Check(WaitFor([] { return FindListRow("mod.dll") >= 0; }, 20000), "opening the folder lists its files");
    if (!ChooseFile("mod.dll"))
        return;
    std::vector<std::string> labels;
    Check(WaitFor(
              [&] {
                  labels = GroupLabels();
                  return labels.size() > 1;
              },
              20000),
          "choosing the module lists its groups");
    // Named groups, then numbered ones, as the module lists them: 10 stays after 2.
    Check(labels == kGroupLabels, "the groups, All Icons first, in the module's order", Join(labels));
    const size_t cached = WaitCached(AllModuleImages().size());
    Check(cached == AllModuleImages().size(), "one cached file per image of the module in the process's cache folder",
          std::to_string(cached) + " in " + g_app.cache);
    WaitFor([] { return false; }, 500);
    Screenshot("brontel_module");

    char profile[MAX_PATH] = {};
    GetEnvironmentVariableA("USERPROFILE", profile, sizeof(profile));
    const std::string folder = std::string(profile) + "\\Desktop\\" + g_folderName;

    CheckGroupPicks();
    {
        wintest::ScratchFolder scratch("brontel_e2e_exports");
        CheckGroupExports(scratch);
        CheckSelectedExport(scratch);
    }
    // Item 7 is MAINICON's PNG image.
    CheckProperties(7, "256 x 256", "32 bit", "mod.dll");

    // A new document (Ctrl+N's command) keeps the caption and makes no second set of cached files.
    const size_t before = Cached();
    SendMessageA(g_app.frame, WM_COMMAND, kNewDocument, 0);
    Check(wintest::WindowText(g_app.frame) == "Brontel", "a new document keeps the caption",
          wintest::WindowText(g_app.frame));
    Check(Cached() == before, "a new document adds no cached files", std::to_string(Cached()));

    CheckModuleCopy();
    CheckViewStyles();
    CheckChangeNotices(folder);
    CheckFilters();
    CheckBesideKestrin(folder);
}

void CloseProcess(PROCESS_INFORMATION& process) {
    if (!process.hProcess)
        return;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    process = {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: brontel_e2e BRONTEL_EXE KESTRIN_EXE FOLDER_NAME OUTPUT_FOLDER\n");
        return 2;
    }
    g_kestrinExe = argv[2];
    g_folderName = argv[3];
    e2e::OpenLog(argv[4], "brontel_e2e.log");
    Run(argv[1]);
    CloseProcess(g_app.process);
    CloseProcess(g_kestrin);
    return e2e::Finish();
}
