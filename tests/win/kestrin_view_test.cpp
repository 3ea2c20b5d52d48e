// Kestrin's view commands under Wine: the selection mirror and the enabling that depends on it, the grid's presses
// and status report, Save As through a path hook, Properties through a dialog hook, the filter dialog, and closing
// while busy and while idle.
#include "framework/handles.h"
#include "iconview/icon_file_save.h"
#include "icons/icon_identity.h"
#include "kestrin/kestrin_view_ids.h"
#include "kestrin/search_engine.h"
#include "tests/win/kestrin_view_fixture.h"
#include "tests/win/support/box_answerer.h"

#include <cstring>
#include <optional>

namespace kestrin_test {
namespace {

struct PropertiesShown {
    bool shown = false;
    bool hadIcon = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitDepth = 0;
    uint64_t byteSize = 0;
    std::string sourcePath;
};

// A view whose Save As path and property dialog come from the test.
class HookedView : public CKestrinView {
public:
    std::optional<std::string> savePath;
    PropertiesShown properties;

protected:
    std::optional<std::string> GetSavePath() override { return savePath; }
    void ShowIconProperties(HICON icon, uint32_t width, uint32_t height, uint32_t bitDepth, uint64_t byteSize,
                            const std::string& sourcePath) override {
        properties = {true, icon != nullptr, width, height, bitDepth, byteSize, sourcePath};
        if (icon)
            DestroyIcon(icon);
    }
};

class KestrinViewCommandTest : public KestrinViewTest {
protected:
    KestrinTestHost::ViewFactory ViewFactory() override {
        return [] { return std::make_unique<HookedView>(); };
    }
    HookedView* hooked() const { return dynamic_cast<HookedView*>(view()); }

    // Selects the cells as the grid would and sends its click notification.
    void SelectAndClick(const std::vector<uint32_t>& cells) {
        grid()->SetSelection(cells);
        SendMessageA(view()->hwnd(), WM_COMMAND, MAKEWPARAM(IDC_ICON_GRID, ICN_CLICK),
                     reinterpret_cast<LPARAM>(grid()->hwnd()));
    }

    // A real mouse message on the grid at the middle of a cell, with Ctrl held or not; the posted notifications
    // are then handled.
    void Press(UINT message, uint32_t index, bool ctrl = false) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        const RECT cell = grid()->GetItemRect(index);
        const POINT scroll = grid()->GetScrollPosition();
        const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2 - scroll.x, (cell.top + cell.bottom) / 2 - scroll.y);
        const WPARAM flags = (message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON) | (ctrl ? MK_CONTROL : 0);
        SendMessageA(grid()->hwnd(), message, flags, at);
        keys[VK_CONTROL] = keys[VK_LCONTROL] = 0;
        SetKeyboardState(keys);
        PumpPending();
    }
};

