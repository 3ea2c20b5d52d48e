// Tests of the library's tree control under Wine: node values and rows, deletion hooks, the delayed keyboard
// selection driven by real key input, keys, the node menu and custom-drawn colours.
#include "framework/app.h"
#include "framework/host_window.h"
#include "tests/win/support/message_pump.h"
#include "tests/win/support/picture.h"
#include "uictrl/gdi_row_font.h"
#include "uictrl/tree_ctrl.h"

#include "uictrl_tree_test_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One call to OnNodeSelected: the node handle and the caller value the tree passed with it.
struct Report {
    HTREEITEM node;
    ULONG_PTR value;
};

// One call to ShowNodeMenu: the node and the x and y it was given, which the menu test compares
// with the row's screen rectangle.
struct MenuCall {
    HTREEITEM node;
    POINT point;
};

// A tree that records what the library calls it for.
class RecordingTree : public CUITreeCtrl {
public:
    // Every OnNodeSelected call in order; tests clear it between phases so each check counts only
    // its own reports.
    std::vector<Report> selected;
    // Values handed to ReleaseNodeValue, in call order; the deletion test sorts them because the
    // order of release within a subtree is not checked.
    std::vector<ULONG_PTR> released;
    std::vector<MenuCall> menus;
    std::vector<UINT> commands;
    std::vector<std::string> labelEdits;
    int keyTicks = 0;        // ticks of the key-release timer
    int dueMessages = 0;     // delayed keyboard selections that came due
    bool trackMenus = false; // let the base class show the menu
    // Returned from OnLabelEditDone, so it decides whether an edited label keeps its new text.
    bool acceptLabels = true;
    std::vector<std::string> hooks; // key hooks and expansions, with the node's value

    // These three hooks record the node's label text, so a selected "node 1" is logged as
    // "properties node 1".
    void ShowNodeProperties(HTREEITEM node) override { hooks.push_back("properties " + Text(node)); }
    void RefreshContents() override { hooks.push_back("refresh"); }
    void OnBackKey(HTREEITEM node) override { hooks.push_back("back " + Text(node)); }
    // Logs "expanding 1" when the notification's lParam already equals the node's caller value,
    // i.e. the tree swapped its row for the value before calling the hook, and "expanding 0"
    // otherwise.
    BOOL OnNodeExpanding(NMTREEVIEWA& notification) override {
        hooks.push_back("expanding " + std::to_string(notification.itemNew.lParam == ValueAt(notification)));
        return FALSE;
    }
    // Same check as the expansion hook, logged as "collapsing 1" or "collapsing 0".
    BOOL OnNodeCollapsing(NMTREEVIEWA& notification) override {
        hooks.push_back("collapsing " + std::to_string(notification.itemNew.lParam == ValueAt(notification)));
        return TRUE;
    }

