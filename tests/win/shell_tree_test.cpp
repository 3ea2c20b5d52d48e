// Tests of the shell folder tree under Wine: a frame with a document, the left view and a view that records the
// selection notices, on fixture folders made at the root of C:.
#include "framework/document.h"
#include "framework/frame_window.h"
#include "framework/splitter.h"
#include "shell/left_view.h"
#include "shell/shell_messages.h"
#include "shell/shell_operations.h"
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/message_pump.h"
#include "tests/win/support/picture.h"
#include "tests/win/support/root_scratch.h"
#include "tests/win/support/window_query.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A tree that counts its fills and refreshes.
class CountingTree : public CNoxShellTreeCtrl {
public:
    // Counts every fill of a node before deferring to the base class. The tests expect a count of
    // 1 to show that repeated expansion does not enumerate a folder again.
    bool Populate(HTREEITEM node, IShellFolder* folder) override {
        ++fills[node];
        return CNoxShellTreeCtrl::Populate(node, folder);
    }
    // Counts whole-tree refreshes. The watcher and setting-change tests reset this count and then
    // read it after sending messages.
    void RefreshContents() override {
        ++refreshes;
        CNoxShellTreeCtrl::RefreshContents();
    }
    // Only the refresh of the root's children records the watcher flag. The watcher test expects
    // it to be clear at that moment and set again afterwards.
    void RefreshChildren(HTREEITEM node) override {
        if (node == GetRootNode())
            armedDuringRefresh = armed();
        CNoxShellTreeCtrl::RefreshChildren(node);
    }

    // Keyed by node handle. Reading a node never filled through operator[] inserts and returns 0,
    // which the fill test relies on.
    std::map<HTREEITEM, int> fills;
    int refreshes = 0;
    // Starts true, so a refresh that never reaches the root leaves it true and the watcher test's
    // EXPECT_FALSE fails.
    bool armedDuringRefresh = true;
};

class TestLeftView : public CLeftView {
public:
    // The left view builds its tree through this factory, so every tree in these tests is a
    // CountingTree.
    std::unique_ptr<CUITreeCtrl> CreateTreeControl() override { return std::make_unique<CountingTree>(); }
    // The static_cast is sound only because CreateTreeControl above always makes a CountingTree.
    CountingTree* tree() const { return static_cast<CountingTree*>(GetTreeControl()); }
};

// The other pane: records the selection notices that reach the document's views.
class NoticeView : public View {
public:
    // Keeps only node-selected notices that carry an object. The object is read as a CRefresh, and
    // its node and value go into the two vectors at the same index.
    void OnUpdate(View* /*sender*/, LPARAM hint, void* object) override {
        if (hint != kHintNodeSelected || !object)
            return;
        const auto* notice = static_cast<CRefresh*>(object);
        nodes.push_back(notice->node);
        values.push_back(notice->userValue);
    }
    // nodes[i] and values[i] describe the same notice. SetUp clears both before each test.
    std::vector<HTREEITEM> nodes;
    std::vector<ULONG_PTR> values;
};

class TreeFrame : public FrameWindow {
public:
    // Both panes are created against this document, which is the path by which the tree's
    // selection notices reach NoticeView.
    Document document;
    // These are non-owning pointers into views the splitter owns. The factory lambdas set them
    // when CreateView runs, and they stay null if creation fails.
    TestLeftView* treeView = nullptr;
    NoticeView* noticeView = nullptr;

protected:
    // Builds a one-row, two-column static splitter with the tree on the left. For example, a
    // client area 504 wide gives the tree 336 and the notice pane 168.
    bool OnCreateClient(CREATESTRUCTA* /*create*/, CreateContext* /*context*/) override {
        auto splitter = std::make_unique<Splitter>();
        if (!splitter->CreateStatic(hwnd(), 1, 2))
            return false;
        RECT client{};
        GetClientRect(hwnd(), &client);
        // Each lambda keeps a raw pointer before handing ownership to the splitter as a
        // unique_ptr<View>.
        const auto tree = [this] {
            auto view = std::make_unique<TestLeftView>();
            treeView = view.get();
            return std::unique_ptr<View>(std::move(view));
        };
        const auto notices = [this] {
            auto view = std::make_unique<NoticeView>();
            noticeView = view.get();
            return std::unique_ptr<View>(std::move(view));
        };
        // If either pane fails, client creation fails and the splitter is discarded, because
        // AdoptPane is never reached.
        if (!splitter->CreateView(0, 0, tree, SIZE{client.right * 2 / 3, client.bottom}, &document) ||
            !splitter->CreateView(0, 1, notices, SIZE{client.right / 3, client.bottom}, &document))
            return false;
        // The frame takes the splitter only after both views exist.
        AdoptPane(std::move(splitter));
        return true;
    }
};

