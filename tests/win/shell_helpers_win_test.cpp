// The shell item helpers on real items under Wine: parsing, names, identifier lists, icons, comparisons, settings,
// records, locale texts and the launch and delete requests.
#include "shell/list_matches.h"
#include "shell/locale_info.h"
#include "shell/shell_compare.h"
#include "shell/shell_items.h"
#include "shell/shell_operations.h"
#include "shell/shell_pidl.h"
#include "shell/shell_settings.h"
#include "shell/system_image_list.h"
#include "tests/win/support/root_scratch.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A folder under C:\ with a.txt, b.txt, a hidden file, a folder sub\ and a folder x.ico; COM joined for the test.
class ShellHelpers : public ::testing::Test {
protected:
    // Joins COM, builds the folder and its files, hides secret.txt, then parses the folder into an
    // absolute list and binds it to the IShellFolder that Child and Enumerate use. Each step
    // asserts, so a failed setup stops the test.
    void SetUp() override {
        ASSERT_TRUE(apartment_.ok());
        ASSERT_TRUE(folder_.made());
        ASSERT_TRUE(wintest::WriteTextFile(folder_.PathOf("a.txt"), "hello"));
        ASSERT_TRUE(wintest::WriteTextFile(folder_.PathOf("b.txt"), "world"));
        ASSERT_TRUE(wintest::WriteTextFile(folder_.PathOf("secret.txt"), "x"));
        ASSERT_TRUE(SetFileAttributesA(folder_.PathOf("secret.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(CreateDirectoryA(folder_.PathOf("sub").c_str(), nullptr));
        // x.ico is a folder with a name that looks like an icon file; the filter test uses it to
        // show that the finder matches folders.
        ASSERT_TRUE(CreateDirectoryA(folder_.PathOf("x.ico").c_str(), nullptr));
        ASSERT_TRUE(SUCCEEDED(helper_.ParsePath(folder_.path().c_str(), folderPidl_)));
        ASSERT_TRUE(SUCCEEDED(helper_.desktop()->BindToObject(folderPidl_.get(), nullptr, IID_IShellFolder,
                                                              reinterpret_cast<void**>(shellFolder_.Put()))));
    }

    // Parses a name relative to the bound folder, giving a one-item list. On failure the test is
    // marked failed and the result is empty.
    UniquePidl Child(const char* name) {
        UniquePidl child;
        EXPECT_TRUE(SUCCEEDED(helper_.ParsePath(name, child, shellFolder_.get()))) << name;
        return child;
    }

    // The in-folder names of an enumeration of the folder with the given flags.
    std::set<std::string> Enumerate(DWORD flags) {
        std::set<std::string> names;
        ComPtr<IEnumIDList> items;
        // Any result other than S_OK, S_FALSE included, or a null enumerator gives an empty set.
        if (shellFolder_->EnumObjects(nullptr, flags, items.Put()) != S_OK || !items)
            return names;
        LPITEMIDLIST next = nullptr;
        while (items->Next(1, &next, nullptr) == S_OK && next) {
            // Each item goes into a UniquePidl at once, so it is freed even when its name cannot
            // be read.
            UniquePidl item(next);
            std::string name;
            if (SUCCEEDED(helper_.GetName(item.get(), name, shellFolder_.get(), SHGDN_INFOLDER | SHGDN_FORPARSING)))
                names.insert(name);
        }
        return names;
    }

    // Declared first, so COM is joined before the helper and the shell objects are built and left
    // only after they are released, because members are destroyed in reverse order.
    ComApartment apartment_;
    wintest::RootScratchFolder folder_{"brontel_shell"};
    CShellPidlHelper helper_;
    UniquePidl folderPidl_;
    ComPtr<IShellFolder> shellFolder_;
};

TEST_F(ShellHelpers, NamesAndPathsOfRealItems) {
    const std::string path = folder_.PathOf("a.txt");
    UniquePidl absolute;
    ASSERT_EQ(helper_.ParsePath(path.c_str(), absolute), S_OK);
    // C:\, the scratch folder, a.txt below My Computer.
    EXPECT_GE(CShellPidlHelper::Count(absolute.get()), 3u);

    std::string name;
    ASSERT_EQ(helper_.GetName(absolute.get(), name, nullptr, SHGDN_FORPARSING), S_OK);
    // Compared without case, since the shell may return the path in its own casing.
    EXPECT_EQ(lstrcmpiA(name.c_str(), path.c_str()), 0) << name;

    UniquePidl relative = Child("a.txt");
    ASSERT_TRUE(relative);
    EXPECT_EQ(CShellPidlHelper::Count(relative.get()), 1u);
    ASSERT_EQ(helper_.GetName(relative.get(), name, shellFolder_.get(), SHGDN_INFOLDER | SHGDN_FORPARSING), S_OK);
    EXPECT_EQ(name, "a.txt");
    EXPECT_TRUE(helper_.GetNameNormal(shellFolder_.get(), relative.get(), SHGDN_NORMAL, name));
    // The normal display name may hide the extension, so only the leading "a" is checked.
    EXPECT_EQ(name.rfind("a", 0), 0u) << name;
    EXPECT_TRUE(helper_.DisplayName(absolute.get(), name));
    EXPECT_EQ(name.rfind("a", 0), 0u) << name;

    // Folder list + child = the parsed absolute list; its last identifier is the child; past-the-end is the last.
    const UniquePidl joined = helper_.Concat(folderPidl_.get(), relative.get());
    EXPECT_EQ(CShellPidlHelper::GetSize(joined.get()), CShellPidlHelper::GetSize(absolute.get()));
    EXPECT_TRUE(helper_.IsEqual(nullptr, joined.get(), absolute.get()));
    const UniquePidl last = helper_.CopyLast(absolute.get());
    EXPECT_TRUE(helper_.IsEqual(shellFolder_.get(), last.get(), relative.get()));
    const UniquePidl beyond = helper_.CopyItem(absolute.get(), 99);
    // Asking for item 99 of a list that has fewer items gives a copy of the last one.
    EXPECT_TRUE(helper_.IsEqual(shellFolder_.get(), beyond.get(), relative.get()));
    EXPECT_FALSE(helper_.IsEqual(nullptr, absolute.get(), folderPidl_.get()));
    // Two null lists count as unequal, not equal.
    EXPECT_FALSE(helper_.IsEqual(nullptr, nullptr, nullptr));
    EXPECT_FALSE(helper_.IsEqual(nullptr, absolute.get(), nullptr));

    // Icons of a real file: indexes into the system image lists.
    const int small = helper_.IconIndex(absolute.get());
    EXPECT_GE(small, 0);
    int normal = -2;
    int open = -2;
    helper_.IconPair(absolute.get(), normal, open);
    // The normal index that IconPair gives equals the small index that IconIndex gives.
    EXPECT_EQ(normal, small);
    EXPECT_GE(open, 0);
    const HIMAGELIST smallList = SystemSmallImageList();
    const HIMAGELIST largeList = SystemLargeImageList();
    ASSERT_NE(smallList, nullptr);
    ASSERT_NE(largeList, nullptr);
    EXPECT_LT(small, ImageList_GetImageCount(smallList));
    // A null list gives -1 rather than an index.
    EXPECT_EQ(helper_.IconIndex(nullptr), -1);
}

TEST_F(ShellHelpers, ParsingRefusesBadPaths) {
    UniquePidl out;
    EXPECT_EQ(helper_.ParsePath(nullptr, out), E_INVALIDARG);
    // Longer than the classic 260 characters: converted whole and refused by the shell, never read past its end.
    const std::string longPath = folder_.path() + "\\" + std::string(300, 'n');
    EXPECT_TRUE(FAILED(helper_.ParsePath(longPath.c_str(), out)));
    // A failed parse leaves the output empty.
    EXPECT_FALSE(out);
    EXPECT_TRUE(FAILED(helper_.ParsePath(folder_.PathOf("missing.txt").c_str(), out)));
    EXPECT_FALSE(out);
    std::string name = "stale";
    EXPECT_EQ(helper_.GetName(nullptr, name), E_FAIL);
    // GetName clears the output string on failure, so no stale text is left behind.
    EXPECT_EQ(name, "");
}

TEST_F(ShellHelpers, StringResults) {
    struct Case {
        const wchar_t* wide;
        const char* text;
    };
    // A character outside the ANSI code page becomes the default character, never garbage.
    const Case cases[] = {{L"Wide name", "Wide name"}, {L"", ""}, {L"a\u4e2db", "a?b"}};
    for (const Case& c : cases) {
        STRRET result = {};
        result.uType = STRRET_WSTR;
        // The byte count includes the terminator. The buffer comes from CoTaskMemAlloc because
        // StrRetToString frees it, as the pOleStr check after the call shows.
        const size_t bytes = (lstrlenW(c.wide) + 1) * sizeof(wchar_t);
        result.pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        ASSERT_NE(result.pOleStr, nullptr);
        memcpy(result.pOleStr, c.wide, bytes);
        std::string out = "stale";
        EXPECT_EQ(helper_.StrRetToString(nullptr, result, out), S_OK);
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(result.pOleStr, nullptr) << "the shell's string is freed and forgotten";
    }
    STRRET inlineResult = {};
    inlineResult.uType = STRRET_CSTR;
    lstrcpyA(inlineResult.cStr, "inline");
    std::string out;
    EXPECT_EQ(helper_.StrRetToString(nullptr, inlineResult, out), S_OK);
    EXPECT_EQ(out, "inline");
    STRRET unknown = {};
    // An unknown kind still gives S_OK, with an empty string.
    unknown.uType = 9;
    out = "stale";
    EXPECT_EQ(helper_.StrRetToString(nullptr, unknown, out), S_OK);
    EXPECT_EQ(out, "");
    STRRET wideNull = {};
    wideNull.uType = STRRET_WSTR;
    // A wide kind with a null pointer gives E_FAIL and an empty string.
    EXPECT_EQ(helper_.StrRetToString(nullptr, wideNull, out), E_FAIL);
    EXPECT_EQ(out, "");
}

TEST_F(ShellHelpers, ComparisonSigns) {
    const UniquePidl a = Child("a.txt");
    const UniquePidl b = Child("b.txt");
    const UniquePidl a2 = Child("a.txt");
    ASSERT_TRUE(a && b && a2);
    IShellFolder* folder = shellFolder_.get();
    EXPECT_LT(CompareTreeOrder(folder, a.get(), b.get()), 0);
    EXPECT_GT(CompareTreeOrder(folder, b.get(), a.get()), 0);
    EXPECT_EQ(CompareTreeOrder(folder, a.get(), a2.get()), 0);
    EXPECT_LT(CompareListOrder(folder, 0, false, a.get(), b.get()), 0);
    // Passing true reverses the sign of the list order for the same pair.
    EXPECT_GT(CompareListOrder(folder, 0, true, a.get(), b.get()), 0);
    EXPECT_LT(CompareListOrder(folder, 0, true, b.get(), a.get()), 0);
    // A null folder or a null item gives 0 rather than an order.
    EXPECT_EQ(CompareTreeOrder(nullptr, a.get(), b.get()), 0);
    EXPECT_EQ(CompareListOrder(folder, 0, false, nullptr, b.get()), 0);
}

TEST_F(ShellHelpers, SettingsDecideHiddenItems) {
    CShellSettings settings;
    // Checks the settings word as built, before Refresh replaces it with the current settings.
    EXPECT_EQ(settings.word(), 0x80u);
    EXPECT_TRUE(settings.Refresh());

    const UniquePidl hidden = Child("secret.txt");
    ASSERT_TRUE(hidden);
    LPCITEMIDLIST items[] = {hidden.get()};
    // The attribute mask is both input and output: only the hidden bit is asked for, and the
    // folder reports whether it holds.
    ULONG attributes = kShellAttrHidden;
    ASSERT_TRUE(SUCCEEDED(shellFolder_->GetAttributesOf(1, items, &attributes)));
    EXPECT_NE(attributes & kShellAttrHidden, 0u);

    struct Case {
        DWORD word;
        bool hiddenListed;
    };
    // Of these words, only 0x01 makes the list enumeration include hidden items.
    const Case cases[] = {{0x01, true}, {0x09, false}, {0x00, false}, {0x08, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        settings.SetWord(c.word);
        const std::set<std::string> listed = Enumerate(settings.ListEnumFlags());
        EXPECT_TRUE(listed.count("a.txt"));
        EXPECT_TRUE(listed.count("sub"));
        EXPECT_EQ(listed.count("secret.txt") == 1, c.hiddenListed);
        // For every word, the tree enumeration gives the folders sub and x.ico and no files.
        const std::set<std::string> folders = Enumerate(settings.TreeEnumFlags());
        EXPECT_TRUE(folders.count("sub"));
        EXPECT_TRUE(folders.count("x.ico"));
        EXPECT_FALSE(folders.count("a.txt"));
    }
}

TEST_F(ShellHelpers, TreeAndListRecords) {
    UniquePidl relative = Child("sub");
    ASSERT_TRUE(relative);
    const LPCITEMIDLIST relativeAddress = relative.get();
    // The node takes over the relative list; its absolute list is the folder list joined with the
    // child and must equal the parsed path of sub.
    auto node = ShellTreeItem::CreateChild(helper_, shellFolder_.get(), std::move(relative), folderPidl_.get());
    ASSERT_TRUE(node);
    EXPECT_FALSE(relative) << "the node took the list over";
    EXPECT_EQ(node->relative.get(), relativeAddress);
    EXPECT_FALSE(node->IsRoot());
    UniquePidl subPath;
    ASSERT_EQ(helper_.ParsePath(folder_.PathOf("sub").c_str(), subPath), S_OK);
    EXPECT_TRUE(helper_.IsEqual(nullptr, node->absolute.get(), subPath.get()));
    EXPECT_TRUE(node->BindFolder(helper_.desktop()));

    // A file cannot be bound as a folder: its node stays without one, it does not become the desktop.
    auto fileNode = ShellTreeItem::CreateChild(helper_, shellFolder_.get(), Child("a.txt"), folderPidl_.get());
    ASSERT_TRUE(fileNode);
    EXPECT_FALSE(fileNode->BindFolder(helper_.desktop()));

    // The root falls back to the desktop; the desktop's own (empty) list is the desktop.
    UniquePidl desktopPidl;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, desktopPidl.Put()), S_OK);
    auto root = ShellTreeItem::CreateRoot(helper_, desktopPidl.get());
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->IsRoot());
    EXPECT_EQ(root->BindFolder(helper_.desktop()).get(), helper_.desktop());
    auto folderRoot = ShellTreeItem::CreateRoot(helper_, folderPidl_.get());
    ASSERT_TRUE(folderRoot);
    // A root made from the folder's absolute list keeps a relative list of one item and binds to
    // the folder itself, not to the desktop.
    EXPECT_EQ(CShellPidlHelper::Count(folderRoot->relative.get()), 1u);
    ComPtr<IShellFolder> bound = folderRoot->BindFolder(helper_.desktop());
    ASSERT_TRUE(bound);
    EXPECT_NE(bound.get(), helper_.desktop());

    const UniquePidl item = Child("a.txt");
    // The row copies the item list and keeps the attribute value as given. Its cache is made only
    // on the first Cache call.
    auto row = ShellListItem::Create(helper_, shellFolder_.get(), folderPidl_.get(), item.get(), 0x40000000);
    ASSERT_TRUE(row);
    EXPECT_NE(row->relative.get(), item.get()) << "the row holds its own copy";
    EXPECT_EQ(row->attributes, 0x40000000u);
    EXPECT_FALSE(row->cache);
    ShellRowCache& cache = row->Cache(helper_, folderPidl_.get(), 4);
    EXPECT_EQ(cache.columnTexts.size(), 4u);
    EXPECT_EQ(cache.iconIndex, -1);
    EXPECT_TRUE(helper_.IsEqual(nullptr, cache.absolute.get(), row->absolute.get()));
    // A second call returns the same cache, resized to the new number of column texts.
    EXPECT_EQ(&row->Cache(helper_, folderPidl_.get(), 6), &cache);
    EXPECT_EQ(cache.columnTexts.size(), 6u);
}

TEST_F(ShellHelpers, FilterOnRealItems) {
    ASSERT_TRUE(wintest::WriteTextFile(folder_.PathOf("c.ICO"), "icon"));
    // Each filter against the folder's items (hidden ones included) and My Computer, an item without a path.
    std::vector<std::pair<std::string, listfilter::ItemFacts>> items;
    ComPtr<IEnumIDList> enumerator;
    ASSERT_EQ(shellFolder_->EnumObjects(nullptr, 0xE0, enumerator.Put()), S_OK);
    LPITEMIDLIST next = nullptr;
    while (enumerator->Next(1, &next, nullptr) == S_OK && next) {
        UniquePidl item(next);
        std::string name;
        ASSERT_EQ(helper_.GetName(item.get(), name, shellFolder_.get(), SHGDN_INFOLDER | SHGDN_FORPARSING), S_OK);
        items.emplace_back(name, ItemFactsOf(helper_, shellFolder_.get(), item.get()));
    }
    UniquePidl myComputer;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, myComputer.Put()), S_OK);
    items.emplace_back("My Computer", ItemFactsOf(helper_, helper_.desktop(), myComputer.get()));
    ASSERT_TRUE(items.back().second.parsingName);
    // My Computer has a parsing name that starts with "::" and no file attributes, because it has
    // no path on disk.
    EXPECT_EQ(items.back().second.parsingName->rfind("::", 0), 0u);
    EXPECT_EQ(items.back().second.fileAttributes, INVALID_FILE_ATTRIBUTES);

    using Names = std::set<std::string>;
    struct Case {
        const char* filter;
        Names listed;
    };
    // Patterns may be joined with ';' or ','. Only the empty filter passes every item, My Computer
    // included.
    const Case cases[] = {
        {"", {"a.txt", "b.txt", "secret.txt", "sub", "x.ico", "c.ICO", "My Computer"}},
        {"*.*", {"a.txt", "b.txt", "secret.txt", "c.ICO"}},
        {"*", {"a.txt", "b.txt", "secret.txt", "c.ICO"}},
        // The finder matches folders too, and gives c.ICO under its name on disk.
        {"*.ico", {"x.ico", "c.ICO"}},
        {"*.ico;a.*", {"x.ico", "c.ICO", "a.txt"}},
        {"b*,s*", {"b.txt", "secret.txt", "sub"}},
        {"*.exe", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // The matches are found once for each filter from the folder on disk, and Accept then
        // decides each item against them.
        const std::vector<std::string> matches = FindFilterMatches(folder_.path(), c.filter);
        Names listed;
        for (const auto& [name, facts] : items)
            if (listfilter::Accept(c.filter, facts, matches))
                listed.insert(name);
        EXPECT_EQ(listed, c.listed);
    }
    // An empty folder path gives no matches. A trailing separator is not doubled in the returned
    // path.
    EXPECT_TRUE(FindFilterMatches("", "*.*").empty());
    EXPECT_EQ(FindFilterMatches(folder_.path() + "\\", "a.txt"), std::vector<std::string>{folder_.PathOf("a.txt")});
}