    // Records first, then calls the base class so whatever it does on a selection still runs.
    void OnNodeSelected(HTREEITEM node, ULONG_PTR value) override {
        selected.push_back({node, value});
        CUITreeCtrl::OnNodeSelected(node, value);
    }
    // Only records; the base class is not called, so the test's plain numbers from ValueOf are
    // never passed on as objects.
    void ReleaseNodeValue(ULONG_PTR value) override { released.push_back(value); }
    // Records every request; the base class shows the real popup only when trackMenus is set, so
    // most tests never block in a menu loop.
    void ShowNodeMenu(HTREEITEM node, int x, int y) override {
        menus.push_back({node, POINT{x, y}});
        if (trackMenus)
            CUITreeCtrl::ShowNodeMenu(node, x, y);
    }
    // Keeps the proposed text and answers with acceptLabels; the node argument is not used.
    bool OnLabelEditDone(HTREEITEM /*node*/, const char* text) override {
        labelEdits.push_back(text);
        return acceptLabels;
    }
    // Claims every command by returning true, after logging its id for the menu test.
    bool OnCommand(UINT id, UINT /*code*/, HWND /*control*/) override {
        commands.push_back(id);
        return true;
    }
    using CUITreeCtrl::RowOf;

private:
    // Reads the label through TVM_GETITEMA into a zeroed 32-byte buffer, so a failed read yields
    // an empty string and a longer label comes back cut to the buffer.
    std::string Text(HTREEITEM node) {
        char text[32] = {};
        TVITEMA item{};
        item.mask = TVIF_TEXT;
        item.hItem = node;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        SendMessageA(hwnd(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // The caller value the tree reports for the node named in the notification, widened to LPARAM
    // for comparison with itemNew.lParam.
    LPARAM ValueAt(const NMTREEVIEWA& notification) {
        return static_cast<LPARAM>(GetNodeValue(notification.itemNew.hItem));
    }

protected:
    // Counts key-timer ticks and due-selection messages before handing every message to the base
    // class, so the counting never changes how the tree handles them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == kKeyTimerId)
            ++keyTicks;
        if (message == WM_UI_KEYSELECTIONDUE)
            ++dueMessages;
        return CUITreeCtrl::WindowProc(message, wParam, lParam);
    }
};

// Caller values as wide as a pointer: a truncation to 32 bits shows on win64.
ULONG_PTR ValueOf(int i) {
    // i = 0 gives the all-ones value, and i = 1 gives all-ones minus 0x101. On win64 the upper 32
    // bits stay set for every i the tests use, so a value cut to 32 bits would no longer compare
    // equal.
    return ~static_cast<ULONG_PTR>(0) - static_cast<ULONG_PTR>(i) * 0x101;
}

// Injects one key event into the system input queue; it reaches whichever window has focus, which
// is why tests call FocusTree first.
void Key(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

// Moves the cursor, then sends press and release in one SendInput call so no other input can fall
// between them. The point is in screen coordinates.
void MouseClick(POINT screen, bool right) {
    SetCursorPos(screen.x, screen.y);
    INPUT inputs[2]{};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// Pumps through the application's pre-translate chain, as the message loop does.
bool PumpRoutedUntil(App& app, const std::function<bool()>& done) {
    // Deadline for the whole wait; the function gives up and returns false once it passes with the
    // queue empty.
    const ULONGLONG end = GetTickCount64() + wintest::kHangGuardMs;
    for (;;) {
        // Checked before every message, so the loop stops as soon as the condition holds, even
        // with messages still queued.
        if (done())
            return true;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message that RouteMessage claims is neither translated nor dispatched, as in the
            // application's loop. WM_QUIT is removed but not dispatched.
            if (msg.message != WM_QUIT && !app.RouteMessage(msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            // Drains the queue before the deadline is looked at, so a busy queue cannot end the
            // wait early.
            continue;
        }
        if (GetTickCount64() >= end)
            return false;
        // Sleeps up to 10 ms unless input arrives. MWMO_INPUTAVAILABLE also wakes it for input
        // already seen by an earlier peek.
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

// Each test gets a fresh RecordingTree inside the single shared host window.
class TreeTest : public ::testing::Test {
protected:
    // One top-level window for all tests: Wine without a window manager waits two seconds for every visible
    // top-level window that is hidden or destroyed.
    static void SetUpTestSuite() {
        // Created once for the whole suite and deleted in TearDownTestSuite; each fixture reaches
        // it through the host reference.
        s_host = new HostWindow;
        s_host->Create("uictrl tree", 320, 400, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    }
    static void TearDownTestSuite() {
        delete s_host;
        s_host = nullptr;
    }
    // Creates the tree with child id 100 and TVS_EDITLABELS, which the label-edit test needs, then
    // hands it to the host.
    void SetUp() override {
        ASSERT_NE(nullptr, s_host->hwnd());
        // ASSERT in SetUp stops the test before its body runs if the tree could not be created.
        ASSERT_TRUE(tree.Create(s_host->hwnd(), 100, WS_VISIBLE | TVS_EDITLABELS, RECT{0, 0, 320, 400}));
        s_host->SetFillChild(tree.hwnd());
    }
    void TearDown() override {
        // Never leave a key down for the next test.
        for (WORD vk : {VK_DOWN, VK_SHIFT, VK_F10})
            if (GetAsyncKeyState(vk) & 0x8000)
                Key(vk, true);
        // Lets queued key-ups and other pending messages reach the tree before it is destroyed.
        wintest::PumpPending();
        s_host->SetFillChild(nullptr);
        // Destroying the tree also drops its remaining rows; the deletion test shows this going
        // through ReleaseNodeValue.
        DestroyWindow(tree.hwnd());
    }

    // count nodes at the root holding ValueOf(0)...
    std::vector<HTREEITEM> AddNodes(int count, HTREEITEM parent = TVI_ROOT) {
        // Node i gets the text "node i" and the value ValueOf(i). Handles come back in insertion
        // order, with a null entry for any insert that fails. The parent need not be the root.
        std::vector<HTREEITEM> nodes;
        for (int i = 0; i < count; ++i) {
            const std::string text = "node " + std::to_string(i);
            nodes.push_back(tree.InsertNode(parent, text.c_str(), ValueOf(i)));
        }
        return nodes;
    }
    // Casts the pointer to LPARAM, so node handles and structure addresses both pass through
    // unchanged.
    LRESULT Send(UINT message, WPARAM wParam, const void* lParam) {
        return SendMessageA(tree.hwnd(), message, wParam, reinterpret_cast<LPARAM>(lParam));
    }
    HTREEITEM Caret() { return tree.GetSelectedNode(); }
    void Select(HTREEITEM node) { Send(TVM_SELECTITEM, TVGN_CARET, node); }
    // TVM_GETCOUNT counts every node in the control, including row-less ones, unlike RowCount.
    UINT Count() { return static_cast<UINT>(Send(TVM_GETCOUNT, 0, nullptr)); }
    // The tests treat a failing TVM_GETITEM as proof that the handle no longer names a node.
    bool Alive(HTREEITEM node) {
        TVITEMA item{};
        item.mask = TVIF_HANDLE | TVIF_STATE;
        item.hItem = node;
        return Send(TVM_GETITEMA, 0, &item) != 0;
    }
    // TVM_GETITEMRECT takes the node handle in the first bytes of the RECT it fills. textOnly
    // picks the label's rectangle rather than the full row.
    RECT NodeRect(HTREEITEM node, bool textOnly) {
        RECT rect{};
        std::memcpy(&rect, &node, sizeof(node));
        Send(TVM_GETITEMRECT, textOnly ? TRUE : FALSE, &rect);
        return rect;
    }
    // Centre of a client rectangle, turned into screen coordinates for MouseClick.
    POINT ScreenCentre(const RECT& client) {
        POINT point{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
        ClientToScreen(tree.hwnd(), &point);
        return point;
    }
    // Makes the host the foreground window and gives the tree keyboard focus, so SendInput keys
    // land in the tree. Pumping lets the focus change settle before any key is sent.
    void FocusTree() {
        SetForegroundWindow(host.hwnd());
        SetFocus(tree.hwnd());
        wintest::PumpPending();
    }

    static inline HostWindow* s_host = nullptr;
    // Bound when each fixture is constructed, which happens after SetUpTestSuite has set s_host.
    HostWindow& host = *s_host;
    RecordingTree tree;
};

// ---- node values ----

TEST_F(TreeTest, OutsideCallersSeeTheirOwnPointerSizedValues) {
    // Three nodes inserted through InsertNode, each with its own row.
    const std::vector<HTREEITEM> nodes = AddNodes(3);
    ASSERT_TRUE(nodes[0] && nodes[1] && nodes[2]);
    EXPECT_EQ(3u, tree.RowCount());

    // TVM_GETITEM with TVIF_PARAM returns the caller's value, not the row, and takes TVIF_PARAM out of the mask.
    char text[64] = {};
    TVITEMA item{};
    // Text and value are asked for together, so both the value translation and the plain text read
    // are checked in one call.
    item.mask = TVIF_PARAM | TVIF_TEXT;
    item.hItem = nodes[1];
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    ASSERT_TRUE(Send(TVM_GETITEMA, 0, &item));
    EXPECT_EQ(static_cast<LPARAM>(ValueOf(1)), item.lParam);
    // The mask comes back without TVIF_PARAM, as the comment above says.
    EXPECT_EQ(0u, item.mask & TVIF_PARAM);
    EXPECT_STREQ("node 1", text);
    // Asked for the value alone, through the framework's wrapper.
    TVITEMA only{};
    only.mask = TVIF_PARAM;
    only.hItem = nodes[2];
    ASSERT_TRUE(Send(TVM_GETITEMA, 0, &only));
    EXPECT_EQ(static_cast<LPARAM>(ValueOf(2)), only.lParam);
    // The wide form of the message gets the same translation.
    TVITEMW wide{};
    wide.mask = TVIF_PARAM;
    wide.hItem = nodes[0];
    ASSERT_TRUE(Send(TVM_GETITEMW, 0, &wide));
    EXPECT_EQ(static_cast<LPARAM>(ValueOf(0)), wide.lParam);

    // Each node's real lParam is a one-column row holding the value.
    CUIListCtrlData* row = tree.GetNodeData(nodes[1]);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(ValueOf(1), row->GetUserValue());
    // A row made for a node has a single column, so it holds one background colour slot.
    EXPECT_EQ(1u, row->BackColorCount());
    EXPECT_EQ(ValueOf(1), tree.GetNodeValue(nodes[1]));
    // A null node reads as value 0 rather than failing.
    EXPECT_EQ(0u, tree.GetNodeValue(nullptr));
}

TEST_F(TreeTest, PlainInsertsAreWrappedAndFailedInsertsLeaveNoRow) {
    // An insert from outside, with TVIF_PARAM, bypasses InsertNode; the tree still has to wrap the
    // lParam in a row.
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>("wrapped");
    insert.item.lParam = static_cast<LPARAM>(ValueOf(7));
    auto wrapped = reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, &insert));
    ASSERT_NE(nullptr, wrapped);
    EXPECT_EQ(static_cast<LPARAM>(ValueOf(7)), insert.item.lParam) << "the caller's structure is left as it was";
    ASSERT_NE(nullptr, tree.GetNodeData(wrapped));
    EXPECT_EQ(ValueOf(7), tree.GetNodeValue(wrapped));

    // Without TVIF_PARAM a node has no row: its value reads as 0.
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("bare");
    auto bare = reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, &insert));
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(nullptr, tree.GetNodeData(bare));
    EXPECT_EQ(0u, tree.GetNodeValue(bare));
    // Only the wrapped node owns a row; the bare one adds none.
    EXPECT_EQ(1u, tree.RowCount());

    // An insert under a node that no longer exists fails and keeps no row.
    auto gone = tree.InsertNode(TVI_ROOT, "gone", ValueOf(8));
    ASSERT_NE(nullptr, gone);
    // Deleting the node also removes its row, bringing the count back to 1.
    ASSERT_TRUE(Send(TVM_DELETEITEM, 0, gone));
    EXPECT_EQ(1u, tree.RowCount());
    insert.hParent = gone;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.lParam = static_cast<LPARAM>(ValueOf(9));
    // The raw insert under the deleted parent returns null.
    EXPECT_EQ(nullptr, reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, &insert)));
    EXPECT_EQ(nullptr, tree.InsertNode(gone, "child of gone", ValueOf(10)));
    // Still one row, so neither failed insert leaves a row behind.
    EXPECT_EQ(1u, tree.RowCount());
}

TEST_F(TreeTest, SettingAValueKeepsTheRowOrMakesOne) {
    HTREEITEM withRow = tree.InsertNode(TVI_ROOT, "with row", ValueOf(1));
    TVINSERTSTRUCTA insert{};
    insert.hParent = withRow;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("row-less");
    // A child inserted without TVIF_PARAM, so it starts with no row.
    auto rowLess = reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, &insert));
    ASSERT_TRUE(withRow && rowLess);
    const CUIListCtrlData* row = tree.GetNodeData(withRow);
    ASSERT_NE(nullptr, row);

    // A node with a row keeps it; only the value inside changes.
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.hItem = withRow;
    item.lParam = static_cast<LPARAM>(ValueOf(11));
    EXPECT_TRUE(Send(TVM_SETITEMA, 0, &item));
    // The same row object, not a replacement.
    EXPECT_EQ(row, tree.GetNodeData(withRow));
    EXPECT_EQ(ValueOf(11), tree.GetNodeValue(withRow));
    // TVM_SETITEMA leaves the caller's mask as it was, unlike TVM_GETITEMA, which takes TVIF_PARAM
    // out.
    EXPECT_EQ(static_cast<UINT>(TVIF_PARAM), item.mask);

    // Text and value together on the same node.
    item.mask = TVIF_PARAM | TVIF_TEXT;
    item.pszText = const_cast<char*>("renamed");
    item.lParam = static_cast<LPARAM>(ValueOf(12));
    EXPECT_TRUE(Send(TVM_SETITEMA, 0, &item));
    EXPECT_EQ(ValueOf(12), tree.GetNodeValue(withRow));

    // A row-less node gets a row for the value, never the bare value stored as if it were one.
    item.mask = TVIF_PARAM;
    item.hItem = rowLess;
    item.lParam = static_cast<LPARAM>(ValueOf(13));
    EXPECT_TRUE(Send(TVM_SETITEMA, 0, &item));
    const CUIListCtrlData* made = tree.GetNodeData(rowLess);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(ValueOf(13), made->GetUserValue());
    // The new row joins the first, making two.
    EXPECT_EQ(2u, tree.RowCount());
    TVITEMA read{};
    read.mask = TVIF_PARAM;
    read.hItem = rowLess;
    ASSERT_TRUE(Send(TVM_GETITEMA, 0, &read));
    EXPECT_EQ(static_cast<LPARAM>(ValueOf(13)), read.lParam);
    // Deleting it now releases the value.
    ASSERT_TRUE(Send(TVM_DELETEITEM, 0, rowLess));
    // Exactly the value set through TVM_SETITEMA is released, so a row made this way takes part in
    // release like any other.
    EXPECT_EQ(std::vector<ULONG_PTR>{ValueOf(13)}, tree.released);
}

TEST_F(TreeTest, DefaultImagesComeFromIconResource212) {
    ASSERT_GE(tree.GetDefaultImage(), 0);
    ASSERT_NE(nullptr, tree.GetImages());
    // The tree's image list holds a single image.
    EXPECT_EQ(1, ImageList_GetImageCount(tree.GetImages()));
    // With the trailing arguments passed as 0, the test expects both images to read back as the
    // default image.
    HTREEITEM node = tree.InsertNode(TVI_ROOT, "default", ValueOf(0), TVI_LAST, 0, 0);
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = node;
    ASSERT_TRUE(Send(TVM_GETITEMA, 0, &item));
    EXPECT_EQ(tree.GetDefaultImage(), item.iImage);
    EXPECT_EQ(tree.GetDefaultImage(), item.iSelectedImage);
    // The creation style reached the window.
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(tree.hwnd(), GWL_STYLE));
    // Every bit of kDefaultCreateStyle must be present in the window's style; extra bits are
    // allowed.
    EXPECT_EQ(CUITreeCtrl::kDefaultCreateStyle, style & CUITreeCtrl::kDefaultCreateStyle);
}