TEST_F(KestrinViewCommandTest, SelectionMirrorFollowsPressesAndDrivesSaveAsAndProp) {
    BuildSmallTree(root_ + "tree\\");
    SearchAndWait(root_ + "tree\\");
    ASSERT_GE(grid()->GetCount(), 6u);

    // ICN_SELCHANGE alone leaves the view's copy as it was.
    grid()->SetSelection({1});
    PumpPending();
    EXPECT_TRUE(view()->GetSelectionMirror().empty());
    EXPECT_FALSE(host_->IsEnabled(ID_ICON_PROPERTIES));

    SelectAndClick({4, 1, 3});
    EXPECT_EQ((std::vector<uint32_t>{4, 1, 3}), view()->GetSelectionMirror());
    EXPECT_TRUE(host_->IsEnabled(ID_SAVE_AS_ICON));
    EXPECT_FALSE(host_->IsEnabled(ID_ICON_PROPERTIES));

    SelectAndClick({2});
    EXPECT_TRUE(host_->IsEnabled(ID_SAVE_AS_ICON));
    EXPECT_TRUE(host_->IsEnabled(ID_ICON_PROPERTIES));

    // Real presses on the grid: a right press selects, and a Ctrl+double-click takes back the item its first
    // press added; the copy follows both.
    UpdateWindow(grid()->hwnd());
    Press(WM_LBUTTONDOWN, 1);
    Press(WM_RBUTTONDOWN, 3);
    EXPECT_EQ(std::vector<uint32_t>{3}, view()->GetSelectionMirror());
    Press(WM_LBUTTONDOWN, 5, true);
    EXPECT_EQ((std::vector<uint32_t>{3, 5}), view()->GetSelectionMirror());
    EXPECT_FALSE(host_->IsEnabled(ID_ICON_PROPERTIES));
    Press(WM_LBUTTONDBLCLK, 5, true);
    std::vector<uint32_t> shown;
    grid()->GetSelection(shown);
    EXPECT_EQ(std::vector<uint32_t>{3}, shown);
    EXPECT_EQ(shown, view()->GetSelectionMirror());
    EXPECT_TRUE(host_->IsEnabled(ID_ICON_PROPERTIES));

    // During a run: Prop stays available with one selected icon, Save As does not.
    BuildLargeTree(root_ + "big\\", 10);
    g_strStartFolder = root_ + "big\\";
    host_->Command(ID_START_SEARCH);
    EXPECT_TRUE(view()->GetSelectionMirror().empty());
    SelectAndClick({0});
    EXPECT_TRUE(host_->IsEnabled(ID_ICON_PROPERTIES));
    EXPECT_FALSE(host_->IsEnabled(ID_SAVE_AS_ICON));
    ASSERT_TRUE(WaitForWorker());
}

TEST_F(KestrinViewCommandTest, GridPressesWaitForIdleAndTheSelectedIconIsNamedInTheStatusBar) {
    BuildSmallTree(root_ + "tree\\");
    SearchAndWait(root_ + "tree\\");
    const uint32_t found = grid()->GetCount();
    ASSERT_GE(found, 3u);
    UpdateWindow(grid()->hwnd());
    auto press = [this](UINT message, uint32_t index) {
        const RECT cell = grid()->GetItemRect(index);
        const POINT scroll = grid()->GetScrollPosition();
        const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2 - scroll.x, (cell.top + cell.bottom) / 2 - scroll.y);
        SendMessageA(grid()->hwnd(), message, message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, at);
    };
    auto selection = [this] {
        std::vector<uint32_t> cells;
        grid()->GetSelection(cells);
        return cells;
    };

    // A right press selects as a click does; the icon drawn selected goes to panes 0 and 2.
    press(WM_RBUTTONDOWN, 2);
    EXPECT_EQ(std::vector<uint32_t>{2}, selection());
    EXPECT_EQ("Found Icons: " + std::to_string(found), host_->PaneText(0));
    EXPECT_EQ(IconIdentityText(grid()->GetSourcePath(2), grid()->GetResourceName(2), grid()->GetImageIndex(2)),
              host_->PaneText(2));

    // While a run is busy every press is dropped.
    BuildLargeTree(root_ + "big\\", 60);
    g_strStartFolder = root_ + "big\\";
    host_->Command(ID_START_SEARCH);
    ASSERT_TRUE(PumpUntil([this] { return grid()->GetCount() >= 3; }));
    press(WM_LBUTTONDOWN, 1);
    press(WM_RBUTTONDOWN, 1);
    EXPECT_TRUE(selection().empty());
    host_->Command(ID_STOP_SEARCH);
    ASSERT_TRUE(WaitForWorker());
    press(WM_LBUTTONDOWN, 1);
    EXPECT_EQ(std::vector<uint32_t>{1}, selection());
}