TEST(ShellLocale, FileTimesAndSizes) {
    const CLocaleInfo& locale = CLocaleInfo::Instance();
    // Instance returns the same object on every call.
    EXPECT_EQ(&locale, &CLocaleInfo::Instance());
    if (GetUserDefaultLCID() != MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT))
        GTEST_SKIP() << "the user locale is not en-US";
    // Local times taken to UTC and formatted back, so the zone the test runs in does not matter; after 2038 and
    // before 1970 as well.
    struct Case {
        WORD year, month, day, hour, minute, second;
        const char* text;
    };
    const Case cases[] = {
        {2040, 3, 5, 14, 7, 9, "3/5/2040 2:07:09 PM"},
        {1969, 12, 31, 0, 0, 1, "12/31/1969 12:00:01 AM"},
        {2024, 11, 30, 23, 59, 59, "11/30/2024 11:59:59 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SYSTEMTIME local = {};
        local.wYear = c.year;
        local.wMonth = c.month;
        local.wDay = c.day;
        local.wHour = c.hour;
        local.wMinute = c.minute;
        local.wSecond = c.second;
        FILETIME localTime;
        FILETIME utc;
        ASSERT_TRUE(SystemTimeToFileTime(&local, &localTime));
        ASSERT_TRUE(LocalFileTimeToFileTime(&localTime, &utc));
        EXPECT_EQ(locale.FormatFileTime(utc), c.text);
    }
    // A FILETIME with every bit set gives an empty string.
    EXPECT_EQ(locale.FormatFileTime(FILETIME{0xFFFFFFFFu, 0xFFFFFFFFu}), "");
    // 1234567 bytes is 1205.6 KB, shown as 1,206 with a group separator; 0 bytes shows as 1 KB,
    // not 0 KB.
    EXPECT_EQ(locale.FormatSize(1234567), "1,206 KB");
    EXPECT_EQ(locale.FormatSize(0), "1 KB");

    // A locale without separators or pictures: no grouping, and no crash on the missing pictures.
    const CLocaleInfo bare{LocaleStrings{}};
    EXPECT_EQ(bare.FormatSize(1234567), "1206 KB");
    // With empty pictures, only the space that joins the date and the time remains.
    EXPECT_EQ(bare.FormatFileTime(FILETIME{0, 0x01D00000}), " ");
}

