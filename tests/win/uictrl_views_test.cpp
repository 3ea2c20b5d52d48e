// Tests of the library's views under Wine: a frame with a real document and a splitter holding a tree view and a
// list view; a node selected with the mouse reaches both views in one broadcast; the views host their controls.
#include "framework/document.h"
#include "framework/frame_window.h"
#include "framework/splitter.h"
#include "tests/win/support/message_pump.h"
#include "tests/win/support/picture.h"
#include "uictrl/list_view.h"
#include "uictrl/tree_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The first test reads these ids back from the controls with GetDlgCtrlID, so each must be the id
// the view hands to the control it creates.
constexpr UINT kTreeControlId = 228;
constexpr UINT kListControlId = 229;

// What one view saw of one broadcast.
struct Update {
    // Either "tree" or "list", naming the view whose OnUpdate made this record.
    std::string view;
    LPARAM hint;
    void* object;
    // The node and the value are filled only for a node-selection hint with a non-null object; for
    // any other hint they stay null and zero.
    HTREEITEM node;
    ULONG_PTR value;
    int noticesDeleted; // notices deleted before this update ran
};

// State shared by the frame's views, its tree control and every live notice. The tests reset it by
// assigning Shared{}, which keeps its address, so the references and the deletion-count pointer
// held elsewhere stay valid.
struct Shared {
    std::vector<Update> updates;
    int noticesDeleted = 0;
    // The number of times the tree view's OnNodeSelectedHint ran since the last reset.
    int nodeHints = 0;
};

// A notice that counts its deletion.
class CountedNotice : public CRefresh {
public:
    // The destructor increments the counter in Shared, so a test can tell whether the notice was
    // still alive when each view saw it.
    CountedNotice(ULONG_PTR value, HTREEITEM node, int* deleted) : CRefresh(value, node), deleted_(deleted) {}
    ~CountedNotice() override { ++*deleted_; }

private:
    int* deleted_;
};

class NoticeTree : public CUITreeCtrl {
public:
    explicit NoticeTree(Shared& shared) : shared_(shared) {}
    // Every selection notice this tree makes is a CountedNotice, so its deletion is counted.
    std::unique_ptr<CRefresh> CreateSelectionNotice(HTREEITEM node, ULONG_PTR value) override {
        return std::make_unique<CountedNotice>(value, node, &shared_.noticesDeleted);
    }

private:
    Shared& shared_;
};

// Copies the deletion count at the moment of the update, so a later deletion does not change this
// record. The object is read as a CRefresh only for node-selection hints.
void Record(Shared& shared, const char* view, LPARAM hint, void* object) {
    Update update{view, hint, object, nullptr, 0, shared.noticesDeleted};
    if (hint == kHintNodeSelected && object) {
        update.node = static_cast<CRefresh*>(object)->node;
        update.value = static_cast<CRefresh*>(object)->userValue;
    }
    shared.updates.push_back(update);
}

class TestTreeView : public CUITreeView {
public:
    explicit TestTreeView(Shared& shared) : CUITreeView(kTreeControlId), shared_(shared) {}
    std::unique_ptr<CUITreeCtrl> CreateTreeControl() override { return std::make_unique<NoticeTree>(shared_); }
    // Records before forwarding to the base, so the record comes before anything the base does
    // with the same hint.
    void OnUpdate(View* sender, LPARAM hint, void* object) override {
        Record(shared_, "tree", hint, object);
        CUITreeView::OnUpdate(sender, hint, object);
    }
    void OnNodeSelectedHint(CRefresh* /*notice*/) override { ++shared_.nodeHints; }

private:
    Shared& shared_;
};

class TestListView : public CUIListView {
public:
    explicit TestListView(Shared& shared) : CUIListView(kListControlId), shared_(shared) {}
    // The first test expects the list's profile section to end with this name.
    const char* GetRuntimeClassName() const override { return "TestListView"; }
    void OnUpdate(View* sender, LPARAM hint, void* object) override {
        Record(shared_, "list", hint, object);
        CUIListView::OnUpdate(sender, hint, object);
    }

private:
    Shared& shared_;
};