TEST_F(KestrinViewCommandTest, SaveAsWritesTheSelectedIconsInSelectionOrder) {
    BuildSmallTree(root_ + "tree\\");
    SearchAndWait(root_ + "tree\\");
    const std::vector<uint32_t> cells = {5, 0, 9};
    SelectAndClick(cells);

    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"saved", "saved.ico"}, {"kept.icn", "kept.icn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        const std::string written = root_ + c.written;
        // An existing file is replaced without a question.
        ASSERT_TRUE(fixture::WriteFileBytes(written, {1, 2, 3}));
        hooked()->savePath = root_ + c.chosen;
        host_->Command(ID_SAVE_AS_ICON);
        IconSetPtr set = ReadIconFile(written.c_str());
        ASSERT_TRUE(set);
        ASSERT_EQ(cells.size(), set->count);
        for (size_t j = 0; j < cells.size(); ++j) {
            IconImagePtr image = ReadIconFileImage(GetTempIconPath(grid()->GetTempNumber(cells[j])).c_str(), 0);
            ASSERT_TRUE(image);
            ASSERT_EQ(image->byteCount, set->images[j].byteCount) << j;
            EXPECT_EQ(0, std::memcmp(image->bits, set->images[j].bits, image->byteCount)) << j;
        }
    }

    // A cancelled dialog writes nothing.
    hooked()->savePath.reset();
    host_->Command(ID_SAVE_AS_ICON);
    // A target that cannot be replaced (a folder), or an unreadable temporary file, writes nothing, leaves no
    // temporary file beside the target and says so in one message box.
    ASSERT_TRUE(CreateDirectoryA((root_ + "folder.ico").c_str(), nullptr));
    for (const char* target : {"folder.ico", "missing.ico"}) {
        SCOPED_TRACE(target);
        if (std::strcmp(target, "missing.ico") == 0)
            DeleteFileA(GetTempIconPath(grid()->GetTempNumber(cells[2])).c_str());
        wintest::BoxAnswerer boxes;
        hooked()->savePath = root_ + target;
        host_->Command(ID_SAVE_AS_ICON);
        EXPECT_EQ(std::vector<std::string>{kIconFileWriteFailedText}, boxes.texts());
        EXPECT_FALSE(FileExists(root_ + target));
        WIN32_FIND_DATAA found{};
        FindHandle temporary(FindFirstFileA((root_ + "*.tmp").c_str(), &found));
        EXPECT_FALSE(temporary.valid()) << found.cFileName;
    }
}

TEST_F(KestrinViewCommandTest, PropertiesShowTheSelectedCell) {
    BuildSmallTree(root_ + "tree\\");
    SearchAndWait(root_ + "tree\\");
    SelectAndClick({3});
    host_->Command(ID_ICON_PROPERTIES);
    const PropertiesShown& shown = hooked()->properties;
    ASSERT_TRUE(shown.shown);
    EXPECT_TRUE(shown.hadIcon);
    EXPECT_EQ(grid()->GetIconWidth(3), shown.width);
    EXPECT_EQ(grid()->GetIconHeight(3), shown.height);
    EXPECT_EQ(grid()->GetBitDepth(3), shown.bitDepth);
    EXPECT_EQ(grid()->GetFileSize(3), shown.byteSize);
    EXPECT_EQ(fixture::ReadFileBytes(GetTempIconPath(3)).size(), shown.byteSize);
    EXPECT_EQ(grid()->GetSourcePath(3), shown.sourcePath);

    // Two selected icons: the command is ignored.
    hooked()->properties = {};
    SelectAndClick({1, 2});
    host_->Command(ID_ICON_PROPERTIES);
    EXPECT_FALSE(hooked()->properties.shown);
}

const int kAllBoxes[] = {IDC_ALL_SIZES, IDC_SIZE_8,     IDC_SIZE_16,   IDC_SIZE_24,   IDC_SIZE_32,    IDC_SIZE_48,
                         IDC_SIZE_64,   IDC_ALL_COLORS, IDC_COLORS_2,  IDC_COLORS_16, IDC_COLORS_256, IDC_TRUE_COLORS,
                         IDC_ALL_FILES, IDC_FILES_ICO,  IDC_FILES_EXE, IDC_FILES_DLL, IDC_FILES_OCX,  IDC_FILES_SCR};

