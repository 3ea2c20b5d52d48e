// Kestrin's folder picker under Wine: the filled tree and drive strings, picking by mouse and keys, the expand
// button, paths added by browsing, the combo's drawn line, folder creation, and the browse dialog driven from a
// second thread (edit box, typed paths, the Chinese warnings and the creation question).
#include "framework/gdi.h"
#include "framework/host_window.h"
#include "framework/tool_bar.h"
#include "kestrin/folder_browser.h"
#include "kestrin/folder_combo.h"
#include "kestrin/search_state.h"
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Exercises the folder combo, its drop-down tree and the folder-browse dialog inside real Win32
// windows. The fixture builds a host window, a tool bar and the combo, then fills the drop-down.
// Helpers walk the tree by item handle and by the record each handle maps to, and they drive it
// with synchronous mouse and key messages followed by a pump of pending messages. PickHost records
// every folder-picked notification and, when handleWith is set, passes it to OnFolderPicked, which
// updates the global start folder that several tests check. Dialog tests run the modal browse
// dialog on the main thread while BrowseDriver, on a second thread, types, presses buttons and
// answers message boxes, storing what it saw in a DriveReport.
constexpr UINT kComboId = 32791;

// The three messages as UTF-16, around the path.
const std::wstring kInvalidHead = L"\u6587\u4EF6\u5939:\n\n";
const std::wstring kInvalidTail = L"\n\n\u662F\u65E0\u6548\u7684\u6216\u8005\u4E0D\u5B58\u5728\u7684\u3002"
                                  L"\u8BF7\u91CD\u65B0\u8F93\u5165";
// Expected as the second box after a Yes, when the offered folder then fails to be made.
const std::wstring kCannotCreateTail = L"\n\n\u4E0D\u80FD\u88AB\u521B\u5EFA\uFF0C\u8BF7\u68C0\u67E5\u4E00\u4E0B"
                                       L"\u6587\u4EF6\u5939\u540D\u5B57\u662F\u5426\u5408\u6CD5";
// Expected when a typed path passes the check but does not exist; the box is answered with Yes or
// No.
const std::wstring kQuestionTail = L"\n\n\u4E0D\u5B58\u5728\u3002 \u4F60\u60F3\u521B\u5EFA\u8BE5\u6587\u4EF6"
                                   L"\u5939\u5417?";

using wintest::FolderExists;
using wintest::PumpPending;
using wintest::Widen;

// Strips the directory and the extension from the running module's path, for comparison with
// message box titles. For "dir\\app.exe", find_last_of gives the index of the last separator and
// erase leaves "app.exe", and rfind('.') then cuts it to "app". With no separator the index is
// npos, npos + 1 wraps to 0, and nothing is erased. With no dot, substr(0, npos) keeps the whole
// name.
std::string ExeTitle() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path);
    name.erase(0, name.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}

// A drive letter that no drive uses.
char MissingDriveLetter() {
    // Bit i of the mask is set when the drive 'A' + i exists, so the loop returns the first free
    // letter from Q through Z, and '\0' when all ten are taken.
    const DWORD mask = GetLogicalDrives();
    for (int i = 16; i < 26; ++i) // from Q: on
        if (!(mask & (1u << i)))
            return static_cast<char>('A' + i);
    return '\0';
}

// The main window: records each pick and, when asked, handles it as the main frame does.
class PickHost : public HostWindow {
public:
    // Every notification is kept in arrival order, including a null record. Tests compare these
    // pointers with Record() of a tree item, so they must be the same pointers the tree hands out.
    std::vector<const FolderComboItem*> picks;
    // While null the host only records picks. Set, each non-null pick is handled against this
    // combo, which is what moves g_strStartFolder and the display text in the key tests.
    CFolderCombo* handleWith = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_FOLDERPICKED) {
            // The pick message carries the record pointer in wParam.
            const auto* item = reinterpret_cast<const FolderComboItem*>(wParam);
            picks.push_back(item);
            if (handleWith && item)
                OnFolderPicked(hwnd(), *handleWith, *item);

            // The message is consumed here and never reaches the base window procedure.
            return 0;
        }
        return HostWindow::WindowProc(message, wParam, lParam);
    }
};