// Fixed geometry at the screen origin. The visible flag only adds WS_VISIBLE. The result of
// CreateFrame is not checked here; callers test hwnd() instead.
std::unique_ptr<TreeFrame> MakeFrame(bool visible) {
    auto frame = std::make_unique<TreeFrame>();
    WindowCreateParams params;
    params.title = "Shell tree";
    params.style = WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0);
    params.x = 0;
    params.y = 0;
    params.width = 520;
    params.height = 560;
    frame->CreateFrame(params);
    return frame;
}

// Reads the label into a zeroed MAX_PATH buffer. If the message fails, the buffer stays empty and
// an empty string is returned.
std::string NodeText(HWND tree, HTREEITEM node) {
    char text[MAX_PATH]{};
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Walks the first child, then each next sibling, until the tree returns null. The result follows
// the tree's order and is empty for a node with no children or one not yet filled.
std::vector<HTREEITEM> Children(HWND tree, HTREEITEM node) {
    std::vector<HTREEITEM> children;
    for (auto child = reinterpret_cast<HTREEITEM>(
             SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(node)));
         child; child = reinterpret_cast<HTREEITEM>(
                    SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
        children.push_back(child);
    return children;
}

// Returns only the state bits in mask. Comparing the result with TVIS_EXPANDED therefore tests
// that single bit.
UINT StateOf(HWND tree, HTREEITEM node, UINT mask) {
    return static_cast<UINT>(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node), mask));
}

// Resets the list when the shell cannot resolve the folder, so callers can test the result for
// truth.
UniquePidl SpecialFolder(int csidl) {
    UniquePidl pidl;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, pidl.Put())))
        pidl.Reset();
    return pidl;
}

