// Brontel's group list and icon view under Wine, in a frame like the program's bottom-right pane: the groups of a
// file in the module's order, showing one group and all icons again, the three exports through the real save-file
// dialog (read back with the icon reader), the replace question and the failure message, the context menu's texts
// and states, a new document, the edit keys and a picture of a real module.
#include "brontel/resource.h"
#include "brontel/view_lookup.h"
#include "framework/doc_template.h"
#include "framework/handles.h"
#include "iconview/icon_file_save.h"
#include "icons/ico_file.h"
#include "icons/module_resources.h"
#include "icons/temp_cache.h"
#include "tests/fixtures/ico_builder.h"
#include "tests/win/brontel_test_host.h"
#include "tests/win/support/box_answerer.h"
#include "tests/win/support/dialog_driver.h"
#include "tests/win/support/file_dialog_fill.h"
#include "tests/win/support/message_pump.h"
#include "tests/win/support/picture.h"
#include "tests/win/support/popup_probe.h"
#include "tests/win/support/root_scratch.h"
#include "tests/win/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brontel_test {
namespace {

using wintest::BoxAnswerer;
using wintest::PumpPending;

constexpr char kAppTitle[] = "Brontel";

// A view class no pane is made of.
class CUnusedViewForLookup : public View {};
constexpr char kExportAllText[] = "Export All Icons As ...";
constexpr char kExportShownText[] = "Export the Selected List As  ...";
constexpr char kExportSelectedText[] = "Export the Selected Icons As ...";

// An image block with its bitmap header's image size cleared: icon files written here carry 0 there, modules may
// carry the real size.
std::vector<uint8_t> Normalized(const uint8_t* bits, uint32_t byteCount) {
    std::vector<uint8_t> block(bits, bits + byteCount);
    if (DetectImageFormat(block) == ImageFormat::Bitmap && block.size() >= 24)
        std::fill(block.begin() + 20, block.begin() + 24, uint8_t{0});
    return block;
}

// The image blocks the core reads from a file, in order: every image of an icon file, or of each group of a module.
std::vector<std::vector<uint8_t>> CoreBlocks(const std::string& path, bool iconFile,
                                             const ResourceName* onlyGroup = nullptr) {
    std::vector<std::vector<uint8_t>> blocks;
    const auto add = [&blocks](const IconSet& set) {
        for (uint32_t i = 0; i < set.count && i < set.images.size(); ++i)
            blocks.push_back(Normalized(set.images[i].bits, set.images[i].byteCount));
    };
    if (iconFile) {
        if (IconSetPtr set = ReadIconFile(path.c_str()))
            add(*set);
        return blocks;
    }
    std::unique_ptr<ModuleResources> module = ModuleResources::Open(path.c_str());
    std::vector<ResourceName> names;
    if (!module || !module->EnumGroupIconNames(names))
        return blocks;
    for (const ResourceName& name : names) {
        if (onlyGroup && !(name == *onlyGroup))
            continue;
        if (IconSetPtr set = ReadIconGroup(*module, path.c_str(), name))
            add(*set);
    }
    return blocks;
}

// The image blocks of an icon file on disk; empty when it cannot be read.
std::vector<std::vector<uint8_t>> FileBlocks(const std::string& path) {
    return CoreBlocks(path, true);
}

std::vector<uint8_t> TempBlock(uint32_t number) {
    IconImagePtr image = ReadIconFileImage(GetTempIconPath(number).c_str(), 0);
    if (!image || !image->bits)
        return {};
    return Normalized(image->bits, image->byteCount);
}

bool IsPng(const std::vector<uint8_t>& block) {
    return DetectImageFormat(block) == ImageFormat::Png;
}

// The group names of a module as the core enumerates them.
std::vector<ResourceName> ModuleGroups(const std::string& path) {
    std::vector<ResourceName> names;
    std::unique_ptr<ModuleResources> module = ModuleResources::Open(path.c_str());
    if (module)
        module->EnumGroupIconNames(names);
    return names;
}

// Rewrites a module's resources: with replaceAll every resource is dropped first; then the group icon `name` is
// added with the bytes of the module's group `from`.
bool EditGroups(const std::string& path, bool replaceAll, const std::string& name = {}, uint16_t from = 0) {
    std::vector<uint8_t> group;
    if (!name.empty()) {
        std::unique_ptr<ModuleResources> module = ModuleResources::Open(path.c_str());
        std::span<const uint8_t> bytes;
        if (!module || !module->FindResourceBytes(kResourceTypeGroupIcon, ResourceName::Id(from), bytes))
            return false;
        group.assign(bytes.begin(), bytes.end());
    }
    HANDLE update = BeginUpdateResourceA(path.c_str(), replaceAll ? TRUE : FALSE);
    if (!update)
        return false;
    bool ok = true;
    if (!group.empty())
        ok = UpdateResourceA(update, MAKEINTRESOURCEA(kResourceTypeGroupIcon), name.c_str(), MAKELANGID(0, 0),
                             group.data(), static_cast<DWORD>(group.size())) != FALSE;
    return EndUpdateResourceA(update, ok ? FALSE : TRUE) != FALSE && ok;
}

size_t CountChildrenWithId(HWND parent, int id) {
    size_t count = 0;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == id)
            ++count;
    return count;
}

