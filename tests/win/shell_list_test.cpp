// Tests of the shell file list under Wine: a list view in a host window listing fixture folders made at the root of
// C:, with its filters, states, change notices, delete, selection keeping, display info and default columns.
#include "framework/document.h"
#include "shell/file_list_view.h"
#include "shell/left_view.h"
#include "shell/shell_messages.h"
#include "shell/shell_operations.h"
#include "uictrl/ui_messages.h"
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/message_pump.h"
#include "tests/win/support/picture.h"
#include "tests/win/support/root_scratch.h"
#include "tests/win/support/window_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A list whose settings word and details source the test chooses, and which counts its fills and path queries.
class TestList : public CNoxShellListCtrl {
public:
    // The list calls this to read its settings; here it writes settingsWord instead, so a test can
    // set settingsWord and then send WM_SETTINGCHANGE to have the list take up a word the test
    // chose.
    void ReadSettings() override { settings().SetWord(settingsWord); }
    // With defaultColumns set, the details interface is released and false is returned. The list
    // then shows kDefaultHeadings and details().IsSet() reads false, which the default-columns
    // test checks after it lists again.
    bool AttachDetailsSource(IShellFolder* folder) override {
        if (!defaultColumns)
            return CNoxShellListCtrl::AttachDetailsSource(folder);
        details().Release();
        return false;
    }
    // Each fill is counted before the base fill runs. Tests take a snapshot of fills and then pump
    // for a while, so an unchanged count proves that a notice was swallowed or never came.
    bool Fill() override {
        ++fills;
        return CNoxShellListCtrl::Fill();
    }

    // The word that ReadSettings writes. SetUp sets it to zero because the list stays alive from
    // one test to the next.
    DWORD settingsWord = 0;
    bool defaultColumns = false;
    int fills = 0;
    // Counts WM_SHELL_QUERYLISTPATH messages. The watcher asks for the listed path with this
    // message, so a rise in the count shows that the watcher has taken up the new folder.
    int queries = 0;

protected:
    // Counts the path query and then always passes the message on, so the list answers it as
    // usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SHELL_QUERYLISTPATH)
            ++queries;
        return CNoxShellListCtrl::WindowProc(message, wParam, lParam);
    }
};

// Makes the view own a TestList instead of the stock list. list() casts the control to TestList,
// which holds only because CreateListControl made it.
class TestListView : public CVedOvizeView {
public:
    std::unique_ptr<CUIODListCtrl> CreateListControl() override { return std::make_unique<TestList>(); }
    TestList* list() const { return static_cast<TestList*>(GetListControl()); }
};

// Records the paths the list sends to the group list.
class LoadFileWindow {
public:
    // A message-only window (HWND_MESSAGE) is enough here: it only has to receive UM_LOADFILE and
    // is never shown. The class is registered by name with the program's own instance handle.
    LoadFileWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &LoadFileWindow::Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "BrontelLoadFileTestWindow";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
        // The object pointer is stored only after the window exists. Proc checks self for null, so
        // any message that arrives before this line goes to DefWindowProcA.
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~LoadFileWindow() { DestroyWindow(window_); }
    HWND get() const { return window_; }
    std::vector<std::string> paths;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<LoadFileWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && message == UM_LOADFILE) {
            // The path in wParam is copied into a std::string at once, so the caller's buffer is
            // not needed once the send returns. A null wParam is recorded as "<null>", which keeps
            // a count of one entry per notice.
            self->paths.push_back(wParam ? reinterpret_cast<const char*>(wParam) : "<null>");
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
};

// What the shell was asked to do, instead of doing it.
class RecordingOperations : public ShellOperations {
public:
    // Records the verb, file and item list of each request in three parallel vectors, one entry
    // per call, and returns TRUE, so the caller sees a launch that succeeded without starting
    // anything. A null verb or file is stored as an empty string.
    BOOL Execute(SHELLEXECUTEINFOA& info) override {
        verbs.push_back(info.lpVerb ? info.lpVerb : "");
        files.push_back(info.lpFile ? info.lpFile : "");
        lists.push_back(static_cast<LPCITEMIDLIST>(info.lpIDList));
        return TRUE;
    }
    // Only counts the request and returns 0; nothing on disk is touched. Tests read the count to
    // see whether a delete reached the shell at all.
    int FileOperation(SHFILEOPSTRUCTA& /*operation*/) override {
        ++fileOperations;
        return 0;
    }
    std::vector<std::string> verbs;
    std::vector<std::string> files;
    std::vector<LPCITEMIDLIST> lists;
    int fileOperations = 0;
};

// A host window with a document and the list view filling it.
class ListHost {
public:
    // A STATIC popup of 640 by 400 serves as parent. The view is created over the host's whole
    // client rectangle, so the list fills it. visible chooses whether the popup is shown.
    explicit ListHost(bool visible) {
        host_ = CreateWindowExA(0, "STATIC", "Shell list", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 640, 400,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ownedView_ = std::make_unique<TestListView>();
        view = ownedView_.get();
        RECT client{};
        GetClientRect(host_, &client);
        view->Create(host_, &document, AFX_IDW_PANE_FIRST, client);
    }
    // The destructor body destroys the host window, and with it the child view windows. Only after
    // that are the members destroyed in reverse order: first the view object, then the document.
    ~ListHost() {
        if (host_)
            DestroyWindow(host_);
    }
    // Not copyable: a copy would destroy the same host window a second time and move the document
    // that the view was given by address.
    ListHost(const ListHost&) = delete;
    ListHost& operator=(const ListHost&) = delete;

    TestList* list() const { return view->list(); }

    // The view gets this document's address at Create, so the document must stay where it is for
    // as long as the view lives.
    Document document;
    TestListView* view = nullptr;

private:
    std::unique_ptr<TestListView> ownedView_;
    HWND host_ = nullptr;
};

// Returns an empty pidl when parsing fails. ListPidl then returns false for the null pointer
// instead of listing anything.
UniquePidl PidlOfPath(CShellPidlHelper& helper, const std::string& path) {
    UniquePidl pidl;
    if (FAILED(helper.ParsePath(path.c_str(), pidl)))
        pidl.Reset();
    return pidl;
}

// Empty when the shell has no such folder. The Internet-folder test skips in that case.
UniquePidl SpecialFolder(int csidl) {
    UniquePidl pidl;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, pidl.Put())))
        pidl.Reset();
    return pidl;
}