bool IsChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
bool IsEnabledItem(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
void Click(HWND dialog, int id) {
    SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
}

TEST_F(KestrinViewCommandTest, FilterDialogShowsAppliesAndKeepsSettings) {
    struct Seen {
        bool allChecked = true;
        bool valuesDisabled = true;
        std::string texts[18];
        bool sizesEnabledAfterClick = false;
        bool sizesDisabledAgain = false;
        bool tickKeptWhileDisabled = false;
    } seen;
    {
        DialogDriver driver({.caption = "Filters"}, [&seen](HWND dialog) {
            for (size_t i = 0; i < std::size(kAllBoxes); ++i) {
                const int id = kAllBoxes[i];
                const bool isAll = id == IDC_ALL_SIZES || id == IDC_ALL_COLORS || id == IDC_ALL_FILES;
                seen.texts[i] = wintest::ItemText(dialog, id);
                if (isAll && !IsChecked(dialog, id))
                    seen.allChecked = false;
                if (!isAll && (IsChecked(dialog, id) || IsEnabledItem(dialog, id)))
                    seen.valuesDisabled = false;
            }
            Click(dialog, IDC_ALL_SIZES);
            seen.sizesEnabledAfterClick = IsEnabledItem(dialog, IDC_SIZE_8) && IsEnabledItem(dialog, IDC_SIZE_64) &&
                                          !IsEnabledItem(dialog, IDC_COLORS_2);
            Click(dialog, IDC_SIZE_16);
            Click(dialog, IDC_ALL_SIZES);
            seen.sizesDisabledAgain = !IsEnabledItem(dialog, IDC_SIZE_16);
            seen.tickKeptWhileDisabled = IsChecked(dialog, IDC_SIZE_16);
            Click(dialog, IDC_ALL_FILES);
            Click(dialog, IDC_FILES_DLL);
            Click(dialog, IDOK);
        });
        host_->Command(ID_SET_FILTERS);
        ASSERT_TRUE(driver.ran());
    }
    EXPECT_TRUE(seen.allChecked);
    EXPECT_TRUE(seen.valuesDisabled);
    const char* texts[18] = {"All Sizes",        "8 X 8",
                             "16 X 16",          "24 X 24",
                             "32 X 32",          "48 X 48",
                             "64 X 64",          "All  Colors",
                             "2  Colors",        "16  Colors",
                             "256  Colors",      "True Colors",
                             "All Files(*.*)",   "ICO Files(*.ico)",
                             "EXE Files(*.exe)", "DLL Files(*.dll)",
                             "OCX Files(*.ocx)", "SCR Files(*.scr)"};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(texts[i], seen.texts[i]) << kAllBoxes[i];
    EXPECT_TRUE(seen.sizesEnabledAfterClick);
    EXPECT_TRUE(seen.sizesDisabledAgain);
    EXPECT_TRUE(seen.tickKeptWhileDisabled);
    // OK copied every field.
    EXPECT_EQ(1, g_filterSettings.allSizes);
    EXPECT_EQ(1, g_filterSettings.size16);
    EXPECT_EQ(0, g_filterSettings.allFiles);
    EXPECT_EQ(1, g_filterSettings.dll);
    EXPECT_EQ(1, g_filterSettings.allColors);

    // The next opening shows the ticks (16 disabled but ticked, DLL enabled and ticked); Cancel keeps the settings.
    const FilterSettings before = g_filterSettings;
    bool reopenedRight = false;
    {
        DialogDriver driver({.caption = "Filters"}, [&reopenedRight](HWND dialog) {
            reopenedRight = IsChecked(dialog, IDC_SIZE_16) && !IsEnabledItem(dialog, IDC_SIZE_16) &&
                            IsChecked(dialog, IDC_FILES_DLL) && IsEnabledItem(dialog, IDC_FILES_DLL) &&
                            !IsChecked(dialog, IDC_ALL_FILES);
            Click(dialog, IDC_ALL_COLORS);
            Click(dialog, IDC_FILES_EXE);
            Click(dialog, IDCANCEL);
        });
        host_->Command(ID_SET_FILTERS);
        ASSERT_TRUE(driver.ran());
    }
    EXPECT_TRUE(reopenedRight);
    EXPECT_EQ(0, std::memcmp(&before, &g_filterSettings, sizeof(FilterSettings)));
}

std::string g_cleaningText;
int g_boxesSeen = 0;

// Notes the please-wait box's text when its dialog initialisation returns.
LRESULT CALLBACK ReadInitialisedBoxText(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITDIALOG) {
        ++g_boxesSeen;
        if (HWND text = GetDlgItem(message->hwnd, IDC_CLEAN_CACHE_TEXT)) {
            char buffer[128] = {};
            GetWindowTextA(text, buffer, sizeof buffer);
            g_cleaningText = buffer;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(KestrinViewCommandTest, CloseWarnsWhileBusyAndCleansTheCacheWhenIdle) {
    BuildLargeTree(root_ + "big\\", 60);
    g_strStartFolder = root_ + "big\\";
    host_->Command(ID_START_SEARCH);
    ASSERT_TRUE(PumpUntil([this] { return view()->GetScannedFiles() >= 2; }));
    std::string warning;
    {
        // The box is closed from a helper thread: the running worker keeps this thread's timers from firing.
        ThreadDialogDriver driver({}, [&warning](HWND box) {
            warning = DialogStaticText(box);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        SendMessageA(host_->hwnd(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(driver.ran());
    }
    EXPECT_EQ("You should stop first, or you may lost data!", warning);
    ASSERT_TRUE(IsWindow(host_->hwnd()));
    ASSERT_TRUE(IsWindow(view()->hwnd()));
    EXPECT_TRUE(host_->IsEnabled(ID_STOP_SEARCH));

    // Stop, then close at once: the worker is waited for, the box shows, the cache folder goes.
    host_->Command(ID_STOP_SEARCH);
    const std::string ownFolder = GetTempIconFolder();
    ASSERT_TRUE(FileExists(GetTempIconPath(0)));
    // The box runs on this thread and may end within milliseconds: its text is read by a hook on this thread
    // when its dialog initialisation returns, which no other thread can race.
    g_cleaningText.clear();
    g_boxesSeen = 0;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, ReadInitialisedBoxText, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    SendMessageA(host_->hwnd(), WM_CLOSE, 0, 0);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(1, g_boxesSeen);
    EXPECT_EQ("Cleaning the searching cache, please wait a minute...", g_cleaningText);
    EXPECT_FALSE(IsWindow(host_->hwnd()));
    EXPECT_FALSE(FolderExists(ownFolder));
    EXPECT_FALSE(view()->HasWorker());
}

TEST_F(KestrinViewCommandTest, ClosingThePleaseWaitBoxEarlyStillCleansTheCache) {
    // Esc and WM_CLOSE end the box before its timer has fired; the clean-up runs after it all the same.
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Esc" : "WM_CLOSE");
        if (!host_)
            SetUp();
        const std::string tree = root_ + (byEscape ? "esc\\" : "close\\");
        BuildSmallTree(tree);
        SearchAndWait(tree);
        const std::string ownFolder = GetTempIconFolder();
        ASSERT_TRUE(FileExists(GetTempIconPath(0)));
        {
            ThreadDialogDriver driver({}, [byEscape](HWND box) {
                if (byEscape)
                    SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
                else
                    SendMessageA(box, WM_CLOSE, 0, 0);
            });
            SendMessageA(host_->hwnd(), WM_CLOSE, 0, 0);
            EXPECT_TRUE(driver.ran());
        }
        EXPECT_FALSE(IsWindow(host_->hwnd()));
        EXPECT_FALSE(FolderExists(ownFolder));
        TearDown();
        host_.reset();
    }
}

} // namespace
} // namespace kestrin_test