struct Entry {
    int key;
};

// Gets the caller values, here Entry pointers, never the rows. The direction multiplies the
// result: comparing 10 with 30 gives -1 with direction 1 and 1 with direction -1, so -1 sorts
// descending.
int CALLBACK CompareEntries(LPARAM first, LPARAM second, LPARAM direction) {
    const int a = reinterpret_cast<const Entry*>(first)->key;
    const int b = reinterpret_cast<const Entry*>(second)->key;
    return static_cast<int>(direction) * (a < b ? -1 : a > b ? 1 : 0);
}

TEST_F(TreeTest, SortingHandsTheComparerTheCallersValues) {
    // The values are the addresses of these array elements. The loop takes each by reference, so
    // the address stored is the element's own, which lives until the test ends.
    const Entry entries[] = {{30}, {10}, {20}};
    for (const Entry& entry : entries) {
        const std::string text = std::to_string(entry.key);
        tree.InsertNode(TVI_ROOT, text.c_str(), reinterpret_cast<ULONG_PTR>(&entry));
    }
    // Walks the root's children from TVGN_ROOT along TVGN_NEXT and joins their labels with single
    // spaces, e.g. "10 20 30".
    const auto order = [&] {
        std::string texts;
        for (HTREEITEM node = reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_ROOT, nullptr)); node;
             node = reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_NEXT, node))) {
            char text[16] = {};
            TVITEMA item{};
            item.mask = TVIF_TEXT;
            item.hItem = node;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            Send(TVM_GETITEMA, 0, &item);
            texts += std::string(texts.empty() ? "" : " ") + text;
        }
        return texts;
    };
    ASSERT_TRUE(tree.SortChildren(TVI_ROOT, CompareEntries, 1));
    EXPECT_EQ("10 20 30", order());
    // TVM_SORTCHILDRENCB from outside gets the same translation.
    TVSORTCB sort{};
    sort.hParent = TVI_ROOT;
    sort.lpfnCompare = CompareEntries;
    // Direction -1 reverses the order through the outside message path.
    sort.lParam = -1;
    ASSERT_TRUE(Send(TVM_SORTCHILDRENCB, 0, &sort));
    EXPECT_EQ("30 20 10", order());
}