// False if the folder could not be made, for example when it already exists.
bool MakeFolder(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

// Writes a file of exactly that many 'x' bytes. For example, 1025 bytes later shows as "2 KB" in
// the default size column.
bool WriteSized(const std::string& path, size_t bytes) {
    return wintest::WriteTextFile(path, std::string(bytes, 'x'));
}

// Keeps the text after the last backslash, so "C:\dir\b.ico" gives "b.ico". A path without a
// backslash comes back whole, and "C:\" gives "".
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class ShellListTest : public ::testing::Test {
protected:
    // One visible host for all tests: Wine without a window manager waits for every visible window that goes.
    static void SetUpTestSuite() { s_host = new ListHost(true); }
    // Deleting the host destroys its window and the list inside it, once for the whole suite.
    static void TearDownTestSuite() {
        delete s_host;
        s_host = nullptr;
    }
    // The list and its host are shared by every test, so each setting a test may change is reset
    // here. Both settingsWord and the live settings word are cleared because a setting change
    // makes the list reread the first, while the tests set the second directly.
    void SetUp() override {
        scratch = std::make_unique<wintest::RootScratchFolder>("brontel_list");
        ASSERT_TRUE(scratch->made());
        list = s_host->list();
        ASSERT_TRUE(list && list->hwnd());
        // Cleared along with the live word so that a WM_SETTINGCHANGE in a later test cannot bring
        // back an earlier test's word.
        list->settingsWord = 0;
        list->defaultColumns = false;
        list->SetFilterText("");
        list->SetLoadFileTarget(nullptr);
        list->settings().SetWord(0);
    }
    void TearDown() override {
        // If SetUp failed before it got the list, there is nothing to move away from.
        if (!list || !list->hwnd())
            return;
        // Away from the fixture folder before it goes, so that the watcher lets it go too.
        ListPidl(SpecialFolder(CSIDL_DRIVES).get());
        // Waits for the watcher to ask about My Computer, so it has left the fixture folder before
        // that folder is deleted.
        WaitForWatcher();
        list->SetLoadFileTarget(nullptr);
        // Deleting the scratch object removes the fixture folder and everything written into it,
        // probe files included.
        scratch.reset();
    }

    // With no name this gives the fixture folder itself; otherwise it gives a path inside that
    // folder.
    std::string Scratch(const std::string& name = {}) const {
        return name.empty() ? scratch->path() : scratch->PathOf(name);
    }

    // Lists a folder as the tree's selection notice does.
    bool ListPidl(LPCITEMIDLIST absolute) {
        if (!absolute)
            return false;
        // The node is owned here and the notice carries only its address. SendMessageA returns
        // only after the list has handled the notice, so the node outlives every use of it.
        std::unique_ptr<ShellTreeItem> node = ShellTreeItem::CreateRoot(list->pidlHelper(), absolute);
        if (!node)
            return false;
        // The query count is taken before the notice, so WaitForWatcher waits only for a query
        // caused by this listing.
        queriesBefore = list->queries;
        CRefresh notice(reinterpret_cast<ULONG_PTR>(node.get()), nullptr);
        // The list fills during this synchronous send, which is why the callers read its rows
        // right after ListPidl returns.
        SendMessageA(list->hwnd(), WM_UI_VIEWBROADCAST, static_cast<WPARAM>(kHintNodeSelected),
                     reinterpret_cast<LPARAM>(&notice));
        // Success is read back from shellMode(): the list is in shell mode only once it has taken
        // the node as its folder.
        return list->shellMode();
    }
    bool ListPath(const std::string& path) {
        UniquePidl pidl = PidlOfPath(list->pidlHelper(), path);
        return ListPidl(pidl.get());
    }
    // Until the watcher has asked for the newly listed folder.
    bool WaitForWatcher() {
        // Pumps messages until the watcher has sent at least one path query since the last
        // ListPidl; false if that never happens in time.
        return wintest::PumpUntil([&] { return list->queries > queriesBefore; });
    }
    // Until the listed folder is watched: the idle watcher opens its change handle some time after its query, so
    // probe files are written until one of them is listed through a notice.
    bool WaitUntilWatched() {
        if (!WaitForWatcher())
            return false;
        // Up to 40 probes, each given 500 ms to show up. Their names begin with "zz" so that in
        // the tests they sort after the fixture files; they stay in the folder afterwards.
        for (int probe = 0; probe < 40; ++probe) {
            const std::string name = "zz_probe" + std::to_string(probe) + ".tmp";
            if (!wintest::WriteTextFile(Scratch(name), "p"))
                return false;
            if (wintest::PumpUntil([&] { return Listed(name); }, 500))
                return true;
        }
        return false;
    }

    // Rows whose item is missing are skipped. The names are sorted, so comparisons do not depend
    // on the list's own order.
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (const ShellListItem* item = list->ItemOfRow(row))
                names.push_back(FileNameOf(CNoxShellListCtrl::PathOfItem(*item)));
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Listed(const std::string& name) {
        const std::vector<std::string> names = RowNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Returns the row's index in the list's own order, or -1 when no row has that name.
    int RowOf(const std::string& name) {
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (const ShellListItem* item = list->ItemOfRow(row))
                if (FileNameOf(CNoxShellListCtrl::PathOfItem(*item)) == name)
                    return row;
        return -1;
    }
    // -1 when no row is selected.
    int SelectedRow() const { return list->List().GetNextItem(-1, LVNI_SELECTED); }

    static inline ListHost* s_host = nullptr;
    std::unique_ptr<wintest::RootScratchFolder> scratch;
    TestList* list = nullptr;
    // The path-query count as it stood when ListPidl last sent a notice.
    int queriesBefore = 0;
};

TEST_F(ShellListTest, FilterPatternsListWhatTheyShould) {
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("a.ico"), "a") && wintest::WriteTextFile(Scratch("b.exe"), "b") &&
                wintest::WriteTextFile(Scratch("c.ICO"), "c") && wintest::WriteTextFile(Scratch("d.txt"), "d") &&
                MakeFolder(Scratch("x.ico")) && MakeFolder(Scratch("plain")));
    struct Case {
        const char* filter;
        std::vector<std::string> names;
    };
    // The cases show that an empty filter lists everything. "*.*" and "*" leave out both folders,
    // while "*.ico" keeps the folder x.ico, and a comma separates patterns as a semicolon does.
    const Case cases[] = {
        {"", {"a.ico", "b.exe", "c.ICO", "d.txt", "plain", "x.ico"}},
        {"*.*", {"a.ico", "b.exe", "c.ICO", "d.txt"}},
        {"*", {"a.ico", "b.exe", "c.ICO", "d.txt"}},
        // The finder matches folders too, and c.ICO by its name as found on disk.
        {"*.ico", {"a.ico", "c.ICO", "x.ico"}},
        {"*.ico;*.exe;*.dll;*.ocx;*.scr", {"a.ico", "b.exe", "c.ICO", "x.ico"}},
        {"*.dll,*.txt", {"d.txt"}},
        {"*.scr", {}},
    };
    // The filter is set before the folder is listed again, since it takes effect when the list
    // fills.
    for (const Case& c : cases) {
        list->SetFilterText(c.filter);
        ASSERT_TRUE(ListPath(Scratch())) << c.filter;
        // Sorted because RowNames is sorted.
        std::vector<std::string> expected = c.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, RowNames()) << "filter \"" << c.filter << "\"";
    }

    // My Computer: its drives are folders, so "*.*" lists none of them, "" lists them.
    list->SetFilterText("*.*");
    ASSERT_TRUE(ListPidl(SpecialFolder(CSIDL_DRIVES).get()));
    EXPECT_EQ(0, list->GetRowCount());
    list->SetFilterText("");
    ASSERT_TRUE(ListPidl(SpecialFolder(CSIDL_DRIVES).get()));
    EXPECT_GT(list->GetRowCount(), 0);
}