// Records the requests instead of running them.
class RecordingOperations final : public ShellOperations {
public:
    // The whole request is copied, and the verb and file are also kept as strings, so the checks
    // never rely on the caller's pointers after the call.
    BOOL Execute(SHELLEXECUTEINFOA& info) override {
        executed = info;
        verb = info.lpVerb ? info.lpVerb : "";
        file = info.lpFile ? info.lpFile : "";
        ++executions;
        return executeResult;
    }
    int FileOperation(SHFILEOPSTRUCTA& operation) override {
        fileOperation = operation;
        const char* from = operation.pFrom;
        source.clear();
        // pFrom is a series of strings, each ended by '\0', with an extra '\0' after the last one;
        // each name goes into source.
        while (*from) {
            source.emplace_back(from);
            from += source.back().size() + 1;
        }
        // Sets the aborted flag as the shell would, so the caller's handling of an abort can be
        // checked.
        operation.fAnyOperationsAborted = abort;
        ++operations;
        return operationResult;
    }
    bool ShiftDown() override { return shift; }

    SHELLEXECUTEINFOA executed = {};
    std::string verb;
    std::string file;
    int executions = 0;
    BOOL executeResult = TRUE;
    SHFILEOPSTRUCTA fileOperation = {};
    std::vector<std::string> source;
    int operations = 0;
    int operationResult = 0;
    BOOL abort = FALSE;
    bool shift = false;
};