// ---- deletion ----

TEST_F(TreeTest, DeletingNodesReleasesValuesOfRowsThatDoNotOwnThem) {
    HTREEITEM parent = tree.InsertNode(TVI_ROOT, "parent", ValueOf(0));
    HTREEITEM child = tree.InsertNode(parent, "child", ValueOf(1));
    HTREEITEM owning = tree.InsertNode(parent, "owning", ValueOf(2));
    HTREEITEM other = tree.InsertNode(TVI_ROOT, "other", ValueOf(3));
    ASSERT_TRUE(parent && child && owning && other);
    // This row deletes its own user object, so the tree must not hand its value to
    // ReleaseNodeValue.
    tree.GetNodeData(owning)->SetDeleteUserObject(true);

    // Deleting the parent also deletes both children. The release order inside the subtree is not
    // fixed, hence the sort.
    ASSERT_TRUE(Send(TVM_DELETEITEM, 0, parent));
    std::sort(tree.released.begin(), tree.released.end());
    std::vector<ULONG_PTR> expected{ValueOf(0), ValueOf(1)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, tree.released);
    // Only the "other" node's row remains.
    EXPECT_EQ(1u, tree.RowCount());

    // The window going takes the remaining rows with it, through the same hook.
    tree.released.clear();
    DestroyWindow(tree.hwnd());
    EXPECT_EQ(std::vector<ULONG_PTR>{ValueOf(3)}, tree.released);
    EXPECT_EQ(0u, tree.RowCount());
}