TEST_F(ShellListTest, AttributesGiveCutAndOverlayStates) {
    struct Case {
        ULONG attributes;
        UINT state;
        UINT mask;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0x00080000, LVIS_CUT, LVIS_CUT},
        {0x00010000, INDEXTOOVERLAYMASK(2), LVIS_OVERLAYMASK},
        {0x00020000, INDEXTOOVERLAYMASK(1), LVIS_OVERLAYMASK},
        // Later ones replace earlier ones: shared wins over link, link over hidden.
        {0x00080000 | 0x00010000, INDEXTOOVERLAYMASK(2), LVIS_OVERLAYMASK},
        {0x00010000 | 0x00020000, INDEXTOOVERLAYMASK(1), LVIS_OVERLAYMASK},
        {0x04000000, 0, 0},
    };
    for (const Case& c : cases) {
        // Both outputs start at 99, so every case, the empty one included, proves that
        // DisplayStateOf wrote them.
        UINT state = 99;
        UINT mask = 99;
        // The return value is true exactly when the case expects a non-zero mask, so the call
        // reports whether there was any state to apply.
        EXPECT_EQ(c.mask != 0, CNoxShellListCtrl::DisplayStateOf(c.attributes, state, mask)) << c.attributes;
        EXPECT_EQ(c.state, state) << c.attributes;
        EXPECT_EQ(c.mask, mask) << c.attributes;
    }

    // A hidden file, listed when hidden items are asked for, is drawn cut: the list view asks through its callback
    // mask; a plain file is not.
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("hidden.ico"), "h") &&
                wintest::WriteTextFile(Scratch("plain.ico"), "p"));
    ASSERT_TRUE(SetFileAttributesA(Scratch("hidden.ico").c_str(), FILE_ATTRIBUTE_HIDDEN));
    // The settings word is set both ways so that a reread during the listing cannot clear the 0x01
    // bit.
    list->settingsWord = 0x01;
    list->settings().SetWord(0x01);
    ASSERT_TRUE(ListPath(Scratch()));
    const int hidden = RowOf("hidden.ico");
    const int plain = RowOf("plain.ico");
    ASSERT_GE(hidden, 0);
    ASSERT_GE(plain, 0);
    // LVM_GETITEMSTATE returns only the bits named in its mask, here LVIS_CUT alone.
    EXPECT_EQ(static_cast<LRESULT>(LVIS_CUT), SendMessageA(list->hwnd(), LVM_GETITEMSTATE, hidden, LVIS_CUT));
    EXPECT_EQ(0, SendMessageA(list->hwnd(), LVM_GETITEMSTATE, plain, LVIS_CUT));
    // The callback mask covers the cut bit and the overlay bits, so the list view asks the control
    // for them on each item instead of storing them.
    EXPECT_EQ(static_cast<LRESULT>(LVIS_CUT | LVIS_OVERLAYMASK), SendMessageA(list->hwnd(), LVM_GETCALLBACKMASK, 0, 0));

    // Without the "show all" bit the hidden file is not enumerated at all.
    list->settingsWord = 0;
    list->settings().SetWord(0);
    ASSERT_TRUE(ListPath(Scratch()));
    EXPECT_EQ(std::vector<std::string>{"plain.ico"}, RowNames());
}