TEST_F(ShellHelpers, LaunchAndDeleteRequests) {
    RecordingOperations recorder;
    // While scoped is alive, the launch and delete helpers send their requests to the recorder.
    ScopedShellOperations scoped(recorder);
    // A made-up handle: it is only passed along and compared, never used as a window.
    const HWND owner = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x1234));

    UniquePidl absolute;
    ASSERT_EQ(helper_.ParsePath(folder_.PathOf("a.txt").c_str(), absolute), S_OK);
    EXPECT_TRUE(LaunchItem(owner, absolute.get(), "properties", SEE_MASK_FLAG_NO_UI));
    EXPECT_EQ(recorder.executed.cbSize, sizeof(SHELLEXECUTEINFOA));
    // The caller's flags are added to SEE_MASK_INVOKEIDLIST.
    EXPECT_EQ(recorder.executed.fMask, static_cast<ULONG>(SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_NO_UI));
    EXPECT_EQ(recorder.executed.hwnd, owner);
    EXPECT_EQ(recorder.executed.lpIDList, absolute.get());
    EXPECT_EQ(recorder.executed.nShow, SW_SHOW);
    EXPECT_EQ(recorder.verb, "properties");

    EXPECT_TRUE(LaunchPath(owner, folder_.PathOf("b.txt").c_str(), nullptr));
    EXPECT_EQ(recorder.executed.fMask, static_cast<ULONG>(SEE_MASK_INVOKEIDLIST));
    EXPECT_EQ(recorder.executed.lpVerb, nullptr);
    EXPECT_EQ(recorder.file, folder_.PathOf("b.txt"));
    recorder.executeResult = FALSE;
    EXPECT_FALSE(LaunchItem(owner, absolute.get(), nullptr));
    // The count of 3 shows that a null item fails without making a request.
    EXPECT_FALSE(LaunchItem(owner, nullptr, nullptr));
    EXPECT_EQ(recorder.executions, 3);

    const std::vector<std::string> paths = {folder_.PathOf("a.txt"), folder_.PathOf("sub")};
    EXPECT_TRUE(DeleteItems(owner, paths));
    EXPECT_EQ(recorder.fileOperation.wFunc, static_cast<UINT>(FO_DELETE));
    EXPECT_EQ(recorder.fileOperation.hwnd, owner);
    // FOF_ALLOWUNDO is set unless shift is down; with shift down the flags are 0.
    EXPECT_EQ(recorder.fileOperation.fFlags, FOF_ALLOWUNDO);
    EXPECT_EQ(recorder.source, paths);
    recorder.shift = true;
    EXPECT_TRUE(DeleteItems(owner, paths));
    EXPECT_EQ(recorder.fileOperation.fFlags, 0);
    recorder.abort = TRUE;
    EXPECT_FALSE(DeleteItems(owner, paths)) << "an aborted delete is no success";
    recorder.abort = FALSE;
    recorder.operationResult = 2;
    // A nonzero result from the file operation means failure.
    EXPECT_FALSE(DeleteItems(owner, paths));
    EXPECT_FALSE(DeleteItems(owner, {}));
    EXPECT_FALSE(DeleteItems(owner, {std::string(300, 'p')}));
    // Four requests: the two successful deletes, the aborted one and the failed one. The empty
    // list and the 300-character path are refused before any request is made.
    EXPECT_EQ(recorder.operations, 4);
    // Nothing was touched on disk.
    EXPECT_NE(GetFileAttributesA(folder_.PathOf("a.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