// CreateDirectoryA fails on an existing folder. The scratch folder lives for the whole suite, so
// each test uses names of its own.
bool MakeFolder(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

// What the shell was asked to launch, instead of launching it.
class RecordingOperations : public ShellOperations {
public:
    // Records the verb (an empty string when none is given) and the identifier list pointer as
    // passed. It returns TRUE without launching anything, so the tree sees success.
    BOOL Execute(SHELLEXECUTEINFOA& info) override {
        verbs.push_back(info.lpVerb ? info.lpVerb : "");
        lists.push_back(static_cast<LPCITEMIDLIST>(info.lpIDList));
        return TRUE;
    }
    std::vector<std::string> verbs;
    std::vector<LPCITEMIDLIST> lists;
};

// Every test shares the suite's frame and scratch folder. SetUp re-roots the tree and clears the
// counters and notices, so each test measures only its own actions.
class ShellTreeTest : public ::testing::Test {
protected:
    // One frame for all tests: Wine without a window manager waits two seconds for every visible top-level window
    // that is hidden or destroyed.
    static void SetUpTestSuite() {
        // Released into a raw static pointer; TearDownTestSuite deletes it.
        s_frame = MakeFrame(true).release();
        s_scratch = new wintest::RootScratchFolder("brontel_tree");
    }
    static void TearDownTestSuite() {
        // The window may already be gone, so it is destroyed only if its handle is still set.
        if (s_frame->hwnd())
            DestroyWindow(s_frame->hwnd());
        delete s_frame;
        s_frame = nullptr;
        delete s_scratch;
        s_scratch = nullptr;
    }
    void SetUp() override {
        // These asserts stop each test early if the suite's setup failed.
        ASSERT_NE(nullptr, s_frame->hwnd());
        ASSERT_TRUE(s_scratch->made());
        view = s_frame->treeView;
        ASSERT_TRUE(view);
        tree = view->tree();
        ASSERT_TRUE(tree && tree->hwnd());
        // Hidden items are not enumerated unless a test says so.
        tree->settings().SetWord(0);
        // Re-rooting queues a selection notice; pumping delivers it. Only after that are the
        // counters and notice vectors cleared, so the root's notice is not counted by the test.
        ASSERT_TRUE(view->SetRoot());
        wintest::PumpPending();
        tree->fills.clear();
        tree->refreshes = 0;
        s_frame->noticeView->nodes.clear();
        s_frame->noticeView->values.clear();
    }

    // With no name this is the scratch folder itself; otherwise it is the named path inside it.
    std::string Scratch(const std::string& name = {}) const {
        return name.empty() ? s_scratch->path() : s_scratch->PathOf(name);
    }
    // Searches from the root and returns null when no node exists yet for the path, for example
    // while its parent has not been filled.
    HTREEITEM NodeOf(const std::string& path) { return tree->FindChildByPath(nullptr, path.c_str()); }

    static inline TreeFrame* s_frame = nullptr;
    static inline wintest::RootScratchFolder* s_scratch = nullptr;
    TestLeftView* view = nullptr;
    CountingTree* tree = nullptr;
};

TEST_F(ShellTreeTest, RootIsTheDesktopSelectedAndReportedOnce) {
    HTREEITEM root = tree->GetRootNode();
    ASSERT_TRUE(root);
    EXPECT_EQ(root, tree->GetSelectedNode());
    EXPECT_TRUE(view->rooted());
    // The tree is expected to carry control id 228.
    EXPECT_EQ(228, GetDlgCtrlID(tree->hwnd()));
    // Rooting again selects the root that was selected: its notice comes from the tree itself, once.
    ASSERT_TRUE(view->SetRoot());
    root = tree->GetRootNode();
    // SetRoot alone delivers nothing; the single notice arrives only after pumping.
    EXPECT_TRUE(s_frame->noticeView->nodes.empty()) << "the notice comes once the tree has rooted itself";
    wintest::PumpPending();
    ASSERT_EQ(1u, s_frame->noticeView->nodes.size());
    EXPECT_EQ(root, s_frame->noticeView->nodes[0]);
    // The notice value is the node's ShellTreeItem. An absolute list with zero ids is the desktop
    // itself.
    const auto* item = reinterpret_cast<ShellTreeItem*>(s_frame->noticeView->values[0]);
    ASSERT_TRUE(item);
    EXPECT_EQ(0u, CShellPidlHelper::Count(item->absolute.get()));
    // The desktop's children vary; My Computer is among them and is path-less.
    UniquePidl drives = SpecialFolder(CSIDL_DRIVES);
    HTREEITEM computer = tree->FindChildByPidl(nullptr, drives.get());
    ASSERT_TRUE(computer);
    std::string path;
    // My Computer has no file-system path, so GetNodePath fails for it.
    EXPECT_FALSE(tree->GetNodePath(computer, path));
    EXPECT_EQ(TVIS_EXPANDED, StateOf(tree->hwnd(), root, TVIS_EXPANDED));
}

TEST_F(ShellTreeTest, SelectByPathExpandsEachUnexpandedLevelAndReportsTheFolder) {
    ASSERT_TRUE(MakeFolder(Scratch("alpha")) && MakeFolder(Scratch("alpha\\beta")) &&
                MakeFolder(Scratch("alpha\\beta\\gamma")));
    const std::string target = Scratch("alpha\\beta\\gamma");
    // The target has no node yet because none of its ancestors has been filled.
    EXPECT_FALSE(NodeOf(target));

    // The path travels by pointer in lParam. SendMessage returns only after the handler runs, so
    // the string is still alive while it is read.
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(target.c_str()));

    HTREEITEM selected = tree->GetSelectedNode();
    ASSERT_TRUE(selected);
    std::string path;
    ASSERT_TRUE(tree->GetNodePath(selected, path));
    EXPECT_EQ(0, lstrcmpiA(target.c_str(), path.c_str())) << path;
    EXPECT_EQ("gamma", NodeText(tree->hwnd(), selected));
    // Every level on the way was expanded (filled once), down to the selected folder's parent.
    for (const char* level : {"alpha", "alpha\\beta"}) {
        HTREEITEM node = NodeOf(Scratch(level));
        ASSERT_TRUE(node) << level;
        EXPECT_EQ(TVIS_EXPANDED, StateOf(tree->hwnd(), node, TVIS_EXPANDED)) << level;
        EXPECT_EQ(1, tree->fills[node]) << level;
    }
    // The views hear of the new folder once.
    ASSERT_FALSE(s_frame->noticeView->nodes.empty());
    EXPECT_EQ(selected, s_frame->noticeView->nodes.back());
    // Three levels were expanded, yet only one notice is sent, for the folder finally selected.
    EXPECT_EQ(1u, s_frame->noticeView->nodes.size());
    // The notice value is the same record the tree holds for the selected node.
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(tree->ItemOf(selected)), s_frame->noticeView->values.back());

    // Selecting from a node by path (as the file list opens a folder) ignores case and reports once; a node that
    // is selected already is left alone.
    std::string upper = Scratch("ALPHA");
    // The upper-case path still matches the lower-case folder.
    EXPECT_TRUE(tree->SelectFromNode(nullptr, upper.c_str()));
    HTREEITEM alpha = NodeOf(Scratch("alpha"));
    EXPECT_EQ(alpha, tree->GetSelectedNode());
    ASSERT_EQ(2u, s_frame->noticeView->nodes.size());
    EXPECT_EQ(alpha, s_frame->noticeView->nodes.back());
    // Selecting the same folder again returns true but sends no second notice.
    EXPECT_TRUE(tree->SelectFromNode(nullptr, upper.c_str()));
    EXPECT_EQ(2u, s_frame->noticeView->nodes.size());
}