TEST_F(ShellListTest, FileChangesReachTheListAndANewFolderDoesNot) {
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("first.ico"), "1"));
    ASSERT_TRUE(ListPath(Scratch()));
    // The folder must be watched before the first change; otherwise that change could come before
    // the change handle is open and never be seen.
    ASSERT_TRUE(WaitUntilWatched());

    ASSERT_TRUE(wintest::WriteTextFile(Scratch("created.ico"), "2"));
    EXPECT_TRUE(wintest::PumpUntil([&] { return Listed("created.ico"); })) << "create";
    ASSERT_TRUE(MoveFileA(Scratch("created.ico").c_str(), Scratch("renamed.ico").c_str()));
    EXPECT_TRUE(wintest::PumpUntil([&] { return Listed("renamed.ico") && !Listed("created.ico"); })) << "rename";
    ASSERT_TRUE(DeleteFileA(Scratch("renamed.ico").c_str()));
    EXPECT_TRUE(wintest::PumpUntil([&] { return !Listed("renamed.ico"); })) << "delete";
    // Still armed after three notices, so each of them was handled as a change and none was
    // swallowed.
    EXPECT_TRUE(list->armed());

    // A new folder gives no notice: nothing is listed again while a second passes.
    wintest::PumpUntil([] { return false; }, 300);
    const int fills = list->fills;
    ASSERT_TRUE(MakeFolder(Scratch("newfolder")));
    // PumpUntil returns false when its 1000 ms run out with the count unchanged.
    EXPECT_FALSE(wintest::PumpUntil([&] { return list->fills != fills; }, 1000));
    EXPECT_FALSE(Listed("newfolder"));
}

TEST_F(ShellListTest, SwitchingToMyComputerSilencesTheOldFoldersWatcher) {
    ASSERT_TRUE(ListPath(Scratch()));
    ASSERT_TRUE(WaitForWatcher());
    ASSERT_TRUE(ListPidl(SpecialFolder(CSIDL_DRIVES).get()));
    // The watcher has asked for My Computer's path before the snapshot, so a write to the old
    // folder can no longer reach it.
    ASSERT_TRUE(WaitForWatcher());
    const int fills = list->fills;
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("unseen.ico"), "u"));
    EXPECT_FALSE(wintest::PumpUntil([&] { return list->fills != fills; }, 1000));

    // Back in the folder it is watched again.
    ASSERT_TRUE(ListPath(Scratch()));
    // Watched again only after the watcher has reopened its handle, which the probe loop confirms.
    ASSERT_TRUE(WaitUntilWatched());
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("seen.ico"), "s"));
    EXPECT_TRUE(wintest::PumpUntil([&] { return Listed("seen.ico"); }));
}

TEST_F(ShellListTest, DeleteAnsweredNoKeepsTheFileAndYesSwallowsItsOwnNotice) {
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("keep.ico"), "k") && wintest::WriteTextFile(Scratch("doomed.ico"), "d"));
    ASSERT_TRUE(ListPath(Scratch()));
    ASSERT_TRUE(WaitUntilWatched());
    // SelectRow returns the number of rows selected, so 1 means the row was found and selected.
    ASSERT_EQ(1, list->SelectRow(RowOf("doomed.ico")));

    {
        // DeleteSelected waits in a modal confirmation box. The driver answers that box from
        // another thread, here with No, and its scope covers only this delete.
        wintest::ThreadDialogDriver driver({}, [](HWND box) { wintest::PressButton(box, IDNO); });
        EXPECT_FALSE(list->DeleteSelected()) << "a refused confirmation is a failure";
        EXPECT_TRUE(driver.ran());
    }
    // A refused delete leaves the list armed, so the next change on disk still refreshes it.
    EXPECT_TRUE(list->armed());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Scratch("doomed.ico").c_str()));
    EXPECT_TRUE(Listed("doomed.ico"));

    ASSERT_EQ(1, list->SelectRow(RowOf("doomed.ico")));
    {
        wintest::ThreadDialogDriver driver({}, [](HWND box) { wintest::PressButton(box, IDYES); });
        EXPECT_TRUE(list->DeleteSelected());
        EXPECT_TRUE(driver.ran());
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Scratch("doomed.ico").c_str()));
    // Listed again at once, with the flag clear until the delete's own notice has come and been swallowed.
    EXPECT_FALSE(Listed("doomed.ico"));
    EXPECT_TRUE(Listed("keep.ico"));
    const int fills = list->fills;
    // After the delete the list is filled again at once and left unarmed. Its own notice only arms
    // it again, so the fill count must stay the same.
    EXPECT_TRUE(wintest::PumpUntil([&] { return list->armed(); })) << "the delete's notice re-arms";
    EXPECT_EQ(fills, list->fills) << "the swallowed notice lists nothing";

    // The next change refreshes again.
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("later.ico"), "l"));
    EXPECT_TRUE(wintest::PumpUntil([&] { return Listed("later.ico"); }));
}

TEST_F(ShellListTest, DeleteAndPropertiesOfRowsWithoutAPath) {
    RecordingOperations operations;
    // For this scope the shell calls go into operations, so nothing is deleted or launched.
    ScopedShellOperations scoped(operations);
    ASSERT_TRUE(ListPidl(SpecialFolder(CSIDL_DESKTOP).get()));
    int pathless = -1;
    // Stops at the first row whose item has no file system path.
    for (int row = 0; row < list->GetRowCount() && pathless < 0; ++row)
        if (const ShellListItem* item = list->ItemOfRow(row); item && CNoxShellListCtrl::PathOfItem(*item).empty())
            pathless = row;
    ASSERT_GE(pathless, 0) << "the desktop holds My Computer";
    ASSERT_EQ(1, list->SelectRow(pathless));

    // Fails without asking: fileOperations stays 0 and no confirmation box comes up, so no driver
    // is needed here.
    EXPECT_FALSE(list->DeleteSelected());
    EXPECT_EQ(0, operations.fileOperations) << "a path-less row is not passed to the delete";
    EXPECT_TRUE(list->armed());

    // Properties still reach the shell for a row without a path: the verb goes with an empty file
    // and the row's item list.
    list->ShowSelectedProperties();
    ASSERT_EQ(1u, operations.verbs.size());
    EXPECT_EQ("properties", operations.verbs[0]);
    EXPECT_EQ("", operations.files[0]);
    ASSERT_TRUE(operations.lists[0]);
    // The item list passed to the shell must be equal to the row's own absolute pidl.
    EXPECT_TRUE(list->pidlHelper().IsEqual(nullptr, operations.lists[0], list->ItemOfRow(pathless)->absolute.get()));

    // A file row passes its path.
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("file.ico"), "f"));
    ASSERT_TRUE(ListPath(Scratch()));
    // The folder is new for this test and is not watched yet, so file.ico is the only row.
    ASSERT_EQ(1, list->SelectRow(0));
    list->ShowSelectedProperties();
    ASSERT_EQ(2u, operations.verbs.size());
    EXPECT_EQ(Scratch("file.ico"), operations.files[1]);
}