// One Document serves both panes. treeView and listView do not own their views: the splitter owns
// them, and the factory lambdas set the pointers when it creates each view.
class ViewsFrame : public FrameWindow {
public:
    Document document;
    Shared shared;
    TestTreeView* treeView = nullptr;
    TestListView* listView = nullptr;

protected:
    // Builds a static splitter of one row and two columns, giving the tree 2/5 and the list 3/5 of
    // the client width with truncating division. For a client 600 pixels wide the panes get 240
    // and 360.
    bool OnCreateClient(CREATESTRUCTA* /*create*/, CreateContext* /*context*/) override {
        auto splitter = std::make_unique<Splitter>();
        if (!splitter->CreateStatic(hwnd(), 1, 2))
            return false;
        RECT client{};
        GetClientRect(hwnd(), &client);
        // Each lambda keeps a raw pointer before handing ownership to the splitter as a
        // unique_ptr<View>.
        const auto tree = [this] {
            auto view = std::make_unique<TestTreeView>(shared);
            treeView = view.get();
            return std::unique_ptr<View>(std::move(view));
        };
        const auto list = [this] {
            auto view = std::make_unique<TestListView>(shared);
            listView = view.get();
            return std::unique_ptr<View>(std::move(view));
        };
        if (!splitter->CreateView(0, 0, tree, SIZE{client.right * 2 / 5, client.bottom}, &document) ||
            !splitter->CreateView(0, 1, list, SIZE{client.right * 3 / 5, client.bottom}, &document))
            return false;
        // The frame takes the splitter only on success; on either early false return, the
        // unique_ptr destroys it.
        AdoptPane(std::move(splitter));
        return true;
    }
};