std::vector<std::string> TmpFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    FindHandle find(FindFirstFileA((folder + "\\*.tmp").c_str(), &found));
    for (bool more = find.valid(); more; more = FindNextFileA(find.get(), &found) != FALSE)
        names.push_back(found.cFileName);
    return names;
}

// What one export run showed: the save dialog (its owner and whether the frame could still be used), then the
// boxes of this program.
struct ExportRun {
    bool dialogShown = false;
    HWND dialogOwner = nullptr;
    bool frameEnabledWhileOpen = true;
    std::vector<std::string> boxes;
};

class BrontelViewTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = TestFrame();
        ASSERT_NE(nullptr, frame_);
        groups_ = frame_->groups();
        icons_ = frame_->icons();
        ASSERT_TRUE(groups_ && icons_ && icons_->GetGrid());
        grid_ = icons_->GetGrid();
        groups_->ResetContent();
        icons_->ClearIcons();
        PumpPending();
        ASSERT_TRUE(wintest::CopyFixture("icons32.dll", Path("mod.dll")));
        ASSERT_TRUE(wintest::CopyFixture("main.ico", Path("main.ico")));
    }
    void TearDown() override {
        if (icons_)
            icons_->ClearIcons();
        if (groups_)
            groups_->ResetContent();
        PumpPending();
        // The save dialog makes the folder it saved in current, which would keep the scratch folder.
        SetCurrentDirectoryA(wintest::TempFolder().c_str());
    }

    std::string Path(const std::string& name) const { return scratch_.PathOf(name); }

    // The file list's report of a chosen file.
    void Show(const std::string& path) {
        SendMessageA(groups_->hwnd(), UM_LOADFILE, reinterpret_cast<WPARAM>(path.c_str()), 0);
        PumpPending();
    }
    std::vector<std::string> Entries() const {
        const ListBox list = groups_->GetListBox().list();
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i)
            texts.push_back(list.GetText(i));
        return texts;
    }
    int Selected() const { return groups_->GetCurSel(); }
    // The user picks an entry of the group list.
    void Pick(int index) {
        const ListBox list = groups_->GetListBox().list();
        list.SetCurSel(index);
        SendMessageA(groups_->hwnd(), WM_COMMAND, MAKEWPARAM(IDC_GROUP_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list.hwnd()));
        PumpPending();
    }
    int EntryOf(const std::string& text) const {
        const std::vector<std::string> texts = Entries();
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == text)
                return static_cast<int>(i);
        return -1;
    }

    // A real mouse message on the grid at the middle of a cell, with Ctrl held or not; the posted notifications
    // are then handled.
    void Press(UINT message, uint32_t index, bool ctrl) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        const RECT cell = grid_->GetItemRect(index);
        const POINT scroll = grid_->GetScrollPosition();
        const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2 - scroll.x, (cell.top + cell.bottom) / 2 - scroll.y);
        const WPARAM flags = (message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON) | (ctrl ? MK_CONTROL : 0);
        SendMessageA(grid_->hwnd(), message, flags, at);
        keys[VK_CONTROL] = keys[VK_LCONTROL] = 0;
        SetKeyboardState(keys);
        PumpPending();
    }
    void CtrlSelect(const std::vector<uint32_t>& cells) {
        for (uint32_t cell : cells)
            Press(WM_LBUTTONDOWN, cell, true);
    }

    // Sends a command to the frame, as a menu item or tool-bar button does; the save dialog (if it comes) is given
    // name after whileOpen ran inside it, and this program's boxes are answered with buttons.
    ExportRun Export(UINT command, const std::string& name, std::vector<int> buttons = {IDOK},
                     const std::function<void()>& whileOpen = {}) {
        ExportRun run;
        BoxAnswerer boxes({wintest::kDialogClass, nullptr, kAppTitle}, std::move(buttons));
        wintest::DialogDriver dialog({wintest::kDialogClass, nullptr, "Save As"}, [&](HWND box) {
            run.dialogShown = true;
            run.dialogOwner = GetWindow(box, GW_OWNER);
            run.frameEnabledWhileOpen = IsWindowEnabled(frame_->hwnd()) != FALSE;
            if (whileOpen)
                whileOpen();
            wintest::ChooseFileName(box, name);
        });
        SendMessageA(frame_->hwnd(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
        PumpPending();
        run.boxes = boxes.texts();
        return run;
    }

    wintest::ScratchFolder scratch_{"brontel_view"};
    BrontelTestFrame* frame_ = nullptr;
    CListView* groups_ = nullptr;
    CIconView* icons_ = nullptr;
    CIconListWnd* grid_ = nullptr;
};

const std::vector<std::string> kModuleEntries = {"All Icons", "Icon [APPICON]", "Icon [MAINICON]",
                                                 "Icon [1]",  "Icon [2]",       "Icon [10]"};

TEST_F(BrontelViewTest, ViewLookupFindsEachPaneByClass) {
    EXPECT_EQ(groups_, GetViewOfClass<CListView>());
    EXPECT_EQ(icons_, GetViewOfClass<CIconView>());
    // A class no pane has, and the base class (the first view of the document).
    EXPECT_EQ(nullptr, GetViewOfClass<CUnusedViewForLookup>());
    EXPECT_EQ(static_cast<View*>(groups_), GetViewOfClass<View>());
}

TEST_F(BrontelViewTest, GroupListShowsEachKindOfFile) {
    ASSERT_TRUE(wintest::CopyFixture("two.ico", Path("ARCHIVE.ICO")));
    ASSERT_TRUE(wintest::WriteTextFile(Path("fake.dll"), "not a module"));
    ASSERT_TRUE(wintest::CopyFixture("icons32.dll", Path("bare.dll")));
    ASSERT_TRUE(EditGroups(Path("bare.dll"), true));
    ASSERT_TRUE(wintest::CopyFixture("icons32.dll", Path("long.dll")));
    const std::string longName(300, 'G');
    ASSERT_TRUE(EditGroups(Path("long.dll"), false, longName, 2));
    std::vector<std::string> longEntries = kModuleEntries;
    // Named groups come first, in name order: "G..." before "MAINICON".
    longEntries.insert(longEntries.begin() + 2, ("Icon [" + longName + "]").substr(0, 255));

    struct Case {
        const char* file;
        std::vector<std::string> entries;
        int selected;
        bool iconFile;
    };
    const Case cases[] = {
        {"mod.dll", kModuleEntries, 0, false},
        {"main.ico", {"All Icons"}, 0, true},
        // Upper case is still an icon file, and a second icon file leaves one entry.
        {"ARCHIVE.ICO", {"All Icons"}, 0, true},
        // Not a module: the list stays empty.
        {"fake.dll", {}, -1, false},
        // A module without group icons: "All Icons" alone, not selected.
        {"bare.dll", {"All Icons"}, -1, false},
        {"long.dll", longEntries, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Path(c.file);
        Show(path);
        EXPECT_EQ(c.entries, Entries());
        EXPECT_EQ(c.selected, Selected());
        EXPECT_EQ(path, groups_->GetCurrentPath());
        // Entry i + 1 carries group i of the module's own order.
        if (!c.iconFile && c.entries.size() > 1) {
            const std::vector<ResourceName> names = ModuleGroups(path);
            ASSERT_EQ(names, groups_->GetGroupNames());
            for (size_t i = 0; i < names.size(); ++i)
                EXPECT_EQ(static_cast<LRESULT>(i), groups_->GetListBox().list().GetItemData(static_cast<int>(i + 1)));
        }
        // The icon view got the file first: every image, one cached file per image.
        const std::vector<std::vector<uint8_t>> blocks = CoreBlocks(path, c.iconFile);
        ASSERT_EQ(blocks.size(), grid_->GetCount());
        for (uint32_t i = 0; i < grid_->GetCount(); ++i) {
            EXPECT_EQ(i, grid_->GetTempNumber(i));
            EXPECT_EQ(blocks[i], TempBlock(i)) << i;
        }
        EXPECT_FALSE(wintest::FileExists(GetTempIconPath(grid_->GetCount())));
        // The all-icons set holds every icon shown; none when there is none.
        if (grid_->GetCount() == 0) {
            EXPECT_EQ(nullptr, icons_->GetAllIconsSet());
        } else {
            ASSERT_NE(nullptr, icons_->GetAllIconsSet());
            EXPECT_EQ(grid_->GetCount(), icons_->GetAllIconsSet()->count);
        }
    }
}

TEST_F(BrontelViewTest, PickingAGroupShowsItAloneAndAllIconsShowsEverythingAgain) {
    const std::string path = Path("mod.dll");
    Show(path);
    ASSERT_EQ(kModuleEntries, Entries());
    const std::vector<std::vector<uint8_t>> all = CoreBlocks(path, false);
    ASSERT_EQ(14u, all.size());

    struct Case {
        const char* entry;
        ResourceName name;
    };
    // "All Icons" between two picks of a named group: the group list's names must outlive the icon view's reload.
    const Case picks[] = {{"Icon [10]", ResourceName::Id(10)},
                          {"Icon [MAINICON]", ResourceName::Text("MAINICON")},
                          {"All Icons", {}},
                          {"Icon [MAINICON]", ResourceName::Text("MAINICON")},
                          {"All Icons", {}},
                          {"Icon [APPICON]", ResourceName::Text("APPICON")},
                          {"Icon [1]", ResourceName::Id(1)}};
    for (const Case& pick : picks) {
        SCOPED_TRACE(pick.entry);
        Pick(EntryOf(pick.entry));
        const bool allIcons = std::strcmp(pick.entry, "All Icons") == 0;
        const std::vector<std::vector<uint8_t>> expected = allIcons ? all : CoreBlocks(path, false, &pick.name);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(expected.size(), grid_->GetCount());
        for (uint32_t i = 0; i < grid_->GetCount(); ++i) {
            EXPECT_EQ(expected[i], TempBlock(i)) << i;
            EXPECT_EQ(path, grid_->GetSourcePath(i));
            if (!allIcons) {
                const ResourceName* name = grid_->GetResourceName(i);
                ASSERT_NE(nullptr, name);
                EXPECT_EQ(pick.name, *name);
            }
        }
        // The list itself is untouched by picks, and the all-icons set still holds the whole module.
        EXPECT_EQ(kModuleEntries, Entries());
        ASSERT_NE(nullptr, icons_->GetAllIconsSet());
        EXPECT_EQ(all.size(), icons_->GetAllIconsSet()->count);
    }
}

TEST_F(BrontelViewTest, AGroupOfAFileWithoutExtensionComesFromThatFile) {
    ASSERT_TRUE(wintest::CopyFixture("languages32.dll", Path("noext")));
    // The icon view accepted mod.dll last; it refuses the file without extension.
    Show(Path("mod.dll"));
    Show(Path("noext"));
    EXPECT_EQ(0u, grid_->GetCount());
    const std::vector<ResourceName> names = ModuleGroups(Path("noext"));
    ASSERT_EQ(std::vector<ResourceName>{ResourceName::Id(7)}, names);
    ASSERT_EQ((std::vector<std::string>{"All Icons", "Icon [7]"}), Entries());

    Pick(1);
    const std::vector<std::vector<uint8_t>> expected = CoreBlocks(Path("noext"), false, &names[0]);
    ASSERT_EQ(1u, expected.size());
    ASSERT_EQ(1u, grid_->GetCount());
    EXPECT_EQ(expected[0], TempBlock(0));
    EXPECT_EQ(Path("noext"), grid_->GetSourcePath(0));
}

TEST_F(BrontelViewTest, ExportsWriteTheSelectedTheShownAndAllIcons) {
    const std::string path = Path("mod.dll");
    Show(path);
    // Items 2..7 are MAINICON's images; 7 is its PNG-compressed 256 x 256 image.
    ASSERT_TRUE(IsPng(TempBlock(7)));
    const std::vector<uint32_t> cells = {7, 1, 3};
    CtrlSelect(cells);
    ASSERT_EQ(cells, icons_->GetSelectionCopy());

    // The selected icons in selection order; the typed name gets ".ico".
    ExportRun run = Export(ID_EXPORT_SELECTED_ICONS, Path("picked"));
    EXPECT_TRUE(run.dialogShown);
    EXPECT_TRUE(run.boxes.empty());
    std::vector<std::vector<uint8_t>> written = FileBlocks(Path("picked.ico"));
    ASSERT_EQ(cells.size(), written.size());
    for (size_t k = 0; k < cells.size(); ++k)
        EXPECT_EQ(TempBlock(cells[k]), written[k]) << k;
    EXPECT_TRUE(IsPng(written[0]));
    IconSetPtr readBack = ReadIconFile(Path("picked.ico").c_str());
    ASSERT_TRUE(readBack);
    EXPECT_EQ(256u, readBack->images[0].width);
    EXPECT_EQ(grid_->GetIconWidth(1), readBack->images[1].width);
    EXPECT_EQ(grid_->GetBitDepth(3), readBack->images[2].bitDepth);

    // The shown group in grid order.
    Pick(EntryOf("Icon [MAINICON]"));
    const ResourceName mainIcon = ResourceName::Text("MAINICON");
    run = Export(ID_EXPORT_SHOWN_ICONS, Path("shown.ico"));
    EXPECT_TRUE(run.boxes.empty());
    written = FileBlocks(Path("shown.ico"));
    EXPECT_EQ(CoreBlocks(path, false, &mainIcon), written);
    ASSERT_EQ(6u, written.size());
    EXPECT_TRUE(IsPng(written[5]));

    // Every icon of the module, though one group is shown; a name with another extension is kept as typed.
    run = Export(ID_EXPORT_ALL_ICONS, Path("all.txt"));
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(CoreBlocks(path, false), FileBlocks(Path("all.txt")));
    EXPECT_FALSE(wintest::FileExists(Path("all.txt.ico")));
    EXPECT_TRUE(TmpFilesIn(scratch_.path()).empty());
}

TEST_F(BrontelViewTest, ExportDialogIsOwnedByTheFrameAndTheSelectionIsReadAfterIt) {
    Show(Path("mod.dll"));
    CtrlSelect({4, 5});

    // Another click while the dialog is open: the export writes what is selected when the dialog closes.
    ExportRun run =
        Export(ID_EXPORT_SELECTED_ICONS, Path("after.ico"), {IDOK}, [this] { Press(WM_LBUTTONDOWN, 9, false); });
    EXPECT_EQ(frame_->hwnd(), run.dialogOwner);
    EXPECT_FALSE(run.frameEnabledWhileOpen);
    EXPECT_TRUE(IsWindowEnabled(frame_->hwnd()));
    EXPECT_EQ(std::vector<std::vector<uint8_t>>{TempBlock(9)}, FileBlocks(Path("after.ico")));

    // Another file chosen while the dialog is open empties the selection: nothing is written, and the user is told.
    CtrlSelect({4});
    run = Export(ID_EXPORT_SELECTED_ICONS, Path("reloaded.ico"), {IDOK}, [this] { Show(Path("main.ico")); });
    EXPECT_EQ(std::vector<std::string>{kIconFileWriteFailedText}, run.boxes);
    EXPECT_FALSE(wintest::FileExists(Path("reloaded.ico")));

    // An index the grid does not hold is never read.
    grid_->SetSelection({0, 40});
    SendMessageA(icons_->hwnd(), WM_COMMAND, MAKEWPARAM(IDC_ICON_GRID, ICN_CLICK),
                 reinterpret_cast<LPARAM>(grid_->hwnd()));
    ASSERT_EQ((std::vector<uint32_t>{0, 40}), icons_->GetSelectionCopy());
    run = Export(ID_EXPORT_SELECTED_ICONS, Path("outside.ico"));
    EXPECT_EQ(std::vector<std::string>{kIconFileWriteFailedText}, run.boxes);
    EXPECT_FALSE(wintest::FileExists(Path("outside.ico")));

    // The property dialog has the same owner.
    Press(WM_LBUTTONDOWN, 0, false);
    ASSERT_EQ(std::vector<uint32_t>{0}, icons_->GetSelectionCopy());
    HWND propertyOwner = nullptr;
    {
        wintest::DialogDriver driver({wintest::kDialogClass, nullptr, "Icon Property"}, [&](HWND box) {
            propertyOwner = GetWindow(box, GW_OWNER);
            wintest::PressButton(box, IDOK);
        });
        SendMessageA(icons_->hwnd(), WM_COMMAND, MAKEWPARAM(ID_ICON_PROPERTIES, 0), 0);
        PumpPending();
        EXPECT_TRUE(driver.ran());
    }
    EXPECT_EQ(frame_->hwnd(), propertyOwner);
}

TEST_F(BrontelViewTest, AppendedExtensionAsksBeforeReplacingAFileTheUserNeverNamed) {
    Show(Path("mod.dll"));
    CtrlSelect({0});
    const std::vector<uint8_t> old = {1, 2, 3};
    ASSERT_TRUE(fixture::WriteFileBytes(Path("icons.ico"), old));

    struct Case {
        int answer;
        bool replaced;
    };
    for (const Case c : {Case{IDNO, false}, Case{IDYES, true}}) {
        SCOPED_TRACE(c.answer);
        const ExportRun run = Export(ID_EXPORT_SELECTED_ICONS, Path("icons"), {c.answer});
        ASSERT_EQ(1u, run.boxes.size());
        EXPECT_NE(std::string::npos, run.boxes[0].find(Path("icons.ico") + " already exists.")) << run.boxes[0];
        if (c.replaced)
            EXPECT_EQ(std::vector<std::vector<uint8_t>>{TempBlock(0)}, FileBlocks(Path("icons.ico")));
        else
            EXPECT_EQ(old, fixture::ReadFileBytes(Path("icons.ico")));
    }
    // No question for a name that reaches nothing.
    const ExportRun fresh = Export(ID_EXPORT_SELECTED_ICONS, Path("fresh"));
    EXPECT_TRUE(fresh.boxes.empty());
    EXPECT_TRUE(wintest::FileExists(Path("fresh.ico")));
}

TEST_F(BrontelViewTest, AFailedExportLeavesNoFileAndShowsOneMessage) {
    Show(Path("mod.dll"));
    CtrlSelect({2, 3});

    // A target that cannot be replaced (a folder reached by the appended extension): the temporary file is removed.
    ASSERT_TRUE(CreateDirectoryA(Path("box.ico").c_str(), nullptr));
    ExportRun run = Export(ID_EXPORT_SELECTED_ICONS, Path("box"), {IDYES, IDOK});
    ASSERT_EQ(2u, run.boxes.size());
    EXPECT_EQ(kIconFileWriteFailedText, run.boxes[1]);
    EXPECT_TRUE(wintest::FolderExists(Path("box.ico")));
    EXPECT_TRUE(TmpFilesIn(scratch_.path()).empty());

    // A cached icon that cannot be read.
    ASSERT_TRUE(DeleteFileA(GetTempIconPath(3).c_str()));
    run = Export(ID_EXPORT_SELECTED_ICONS, Path("gone.ico"));
    EXPECT_EQ(std::vector<std::string>{kIconFileWriteFailedText}, run.boxes);
    EXPECT_FALSE(wintest::FileExists(Path("gone.ico")));
    EXPECT_TRUE(TmpFilesIn(scratch_.path()).empty());
}

TEST_F(BrontelViewTest, CommandsCheckTheirRulesThemselves) {
    // Updates run only at idle: a command may come while its rule does not hold. No dialog may open then.
    struct Case {
        const char* state;
        std::function<void()> arrange;
        std::vector<UINT> refused;
    };
    const Case cases[] = {
        {"nothing loaded",
         [] {},
         {ID_EXPORT_SELECTED_ICONS, ID_EXPORT_SHOWN_ICONS, ID_EXPORT_ALL_ICONS, ID_ICON_PROPERTIES}},
        {"all icons, nothing selected",
         [this] { Show(Path("mod.dll")); },
         {ID_EXPORT_SELECTED_ICONS, ID_EXPORT_SHOWN_ICONS, ID_ICON_PROPERTIES}},
        {"two selected",
         [this] {
             CtrlSelect({1, 2});
         },
         {ID_ICON_PROPERTIES, ID_EXPORT_SHOWN_ICONS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.arrange();
        for (UINT command : c.refused) {
            SCOPED_TRACE(command);
            EXPECT_FALSE(icons_->IsCommandEnabled(command));
            // Both views take the exports; properties belong to the icon view.
            for (HWND view : {icons_->hwnd(), groups_->hwnd()}) {
                BoxAnswerer anything({}, {IDCANCEL});
                SendMessageA(view, WM_COMMAND, MAKEWPARAM(command, 0), 0);
                PumpPending();
                EXPECT_TRUE(anything.texts().empty());
            }
        }
    }
}

TEST_F(BrontelViewTest, ContextMenuHasTheExportsGreyedByTheirRules) {
    struct Expected {
        bool all;
        bool shown;
        bool selected;
    };
    // Both panes open the same menu: the grid forwards its right press to the icon view, the list box to the group
    // list.
    const auto probe = [this](bool fromList) {
        return wintest::ProbePopupMenu([this, fromList] {
            if (fromList) {
                SendMessageA(groups_->GetListBox().hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
            } else {
                SendMessageA(grid_->hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
            }
        });
    };
    const auto check = [&](const Expected& expected) {
        for (bool fromList : {false, true}) {
            SCOPED_TRACE(fromList ? "group list" : "icon view");
            const wintest::PopupSnapshot menu = probe(fromList);
            ASSERT_TRUE(menu.shown);
            ASSERT_EQ(3u, menu.items.size());
            EXPECT_EQ(ID_EXPORT_ALL_ICONS, menu.items[0].id);
            EXPECT_EQ(kExportAllText, menu.items[0].text);
            EXPECT_EQ(ID_EXPORT_SHOWN_ICONS, menu.items[1].id);
            EXPECT_EQ(kExportShownText, menu.items[1].text);
            EXPECT_EQ(ID_EXPORT_SELECTED_ICONS, menu.items[2].id);
            EXPECT_EQ(kExportSelectedText, menu.items[2].text);
            EXPECT_EQ(!expected.all, menu.items[0].grayed);
            EXPECT_EQ(!expected.shown, menu.items[1].grayed);
            EXPECT_EQ(!expected.selected, menu.items[2].grayed);
        }
    };
    {
        SCOPED_TRACE("empty");
        check({false, false, false});
    }
    Show(Path("mod.dll"));
    {
        SCOPED_TRACE("all icons");
        check({true, false, false});
    }
    CtrlSelect({3});
    {
        SCOPED_TRACE("one selected");
        check({true, false, true});
        // A right press leaves the grid's selection alone.
        std::vector<uint32_t> selection;
        grid_->GetSelection(selection);
        EXPECT_EQ(std::vector<uint32_t>{3}, selection);
    }
    Pick(EntryOf("Icon [2]"));
    {
        SCOPED_TRACE("one group");
        check({true, true, false});
    }

    // A command chosen in the menu reaches its export.
    ExportRun run;
    wintest::DialogDriver dialog({wintest::kDialogClass, nullptr, "Save As"}, [&](HWND box) {
        run.dialogShown = true;
        wintest::ChooseFileName(box, Path("chosen.ico"));
    });
    const wintest::PopupSnapshot chosen = wintest::ProbePopupMenu(
        [this] { SendMessageA(grid_->hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50)); }, ID_EXPORT_ALL_ICONS);
    PumpPending();
    EXPECT_TRUE(chosen.shown);
    EXPECT_TRUE(run.dialogShown);
    EXPECT_EQ(CoreBlocks(Path("mod.dll"), false), FileBlocks(Path("chosen.ico")));
}

TEST_F(BrontelViewTest, NewDocumentKeepsTheOneGridAndItsIcons) {
    Show(Path("mod.dll"));
    ASSERT_EQ(14u, grid_->GetCount());
    HWND gridWindow = grid_->hwnd();
    ASSERT_EQ(1u, CountChildrenWithId(icons_->hwnd(), IDC_ICON_GRID));

    // Ctrl+N through the frame's accelerators, as the message loop routes it.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    SetKeyboardState(keys);
    MSG msg{grid_->hwnd(), WM_KEYDOWN, 'N', 1, static_cast<DWORD>(GetMessageTime()), {}};
    EXPECT_TRUE(TestApp().RouteMessage(msg));
    keys[VK_CONTROL] = keys[VK_LCONTROL] = 0;
    SetKeyboardState(keys);
    PumpPending();

    EXPECT_EQ(grid_, icons_->GetGrid());
    EXPECT_EQ(gridWindow, icons_->GetGrid()->hwnd());
    EXPECT_EQ(1u, CountChildrenWithId(icons_->hwnd(), IDC_ICON_GRID));
    EXPECT_EQ(14u, grid_->GetCount());
    EXPECT_EQ(14u, icons_->GetLoader()->TempCounter());
    // The next file replaces every cached file of the first: none is left behind.
    Show(Path("main.ico"));
    EXPECT_EQ(6u, grid_->GetCount());
    for (uint32_t i = 0; i < 14; ++i)
        EXPECT_EQ(i < 6, wintest::FileExists(GetTempIconPath(i))) << i;
}

TEST_F(BrontelViewTest, AFocusedEditKeepsItsEditKeys) {
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 24, frame_->hwnd(),
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, edit);
    struct Key {
        const char* name;
        WORD key;
        bool ctrl;
        bool shift;
        bool alt;
        UINT command;
    };
    const Key keys[] = {{"Ctrl+C", 'C', true, false, false, ID_EDIT_COPY},
                        {"Ctrl+Ins", VK_INSERT, true, false, false, ID_EDIT_COPY},
                        {"Ctrl+V", 'V', true, false, false, ID_EDIT_PASTE},
                        {"Shift+Ins", VK_INSERT, false, true, false, ID_EDIT_PASTE},
                        {"Ctrl+X", 'X', true, false, false, ID_EDIT_CUT},
                        {"Shift+Del", VK_DELETE, false, true, false, ID_EDIT_CUT},
                        {"Ctrl+Z", 'Z', true, false, false, ID_EDIT_UNDO},
                        {"Alt+Backspace", VK_BACK, false, false, true, ID_EDIT_UNDO}};
    // Routes one key press as the message loop does and lets the focused window have what is not consumed.
    const auto press = [](HWND target, const Key& key) {
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_CONTROL] = state[VK_LCONTROL] = key.ctrl ? 0x80 : 0;
        state[VK_SHIFT] = state[VK_LSHIFT] = key.shift ? 0x80 : 0;
        state[VK_MENU] = state[VK_LMENU] = key.alt ? 0x80 : 0;
        SetKeyboardState(state);
        MSG msg{target,
                static_cast<UINT>(key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN),
                key.key,
                static_cast<LPARAM>(1 | (key.alt ? (1 << 29) : 0)),
                static_cast<DWORD>(GetMessageTime()),
                {}};
        if (!TestApp().RouteMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_SHIFT] = state[VK_LSHIFT] = state[VK_MENU] = state[VK_LMENU] =
            0;
        SetKeyboardState(state);
        PumpPending();
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        SetFocus(edit);
        frame_->editCommands.clear();
        press(edit, key);
        EXPECT_TRUE(frame_->editCommands.empty());
        // Elsewhere the key is the frame's command.
        SetFocus(grid_->hwnd());
        press(grid_->hwnd(), key);
        EXPECT_EQ(std::vector<UINT>{key.command}, frame_->editCommands);
    }
    // The edit acts on them: cut, then undo.
    SetWindowTextA(edit, "rename me");
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    press(edit, keys[5]);
    EXPECT_EQ("", wintest::WindowText(edit));
    press(edit, keys[6]);
    EXPECT_EQ("rename me", wintest::WindowText(edit));
    DestroyWindow(edit);
}

TEST_F(BrontelViewTest, PictureOfARealModule) {
    char system[MAX_PATH] = {};
    ASSERT_NE(0u, GetSystemDirectoryA(system, MAX_PATH));
    const std::string shell32 = std::string(system) + "\\shell32.dll";
    Show(shell32);
    ASSERT_GT(Entries().size(), 1u);
    EXPECT_EQ(0, Selected());
    ASSERT_GT(grid_->GetCount(), 0u);
    Pick(0);
    CtrlSelect({1});
    // The list box and the grid cover their views.
    for (const auto& [view, child] : {std::pair<HWND, HWND>{groups_->hwnd(), groups_->GetListBox().hwnd()},
                                      std::pair<HWND, HWND>{icons_->hwnd(), grid_->hwnd()}}) {
        RECT viewClient{};
        GetClientRect(view, &viewClient);
        RECT childRect{};
        GetWindowRect(child, &childRect);
        MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&childRect), 2);
        EXPECT_EQ(0, childRect.left);
        EXPECT_EQ(0, childRect.top);
        EXPECT_EQ(viewClient.right, childRect.right);
        // The list box keeps a whole number of entries in view: it may end up to an entry early, but no more, however
        // often its scroll bars came and went in the tests before.
        const LRESULT entry = child == grid_->hwnd() ? 0 : SendMessageA(child, LB_GETITEMHEIGHT, 0, 0);
        EXPECT_LE(childRect.bottom, viewClient.bottom);
        EXPECT_LE(viewClient.bottom - childRect.bottom, entry + 1);
    }
    RedrawWindow(frame_->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    const wintest::Picture picture = wintest::CaptureClientArea(frame_->hwnd());
    ASSERT_GT(picture.width, 0);
    // Beside the test program: the save dialogs of the other tests move the current folder.
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string picturePath = program;
    picturePath = picturePath.substr(0, picturePath.find_last_of('\\') + 1) + "brontel_views.bmp";
    EXPECT_TRUE(wintest::SaveBmp(picture, picturePath));
}

// Closing the frame releases everything: no cached file and no process folder stay.
class FrameCloseEnvironment : public testing::Environment {
public:
    void TearDown() override {
        if (!TestApp().GetDocTemplate()->GetFrame())
            return;
        const std::string folder = GetTempIconFolder();
        DestroyTestFrame();
        PumpPending();
        EXPECT_FALSE(wintest::FolderExists(folder)) << folder;
    }
};

const testing::Environment* const kFrameClose = testing::AddGlobalTestEnvironment(new FrameCloseEnvironment);

} // namespace
} // namespace brontel_test