TEST_F(ShellListTest, RefreshKeepsTheSelectionOnTheSameFileWhenOneIsCreatedAboveIt) {
    LoadFileWindow target;
    // The list calls this each time to find the window it sends UM_LOADFILE paths to, one path per
    // selection.
    list->SetLoadFileTarget([&target] { return target.get(); });
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("m.ico"), "m") && wintest::WriteTextFile(Scratch("n.ico"), "n"));
    ASSERT_TRUE(ListPath(Scratch()));
    ASSERT_TRUE(WaitUntilWatched());
    ASSERT_EQ(1, RowOf("n.ico"));
    ASSERT_EQ(1, list->SelectRow(1));
    // Selecting reports the path at once. The record is cleared so that what follows counts only
    // what the refresh reports.
    ASSERT_FALSE(target.paths.empty());
    EXPECT_EQ(Scratch("n.ico"), target.paths.back());
    target.paths.clear();

    // a.ico sorts before m.ico and n.ico, so the refresh moves n.ico from row 1 to row 2. The
    // selection must follow the file, not the index.
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("a.ico"), "a"));
    ASSERT_TRUE(wintest::PumpUntil([&] { return Listed("a.ico"); }));
    EXPECT_EQ(2, RowOf("n.ico"));
    EXPECT_EQ(RowOf("n.ico"), SelectedRow());
    ASSERT_EQ(1u, target.paths.size()) << "reported once";
    EXPECT_EQ(Scratch("n.ico"), target.paths.back());

    // The selected file gone: the row now at its index (the probe file after it) is selected instead.
    ASSERT_TRUE(DeleteFileA(Scratch("n.ico").c_str()));
    ASSERT_TRUE(wintest::PumpUntil([&] { return !Listed("n.ico"); }));
    EXPECT_EQ(2, SelectedRow());
    ASSERT_TRUE(list->ItemOfRow(2));
    EXPECT_EQ(CNoxShellListCtrl::PathOfItem(*list->ItemOfRow(2)), target.paths.back());
    EXPECT_NE(Scratch("n.ico"), target.paths.back());
}

TEST_F(ShellListTest, DisplayInfoIsBoundedByBufferMaskAndColumns) {
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("abcdefgh.ico"), "x"));
    ASSERT_TRUE(ListPath(Scratch()));
    ASSERT_EQ(1, list->GetRowCount());
    const int columns = list->GetColumnCount();
    ASSERT_GT(columns, 0);
    LVITEMA row{};
    row.mask = LVIF_PARAM;
    // Fetches row 0's lParam, so the made-up notice below names the real item.
    ASSERT_TRUE(list->List().GetItem(row));

    struct Case {
        UINT mask;
        int subItem;
        int size;
        const char* expected; // null: the buffer is left alone
    };
    // Size 4 gives three characters and a terminator, and size 1 gives only the terminator.
    // LVIF_IMAGE without LVIF_TEXT leaves the buffer alone. A sub-item at or past the column
    // count, or -1, gives empty text.
    const Case cases[] = {
        {LVIF_TEXT, 0, 4, "abc"},     {LVIF_TEXT, 0, 1, ""},        {LVIF_TEXT, 0, 64, "abcdefgh.ico"},
        {LVIF_IMAGE, 0, 64, nullptr}, {LVIF_TEXT, columns, 64, ""}, {LVIF_TEXT, columns + 40, 64, ""},
        {LVIF_TEXT, -1, 64, ""},
    };
    for (const Case& c : cases) {
        char buffer[80];
        // The '#' fill shows any byte written past the terminator.
        std::memset(buffer, '#', sizeof(buffer));
        NMLVDISPINFOA info{};
        info.hdr.hwndFrom = list->hwnd();
        info.hdr.code = LVN_GETDISPINFOA;
        info.item.mask = c.mask;
        info.item.iItem = 0;
        info.item.iSubItem = c.subItem;
        info.item.lParam = row.lParam;
        info.item.pszText = buffer;
        info.item.cchTextMax = c.size;
        // SupplyCellText returns true in every case, including column indexes out of range.
        EXPECT_TRUE(list->SupplyCellText(info)) << c.subItem << "/" << c.size;
        if (!c.expected) {
            EXPECT_EQ('#', buffer[0]);
            continue;
        }
        // The display name may hide the extension; what shows is a cut prefix of the file name.
        const std::string shown(buffer);
        // A text shorter than the buffer leaves room for the terminator.
        EXPECT_LT(shown.size(), static_cast<size_t>(c.size));
        EXPECT_EQ(std::string(c.expected).substr(0, shown.size()), shown) << c.subItem << "/" << c.size;
        if (c.subItem == 0 && c.size == 4) {
            EXPECT_EQ(3u, shown.size());
        }
        for (size_t i = shown.size() + 1; i < sizeof(buffer); ++i)
            ASSERT_EQ('#', buffer[i]) << "written past the text at " << i;
    }
}