// ---- keys ----

TEST_F(TreeTest, KeysAimedAtTheTreeBecomeKeyMessages) {
    // posted is the message the tree should queue for the key; 0 means the key is not translated
    // and PreTranslateMessage returns false.
    struct Case {
        UINT message;
        WORD vk;
        bool shift;
        UINT posted; // 0: not translated
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_F10, true, WM_UI_KEY_CONTEXTMENU},
        {WM_KEYDOWN, VK_F10, false, 0},
        {WM_KEYDOWN, VK_BACK, false, WM_UI_KEY_BACK},
        {WM_KEYDOWN, VK_F2, false, WM_UI_KEY_EDIT},
        {WM_KEYDOWN, VK_F5, false, WM_UI_KEY_REFRESH},
        {WM_KEYDOWN, VK_DELETE, false, WM_UI_KEY_DELETE},
        {WM_SYSKEYDOWN, VK_RETURN, false, WM_UI_KEY_PROPERTIES},
        {WM_KEYDOWN, VK_RETURN, false, 0},
        {WM_KEYDOWN, VK_DOWN, false, 0},
    };
    BYTE keys[256] = {};
    for (const Case& c : cases) {
        // Shift is set in this thread's keyboard state for each case and cleared again after the
        // loop.
        GetKeyboardState(keys);
        keys[VK_SHIFT] = c.shift ? 0x80 : 0;
        SetKeyboardState(keys);
        // Built by hand rather than taken from a queue, so the only posted message in range can
        // come from the tree.
        MSG msg{tree.hwnd(), c.message, c.vk, 0, 0, {}};
        EXPECT_EQ(c.posted != 0, tree.PreTranslateMessage(msg)) << c.vk;
        MSG posted{};
        // Takes whatever the tree posted to itself anywhere in the application message range.
        const bool got = PeekMessageA(&posted, tree.hwnd(), WM_APP, WM_APP + 0x3FFF, PM_REMOVE) != FALSE;
        EXPECT_EQ(c.posted, got ? posted.message : 0u) << c.vk;
        // A key aimed at another window (the label editor) is left alone.
        MSG elsewhere{host.hwnd(), c.message, c.vk, 0, 0, {}};
        // Same key and same shift state, but a different target window, must not be translated.
        EXPECT_FALSE(tree.PreTranslateMessage(elsewhere));
    }
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

TEST_F(TreeTest, KeyMessagesAndExpansionReachTheirHooks) {
    // Two root nodes, plus a child under the second so that it can expand.
    const std::vector<HTREEITEM> nodes = AddNodes(2);
    tree.InsertNode(nodes[1], "child", ValueOf(5));
    Select(nodes[1]);
    // WM_UI_KEY_EDIT adds no entry, as the expected list shows.
    for (UINT message : {WM_UI_KEY_PROPERTIES, WM_UI_KEY_REFRESH, WM_UI_KEY_BACK, WM_UI_KEY_EDIT})
        SendMessageA(tree.hwnd(), message, 0, 0);
    // Expanding and collapsing hand the hooks the node's caller value.
    Send(TVM_EXPAND, TVE_EXPAND, nodes[1]);
    // A collapse reports only when the user makes it (Left on the selected expanded node).
    SendMessageA(tree.hwnd(), WM_KEYDOWN, VK_LEFT, 0);
    // Each hook ran once, in the order the messages were sent, and both expansion hooks saw the
    // caller value.
    EXPECT_EQ((std::vector<std::string>{"properties node 1", "refresh", "back node 1", "expanding 1", "collapsing 1"}),
              tree.hooks);
    // With nothing selected the node hooks are not called.
    tree.hooks.clear();
    // Clears the caret so that no node is selected.
    Select(nullptr);
    for (UINT message : {WM_UI_KEY_PROPERTIES, WM_UI_KEY_BACK})
        SendMessageA(tree.hwnd(), message, 0, 0);
    EXPECT_TRUE(tree.hooks.empty());
}