// A frame-like set-up: a top-level window, a framework tool bar and the combo inside it.
class FolderPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The start folder is a global shared by every test and changed by several, so it is reset
        // before each fixture builds its combo.
        g_strStartFolder = "Local hard drives";
        ASSERT_TRUE(host_.Create("Folder picker test", 600, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        ASSERT_TRUE(toolBar_.Create(host_.hwnd(), WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT));
        MoveWindow(toolBar_.hwnd(), 0, 0, 600, 40, TRUE);
        const RECT rect{10, 6, 360, 206};
        ASSERT_TRUE(combo_.Create(toolBar_.hwnd(), rect, kComboId,
                                  CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_HSCROLL | WS_VISIBLE));
        // The combo's font is what the drawing test later reads back with WM_GETFONT to measure
        // the expected text widths.
        SendMessageA(combo_.hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        // Width 0 makes the drop-down as wide as the combo's client area and 300 is its height, as
        // the first test checks.
        ASSERT_TRUE(combo_.CreateDropDown(0, 300));
        PumpPending();
    }

    // A fresh wrapper over the drop-down's tree control is built on each call.
    TreeView Tree() { return combo_.GetTree().Tree(); }
    const FolderComboItem* Record(HTREEITEM item) { return combo_.GetTree().GetFolderItem(item); }
    // A null parent lists the root items. Otherwise it lists the direct children of parent in
    // sibling order; a collapsed parent still yields its children.
    std::vector<HTREEITEM> Children(HTREEITEM parent) {
        std::vector<HTREEITEM> items;
        for (HTREEITEM item = parent ? Tree().GetChildItem(parent) : Tree().GetRootItem(); item;
             item = Tree().GetNextSiblingItem(item))
            items.push_back(item);
        return items;
    }
    // The match is case-sensitive and the first match wins. Record() is dereferenced without a
    // check, so every item under parent must have a record.
    HTREEITEM FindLabel(HTREEITEM parent, const std::string& label) {
        for (HTREEITEM item : Children(parent))
            if (Record(item)->label == label)
                return item;
        return nullptr;
    }
    // The same exact, first-match rule as FindLabel, applied to the record's path.
    HTREEITEM FindPath(HTREEITEM parent, const std::string& path) {
        for (HTREEITEM item : Children(parent))
            if (Record(item)->path == path)
                return item;
        return nullptr;
    }
    // Each caller also checks that the item's normal and selected images agree, since the tree is
    // expected to keep them equal.
    int ItemImage(HTREEITEM handle) {
        TVITEMA item{};
        item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
        item.hItem = handle;
        Tree().GetItem(item);
        EXPECT_EQ(item.iImage, item.iSelectedImage);
        return item.iImage;
    }
    bool IsExpanded(HTREEITEM handle) {
        // TVIS_EXPANDED is passed as the mask, so only that state bit can come back set.
        return (Tree().Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(handle), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    }
    HTREEITEM MyComputer() { return FindLabel(nullptr, "My Computer"); }
    // A point of the item's row (text) in tree client coordinates.
    POINT ItemPoint(HTREEITEM item) {
        RECT rect{};
        Tree().EnsureVisible(item);
        Tree().GetItemRect(item, rect, true);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // Both messages are sent, so the tree has handled the click before the pump runs whatever the
    // click posted.
    void Click(POINT point) {
        const LPARAM at = MAKELPARAM(point.x, point.y);
        SendMessageA(Tree().hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(Tree().hwnd(), WM_LBUTTONUP, 0, at);
        PumpPending();
    }
    // The point of the item's expand button, found by hit tests along its row.
    bool ButtonPoint(HTREEITEM item, POINT& point) {
        RECT rect{};
        Tree().EnsureVisible(item);
        Tree().GetItemRect(item, rect, true);
        for (int x = 0; x < rect.left; ++x) {
            UINT flags = 0;
            point = {x, (rect.top + rect.bottom) / 2};
            if (Tree().HitTest(point, &flags) == item && (flags & TVHT_ONITEMBUTTON))
                return true;
        }
        return false;
    }
    void Key(UINT key, UINT message = WM_KEYDOWN) {
        // For WM_SYSKEYDOWN, bit 29 of lParam is the context code that marks Alt as held, so
        // Alt+Down reaches the combo as a system key. Keys go to the combo, not to the tree.
        SendMessageA(combo_.hwnd(), message, key, message == WM_SYSKEYDOWN ? (1 << 29) : 0);
        PumpPending();
    }

    PickHost host_;
    ToolBar toolBar_;
    CFolderCombo combo_;
};

TEST_F(FolderPickerTest, FillBuildsTreeAndDriveStrings) {
    // Wine has C: (the prefix) and Z: (the Unix root), both fixed.
    EXPECT_EQ(g_strAllDrives, "CZ");
    EXPECT_EQ(g_strLocalDrives, "CZ");

    const std::vector<HTREEITEM> roots = Children(nullptr);
    ASSERT_EQ(roots.size(), 4u);
    const struct {
        const char* label;
        int image;
        int expandedImage;
    } expectedRoots[] = {{"My Documents", 9, 9}, {"Desktop", 3, 3}, {"My Computer", 4, 4}, {"Browse...", 0, 1}};
    for (size_t i = 0; i < roots.size(); ++i) {
        const FolderComboItem* record = Record(roots[i]);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->label, expectedRoots[i].label);
        EXPECT_EQ(Tree().GetItemText(roots[i]), expectedRoots[i].label);
        EXPECT_EQ(record->image, expectedRoots[i].image);
        EXPECT_EQ(record->expandedImage, expectedRoots[i].expandedImage);
        EXPECT_EQ(ItemImage(roots[i]), expectedRoots[i].image);
    }
    // The special folders carry file-system paths, the pseudo-folders their labels.
    EXPECT_EQ(Record(roots[0])->path.substr(1, 2), ":\\");
    EXPECT_EQ(Record(roots[1])->path.substr(1, 2), ":\\");
    EXPECT_NE(Record(roots[0])->path, Record(roots[1])->path);
    EXPECT_EQ(Record(roots[2])->path, "My Computer");
    EXPECT_EQ(Record(roots[3])->path, "Browse...");

    // Expected children of My Computer: the local-drives group first, then one item per drive in
    // letter order.
    const std::vector<HTREEITEM> drives = Children(MyComputer());
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(Record(drives[0])->label, "Local hard drives (C:;Z)");
    EXPECT_EQ(Record(drives[0])->path, "Local hard drives (C:;Z)");
    EXPECT_EQ(ItemImage(drives[0]), 6);
    const char* roots2[] = {"C:\\", "Z:\\"};
    for (int i = 0; i < 2; ++i) {
        const FolderComboItem* record = Record(drives[i + 1]);
        EXPECT_EQ(record->path, roots2[i]);
        EXPECT_EQ(record->image, 6);
        // The shell's display name, else "Drive (C:)"; either names the letter.
        EXPECT_NE(record->label.find(std::string(1, roots2[i][0]) + ":"), std::string::npos) << record->label;
    }

    // After the fill, My Computer is expanded, the local-drives group is both current and
    // selected, the tree is hidden and no pick was sent.
    EXPECT_TRUE(IsExpanded(MyComputer()));
    EXPECT_EQ(combo_.GetTree().GetCurrent(), drives[0]);
    EXPECT_EQ(Tree().GetSelectedItem(), drives[0]);
    EXPECT_EQ(combo_.GetDisplayText(), "Local hard drives (C:;Z)");
    EXPECT_FALSE(combo_.GetTree().IsShown());
    EXPECT_TRUE(host_.picks.empty());

    // Drop-down size: the combo's client width and the given height.
    RECT client{};
    GetClientRect(combo_.hwnd(), &client);
    EXPECT_EQ(combo_.GetDropDownWidth(), client.right);
    EXPECT_EQ(combo_.GetDropDownHeight(), 300);
}

TEST(FolderComboDropDownSize, DefaultsForZeroAndNegative) {
    HostWindow host;
    ASSERT_TRUE(host.Create("sizes", 400, 100));
    // Heights 0 and -5 both fall back to 100, and width -1 falls back to the combo's client width,
    // like width 0 in the fixture.
    for (const int height : {0, -5}) {
        CFolderCombo combo;
        ASSERT_TRUE(combo.Create(host.hwnd(), RECT{0, 0, 250, 200}, kComboId,
                                 CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VISIBLE));
        ASSERT_TRUE(combo.CreateDropDown(-1, height));
        RECT client{};
        GetClientRect(combo.hwnd(), &client);
        EXPECT_EQ(combo.GetDropDownWidth(), client.right);
        EXPECT_EQ(combo.GetDropDownHeight(), 100);
        // Each combo's window is destroyed within its iteration, so only one child with this id is
        // alive on the host at a time.
        DestroyWindow(combo.hwnd());
    }
    CFolderCombo wide;
    ASSERT_TRUE(wide.Create(host.hwnd(), RECT{0, 0, 250, 200}, kComboId,
                            CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VISIBLE));
    // Positive values are used exactly as given.
    ASSERT_TRUE(wide.CreateDropDown(420, 260));
    EXPECT_EQ(wide.GetDropDownWidth(), 420);
    EXPECT_EQ(wide.GetDropDownHeight(), 260);
}

// A record that counts its destructions, reached only through the base's virtual destructor.
struct CountedItem : FolderComboItem {
    // Image 0, expanded image 1, and the label used as the path too. The counter is held by
    // reference, so it must outlive every record.
    explicit CountedItem(int& destroyed, const char* label)
        : FolderComboItem(0, 1, label, label), destroyed(destroyed) {}
    ~CountedItem() override { ++destroyed; }
    int& destroyed;
};

TEST(FolderTreeLifetime, DestroyingTheTreeFreesEveryRecord) {
    HostWindow host;
    ASSERT_TRUE(host.Create("lifetime", 400, 100));
    int destroyed = 0;
    {
        CFolderCombo combo;
        ASSERT_TRUE(combo.Create(host.hwnd(), RECT{0, 0, 250, 200}, kComboId,
                                 CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VISIBLE));
        ASSERT_TRUE(combo.CreateDropDown(0, 0));
        CFolderTreePopup& tree = combo.GetTree();
        // The four inserted records sit at the root, two levels deep, and under a built-in item.
        // Only these count, while the built-in records and those SetPath adds do not.
        HTREEITEM top = tree.InsertFolderItem(std::make_unique<CountedItem>(destroyed, "top"), TVI_ROOT);
        HTREEITEM middle = tree.InsertFolderItem(std::make_unique<CountedItem>(destroyed, "middle"), top);
        tree.InsertFolderItem(std::make_unique<CountedItem>(destroyed, "deep"), middle);
        // With the fill's root order, the second sibling of the first root is Desktop and the
        // third is My Computer.
        HTREEITEM computer = tree.Tree().GetNextSiblingItem(tree.Tree().GetRootItem());
        computer = tree.Tree().GetNextSiblingItem(computer);
        tree.InsertFolderItem(std::make_unique<CountedItem>(destroyed, "under My Computer"), computer);
        combo.SetPath("C:\\lifetime\\levels");
        EXPECT_EQ(destroyed, 0);
    }
    // Leaving the scope destroys the combo, and each of the four counted records is destroyed
    // exactly once.
    EXPECT_EQ(destroyed, 4);
}

TEST_F(FolderPickerTest, ClickShowsTreeBelowComboAndClickOnItemPicksIt) {
    SendMessageA(combo_.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PumpPending();
    ASSERT_TRUE(combo_.GetTree().IsShown());
    RECT comboRect{};
    RECT treeRect{};
    GetWindowRect(combo_.hwnd(), &comboRect);
    GetWindowRect(Tree().hwnd(), &treeRect);
    EXPECT_EQ(treeRect.left, comboRect.left);
    // The tree opens one pixel below the combo's bottom edge, aligned on its left edge, at the
    // drop-down width and height.
    EXPECT_EQ(treeRect.top, comboRect.bottom + 1);
    EXPECT_EQ(treeRect.right - treeRect.left, combo_.GetDropDownWidth());
    EXPECT_EQ(treeRect.bottom - treeRect.top, 300);
    EXPECT_FALSE(GetWindowLongA(Tree().hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    // A second click hides it; a double click shows it again.
    SendMessageA(combo_.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(combo_.GetTree().IsShown());
    SendMessageA(combo_.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    PumpPending();
    ASSERT_TRUE(combo_.GetTree().IsShown());

    HTREEITEM driveC = FindPath(MyComputer(), "C:\\");
    Click(ItemPoint(driveC));
    ASSERT_EQ(host_.picks.size(), 1u);
    EXPECT_EQ(host_.picks[0], Record(driveC));
    EXPECT_EQ(combo_.GetTree().GetCurrent(), driveC);
    EXPECT_FALSE(combo_.GetTree().IsShown());
    // After a pick the tree hides and the keyboard focus returns to the combo.
    EXPECT_EQ(GetFocus(), combo_.hwnd());

    // Below the last item no item is hit: the caret item is picked.
    combo_.ShowDropDown();
    PumpPending();
    HTREEITEM desktop = FindLabel(nullptr, "Desktop");
    Tree().SelectItem(desktop);
    RECT client{};
    GetClientRect(Tree().hwnd(), &client);
    // With only a few rows filled, a point 3 pixels above the bottom edge lies below every item,
    // so the selected item set just before is the one picked.
    Click({client.right / 2, client.bottom - 3});
    ASSERT_EQ(host_.picks.size(), 2u);
    EXPECT_EQ(host_.picks[1], Record(desktop));
    EXPECT_EQ(combo_.GetTree().GetCurrent(), desktop);

    // Mouse moves make the item under the cursor the caret item, nothing more.
    combo_.ShowDropDown();
    PumpPending();
    const POINT overC = ItemPoint(driveC);
    // Sent, not posted, so the selection has changed by the time it is read.
    SendMessageA(Tree().hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(overC.x, overC.y));
    EXPECT_EQ(Tree().GetSelectedItem(), driveC);
    EXPECT_EQ(combo_.GetTree().GetCurrent(), desktop);
    EXPECT_EQ(host_.picks.size(), 2u);

    // Enter picks the caret item; Escape only hides.
    SendMessageA(Tree().hwnd(), WM_KEYDOWN, VK_RETURN, 0);
    PumpPending();
    ASSERT_EQ(host_.picks.size(), 3u);
    EXPECT_EQ(host_.picks[2], Record(driveC));
    EXPECT_FALSE(combo_.GetTree().IsShown());
    Key(VK_DOWN, WM_SYSKEYDOWN); // Alt+Down shows the tree
    ASSERT_TRUE(combo_.GetTree().IsShown());
    SendMessageA(Tree().hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(combo_.GetTree().IsShown());
    EXPECT_EQ(host_.picks.size(), 3u);
}

TEST_F(FolderPickerTest, ExpandButtonOnlyExpandsAndSwapsImages) {
    // SetPath adds the missing levels under C: and selects the child, which expands fpt_parent.
    combo_.SetPath("C:\\fpt_parent\\fpt_child");
    HTREEITEM driveC = FindPath(MyComputer(), "C:\\");
    HTREEITEM parent = FindPath(driveC, "C:\\fpt_parent");
    ASSERT_NE(parent, nullptr);
    // Selecting the child expanded its parent, which shows its expanded image.
    EXPECT_TRUE(IsExpanded(parent));
    EXPECT_EQ(ItemImage(parent), 1);

    combo_.ShowDropDown();
    PumpPending();
    POINT button{};
    // The point is found once and reused: collapsing the parent removes rows below it but does not
    // move its own row, so the same point hits its button again.
    ASSERT_TRUE(ButtonPoint(parent, button));
    Click(button);
    EXPECT_FALSE(IsExpanded(parent));
    EXPECT_EQ(ItemImage(parent), 0);
    EXPECT_TRUE(combo_.GetTree().IsShown());
    EXPECT_TRUE(host_.picks.empty());

    Click(button);
    EXPECT_TRUE(IsExpanded(parent));
    EXPECT_EQ(ItemImage(parent), 1);

    // My Computer keeps image 4 either way.
    ASSERT_TRUE(ButtonPoint(MyComputer(), button));
    Click(button);
    EXPECT_FALSE(IsExpanded(MyComputer()));
    // My Computer's image and expanded image are both 4, so collapsing changes nothing visible.
    EXPECT_EQ(ItemImage(MyComputer()), 4);
    EXPECT_TRUE(host_.picks.empty());
    EXPECT_TRUE(combo_.GetTree().IsShown());
}

TEST_F(FolderPickerTest, ArrowKeysStepAndPick) {
    // Handling picks is what updates the start folder and the display text checked in each step.
    host_.handleWith = &combo_;
    HTREEITEM local = combo_.GetTree().GetCurrent();
    HTREEITEM driveC = FindPath(MyComputer(), "C:\\");
    HTREEITEM driveZ = FindPath(MyComputer(), "Z:\\");

    // Each key picks at once, and Right and Left step like Down and Up through the visible items.
    // Trace: the local group goes Down to C:, Right to Z:, Up to C:, Left back to the group, then
    // Up to My Computer. For the group the start folder is its bare label, while the display adds
    // the drive list.
    const struct {
        UINT key;
        HTREEITEM expected;
        const char* startFolder;
        const char* shown;
    } steps[] = {
        {VK_DOWN, driveC, "C:\\", "C:\\"},
        {VK_RIGHT, driveZ, "Z:\\", "Z:\\"},
        {VK_UP, driveC, "C:\\", "C:\\"},
        {VK_LEFT, local, "Local hard drives", "Local hard drives (C:;Z)"},
        {VK_UP, MyComputer(), "My Computer", "My Computer"},
    };
    size_t picks = 0;
    for (const auto& step : steps) {
        Key(step.key);
        ++picks;
        ASSERT_EQ(host_.picks.size(), picks);
        EXPECT_EQ(host_.picks.back(), Record(step.expected));
        EXPECT_EQ(combo_.GetTree().GetCurrent(), step.expected);
        EXPECT_EQ(Tree().GetSelectedItem(), step.expected);
        EXPECT_EQ(g_strStartFolder, step.startFolder);
        EXPECT_EQ(combo_.GetDisplayText(), step.shown);
        EXPECT_FALSE(combo_.GetTree().IsShown());
    }

    // From the first item there is nothing before: nothing happens.
    HTREEITEM documents = FindLabel(nullptr, "My Documents");
    combo_.GetTree().SelectAsCurrent(documents);
    // My Documents is the first root, so Up has no item to move to: no pick is sent and the
    // current item stays.
    Key(VK_UP);
    EXPECT_EQ(host_.picks.size(), picks);
    EXPECT_EQ(combo_.GetTree().GetCurrent(), documents);

    // Desktop shows its path, which becomes the start folder.
    Key(VK_DOWN);
    // Desktop's start folder is its file-system path, and that path is also what the combo shows.
    EXPECT_EQ(g_strStartFolder, Record(FindLabel(nullptr, "Desktop"))->path);
    EXPECT_EQ(combo_.GetDisplayText(), g_strStartFolder);
}

TEST_F(FolderPickerTest, SelectPathAddsEachLevelOnce) {
    const UINT before = Tree().GetCount();
    g_strStartFolder = "C:\\Photos\\2003";
    combo_.SetPath("C:\\Photos\\2003");
    // Two items are added, one for Photos under C: and one for 2003 under it.
    EXPECT_EQ(Tree().GetCount(), before + 2);
    HTREEITEM photos = FindPath(FindPath(MyComputer(), "C:\\"), "C:\\Photos");
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(Record(photos)->label, "Photos");
    EXPECT_EQ(Record(photos)->image, 0);
    EXPECT_EQ(Record(photos)->expandedImage, 1);
    HTREEITEM year = FindPath(photos, "C:\\Photos\\2003");
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(Record(year)->label, "2003");
    EXPECT_EQ(combo_.GetTree().GetCurrent(), year);
    EXPECT_EQ(Tree().GetSelectedItem(), year);
    EXPECT_EQ(combo_.GetDisplayText(), "C:\\Photos\\2003");

    // Again, with other case and a trailing separator: found, nothing added.
    combo_.GetTree().SelectAsCurrent(MyComputer());
    combo_.SetPath("c:\\PHOTOS\\2003\\");
    EXPECT_EQ(Tree().GetCount(), before + 2);
    EXPECT_EQ(combo_.GetTree().GetCurrent(), year);

    // One level deeper adds one item under the existing ones.
    combo_.SetPath("C:\\Photos\\2003\\May");
    // Only the missing level, May, is added, under the existing 2003.
    EXPECT_EQ(Tree().GetCount(), before + 3);
    EXPECT_NE(FindPath(year, "C:\\Photos\\2003\\May"), nullptr);

    // A drive the tree does not hold: every level goes under the root.
    const std::string missing = std::string(1, MissingDriveLetter()) + ":";
    // No item holds this drive, so a root item with path "X:\" and label "X:" is added, with
    // "X:\x" under it. That is two more items, giving before + 5.
    combo_.SetPath((missing + "\\x").c_str());
    HTREEITEM drive = FindPath(nullptr, missing + "\\");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(Record(drive)->label, missing);
    EXPECT_NE(FindPath(drive, missing + "\\x"), nullptr);
    EXPECT_EQ(Tree().GetCount(), before + 5);
}

// The combo's line drawn through the tool bar's WM_DRAWITEM: the item's image at x 4 and a highlight as wide as
// the text plus 4 while the combo has the focus.
TEST_F(FolderPickerTest, ComboDrawsImageAndTextOfCurrentItem) {
    // The highlight is looked for as a focused combo draws it, so the host is brought to the front
    // and the combo takes the focus.
    SetForegroundWindow(host_.hwnd());
    SetFocus(combo_.hwnd());
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(combo_.hwnd(), WM_GETFONT, 0, 0));
    // Measures text in the combo's font on a screen DC, giving the width the drawn highlight
    // should match.
    auto textWidth = [font](const std::string& text) {
        ClientDC dc(nullptr);
        SelectedObject selected(dc, font);
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    struct Line {
        int highlightStart = -1;
        int highlightWidth = 0;
        bool imageOutline = false;
    };
    auto readLine = [&]() {
        RedrawWindow(combo_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        PumpPending();
        RECT client{};
        GetClientRect(combo_.hwnd(), &client);
        ClientDC dc(combo_.hwnd());
        Line line;
        // The 16-pixel image is centred vertically and spans x 4 to 19. For a client height of 22,
        // imageTop is 3 and rows 3 to 18 are scanned.
        const int imageTop = (client.bottom - 16) / 2;
        for (int y = imageTop; y < imageTop + 16; ++y)
            for (int x = 4; x < 20; ++x)
                line.imageOutline |= GetPixel(dc, x, y) == RGB(64, 64, 64); // the glyphs' outline colour
        // The widest run of highlight over the rows (text and the focus dots interrupt some of them).
        for (int y = 0; y < client.bottom; ++y) {
            int first = -1;
            int last = -1;
            for (int x = 0; x < client.right; ++x) {
                if (GetPixel(dc, x, y) == highlight) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
            // Only the widest single row is kept, from its first to its last highlight pixel.
            if (first >= 0 && last - first + 1 > line.highlightWidth) {
                line.highlightStart = first;
                line.highlightWidth = last - first + 1;
            }
        }
        return line;
    };

    Line local = readLine();
    EXPECT_TRUE(local.imageOutline);
    // The highlight starts at x 18 or beyond, to the right of the image's area.
    EXPECT_GE(local.highlightStart, 18);
    // The focus rectangle's dots may cover the highlight's first and last columns.
    EXPECT_NEAR(local.highlightWidth, textWidth("Local hard drives (C:;Z)") + 4, 2);

    g_strStartFolder = "C:\\";
    combo_.GetTree().SelectAsCurrent(FindPath(MyComputer(), "C:\\"));
    Line drive = readLine();
    EXPECT_TRUE(drive.imageOutline);
    EXPECT_NEAR(drive.highlightWidth, textWidth("C:\\") + 4, 2);
    // A shorter text gives a narrower highlight than the local-drives label.
    EXPECT_LT(drive.highlightWidth, local.highlightWidth);

    // The item of "Browse..." shows the start folder.
    g_strStartFolder = "C:\\a much longer start folder name";
    combo_.GetTree().SelectAsCurrent(FindLabel(nullptr, "Browse..."));
    // When current, "Browse..." shows the start folder rather than its label.
    EXPECT_EQ(combo_.GetDisplayText(), g_strStartFolder);
    EXPECT_NEAR(readLine().highlightWidth, textWidth(g_strStartFolder) + 4, 2);
}

TEST(FolderBrowserTest, CreateFolderPathOnDisk) {
    wintest::ScratchFolder scratch("folder_picker");
    const std::string nested = scratch.path() + "\\one\\two\\three";
    // Check-only on a missing nested path returns 0 and creates no level at all.
    EXPECT_EQ(CFolderBrowser::CreateFolderPath(nested.c_str(), FolderPathMode::kCheckOnly), 0);
    EXPECT_FALSE(FolderExists(scratch.path() + "\\one"));
    // Create mode makes all three missing levels and returns 0.
    EXPECT_EQ(CFolderBrowser::CreateFolderPath(nested.c_str(), FolderPathMode::kCreate), 0);
    EXPECT_TRUE(FolderExists(nested));

    const std::string missing = std::string(1, MissingDriveLetter()) + ":\\new";
    EXPECT_EQ(CFolderBrowser::CreateFolderPath(missing.c_str(), FolderPathMode::kCheckOnly), 0);
    // On a drive that does not exist, check-only still returns 0, but creating returns 2, and so
    // does the bare root "X:\" alone.
    EXPECT_EQ(CFolderBrowser::CreateFolderPath(missing.c_str(), FolderPathMode::kCreate), 2);
    EXPECT_EQ(CFolderBrowser::CreateFolderPath((missing.substr(0, 3)).c_str(), FolderPathMode::kCreate), 2);
    EXPECT_EQ(CFolderBrowser::CreateFolderPath("C:\\", FolderPathMode::kCreate), 0);

    const std::string trailing = scratch.path() + "\\t1\\t2\\";
    // With a trailing separator the result is 1, yet both levels are made.
    EXPECT_EQ(CFolderBrowser::CreateFolderPath(trailing.c_str(), FolderPathMode::kCreate), 1);
    EXPECT_TRUE(FolderExists(scratch.path() + "\\t1\\t2"));

    // A file in the way cannot become a folder.
    const std::string file = scratch.path() + "\\file";
    // CREATE_ALWAYS leaves an empty file, and the handle is closed at once, so only its name
    // stands in the way.
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(handle);
    EXPECT_EQ(CFolderBrowser::CreateFolderPath((file + "\\below").c_str(), FolderPathMode::kCreate), 2);
    // A null path in check-only mode returns 1.
    EXPECT_EQ(CFolderBrowser::CreateFolderPath(nullptr, FolderPathMode::kCheckOnly), 1);
}

// What the driving thread saw of the dialog and its boxes; checked on the main thread afterwards.
struct DriveReport {
    bool dialogFound = false;
    std::string caption;
    bool editFound = false;
    RECT editRect{};
    RECT treeRect{};
    bool statusVisible = true;
    bool sameFont = false;
    bool okEnabledEmpty = true;
    bool okEnabledTyped = false;
    std::vector<std::wstring> boxTexts;
    std::vector<std::string> boxTitles;
    bool dialogOpenAfterBox = false;
    HWND focusAfterBox = nullptr;
    HWND edit = nullptr;
};

// Drives the browse dialog of the calling thread from a second thread.
class BrowseDriver {
public:
    using Script = std::function<void(BrowseDriver&)>;

    // The constructing thread is taken as the one that will run the dialog, so a driver must be
    // built on the thread that then calls Run. The inner driver starts watching for a window
    // captioned as the dialog and calls Drive on its own thread once that window appears.
    explicit BrowseDriver(Script script)
        : mainThread_(GetCurrentThreadId()), script_(std::move(script)),
          driver_({.caption = "Kestrin"}, [this](HWND dialog) { Drive(dialog); }) {}

    HWND dialog() const { return dialog_; }
    // SetWindowTextA on a window of the main thread sends WM_SETTEXT across threads and waits
    // until the dialog's message loop has handled it, so a following OkEnabled sees the new text's
    // effect.
    void Type(const std::string& text) { SetWindowTextA(report.edit, text.c_str()); }
    bool OkEnabled() { return IsWindowEnabled(GetDlgItem(dialog_, IDOK)) != FALSE; }
    // Posted, not sent: a sent press would not return while the dialog shows a modal box, and this
    // thread is the one that must answer it.
    void PressOk() { PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
    // Waits for the box the OK press shows, records its text and title and presses button.
    void AnswerBox(int button) {
        // A missing box is still recorded as a text entry, so later entries keep their positions
        // and the count check reports the gap.
        HWND box = wintest::WaitForThreadWindow(mainThread_, {.owner = dialog_});
        if (!box) {
            report.boxTexts.push_back(L"<no box>");
            return;
        }
        report.boxTexts.push_back(wintest::WindowTextW(GetDlgItem(box, wintest::kMessageBoxTextId)));
        report.boxTitles.push_back(wintest::WindowText(box));
        // The button id goes in as a WM_COMMAND, and the wait lasts until the box window is gone.
        // The short sleep gives the main thread time to act on the answer, such as showing a
        // second box, before the script goes on.
        PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
        wintest::PumpUntil([box] { return !IsWindow(box); });
        Sleep(50);
    }
    void RecordFocusAfterBox() {
        // Reads the focus of the main thread, since this thread has no focus of its own in the
        // dialog.
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        GetGUIThreadInfo(mainThread_, &info);
        report.focusAfterBox = info.hwndFocus;
        report.dialogOpenAfterBox = IsWindowVisible(dialog_) != FALSE;
    }
    void Cancel() { PostMessageA(dialog_, WM_COMMAND, IDCANCEL, 0); }

    DriveReport report;

private:
    // Runs on the driver's thread once the dialog appears, and it fills report.edit before the
    // script, which Type depends on. The closing posts answer any box left open with No and cancel
    // the dialog, so Run returns and the thread can be joined.
    void Drive(HWND dialog) {
        dialog_ = dialog;
        report.dialogFound = true;
        report.edit = GetDlgItem(dialog_, kBrowseEditId);
        script_(*this);
        // Whatever happened, nothing stays open.
        if (HWND box = wintest::FindThreadWindow(mainThread_, {.owner = dialog_}))
            PostMessageA(box, WM_COMMAND, IDNO, 0);
        if (IsWindow(dialog_))
            PostMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
    }

    DWORD mainThread_;
    Script script_;
    HWND dialog_ = nullptr;
    // Last: its thread uses the members above, and its end (joining that thread) comes first.
    wintest::ThreadDialogDriver driver_;
};

TEST(FolderBrowserTest, EditBoxAboveTreeAndTypedFolderConfirmed) {
    wintest::ScratchFolder scratch("folder_picker");
    CFolderBrowser browser("Kestrin", "Please select a directory...", "", nullptr);
    int result = 0;
    DriveReport report;
    {
        // The script runs on the driver's thread while Run below holds the main thread in the
        // dialog's loop.
        BrowseDriver driver([&](BrowseDriver& d) {
            HWND dialog = d.dialog();
            char caption[64] = {};
            GetWindowTextA(dialog, caption, sizeof(caption));
            d.report.caption = caption;
            d.report.editFound = d.report.edit && IsWindowVisible(d.report.edit);
            GetWindowRect(d.report.edit, &d.report.editRect);
            GetWindowRect(GetDlgItem(dialog, kBrowseTreeId), &d.report.treeRect);
            d.report.statusVisible = IsWindowVisible(GetDlgItem(dialog, kBrowseStatusId)) != FALSE;
            d.report.sameFont = SendMessageA(d.report.edit, WM_GETFONT, 0, 0) == SendMessageA(dialog, WM_GETFONT, 0, 0);
            d.Type("");
            d.report.okEnabledEmpty = d.OkEnabled();
            d.Type(scratch.path());
            d.report.okEnabledTyped = d.OkEnabled();
            d.PressOk();
        });
        result = browser.Run();
        // Copied while the driver is still alive; leaving the block joins its thread.
        report = driver.report;
    }
    ASSERT_TRUE(report.dialogFound);
    EXPECT_EQ(report.caption, "Kestrin");
    EXPECT_TRUE(report.editFound);
    EXPECT_EQ(report.editRect.left, report.treeRect.left);
    EXPECT_EQ(report.editRect.right, report.treeRect.right);
    // The edit box spans the tree's width and sits above it, 23 pixels high and 4 pixels clear of
    // the tree's top.
    EXPECT_EQ(report.editRect.top, report.treeRect.top - 27);
    EXPECT_EQ(report.editRect.bottom, report.treeRect.top - 4);
    EXPECT_FALSE(report.statusVisible);
    EXPECT_TRUE(report.sameFont);
    // OK is disabled with an empty edit box and enabled once a path is typed.
    EXPECT_FALSE(report.okEnabledEmpty);
    EXPECT_TRUE(report.okEnabledTyped);
    // An existing folder is accepted without any box, and the dialog closes with IDOK, giving back
    // the typed path.
    EXPECT_TRUE(report.boxTexts.empty());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(browser.GetPath()), scratch.path());
}

TEST(FolderBrowserTest, InvalidAndUncreatablePathsWarnAndKeepTheDialog) {
    const std::string invalid = "C:\\bad?name";
    const std::string relative = "relative\\path";
    const std::string missingDrive = std::string(1, MissingDriveLetter()) + ":\\new";
    CFolderBrowser browser("Kestrin", "Please select a directory...", "", nullptr);
    int result = 0;
    DriveReport report;
    {
        BrowseDriver driver([&](BrowseDriver& d) {
            // A path with an invalid character and a relative path each show one warning and leave
            // the dialog open.
            d.Type(invalid);
            d.PressOk();
            d.AnswerBox(IDOK);
            d.RecordFocusAfterBox();
            d.Type(relative);
            d.PressOk();
            d.AnswerBox(IDOK);
            // A missing drive passes the check, is offered for creation and then cannot be created.
            d.Type(missingDrive);
            d.PressOk();
            // Yes to the creation question leads to a second box, because the missing drive cannot
            // hold the new folder.
            d.AnswerBox(IDYES);
            d.AnswerBox(IDOK);
            d.Cancel();
        });
        result = browser.Run();
        report = driver.report;
    }
    ASSERT_TRUE(report.dialogFound);
    EXPECT_EQ(result, IDCANCEL);
    // Four boxes in order: two invalid-path warnings, the question, then the cannot-create
    // warning, each built from the head, the typed path and a tail.
    ASSERT_EQ(report.boxTexts.size(), 4u);
    EXPECT_EQ(report.boxTexts[0], kInvalidHead + Widen(invalid) + kInvalidTail);
    EXPECT_EQ(report.boxTexts[1], kInvalidHead + Widen(relative) + kInvalidTail);
    EXPECT_EQ(report.boxTexts[2], kInvalidHead + Widen(missingDrive) + kQuestionTail);
    EXPECT_EQ(report.boxTexts[3], kInvalidHead + Widen(missingDrive) + kCannotCreateTail);
    for (const std::string& title : report.boxTitles)
        EXPECT_EQ(title, ExeTitle());
    EXPECT_TRUE(report.dialogOpenAfterBox);
    // After the first box closes, the dialog is still shown and the focus is back in the edit box.
    EXPECT_EQ(report.focusAfterBox, report.edit);
}

TEST(FolderBrowserTest, NewFolderIsCreatedAfterYesOnly) {
    wintest::ScratchFolder scratch("folder_picker");
    const std::string declined = scratch.path() + "\\declined";
    const std::string created = scratch.path() + "\\made\\here";
    CFolderBrowser browser("Kestrin", "Please select a directory...", "", nullptr);
    int result = 0;
    DriveReport report;
    bool declinedMissing = false;
    {
        BrowseDriver driver([&](BrowseDriver& d) {
            d.Type(declined);
            d.PressOk();
            // No leaves the folder uncreated and keeps the dialog open; it is checked from this
            // thread before the next path is typed.
            d.AnswerBox(IDNO);
            d.RecordFocusAfterBox();
            declinedMissing = !FolderExists(declined);
            d.Type(created);
            d.PressOk();
            // Yes creates both missing levels and the dialog then closes with IDOK, giving back
            // exactly the typed path.
            d.AnswerBox(IDYES);
        });
        result = browser.Run();
        report = driver.report;
    }
    ASSERT_EQ(report.boxTexts.size(), 2u);
    EXPECT_EQ(report.boxTexts[0], kInvalidHead + Widen(declined) + kQuestionTail);
    EXPECT_EQ(report.boxTexts[1], kInvalidHead + Widen(created) + kQuestionTail);
    EXPECT_TRUE(declinedMissing);
    EXPECT_TRUE(report.dialogOpenAfterBox);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(browser.GetPath()), created);
    EXPECT_TRUE(FolderExists(created));
}

TEST_F(FolderPickerTest, BrowseItemRunsTheDialog) {
    host_.handleWith = &combo_;
    wintest::ScratchFolder scratch("folder_picker");
    HTREEITEM browse = FindLabel(nullptr, "Browse...");
    const UINT before = Tree().GetCount();

    // Cancelled: the start folder stays, the combo shows it with the image of "Browse...".
    {
        BrowseDriver driver([](BrowseDriver& d) { d.Cancel(); });
        combo_.ShowDropDown();
        PumpPending();
        // The click runs the dialog modally inside the tree's handling, so it returns only after
        // the driver has cancelled it.
        Click(ItemPoint(browse));
        EXPECT_TRUE(driver.report.dialogFound);
    }
    // A cancelled browse leaves the start folder, keeps "Browse..." current, shows the start
    // folder and adds no item.
    EXPECT_EQ(g_strStartFolder, "Local hard drives");
    EXPECT_EQ(combo_.GetTree().GetCurrent(), browse);
    EXPECT_EQ(combo_.GetDisplayText(), "Local hard drives");
    EXPECT_EQ(Tree().GetCount(), before);

    // Confirmed: the folder becomes the start folder and the tree's current item.
    {
        BrowseDriver driver([&](BrowseDriver& d) {
            d.Type(scratch.path());
            d.PressOk();
        });
        // Runs the browse for the item directly instead of by a click; like the click, it returns
        // once the dialog closes.
        combo_.GetTree().Pick(browse, true);
        EXPECT_TRUE(driver.report.dialogFound);
    }
    EXPECT_EQ(g_strStartFolder, scratch.path());
    const FolderComboItem* current = Record(combo_.GetTree().GetCurrent());
    ASSERT_NE(current, nullptr);
    // The current record's path is compared without regard to case, so only the folder itself must
    // match the typed path.
    EXPECT_EQ(lstrcmpiA(current->path.c_str(), scratch.path().c_str()), 0);
    EXPECT_EQ(combo_.GetDisplayText(), scratch.path());
}

} // namespace