TEST_F(ShellTreeTest, NodeFillsOnceAndAnEmptyFolderLosesItsButton) {
    ASSERT_TRUE(MakeFolder(Scratch("once")) && MakeFolder(Scratch("once\\inner")) &&
                MakeFolder(Scratch("once\\other")));
    const std::string once = Scratch("once");
    const std::string scratch = Scratch();
    // Selecting the scratch folder fills it, which creates the node for "once" without filling
    // that node.
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(scratch.c_str()));
    HTREEITEM node = NodeOf(once);
    ASSERT_TRUE(node);
    EXPECT_EQ(0, tree->fills[node]);
    // Folders show a button before they are filled.
    TVITEMA item{};
    item.mask = TVIF_CHILDREN;
    item.hItem = node;
    ASSERT_TRUE(SendMessageA(tree->hwnd(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    // An unfilled folder reports one child, which makes the tree draw an expand button.
    EXPECT_EQ(1, item.cChildren);

    // Three expand and collapse cycles must still produce one fill.
    for (int i = 0; i < 3; ++i) {
        SendMessageA(tree->hwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
        SendMessageA(tree->hwnd(), TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(node));
    }
    EXPECT_EQ(1, tree->fills[node]);
    const std::vector<HTREEITEM> children = Children(tree->hwnd(), node);
    ASSERT_EQ(2u, children.size());
    // In the folder's order.
    EXPECT_EQ("inner", NodeText(tree->hwnd(), children[0]));
    EXPECT_EQ("other", NodeText(tree->hwnd(), children[1]));

    // An empty folder claims subfolders; its first expansion finds none and takes the button away.
    HTREEITEM inner = children[0];
    // "inner" has no subfolders, so its first fill finds nothing and clears cChildren to 0.
    SendMessageA(tree->hwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(inner));
    item.hItem = inner;
    ASSERT_TRUE(SendMessageA(tree->hwnd(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(0, item.cChildren);
    EXPECT_TRUE(Children(tree->hwnd(), inner).empty());
}

TEST_F(ShellTreeTest, FolderGoneBeforeItsFirstExpansionIsLeftEmpty) {
    ASSERT_TRUE(MakeFolder(Scratch("gone")) && MakeFolder(Scratch("gone\\sub")));
    const std::string scratch = Scratch();
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(scratch.c_str()));
    HTREEITEM gone = NodeOf(Scratch("gone"));
    ASSERT_TRUE(gone);
    // Snapshot taken while the node for "gone" and its record exist.
    const long records = CShellTreeCtrl::LiveItemCount();
    // The subfolder is removed first, because RemoveDirectoryA only removes empty folders.
    ASSERT_TRUE(RemoveDirectoryA(Scratch("gone\\sub").c_str()) && RemoveDirectoryA(Scratch("gone").c_str()));

    SendMessageA(tree->hwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(gone));
    EXPECT_TRUE(Children(tree->hwnd(), gone).empty());
    TVITEMA item{};
    item.mask = TVIF_CHILDREN;
    item.hItem = gone;
    ASSERT_TRUE(SendMessageA(tree->hwnd(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(0, item.cChildren);
    // Expanding the vanished folder adds no records and removes none.
    EXPECT_EQ(records, CShellTreeCtrl::LiveItemCount());
    // The next refresh takes the node away with its record.
    tree->RefreshContents();
    EXPECT_FALSE(NodeOf(Scratch("gone")));
    EXPECT_EQ(records - 1, CShellTreeCtrl::LiveItemCount());
}

TEST_F(ShellTreeTest, RefreshKeepsNodesExpansionAndSelectionAndFollowsTheFolders) {
    ASSERT_TRUE(MakeFolder(Scratch("keep")) && MakeFolder(Scratch("keep\\a")) && MakeFolder(Scratch("keep\\b")) &&
                MakeFolder(Scratch("keep\\b\\deep")));
    const std::string deep = Scratch("keep\\b\\deep");
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(deep.c_str()));
    HTREEITEM keep = NodeOf(Scratch("keep"));
    HTREEITEM a = NodeOf(Scratch("keep\\a"));
    HTREEITEM b = NodeOf(Scratch("keep\\b"));
    HTREEITEM selected = tree->GetSelectedNode();
    ASSERT_TRUE(keep && a && b && selected);
    // Kept to show that the refresh reuses b's record rather than making a new one.
    const ShellTreeItem* bItem = tree->ItemOf(b);
    const long recordsBefore = CShellTreeCtrl::LiveItemCount();

    ASSERT_TRUE(MakeFolder(Scratch("keep\\c")));
    ASSERT_TRUE(RemoveDirectoryA(Scratch("keep\\a").c_str()));
    s_frame->noticeView->nodes.clear();
    // The refresh arrives as the key message, the same way a keypress would reach the tree.
    SendMessageA(tree->hwnd(), WM_UI_KEY_REFRESH, 0, 0);

    EXPECT_EQ(b, NodeOf(Scratch("keep\\b")));
    EXPECT_EQ(bItem, tree->ItemOf(b));
    EXPECT_EQ(keep, NodeOf(Scratch("keep")));
    EXPECT_EQ(selected, tree->GetSelectedNode());
    EXPECT_EQ(TVIS_EXPANDED, StateOf(tree->hwnd(), b, TVIS_EXPANDED));
    EXPECT_EQ(TVIS_EXPANDED, StateOf(tree->hwnd(), keep, TVIS_EXPANDED));
    EXPECT_FALSE(NodeOf(Scratch("keep\\a")));
    HTREEITEM c = NodeOf(Scratch("keep\\c"));
    ASSERT_TRUE(c);
    std::vector<std::string> names;
    for (HTREEITEM child : Children(tree->hwnd(), keep))
        names.push_back(NodeText(tree->hwnd(), child));
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), names);
    // One record went with "a", one came with "c"; kept nodes kept theirs; the selection did not move.
    EXPECT_EQ(recordsBefore, CShellTreeCtrl::LiveItemCount());
    // nodes was cleared just before the refresh, so any notice sent during it would show here.
    EXPECT_TRUE(s_frame->noticeView->nodes.empty());
    // The watcher flag is set again once the refresh is over.
    EXPECT_TRUE(tree->armed());
}

TEST_F(ShellTreeTest, HiddenFolderIsNotFoundWithAMessageAndShownWhenHiddenItemsAre) {
    const std::string hidden = Scratch("secret");
    ASSERT_TRUE(MakeFolder(hidden));
    // The hidden attribute is what keeps the folder out while the hidden-items setting is 0.
    ASSERT_TRUE(SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const std::string scratch = Scratch();
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(scratch.c_str()));
    HTREEITEM selectedBefore = tree->GetSelectedNode();

    std::string boxText;
    // While the driver lives, any message box is handled by this callback, which stores the box's
    // static text and presses OK.
    wintest::DialogDriver driver({}, [&](HWND box) {
        boxText = wintest::DialogStaticText(box);
        wintest::PressButton(box, IDOK);
    });
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(hidden.c_str()));
    EXPECT_TRUE(driver.ran());
    // The box names the path exactly as it was requested, followed by " was not found".
    EXPECT_EQ(hidden + " was not found", boxText);
    EXPECT_EQ(selectedBefore, tree->GetSelectedNode());

    // A path the desktop cannot parse ends quietly.
    wintest::DialogDriver quiet({}, [](HWND box) { wintest::PressButton(box, IDOK); });
    const std::string missing = Scratch("no_such\\folder");
    // SelectPath returns false here, and the driver below confirms that no box was shown.
    EXPECT_FALSE(tree->SelectPath(missing.c_str()));
    wintest::PumpPending();
    EXPECT_FALSE(quiet.ran());

    // With hidden items shown, a refresh brings the folder in, drawn cut.
    tree->settings().SetWord(0x1);
    tree->RefreshContents();
    HTREEITEM node = NodeOf(hidden);
    ASSERT_TRUE(node);
    // A hidden folder is drawn with the cut state.
    EXPECT_EQ(TVIS_CUT, StateOf(tree->hwnd(), node, TVIS_CUT));
    HTREEITEM plain = NodeOf(Scratch());
    // An ordinary folder does not have that state.
    EXPECT_EQ(0u, StateOf(tree->hwnd(), plain, TVIS_CUT));
}

TEST_F(ShellTreeTest, FolderMadeAtTheRootOfCRefreshesTheTreeThroughTheDriveWatcher) {
    ASSERT_TRUE(tree->watchers());
    // At least one watcher must be running before the tree can react to disk changes.
    EXPECT_GE(tree->watchers()->count(), 1u);
    const std::string scratch = Scratch();
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(scratch.c_str()));
    ASSERT_TRUE(NodeOf(scratch));
    // Pending messages are drained first, so the refresh count below reflects only the new folder.
    wintest::PumpPending();
    tree->refreshes = 0;

    // This folder appears after the tree was filled, so only a watcher-driven refresh can give it
    // a node.
    wintest::RootScratchFolder made("brontel_tree_new");
    ASSERT_TRUE(made.made());
    EXPECT_TRUE(wintest::PumpUntil([&] { return NodeOf(made.path()) != nullptr; }));
    // At least one refresh must have run, and the root refresh saw the flag clear.
    EXPECT_GE(tree->refreshes, 1);
    EXPECT_FALSE(tree->armedDuringRefresh);
    EXPECT_TRUE(tree->armed());

    // A notice that finds the flag clear (our own change) is swallowed.
    wintest::PumpPending();
    tree->refreshes = 0;
    // With the flag clear, the change message is ignored; once the flag is set again, the same
    // message refreshes exactly once.
    tree->watchers()->SetArmed(false);
    SendMessageA(tree->hwnd(), WM_SHELL_TREECHANGED, 0, 0);
    EXPECT_EQ(0, tree->refreshes);
    tree->watchers()->SetArmed(true);
    SendMessageA(tree->hwnd(), WM_SHELL_TREECHANGED, 0, 0);
    EXPECT_EQ(1, tree->refreshes);
}

TEST_F(ShellTreeTest, PathlessItemsAreFoundByTheirIdentifierListAndAnEmptyPathMatchesNothing) {
    UniquePidl trash = SpecialFolder(CSIDL_BITBUCKET);
    UniquePidl drives = SpecialFolder(CSIDL_DRIVES);
    ASSERT_TRUE(trash && drives);
    HTREEITEM computer = tree->FindChildByPidl(nullptr, drives.get());
    ASSERT_TRUE(computer);
    // Empty and null paths both match nothing, and the failed selection leaves the root selected.
    EXPECT_FALSE(tree->FindChildByPath(nullptr, ""));
    EXPECT_FALSE(tree->FindChildByPath(nullptr, nullptr));
    EXPECT_FALSE(tree->SelectFromNode(nullptr, "", nullptr));
    EXPECT_EQ(tree->GetRootNode(), tree->GetSelectedNode());

    HTREEITEM trashNode = tree->FindChildByPidl(nullptr, trash.get());
    // The recycle bin may be absent from the desktop. The test carries on and skips only at its
    // end.
    if (trashNode) {
        ASSERT_NE(computer, trashNode);
        // With an empty path, the identifier list alone selects the node.
        EXPECT_TRUE(tree->SelectFromNode(nullptr, "", trash.get()));
        EXPECT_EQ(trashNode, tree->GetSelectedNode());
    }
    // My Computer by identifier list, the list taken over by the tree.
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPIDL, 0, reinterpret_cast<LPARAM>(drives.Release()));
    EXPECT_EQ(computer, tree->GetSelectedNode());
    EXPECT_EQ(tree->hwnd(), GetFocus());
    // A drive below My Computer: My Computer is expanded on the way.
    UniquePidl driveC;
    // The drive's list comes from the tree's own helper, so it matches how the tree builds its
    // nodes.
    ASSERT_TRUE(SUCCEEDED(tree->pidlHelper().ParsePath("C:\\", driveC)));
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPIDL, 0, reinterpret_cast<LPARAM>(driveC.Release()));
    HTREEITEM c = NodeOf("C:\\");
    ASSERT_TRUE(c);
    EXPECT_EQ(c, tree->GetSelectedNode());
    // The skip is placed last so that every other check in this test still runs.
    if (!trashNode)
        GTEST_SKIP() << "the desktop shows no recycle bin here";
}

TEST_F(ShellTreeTest, BackspacePropertiesAndRefreshCopeWithoutRootOrSelection) {
    RecordingOperations operations;
    // While scoped lives, the tree's launches reach the recorder, as the count checked below
    // confirms.
    ScopedShellOperations scoped(operations);
    const std::string scratch = Scratch();
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(scratch.c_str()));
    HTREEITEM node = tree->GetSelectedNode();
    ASSERT_TRUE(node);

    SendMessageA(tree->hwnd(), WM_UI_KEY_PROPERTIES, 0, 0);
    ASSERT_EQ(1u, operations.verbs.size());
    EXPECT_EQ("properties", operations.verbs[0]);
    // Properties are requested for the selected node's absolute identifier list.
    EXPECT_EQ(tree->GetNodeAbsolute(node), operations.lists[0]);

    // Backspace selects the parent; the parent of the scratch folder is the root of C:.
    SendMessageA(tree->hwnd(), WM_UI_KEY_BACK, 0, 0);
    HTREEITEM parent = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree->hwnd(), TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node)));
    EXPECT_EQ(parent, tree->GetSelectedNode());
    EXPECT_EQ("C:\\", [&] {
        std::string path;
        tree->GetNodePath(parent, path);
        return path;
    }());

    // The library's Delete takes the root away with everything below it.
    SendMessageA(tree->hwnd(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree->GetRootNode()));
    SendMessageA(tree->hwnd(), WM_UI_KEY_DELETE, 0, 0);
    ASSERT_FALSE(tree->GetRootNode());
    // No rows remain once the root has been deleted.
    EXPECT_EQ(0u, tree->RowCount());
    // Any message box would be answered here; the EXPECT_FALSE(driver.ran()) below requires that
    // none appears.
    wintest::DialogDriver driver({}, [](HWND box) { wintest::PressButton(box, IDOK); });
    SendMessageA(tree->hwnd(), WM_UI_KEY_REFRESH, 0, 0);
    SendMessageA(tree->hwnd(), WM_UI_KEY_BACK, 0, 0);
    SendMessageA(tree->hwnd(), WM_UI_KEY_PROPERTIES, 0, 0);
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(scratch.c_str()));
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTROOT, 0, 0);
    SendMessageA(tree->hwnd(), WM_SHELL_TREECHANGED, 0, 0);
    // Null nodes and identifier lists that cannot be reached without a root all fail or do
    // nothing.
    tree->ShowNodeProperties(nullptr);
    tree->SelectParent(nullptr);
    EXPECT_FALSE(tree->SelectPidl(SpecialFolder(CSIDL_DRIVES).get()));
    wintest::PumpPending();
    EXPECT_FALSE(driver.ran());
    // Only the first properties request ever reached the shell.
    EXPECT_EQ(1u, operations.verbs.size());
    EXPECT_FALSE(tree->GetSelectedNode());
}