// Moves the cursor first, because the events carry no coordinates or move flag, so the click lands
// where the cursor is. Down and up go through the input queue, and their effect appears only once
// messages are pumped.
void MouseClick(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    INPUT inputs[2]{};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

// A client rectangle always starts at 0,0. If the call fails, the rectangle stays zero-filled.
RECT ClientRectOf(HWND hwnd) {
    RECT rect{};
    GetClientRect(hwnd, &rect);
    return rect;
}

class ViewsTest : public ::testing::Test {
protected:
    // One frame for all tests: Wine without a window manager waits two seconds for every visible top-level window
    // that is hidden or destroyed.
    static void SetUpTestSuite() {
        s_frame = new ViewsFrame;
        WindowCreateParams params;
        params.title = "Library views";
        params.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        params.x = 0;
        params.y = 0;
        params.width = 640;
        params.height = 420;
        // The result is not checked here; SetUp asserts the window handle for each test instead.
        s_frame->CreateFrame(params);
    }
    static void TearDownTestSuite() {
        // The handle is tested because creation may have failed.
        if (s_frame->hwnd())
            DestroyWindow(s_frame->hwnd());
        delete s_frame;
        s_frame = nullptr;
    }
    // Stops each test early if the frame, either view or either control is missing. It then clears
    // the records that earlier tests left behind.
    void SetUp() override {
        ASSERT_NE(nullptr, s_frame->hwnd());
        ASSERT_TRUE(frame.treeView && frame.listView);
        tree = frame.treeView->GetTreeControl();
        list = frame.listView->GetListControl();
        ASSERT_TRUE(tree && tree->hwnd() && list && list->hwnd());
        frame.shared = Shared{};
    }

    static inline ViewsFrame* s_frame = nullptr;
    // Bound when each test object is built, which happens after SetUpTestSuite has created the
    // frame.
    ViewsFrame& frame = *s_frame;
    CUITreeCtrl* tree = nullptr;
    CUIODListCtrl* list = nullptr;
};

TEST_F(ViewsTest, ViewsHostTheirControlsOverTheWholeClientArea) {
    // Each control was created with its id and the view's creation style (and, for the list, its own).
    EXPECT_EQ(static_cast<int>(kTreeControlId), GetDlgCtrlID(tree->hwnd()));
    EXPECT_EQ(static_cast<int>(kListControlId), GetDlgCtrlID(list->hwnd()));
    // The style is masked with the expected bits, so extra bits added by the control or by Windows
    // do not fail the check.
    const auto treeStyle = static_cast<DWORD>(GetWindowLongPtrA(tree->hwnd(), GWL_STYLE));
    EXPECT_EQ(CUITreeView::kDefaultCreateStyle | CUITreeCtrl::kDefaultCreateStyle,
              treeStyle & (CUITreeView::kDefaultCreateStyle | CUITreeCtrl::kDefaultCreateStyle));
    const auto listStyle = static_cast<DWORD>(GetWindowLongPtrA(list->hwnd(), GWL_STYLE));
    EXPECT_EQ(CUIListView::kDefaultCreateStyle, listStyle & CUIListView::kDefaultCreateStyle);
    EXPECT_TRUE(GetWindowLongPtrA(frame.treeView->hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // The list's profile section is named after the view's class.
    EXPECT_EQ("UIODListControl\\TestListView", list->GetProfileSection());

    // Resizing a view resizes its control to the whole client area.
    for (View* view : {static_cast<View*>(frame.treeView), static_cast<View*>(frame.listView)}) {
        // Picks the control that belongs to the view under test.
        HWND control = view == frame.treeView ? tree->hwnd() : list->hwnd();
        RECT before{};
        GetWindowRect(view->hwnd(), &before);
        // Converts the view's screen rectangle to its parent's client coordinates, so MoveWindow
        // keeps the position and changes only the size, to 150 by 120.
        MapWindowPoints(nullptr, GetParent(view->hwnd()), reinterpret_cast<POINT*>(&before), 2);
        MoveWindow(view->hwnd(), before.left, before.top, 150, 120, TRUE);
        RECT controlRect = ClientRectOf(control);
        RECT inParent{};
        GetWindowRect(control, &inParent);
        // Gives the control's rectangle relative to the view's client area. It must start at 0,0
        // and match the client size.
        MapWindowPoints(nullptr, view->hwnd(), reinterpret_cast<POINT*>(&inParent), 2);
        const RECT client = ClientRectOf(view->hwnd());
        EXPECT_EQ(0, inParent.left);
        EXPECT_EQ(0, inParent.top);
        EXPECT_EQ(client.right, inParent.right - inParent.left);
        EXPECT_EQ(client.bottom, inParent.bottom - inParent.top);
        EXPECT_GT(controlRect.right, 0);
        // The focus given to the view passes on to its control.
        SetFocus(view->hwnd());
        EXPECT_EQ(control, GetFocus());
    }
    // The splitter lays its panes out again.
    HWND splitter = GetParent(frame.treeView->hwnd());
    const RECT splitterClient = ClientRectOf(splitter);
    // Sends the splitter its current size again; nothing is checked afterwards beyond the message
    // being handled.
    SendMessageA(splitter, WM_SIZE, SIZE_RESTORED, MAKELPARAM(splitterClient.right, splitterClient.bottom));
}

TEST_F(ViewsTest, MouseSelectionReachesBothViewsInOneBroadcast) {
    // Passing TVI_ROOT deletes every item, so the test starts from an empty tree.
    SendMessageA(tree->hwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // The node values are the addresses of these elements, which makes each value distinct. Being
    // static, the array outlives the test.
    static const int values[] = {1, 2, 3, 4};
    HTREEITEM root = tree->InsertNode(TVI_ROOT, "Desktop", reinterpret_cast<ULONG_PTR>(&values[0]));
    HTREEITEM documents = tree->InsertNode(root, "Documents", reinterpret_cast<ULONG_PTR>(&values[1]));
    HTREEITEM pictures = tree->InsertNode(root, "Pictures", reinterpret_cast<ULONG_PTR>(&values[2]));
    tree->InsertNode(root, "Music", reinterpret_cast<ULONG_PTR>(&values[3]));
    tree->SetNodeTextColor(pictures, RGB(0, 0, 255));
    // Expanding makes Documents visible, so it has an item rectangle to click.
    SendMessageA(tree->hwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    // Drops any updates caused by filling the tree, so only the click is counted.
    frame.shared = Shared{};

    RECT label{};
    // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT as input. With wParam
    // TRUE, it returns only the label's rectangle.
    std::memcpy(&label, &documents, sizeof(documents));
    ASSERT_TRUE(SendMessageA(tree->hwnd(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
    POINT centre{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    ClientToScreen(tree->hwnd(), &centre);
    // The input must reach this frame's window.
    SetForegroundWindow(frame.hwnd());
    MouseClick(centre);
    // Waits for the two updates, then flushes what remains, so any extra update or late deletion
    // would also show.
    ASSERT_TRUE(wintest::PumpUntil([&] { return frame.shared.updates.size() >= 2; }));
    wintest::PumpPending();

    // One notice, seen by both views (the sender's view too) while it was alive, then deleted.
    const std::vector<Update>& updates = frame.shared.updates;
    ASSERT_EQ(2u, updates.size());
    EXPECT_EQ("tree", updates[0].view);
    EXPECT_EQ("list", updates[1].view);
    for (const Update& update : updates) {
        EXPECT_EQ(kHintNodeSelected, update.hint);
        // Both views received the same notice object.
        EXPECT_EQ(updates[0].object, update.object);
        EXPECT_EQ(documents, update.node);
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(&values[1]), update.value);
        // No notice had been deleted when either view ran, so the notice was alive for both.
        EXPECT_EQ(0, update.noticesDeleted);
    }
    EXPECT_EQ(1, frame.shared.noticesDeleted);
    EXPECT_EQ(1, frame.shared.nodeHints);
    EXPECT_EQ(documents, tree->GetSelectedNode());

    // Other hints reach the views but are no node selection.
    frame.shared = Shared{};
    // A broadcast with wParam 7 reaches both views as hint 7.
    SendMessageA(frame.treeView->hwnd(), WM_UI_VIEWBROADCAST, 7, 0);
    // The list view broadcasts its control's requests the same way.
    EXPECT_EQ(1, list->SendToParentView(8, 0));
    // Two records for hint 7 and two for hint 8, with the list's record last.
    ASSERT_EQ(4u, frame.shared.updates.size());
    EXPECT_EQ(7, frame.shared.updates[0].hint);
    EXPECT_EQ(7, frame.shared.updates[1].hint);
    EXPECT_EQ(8, frame.shared.updates[2].hint);
    EXPECT_EQ("list", frame.shared.updates[3].view);
    EXPECT_EQ(0, frame.shared.nodeHints);
}

TEST_F(ViewsTest, PictureOfTheFrameShowsTheTreeAndTheList) {
    // The header string holds three names split by '|', and the call returns how many columns it
    // built.
    ASSERT_EQ(3, list->BuildColumns("Name|Size|Type"));
    const char* rows[][3] = {
        {"shell32.dll", "2,345,678", "Application extension"},
        {"explorer.exe", "1,234,567", "Application"},
        {"folder.ico", "4,286", "Icon"},
    };
    for (const auto& row : rows) {
        const int index = list->AddTextRow();
        for (int column = 0; column < 3; ++column)
            list->SetCellText(index, column, row[column], 0);
    }
    // When the tree is empty, as when this test runs alone, a root is inserted and selected, so
    // there is a caret node to find.
    if (!tree->GetSelectedNode()) {
        HTREEITEM root = tree->InsertNode(TVI_ROOT, "Desktop", 1);
        SendMessageA(tree->hwnd(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    }
    SetFocus(tree->hwnd());
    // Repaints the frame and every child synchronously before the capture.
    RedrawWindow(frame.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    wintest::PumpPending();

    // The client area: without a window manager nobody draws the frame's caption and borders.
    RECT area = ClientRectOf(frame.hwnd());
    // Maps the client rectangle's two corner points to screen coordinates.
    MapWindowPoints(frame.hwnd(), nullptr, reinterpret_cast<POINT*>(&area), 2);
    HDC screen = GetDC(nullptr);
    const wintest::Picture picture = wintest::CapturePixels(screen, area);
    ReleaseDC(nullptr, screen);
    ASSERT_GT(picture.width, 0);
    // The test also expects the saved file to be written.
    EXPECT_TRUE(wintest::SaveBmp(picture, "uictrl_views.bmp"));

    // The caret node is drawn highlighted inside the tree pane.
    HTREEITEM caret = tree->GetSelectedNode();
    RECT label{};
    std::memcpy(&label, &caret, sizeof(caret));
    ASSERT_TRUE(SendMessageA(tree->hwnd(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
    // Converts the label to screen coordinates. Subtracting the area's origin below turns them
    // into picture coordinates.
    MapWindowPoints(tree->hwnd(), nullptr, reinterpret_cast<POINT*>(&label), 2);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    int highlighted = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
            highlighted += picture.At(x - area.left, y - area.top) == highlight ? 1 : 0;
    EXPECT_GT(highlighted, 0);
}

} // namespace