TEST_F(ShellListTest, DefaultColumnsShowKilobytesAndLocalDates) {
    // A size rounds up to whole kilobytes, with at least 1. 0 and 1024 bytes show "1 KB", 1025
    // shows "2 KB", and 1234567 / 1024 is about 1205.6, so it shows "1,206 KB".
    const std::pair<const char*, size_t> files[] = {
        {"empty.ico", 0}, {"k1024.ico", 1024}, {"k1025.ico", 1025}, {"big.ico", 1234567}};
    for (const auto& [name, size] : files)
        ASSERT_TRUE(WriteSized(Scratch(name), size)) << name;
    ASSERT_TRUE(MakeFolder(Scratch("folder")));
    // 2040-01-15 14:07:09 UTC: after 2038, in standard time of the test's zone.
    SYSTEMTIME utc{2040, 1, 0, 15, 14, 7, 9, 0};
    FILETIME written{};
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &written));
    {
        // FILE_WRITE_ATTRIBUTES is enough for SetFileTime; the last-write time is its third time
        // argument.
        HANDLE file = CreateFileA(Scratch("big.ico").c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
        CloseHandle(file);
    }

    // Wine's folders give their details through IShellFolder2; the default columns are reached through the seam.
    ASSERT_TRUE(ListPath(Scratch()));
    // With a details source attached, the headings come from the folder, and the size cell is
    // filled by the folder too.
    EXPECT_NE(CNoxShellListCtrl::kDefaultHeadings, list->GetHeadings());
    EXPECT_TRUE(list->details().IsSet());
    EXPECT_FALSE(list->GetCellText(RowOf("big.ico"), 1).empty()) << "a size from the folder's details";

    LocaleStrings locale = list->GetLocaleStrings();
    // The separator is fixed to "," so that "1,206 KB" does not depend on the machine's locale.
    locale.thousandsSeparator = ",";
    list->SetLocaleStrings(locale);
    list->defaultColumns = true;
    // Listed again with defaultColumns set, so AttachDetailsSource drops the details and the list
    // falls back to its own columns.
    ASSERT_TRUE(ListPath(Scratch()));
    EXPECT_EQ(CNoxShellListCtrl::kDefaultHeadings, list->GetHeadings());
    EXPECT_FALSE(list->details().IsSet());
    struct Case {
        const char* name;
        const char* size;
    };
    const Case cases[] = {
        {"empty.ico", "1 KB"}, {"k1024.ico", "1 KB"}, {"k1025.ico", "2 KB"}, {"big.ico", "1,206 KB"}, {"folder", ""}};
    for (const Case& c : cases) {
        const int row = RowOf(c.name);
        ASSERT_GE(row, 0) << c.name;
        EXPECT_EQ(c.size, list->GetCellText(row, 1)) << c.name;
        // Column 3 holds a date for every case, the empty file and the folder included.
        EXPECT_FALSE(list->GetCellText(row, 3).empty()) << c.name;
    }
    // Local time of the zone the test runs in (TZ America/New_York: UTC-5 in January), en-US pictures.
    EXPECT_EQ("1/15/2040 9:07:09 AM", list->GetCellText(RowOf("big.ico"), 3));
    EXPECT_EQ("", list->GetCellText(RowOf("big.ico"), 4)) << "no fifth default column";

    // Drive roots in My Computer have neither size nor date.
    ASSERT_TRUE(ListPidl(SpecialFolder(CSIDL_DRIVES).get()));
    ASSERT_GT(list->GetRowCount(), 0);
    // Every drive root leaves both the size and the date columns empty.
    for (int row = 0; row < list->GetRowCount(); ++row) {
        EXPECT_EQ("", list->GetCellText(row, 1));
        EXPECT_EQ("", list->GetCellText(row, 3));
    }
}

TEST_F(ShellListTest, BackspaceSaysItIsNotImplemented) {
    ASSERT_TRUE(ListPath(Scratch()));
    std::string text;
    {
        // Copies the box's static text before pressing OK, so the text outlives the box and can be
        // checked after the driver's scope.
        wintest::ThreadDialogDriver driver({}, [&text](HWND box) {
            text = wintest::DialogStaticText(box);
            wintest::PressButton(box, IDOK);
        });
        SendMessageA(list->hwnd(), WM_UI_KEY_BACK, 0, 0);
    }
    EXPECT_EQ("Needs to be implemented", text);
}

TEST_F(ShellListTest, PictureOfTheListInReportView) {
    const std::pair<const char*, size_t> files[] = {{"app.ico", 766}, {"tools.exe", 40960}, {"library.dll", 123456}};
    for (const auto& [name, size] : files)
        ASSERT_TRUE(WriteSized(Scratch(name), size));
    ASSERT_TRUE(MakeFolder(Scratch("icons")));
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("hidden.ico"), "h"));
    ASSERT_TRUE(SetFileAttributesA(Scratch("hidden.ico").c_str(), FILE_ATTRIBUTE_HIDDEN));
    list->settingsWord = 0x01;
    list->settings().SetWord(0x01);
    ASSERT_TRUE(ListPath(Scratch()));
    // Selected and focused, so the selection is drawn highlighted in the picture.
    list->SelectRow(RowOf("app.ico"));
    SetFocus(list->hwnd());
    // RDW_UPDATENOW paints during the call, and PumpPending then handles any paint still queued
    // before the capture.
    RedrawWindow(list->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    wintest::PumpPending();

    const wintest::Picture picture = wintest::CaptureClientArea(list->hwnd());
    ASSERT_GT(picture.width, 0);
    EXPECT_TRUE(wintest::SaveBmp(picture, "shell_list.bmp"));
    // The list runs in report view and shares its image lists, as its window style shows.
    EXPECT_EQ(LVS_REPORT, static_cast<DWORD>(GetWindowLongPtrA(list->hwnd(), GWL_STYLE) & LVS_TYPEMASK));
    EXPECT_TRUE(GetWindowLongPtrA(list->hwnd(), GWL_STYLE) & LVS_SHAREIMAGELISTS);
}

TEST_F(ShellListTest, HeaderClickSortsInTheFoldersOrderBothWays) {
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("b.ico"), "b") && wintest::WriteTextFile(Scratch("a.ico"), "a") &&
                wintest::WriteTextFile(Scratch("c.ico"), "c"));
    ASSERT_TRUE(ListPath(Scratch()));
    // Keeps the list's own order; unlike RowNames, it does not sort.
    const auto order = [&] {
        std::vector<std::string> names;
        for (int row = 0; row < list->GetRowCount(); ++row)
            names.push_back(FileNameOf(CNoxShellListCtrl::PathOfItem(*list->ItemOfRow(row))));
        return names;
    };
    const std::vector<std::string> ascending{"a.ico", "b.ico", "c.ico"};
    const std::vector<std::string> descending{"c.ico", "b.ico", "a.ico"};
    const std::vector<std::string> first = order();
    // The first order may be either direction, so each click is checked relative to it.
    ASSERT_TRUE(first == ascending || first == descending);
    NMLISTVIEW click{};
    click.hdr.hwndFrom = list->hwnd();
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = 0;
    // Each click on column 0 reverses the order, so two clicks give back the first order.
    list->OnHeaderClick(click);
    const std::vector<std::string> second = order();
    EXPECT_EQ(first == ascending ? descending : ascending, second);
    list->OnHeaderClick(click);
    EXPECT_EQ(first, order());
}