TEST_F(ShellTreeTest, SettingChangeAnswersPerSection) {
    struct Case {
        const char* section;
        LRESULT result;
        int refreshes;
    };
    // Section names match without regard to case. ShellState answers 1 and refreshes once; another
    // named section answers 1 without a refresh; an empty or null section answers 0.
    const Case cases[] = {{"ShellState", 1, 1}, {"shellstate", 1, 1}, {"intl", 1, 0}, {"", 0, 0}, {nullptr, 0, 0}};
    for (const Case& c : cases) {
        tree->refreshes = 0;
        EXPECT_EQ(c.result, SendMessageA(tree->hwnd(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(c.section)))
            << (c.section ? c.section : "(null)");
        EXPECT_EQ(c.refreshes, tree->refreshes) << (c.section ? c.section : "(null)");
    }
    EXPECT_TRUE(tree->WantsSettingChange());
}

TEST_F(ShellTreeTest, PictureOfTheTreeExpandedToAFixtureFolder) {
    ASSERT_TRUE(MakeFolder(Scratch("icons")) && MakeFolder(Scratch("icons\\system")) &&
                MakeFolder(Scratch("icons\\system\\small")) && MakeFolder(Scratch("icons\\user")));
    const std::string target = Scratch("icons\\system\\small");
    SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(target.c_str()));
    // Focus makes the selected label draw with the focused highlight colour that is checked below.
    SetFocus(tree->hwnd());
    SendMessageA(tree->hwnd(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(tree->GetSelectedNode()));
    // Forces the frame and all its children to repaint now, before the capture.
    RedrawWindow(s_frame->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    wintest::PumpPending();

    const wintest::Picture picture = wintest::CaptureClientArea(tree->hwnd());
    ASSERT_GT(picture.width, 0);
    // The picture is written to disk for inspection; the pixel checks below use the copy in
    // memory.
    EXPECT_TRUE(wintest::SaveBmp(picture, "shell_tree.bmp"));

    // The selected node is drawn highlighted, and nodes carry the shell's icons (not the window's background).
    HTREEITEM selected = tree->GetSelectedNode();
    RECT label{};
    // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT. With wParam TRUE, it
    // returns only the label's rectangle.
    std::memcpy(&label, &selected, sizeof(selected));
    ASSERT_TRUE(SendMessageA(tree->hwnd(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    int highlighted = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
            highlighted += picture.At(x, y) == highlight ? 1 : 0;
    EXPECT_GT(highlighted, 0);
    const int iconSize = GetSystemMetrics(SM_CXSMICON);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    int iconPixels = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left - iconSize - 3; x < label.left - 3; ++x)
            iconPixels += x >= 0 && picture.At(x, y) != window ? 1 : 0;
    EXPECT_GT(iconPixels, 0);
}

TEST(ShellTreeLifetime, NoRecordOrWatcherOutlivesTheTree) {
    wintest::RootScratchFolder scratch("brontel_tree_life");
    ASSERT_TRUE(scratch.made());
    ASSERT_TRUE(CreateDirectoryA(scratch.PathOf("one").c_str(), nullptr));
    // gtest runs the fixture suite and its teardown before this test, so this baseline is taken
    // without the suite frame's records.
    const long before = CShellTreeCtrl::LiveItemCount();
    std::vector<DWORD> watcherThreads;
    {
        // Hidden, avoiding the wait for visible windows noted on the fixture.
        auto frame = MakeFrame(false);
        ASSERT_TRUE(frame->hwnd() && frame->treeView);
        CountingTree* tree = frame->treeView->tree();
        // The first update roots the tree at the desktop; a later one keeps the root.
        EXPECT_FALSE(frame->treeView->rooted());
        frame->treeView->OnInitialUpdate();
        ASSERT_TRUE(frame->treeView->rooted());
        HTREEITEM root = tree->GetRootNode();
        ASSERT_TRUE(root);
        frame->treeView->OnInitialUpdate();
        EXPECT_EQ(root, tree->GetRootNode());
        const std::string one = scratch.PathOf("one");
        ASSERT_TRUE(tree->SelectPath(one.c_str()));
        // Selecting the folder leaves more than three records alive: at least the desktop, My
        // Computer, the drive, the scratch folder and "one".
        EXPECT_GT(CShellTreeCtrl::LiveItemCount(), before + 3);
        // Every record created since the baseline belongs to exactly one row of this tree.
        EXPECT_EQ(static_cast<size_t>(CShellTreeCtrl::LiveItemCount() - before), tree->RowCount());
        ASSERT_TRUE(tree->watchers());
        // The thread ids are copied before the window is destroyed, so they can be checked
        // afterwards.
        watcherThreads = tree->watchers()->ThreadIds();
        EXPECT_FALSE(watcherThreads.empty());
        // The window is destroyed inside the scope, and the frame object is deleted at the closing
        // brace.
        DestroyWindow(frame->hwnd());
    }
    // All of the tree's records are gone once the tree is gone.
    EXPECT_EQ(before, CShellTreeCtrl::LiveItemCount());
    for (DWORD id : watcherThreads) {
        // An id that can no longer be opened counts as an ended thread; one that opens must
        // already be signalled.
        HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
        if (thread) {
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 0)) << id;
            CloseHandle(thread);
        }
    }
}

} // namespace