TEST_F(TreeTest, DeleteAndMenuKeysWithNothingSelectedDoNothing) {
    const std::vector<HTREEITEM> nodes = AddNodes(3);
    Select(nullptr);
    ASSERT_EQ(nullptr, Caret());
    // The App supplies the pre-translate route that turns Delete into a tree message.
    App app;
    MSG del{tree.hwnd(), WM_KEYDOWN, VK_DELETE, 0, 0, {}};
    // Routing claims the key. Its effect comes only when PumpPending handles what the tree posted.
    ASSERT_TRUE(app.RouteMessage(del));
    wintest::PumpPending();
    SendMessageA(tree.hwnd(), WM_UI_KEY_CONTEXTMENU, 0, 0);
    // Nothing was deleted or released and no menu was requested.
    EXPECT_EQ(3u, Count());
    EXPECT_TRUE(tree.released.empty());
    EXPECT_TRUE(tree.menus.empty());

    // With a node selected, Delete removes that node alone.
    Select(nodes[1]);
    // The same routed Delete, now with a caret on node 1.
    ASSERT_TRUE(app.RouteMessage(del));
    wintest::PumpPending();
    EXPECT_EQ(2u, Count());
    EXPECT_FALSE(Alive(nodes[1]));
    EXPECT_EQ(std::vector<ULONG_PTR>{ValueOf(1)}, tree.released);
}

// ---- selection reports ----

TEST_F(TreeTest, HeldArrowKeysReportOnlyTheNodeReachedWhenTheKeyIsReleased) {
    const std::vector<HTREEITEM> nodes = AddNodes(5);
    // Selecting by program reports at once; only keyboard moves are delayed.
    Select(nodes[0]);
    ASSERT_EQ(1u, tree.selected.size()) << "a selection by program is reported at once";
    tree.selected.clear();
    FocusTree();

    // Three quick presses of Down, the last one held.
    Key(VK_DOWN, false);
    Key(VK_DOWN, true);
    Key(VK_DOWN, false);
    Key(VK_DOWN, true);
    Key(VK_DOWN, false);
    ASSERT_TRUE(wintest::PumpUntil([&] { return Caret() == nodes[3]; }));
    // While the key is down the timer keeps looking and nothing is reported.
    ASSERT_TRUE(wintest::PumpUntil([&] { return tree.keyTicks >= 3; }));
    EXPECT_TRUE(tree.selected.empty());

    Key(VK_DOWN, true);
    // Releasing the key makes the selection due; PumpPending then handles the report it triggers.
    ASSERT_TRUE(wintest::PumpUntil([&] { return tree.dueMessages == 1; }));
    wintest::PumpPending();
    // Only the node where the key came up is reported, with its caller value.
    ASSERT_EQ(1u, tree.selected.size());
    EXPECT_EQ(nodes[3], tree.selected[0].node);
    EXPECT_EQ(ValueOf(3), tree.selected[0].value);

    // A mouse click reports at once, without the timer.
    tree.selected.clear();
    // Snapshot of the tick count, to show that the click starts no key timer.
    const int ticks = tree.keyTicks;
    MouseClick(ScreenCentre(NodeRect(nodes[1], true)), false);
    ASSERT_TRUE(wintest::PumpUntil([&] { return !tree.selected.empty(); }));
    EXPECT_EQ(nodes[1], tree.selected[0].node);
    EXPECT_EQ(ValueOf(1), tree.selected[0].value);
    EXPECT_EQ(ticks, tree.keyTicks);
    wintest::PumpPending();
    // A second pump confirms that no late, duplicate report follows the click.
    EXPECT_EQ(1u, tree.selected.size());
}

TEST_F(TreeTest, KeyboardSelectionWhoseNodeGoesBeforeTheKeyIsUpReportsOnlyLiveNodes) {
    // Before the key comes up: the node the key reached is deleted, or every node is (a refresh).
    for (const bool deleteAll : {false, true}) {
        SCOPED_TRACE(deleteAll ? "all nodes deleted" : "the reached node deleted");
        // TVI_ROOT deletes every node, which resets the tree between the two rounds.
        Send(TVM_DELETEITEM, 0, TVI_ROOT);
        const std::vector<HTREEITEM> nodes = AddNodes(4);
        Select(nodes[0]);
        tree.selected.clear();
        tree.released.clear();
        // Reset so that the wait below counts only this round's due message.
        tree.dueMessages = 0;
        FocusTree();

        // Key down without a release, so the selection stays pending.
        Key(VK_DOWN, false);
        ASSERT_TRUE(wintest::PumpUntil([&] { return Caret() == nodes[1]; }));
        // Deleted while the key is still down, either alone or together with the whole tree.
        Send(TVM_DELETEITEM, 0, deleteAll ? TVI_ROOT : nodes[1]);
        ASSERT_FALSE(Alive(nodes[1]));
        Key(VK_DOWN, true);
        ASSERT_TRUE(wintest::PumpUntil([&] { return tree.dueMessages == 1; }));
        wintest::PumpPending();

        // Any report must name a live node other than the deleted one, with that node's current
        // value.
        for (const Report& report : tree.selected) {
            EXPECT_NE(nodes[1], report.node);
            EXPECT_TRUE(Alive(report.node));
            EXPECT_EQ(tree.GetNodeValue(report.node), report.value);
        }
        // With every node gone there is nothing to report. Otherwise a report, if any, must match
        // the caret.
        if (deleteAll) {
            EXPECT_TRUE(tree.selected.empty());
        } else if (!tree.selected.empty()) {
            EXPECT_EQ(Caret(), tree.selected.back().node);
        }
    }
}

// ---- node menu ----