TEST_F(ShellListTest, TheInternetFolderLeavesTheRowsAndIsReportedToTheView) {
    UniquePidl internet = SpecialFolder(CSIDL_INTERNET);
    if (!internet)
        GTEST_SKIP() << "no Internet folder here";
    std::vector<bool> reports;
    // The view reports each folder selection: false for the fixture folder and true for the
    // Internet folder.
    s_host->view->SetFolderSelectedHandler([&reports](bool isInternet) { reports.push_back(isInternet); });
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("stays.ico"), "s"));
    ASSERT_TRUE(ListPath(Scratch()));
    // The result is not checked: the list keeps the earlier folder, which the checks below show.
    ListPidl(internet.get());
    EXPECT_TRUE(Listed("stays.ico"));
    EXPECT_TRUE(
        list->pidlHelper().IsEqual(nullptr, list->listedAbsolute(), PidlOfPath(list->pidlHelper(), Scratch()).get()));
    // Cleared before reports goes out of scope, because the view is shared with later tests.
    s_host->view->SetFolderSelectedHandler(nullptr);
    EXPECT_EQ((std::vector<bool>{false, true}), reports);
}

TEST_F(ShellListTest, SettingChangeRereadsTheSettingsAndListsAgain) {
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("shown.ico"), "s") && wintest::WriteTextFile(Scratch("hid.ico"), "h"));
    ASSERT_TRUE(SetFileAttributesA(Scratch("hid.ico").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(ListPath(Scratch()));
    EXPECT_FALSE(Listed("hid.ico"));
    // Only settingsWord changes. The setting change makes the list read it through ReadSettings
    // and then list the folder again, so the hidden file shows.
    list->settingsWord = 0x01;
    SendMessageA(list->hwnd(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("Other"));
    EXPECT_TRUE(Listed("hid.ico")) << "any section";
    EXPECT_TRUE(list->armed());
}

TEST_F(ShellListTest, SingleClickStylesFollowTheDoubleClickSetting) {
    constexpr DWORD kSingleClick = LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_UNDERLINEHOT;
    struct Case {
        DWORD word;
        DWORD styles;
    };
    // 0x20 removes the single-click styles whether or not 0x01 is set; without 0x20 all three
    // styles are on.
    const Case cases[] = {{0x00, kSingleClick}, {0x20, 0}, {0x21, 0}, {0x01, kSingleClick}};
    for (const Case& c : cases) {
        list->settings().SetWord(c.word);
        ASSERT_TRUE(ListPath(Scratch()));
        EXPECT_EQ(c.styles, list->GetExtendedStyle() & kSingleClick) << c.word;
    }
}

TEST_F(ShellListTest, DoubleClickOpensOnlyWithTheDoubleClickSettingAndEnterAlways) {
    ASSERT_TRUE(wintest::WriteTextFile(Scratch("open.ico"), "o"));
    struct Case {
        DWORD word;
        UINT code;
        size_t launches;
    };
    const Case cases[] = {{0x20, NM_DBLCLK, 1}, {0x00, NM_DBLCLK, 0}, {0x00, NM_RETURN, 1}, {0x20, NM_RETURN, 1}};
    for (const Case& c : cases) {
        // A fresh recorder for each case, so the launch count starts at 0.
        RecordingOperations operations;
        ScopedShellOperations scoped(operations);
        list->settings().SetWord(c.word);
        ASSERT_TRUE(ListPath(Scratch()));
        ASSERT_EQ(1, list->SelectRow(0));
        NMITEMACTIVATE activate{};
        activate.hdr.hwndFrom = list->hwnd();
        activate.hdr.idFrom = CNoxShellListCtrl::kControlId;
        activate.hdr.code = c.code;
        activate.iItem = 0;
        // Sent to the view as the list control's WM_NOTIFY, so the view decides whether the
        // activation opens the row.
        SendMessageA(s_host->view->hwnd(), WM_NOTIFY, CNoxShellListCtrl::kControlId,
                     reinterpret_cast<LPARAM>(&activate));
        EXPECT_EQ(c.launches, operations.verbs.size()) << c.word << " " << static_cast<int>(c.code);
    }
}

// Without a listed folder and without a selection every command does nothing.
TEST(ShellListWithoutFolder, CommandsCopeWithNoFolderAndNoSelection) {
    RecordingOperations operations;
    ScopedShellOperations scoped(operations);
    // An invisible host, so destroying it at the end of the test does not wait on a window
    // manager.
    ListHost host(false);
    TestList* list = host.list();
    ASSERT_TRUE(list && list->hwnd());
    EXPECT_FALSE(list->shellMode());
    EXPECT_EQ(CNoxShellListCtrl::kDefaultHeadings, list->GetHeadings());
    // With no folder, neither a refresh call, a refresh key nor a change notice fills the list, so
    // fills stays 0.
    list->RefreshContents();
    SendMessageA(list->hwnd(), WM_UI_KEY_REFRESH, 0, 0);
    SendMessageA(list->hwnd(), WM_SHELL_LISTCHANGED, 0, 0);
    EXPECT_EQ(0, list->fills);
    EXPECT_FALSE(list->DeleteSelected());
    list->ShowSelectedProperties();
    SendMessageA(list->hwnd(), WM_UI_KEY_DELETE, 0, 0);
    SendMessageA(list->hwnd(), WM_UI_KEY_PROPERTIES, 0, 0);
    EXPECT_EQ(0, operations.fileOperations);
    EXPECT_TRUE(operations.verbs.empty());
    EXPECT_FALSE(list->OpenItem(0));
    char path[kShellPathBufferSize];
    // Pre-filled with 'x', so path[0] == '\0' shows that the query wrote an empty path.
    std::memset(path, 'x', sizeof(path));
    EXPECT_EQ(1, SendMessageA(list->hwnd(), WM_SHELL_QUERYLISTPATH, reinterpret_cast<WPARAM>(path), 0));
    EXPECT_EQ('\0', path[0]);
    // A notice without a node lists nothing.
    CRefresh empty;
    SendMessageA(list->hwnd(), WM_UI_VIEWBROADCAST, static_cast<WPARAM>(kHintNodeSelected),
                 reinterpret_cast<LPARAM>(&empty));
    EXPECT_FALSE(list->shellMode());
}

// The folder tree and the file list as panes of one document: opening a folder row moves the tree there, which
// lists it; opening a file launches it through the shell.
TEST(ShellListWithTree, OpeningAFolderRowMovesTheTreeAndAFileRowLaunchesIt) {
    wintest::RootScratchFolder scratch("brontel_list_open");
    ASSERT_TRUE(scratch.made());
    ASSERT_TRUE(MakeFolder(scratch.PathOf("inner")) && wintest::WriteTextFile(scratch.PathOf("file.ico"), "f") &&
                wintest::WriteTextFile(scratch.PathOf("inner\\deep.ico"), "d"));
    // No WS_VISIBLE: the panes are never shown.
    HWND host = CreateWindowExA(0, "STATIC", "Shell panes", WS_POPUP, 0, 0, 800, 400, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(host);
    {
        Document document;
        auto treeView = std::make_unique<CLeftView>();
        auto listView = std::make_unique<TestListView>();
        // The windows go first, whatever ends the test: before the view objects and the document.
        struct HostWindow {
            HWND window;
            ~HostWindow() { DestroyWindow(window); }
        } hostWindow{host};
        ASSERT_TRUE(treeView->Create(host, &document, AFX_IDW_PANE_FIRST, RECT{0, 0, 300, 400}));
        ASSERT_TRUE(listView->Create(host, &document, AFX_IDW_PANE_FIRST + 1, RECT{300, 0, 800, 400}));
        TestList* list = listView->list();
        CNoxShellTreeCtrl* tree = treeView->GetShellTree();
        ASSERT_TRUE(list && tree);
        // The tree fills its root, and PumpPending handles whatever that queued before a path is
        // selected.
        ASSERT_TRUE(treeView->SetRoot());
        wintest::PumpPending();
        // The path is selected through the tree. The tree's selection notice then reaches the list
        // through the shared document.
        SendMessageA(tree->hwnd(), WM_SHELLTREE_SELECTPATH, 0, reinterpret_cast<LPARAM>(scratch.path().c_str()));
        wintest::PumpPending();
        std::string listed;
        // SHGDN_FORPARSING gives the file system path, which can be compared with the scratch
        // path.
        ASSERT_TRUE(SUCCEEDED(list->pidlHelper().GetName(list->listedAbsolute(), listed, nullptr, SHGDN_FORPARSING)));
        ASSERT_EQ(scratch.path(), listed) << "the tree's selection lists the folder";

        int inner = -1;
        int file = -1;
        for (int row = 0; row < list->GetRowCount(); ++row) {
            const std::string name = FileNameOf(CNoxShellListCtrl::PathOfItem(*list->ItemOfRow(row)));
            inner = name == "inner" ? row : inner;
            file = name == "file.ico" ? row : file;
        }
        ASSERT_GE(inner, 0);
        ASSERT_GE(file, 0);

        RecordingOperations operations;
        {
            // The recorder is in place only while the file is opened.
            ScopedShellOperations scoped(operations);
            EXPECT_TRUE(list->OpenItem(file));
        }
        ASSERT_EQ(1u, operations.verbs.size());
        // The verb is empty, so the shell uses the file's default action.
        EXPECT_EQ("", operations.verbs[0]) << "the default verb";
        ASSERT_TRUE(operations.lists[0]);

        // Opening a folder row selects that folder in the tree. After pumping, the tree's
        // selection has listed it in the list.
        EXPECT_TRUE(list->OpenItem(inner));
        wintest::PumpPending();
        std::string selected;
        EXPECT_TRUE(tree->GetNodePath(tree->GetSelectedNode(), selected));
        EXPECT_EQ(scratch.PathOf("inner"), selected);
        ASSERT_TRUE(SUCCEEDED(list->pidlHelper().GetName(list->listedAbsolute(), listed, nullptr, SHGDN_FORPARSING)));
        EXPECT_EQ(scratch.PathOf("inner"), listed);
        ASSERT_EQ(1, list->GetRowCount());
        EXPECT_EQ("deep.ico", FileNameOf(CNoxShellListCtrl::PathOfItem(*list->ItemOfRow(0))));
    }
}

TEST(ShellListLifetime, DestroyRightAfterAFillWithAPathQueryInFlightEnds) {
    wintest::RootScratchFolder scratch("brontel_list_life");
    ASSERT_TRUE(scratch.made());
    // Five rounds, each a new host destroyed straight after its fill.
    for (int round = 0; round < 5; ++round) {
        auto host = std::make_unique<ListHost>(false);
        TestList* list = host->list();
        ASSERT_TRUE(list && list->hwnd());
        // A helper of its own, since this test has no fixture list whose helper it could borrow.
        CShellPidlHelper helper;
        UniquePidl pidl = PidlOfPath(helper, scratch.path());
        std::unique_ptr<ShellTreeItem> node = ShellTreeItem::CreateRoot(helper, pidl.get());
        ASSERT_TRUE(node);
        CRefresh notice(reinterpret_cast<ULONG_PTR>(node.get()), nullptr);
        SendMessageA(list->hwnd(), WM_UI_VIEWBROADCAST, static_cast<WPARAM>(kHintNodeSelected),
                     reinterpret_cast<LPARAM>(&notice));
        ASSERT_TRUE(list->shellMode());
        ListFolderWatcher* watcher = list->watcher();
        // One watcher is active once the folder has been listed.
        ASSERT_TRUE(watcher && watcher->count() == 1);
        // The idle watcher has not asked yet: the stop must answer its query or get in before it.
        host.reset();
    }
}

} // namespace