// Ends the menu that the tree opens, or picks its first item, and remembers where it showed.
class MenuCloser {
public:
    // The timer procedure has no context argument, so the most recently constructed closer
    // publishes itself in s_self. The thread timer fires every 50 ms from whatever loop is
    // pumping, including the menu's own loop.
    explicit MenuCloser(bool pickFirst = false) : pickFirst_(pickFirst) {
        s_self = this;
        timer_ = SetTimer(nullptr, 0, 50, &MenuCloser::OnTimer);
    }
    // Stops the timer and unpublishes the closer; the two closers in the menu test are destroyed
    // in reverse order.
    ~MenuCloser() {
        KillTimer(nullptr, timer_);
        s_self = nullptr;
    }
    MenuCloser(const MenuCloser&) = delete;
    MenuCloser& operator=(const MenuCloser&) = delete;

    RECT shown{};
    bool closed = false;

private:
    // Waits for a visible window of the system popup-menu class "#32768" and acts only once per
    // closer.
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
        MenuCloser* self = s_self;
        if (!self || self->closed)
            return;
        HWND menu = FindWindowA("#32768", nullptr);
        if (!menu || !IsWindowVisible(menu))
            return;
        // The menu's screen rectangle is taken before it closes, so the test can compare its
        // top-left corner with the requested point.
        GetWindowRect(menu, &self->shown);
        self->closed = true;
        if (!self->pickFirst_) {
            EndMenu();
            return;
        }
        // Down highlights the first item and Return picks it, which sends that item's command.
        PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    }

    static inline MenuCloser* s_self = nullptr;
    bool pickFirst_;
    UINT_PTR timer_ = 0;
};

TEST_F(TreeTest, MenuKeyOpensTheNodeMenuAtTheCaretNode) {
    const std::vector<HTREEITEM> nodes = AddNodes(4);
    // The menu the tree will load for a node.
    tree.SetNodeMenu(kNodeMenuId);
    // Lets the base class really show the menu, so the closer has a window to find.
    tree.trackMenus = true;
    Select(nodes[2]);
    FocusTree();

    App app;
    MenuCloser closer;
    // Shift+F10 as real input; the routed pump lets the App translate it into the tree's menu key.
    Key(VK_SHIFT, false);
    Key(VK_F10, false);
    Key(VK_F10, true);
    Key(VK_SHIFT, true);
    ASSERT_TRUE(PumpRoutedUntil(app, [&] { return closer.closed && !tree.menus.empty(); }));
    ASSERT_EQ(1u, tree.menus.size());
    EXPECT_EQ(nodes[2], tree.menus[0].node);
    RECT row = NodeRect(nodes[2], false);
    // Converts the row to screen coordinates to match the point the hook received.
    MapWindowPoints(tree.hwnd(), nullptr, reinterpret_cast<POINT*>(&row), 2);
    const POINT at = tree.menus[0].point;
    // The point must lie within the caret node's row, inclusive at the bottom edge.
    EXPECT_TRUE(at.x >= row.left && at.x < row.right && at.y >= row.top && at.y <= row.bottom)
        << at.x << "," << at.y << " outside " << row.left << "," << row.top << "-" << row.right << "," << row.bottom;
    EXPECT_EQ(at.x, closer.shown.left);
    EXPECT_EQ(at.y, closer.shown.top);

    // A command picked from the menu goes to the tree when the menu has no owner of its own.
    MenuCloser picker(true);
    SendMessageA(tree.hwnd(), WM_UI_KEY_CONTEXTMENU, 0, 0);
    EXPECT_TRUE(picker.closed);
    EXPECT_EQ(std::vector<UINT>{ID_NODE_OPEN}, tree.commands);
}

TEST_F(TreeTest, RightClickShowsTheMenuOnlyOnAnIconOrLabel) {
    HTREEITEM parent = tree.InsertNode(TVI_ROOT, "parent", ValueOf(0));
    HTREEITEM child = tree.InsertNode(parent, "child", ValueOf(1));
    // Expanded so that the child row is visible and has a rectangle.
    Send(TVM_EXPAND, TVE_EXPAND, parent);
    const RECT label = NodeRect(child, true);
    const RECT rowRect = NodeRect(child, false);
    struct Case {
        const char* where;
        POINT client;
        bool menu;
    };
    // The label centre expects a menu. A point 2 pixels into the row's indentation does not, nor
    // does a point three row-heights below the child.
    const Case cases[] = {
        {"label", POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2}, true},
        {"indentation", POINT{rowRect.left + 2, (label.top + label.bottom) / 2}, false},
        {"empty space", POINT{label.left, rowRect.bottom + 3 * (rowRect.bottom - rowRect.top)}, false},
    };
    FocusTree();
    for (const Case& c : cases) {
        tree.menus.clear();
        POINT screen = c.client;
        ClientToScreen(tree.hwnd(), &screen);
        MouseClick(screen, true);
        // The click is over once the button-up reached the tree.
        wintest::PumpUntil([] { return (GetAsyncKeyState(VK_RBUTTON) & 0x8000) == 0; });
        // A 300 ms wait; in the no-menu cases it simply times out.
        wintest::PumpUntil([&] { return !tree.menus.empty(); }, 300);
        EXPECT_EQ(c.menu, !tree.menus.empty()) << c.where;
        if (c.menu && !tree.menus.empty()) {
            EXPECT_EQ(child, tree.menus[0].node);
        }
    }
}

// ---- drawing and label edits ----

int CountColor(const wintest::Picture& picture, COLORREF color) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += picture.At(x, y) == color ? 1 : 0;
    return count;
}

TEST_F(TreeTest, NodesAreDrawnInTheirRowsTextColourUnlessSelected) {
    const std::vector<HTREEITEM> nodes = AddNodes(3);
    const COLORREF red = RGB(255, 0, 0);
    // The colour is stored in the node row's column 0.
    tree.SetNodeTextColor(nodes[1], red);
    EXPECT_EQ(red, tree.GetNodeData(nodes[1])->GetCellTextColor(0));
    // Node 0 takes the selection, so node 1 is drawn in its row colour.
    Select(nodes[0]);
    // Repaints synchronously, then counts pure red pixels inside the node's label rectangle.
    const auto redPixels = [&](HTREEITEM node) {
        RedrawWindow(tree.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = GetDC(tree.hwnd());
        const int count = CountColor(wintest::CapturePixels(dc, NodeRect(node, true)), red);
        ReleaseDC(tree.hwnd(), dc);
        return count;
    };
    EXPECT_GT(redPixels(nodes[1]), 0);
    EXPECT_EQ(0, redPixels(nodes[2]));
    Select(nodes[1]);
    // Once selected, the node is drawn in the selection colours, leaving no red pixels.
    EXPECT_EQ(0, redPixels(nodes[1])) << "a selected node keeps the selection colours";
    tree.ResetNodeTextColor(nodes[1]);
    Select(nodes[0]);
    // After the reset no red remains, even with node 1 unselected again.
    EXPECT_EQ(0, redPixels(nodes[1]));
}

TEST_F(TreeTest, NodeWhoseRowHasFontsIsDrawnInItsColumnZeroFont) {
    // Identical wide labels, so only the font can change how many dark pixels a row has.
    HTREEITEM plain = tree.InsertNode(TVI_ROOT, "WWWWWW", ValueOf(0));
    HTREEITEM bold = tree.InsertNode(TVI_ROOT, "WWWWWW", ValueOf(1));
    HTREEITEM partly = tree.InsertNode(TVI_ROOT, "WWWWWW", ValueOf(2));
    // No selection, so no highlight changes the pixel counts.
    Select(nullptr);
    LOGFONTA logFont{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(tree.hwnd(), WM_GETFONT, 0, 0)), sizeof(logFont), &logFont);
    // A tree without a set font gives no usable LOGFONT, leaving lfHeight 0, so the default GUI
    // font is used.
    if (logFont.lfHeight == 0)
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    logFont.lfWeight = FW_HEAVY;
    // A row takes its font only when every slot has one.
    ASSERT_TRUE(tree.GetNodeData(bold)->SetCellFontCopy(GdiFontCopies(logFont), -1));
    ASSERT_TRUE(tree.GetNodeData(partly)->SetCellFontCopy(GdiFontCopies(logFont), 0));
    RedrawWindow(tree.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Counts pixels whose three channels sum below 288, i.e. dark text.
    const auto darkPixels = [&](HTREEITEM node) {
        HDC dc = GetDC(tree.hwnd());
        const wintest::Picture picture = wintest::CapturePixels(dc, NodeRect(node, false));
        ReleaseDC(tree.hwnd(), dc);
        int count = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const COLORREF c = picture.At(x, y);
                count += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96 ? 1 : 0;
            }
        return count;
    };
    const int plainDark = darkPixels(plain);
    EXPECT_GT(plainDark, 0);
    // The bold row needs over a quarter more dark pixels: 200 for the plain row means more than
    // 250.
    EXPECT_GT(darkPixels(bold), plainDark + plainDark / 4);
    // A partly filled row draws exactly like the plain one.
    EXPECT_EQ(plainDark, darkPixels(partly));
}

// The tree notifies in the ANSI or the wide form, as its parent asks; the tree handles both.
TEST_F(TreeTest, NotificationsOfEitherFormReachTheHooks) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide notifications" : "ANSI notifications");
        Send(TVM_DELETEITEM, 0, TVI_ROOT);
        // Switches the tree's notification form, then checks that the switch took.
        Send(TVM_SETUNICODEFORMAT, wide ? TRUE : FALSE, nullptr);
        ASSERT_EQ(wide, Send(TVM_GETUNICODEFORMAT, 0, nullptr) != 0);
        tree.selected.clear();
        tree.released.clear();
        HTREEITEM node = tree.InsertNode(TVI_ROOT, "before", ValueOf(0));
        Select(node);
        // The selection is reported in either form, with the caller value.
        ASSERT_EQ(1u, tree.selected.size());
        EXPECT_EQ(ValueOf(0), tree.selected[0].value);

        // A finished label edit asks the hook, which accepts the new text or refuses it.
        for (const bool accept : {false, true}) {
            tree.acceptLabels = accept;
            tree.labelEdits.clear();
            auto edit = reinterpret_cast<HWND>(Send(TVM_EDITLABELA, 0, node));
            ASSERT_NE(nullptr, edit);
            SetWindowTextA(edit, "after");
            // FALSE keeps the edited text, which sends the finished-edit notification to the hook.
            Send(TVM_ENDEDITLABELNOW, FALSE, nullptr);
            EXPECT_EQ(std::vector<std::string>{"after"}, tree.labelEdits);
            char text[32] = {};
            TVITEMA item{};
            item.mask = TVIF_TEXT;
            item.hItem = node;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            Send(TVM_GETITEMA, 0, &item);
            // The label changes only when the hook accepted it.
            EXPECT_STREQ(accept ? "after" : "before", text);
        }

        Send(TVM_DELETEITEM, 0, node);
        // Deletion releases the value and leaves no rows, in either notification form.
        EXPECT_EQ(std::vector<ULONG_PTR>{ValueOf(0)}, tree.released);
        EXPECT_EQ(0u, tree.RowCount());
    }
}

} // namespace
