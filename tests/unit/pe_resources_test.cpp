// Tests of the portable PE resource reader and ReadIconGroup over the fixture modules and damaged copies of them.
#include "icons/module_resources.h"
#include "icons/pe_resources.h"
#include "tests/fixtures/ico_builder.h"
#include "tests/fixtures/pe_tree_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;
using fixture::Get16;
using fixture::Get32;
using fixture::Put16;
using fixture::Put32;

// Joins the fixture directory macro and the file name by plain concatenation, so ICONS_FIXTURE_DIR
// has to end in a path separator for the path to be right.
std::string FixturePath(const char* name) {
    return std::string(ICONS_FIXTURE_DIR) + name;
}

// An empty read marks a failed expectation, but the empty vector is still returned, so the caller
// goes on and fails on its own checks.
Bytes FixtureBytes(const char* name) {
    Bytes bytes = fixture::ReadFileBytes(FixturePath(name));
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

// The image blocks of an icon file, in directory order.
std::vector<Bytes> IcoImages(const char* name) {
    const Bytes file = FixtureBytes(name);
    std::vector<Bytes> images;
    // Walks the icon file's directory: the image count is at byte 4, then 16-byte entries start at
    // byte 6 with the block size at +8 and its file offset at +12. Entry 1, for example, has its
    // size at byte 30 and its offset at byte 34.
    for (uint16_t i = 0; i < Get16(file, 4); ++i) {
        const uint32_t size = Get32(file, 6 + 16 * i + 8);
        const uint32_t offset = Get32(file, 6 + 16 * i + 12);
        images.emplace_back(file.begin() + offset, file.begin() + offset + size);
    }
    return images;
}

// Builds a space-separated list of group labels, used as the message when a listed name vector
// differs from what a test expects.
std::string Describe(const std::vector<ResourceName>& names) {
    std::string text;
    for (const ResourceName& name : names)
        text += name.GroupLabel() + " ";
    return text;
}

// The order a module must list its icon groups in: the text names first, then the ids 1, 2 and 10.
const std::vector<ResourceName> kIconModuleNames = {ResourceName::Text("APPICON"), ResourceName::Text("MAINICON"),
                                                    ResourceName::Id(1), ResourceName::Id(2), ResourceName::Id(10)};

struct ImageShape {
    uint32_t width;
    uint32_t height;
    uint32_t bitDepth;
};
// Pairs a group with the icon file it was built from and the expected shape of each image, in the
// same order as that file's directory.
struct GroupCase {
    ResourceName name;
    const char* sourceIco;
    std::vector<ImageShape> shapes;
};

// Built once on first call; the image order in each entry is the order the group read from a
// module must keep.
const std::vector<GroupCase>& IconModuleGroups() {
    static const std::vector<GroupCase> groups = {
        {ResourceName::Text("APPICON"), "app.ico", {{16, 16, 8}, {32, 32, 32}}},
        {ResourceName::Text("MAINICON"),
         "main.ico",
         {{16, 16, 1}, {32, 32, 4}, {32, 32, 8}, {48, 48, 24}, {32, 32, 32}, {256, 256, 32}}},
        {ResourceName::Id(1), "one.ico", {{16, 16, 4}, {32, 32, 32}}},
        {ResourceName::Id(2), "two.ico", {{24, 24, 8}}},
        {ResourceName::Id(10), "ten.ico", {{16, 16, 1}, {32, 32, 24}, {64, 64, 32}}},
    };
    return groups;
}

// Each test of this suite runs once per module named in the instantiation below, so the two DLLs
// and the executable must all give the same groups.
class IconModules : public testing::TestWithParam<const char*> {};

TEST_P(IconModules, ListsNamedGroupsFirstThenIdsInStoredOrder) {
    auto module = ModuleResources::Open(FixturePath(GetParam()).c_str());
    ASSERT_TRUE(module);
    std::vector<ResourceName> names;
    ASSERT_TRUE(module->EnumGroupIconNames(names));
    EXPECT_EQ(names, kIconModuleNames) << Describe(names);
}

TEST_P(IconModules, GroupsHoldTheSourceImagesInOrder) {
    const std::string path = FixturePath(GetParam());
    for (const GroupCase& group : IconModuleGroups()) {
        SCOPED_TRACE(group.name.GroupLabel());
        // ReadIconGroup given a path opens the module itself; the set must record that path as its
        // module path and leave the icon-file path empty.
        IconSetPtr set = ReadIconGroup(path.c_str(), group.name);
        ASSERT_TRUE(set);
        EXPECT_EQ(std::string(set->modulePath), path);
        EXPECT_EQ(std::string(set->icoPath), "");
        const std::vector<Bytes> source = IcoImages(group.sourceIco);
        // Both counts are asserted before the loop indexes set->images and source by i, so a short
        // result stops this group instead of reading past either vector.
        ASSERT_EQ(set->count, group.shapes.size());
        ASSERT_EQ(source.size(), group.shapes.size());
        for (size_t i = 0; i < group.shapes.size(); ++i) {
            const IconImageInfo& image = set->images[i];
            EXPECT_EQ(image.width, group.shapes[i].width) << i;
            EXPECT_EQ(image.height, group.shapes[i].height) << i;
            EXPECT_EQ(image.bitDepth, group.shapes[i].bitDepth) << i;
            // Each image must be the source file's image block byte for byte.
            EXPECT_EQ(Bytes(image.bits, image.bits + image.byteCount), source[i]) << i;
        }
    }
}

TEST_P(IconModules, TextNamesAreLookedUpUpperCasedAndHashDigitsAreIds) {
    auto module = ModuleResources::Open(FixturePath(GetParam()).c_str());
    ASSERT_TRUE(module);
    // The blocks for id 2 and for APPICON are the references: a text lookup counts as the same
    // resource only if it lands on the same bytes.
    std::span<const uint8_t> expected;
    ASSERT_TRUE(module->FindResourceBytes(kResourceTypeGroupIcon, ResourceName::Id(2), expected));
    std::span<const uint8_t> app;
    ASSERT_TRUE(module->FindResourceBytes(kResourceTypeGroupIcon, ResourceName::Text("APPICON"), app));
    // Text is upper-cased before comparing, so "appicon" and "AppIcon" find APPICON while a prefix
    // or a longer name does not. A leading '#' turns the rest into an id: "#00002" and "#2x" both
    // reach id 2, the digits stopping at the first non-digit, while "#65538" is not found instead
    // of wrapping to 65538 - 65536 = 2.
    const struct {
        const char* text;
        bool found;
        bool isGroupTwo;
    } cases[] = {
        {"appicon", true, false}, {"AppIcon", true, false}, {"#2", true, true},       {"#00002", true, true},
        {"#2x", true, true},      {"#65538", false, false}, {"APPICO", false, false}, {"APPICONS", false, false},
        {"", false, false},       {"ZZZ", false, false},
    };
    for (const auto& c : cases) {
        std::span<const uint8_t> bytes;
        EXPECT_EQ(module->FindResourceBytes(kResourceTypeGroupIcon, ResourceName::Text(c.text), bytes), c.found)
            << c.text;
        if (c.found) {
            // Comparing data pointers, not contents, proves the lookup reached that very resource.
            EXPECT_EQ(bytes.data(), c.isGroupTwo ? expected.data() : app.data()) << c.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, IconModules, testing::Values("icons32.dll", "icons64.dll", "app32.exe"));

TEST(PeResources, Pe32AndPe32PlusGiveTheSameResources) {
    const Bytes bytes32 = FixtureBytes("icons32.dll");
    const Bytes bytes64 = FixtureBytes("icons64.dll");
    const PeResourceReader pe32(bytes32);
    const PeResourceReader pe64(bytes64);
    ASSERT_TRUE(pe32.valid());
    ASSERT_TRUE(pe64.valid());
    EXPECT_FALSE(pe32.is64());
    EXPECT_TRUE(pe64.is64());
    // For both the group type and the image type, the two builds must list the same names in the
    // same order and give identical bytes for each.
    for (uint16_t type : {kResourceTypeGroupIcon, kResourceTypeIcon}) {
        std::vector<ResourceName> names32;
        std::vector<ResourceName> names64;
        ASSERT_TRUE(pe32.EnumNames(type, names32));
        ASSERT_TRUE(pe64.EnumNames(type, names64));
        ASSERT_EQ(names32, names64);
        for (const ResourceName& name : names32) {
            std::span<const uint8_t> a;
            std::span<const uint8_t> b;
            ASSERT_TRUE(pe32.Find(type, name, a));
            ASSERT_TRUE(pe64.Find(type, name, b));
            EXPECT_EQ(Bytes(a.begin(), a.end()), Bytes(b.begin(), b.end())) << type << " " << name.GroupLabel();
        }
    }
}

TEST(PeResources, DefaultLanguageIsNeutralThenUserThenEnglishThenFirstStored) {
    auto module = ModuleResources::Open(FixturePath("languages32.dll").c_str());
    ASSERT_TRUE(module);
    // Languages stored per item: 1 neutral/de/us, 2 de/us/en, 3 de/uk/en, 4 fr/uk, 5 fr/de.
    const struct {
        uint16_t id;
        std::string text;
    } cases[] = {{1, "neutral"}, {2, "us"}, {3, "en"}, {4, "fr"}, {5, "de"}};
    // Each item's data begins with the text of the language chosen for it, so only that prefix is
    // compared.
    for (const auto& c : cases) {
        std::span<const uint8_t> bytes;
        ASSERT_TRUE(module->FindResourceBytes(10, ResourceName::Id(c.id), bytes)) << c.id;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).substr(0, c.text.size()), c.text) << c.id;
    }

    // A group stored in two languages is listed once and read in the preferred one.
    std::vector<ResourceName> names;
    // Item 7 is stored in two languages but must be listed only once.
    ASSERT_TRUE(module->EnumGroupIconNames(names));
    EXPECT_EQ(names, std::vector<ResourceName>{ResourceName::Id(7)});
    IconSetPtr set = ReadIconGroup(*module, "languages32.dll", ResourceName::Id(7));
    ASSERT_TRUE(set);
    ASSERT_EQ(set->count, 1u);
    // The single image must be 40 pixels wide, the width the test expects from the copy in the
    // preferred language.
    EXPECT_EQ(set->images[0].width, 40u);

    const Bytes bytes = FixtureBytes("languages32.dll");
    // A reader given 0x0407 as its preferred language tries it first: item 2 then gives "de" where
    // the default choice above gave "us".
    const PeResourceReader reader(bytes, 0x0407);
    std::span<const uint8_t> german;
    ASSERT_TRUE(reader.Find(10, ResourceName::Id(2), german));
    EXPECT_EQ(std::string(german.begin(), german.end()).substr(0, 2), "de");
    // FindLanguage asks for one language only: 0x0809 on item 4 gives "uk", while 0x0409, which
    // item 4 does not hold, fails without falling back to another language.
    ASSERT_TRUE(reader.FindLanguage(10, ResourceName::Id(4), 0x0809, german));
    EXPECT_EQ(std::string(german.begin(), german.end()).substr(0, 2), "uk");
    EXPECT_FALSE(reader.FindLanguage(10, ResourceName::Id(4), 0x0409, german));
}

// A module of one group whose entries all name the same image.
class SharedImageModule : public ModuleResources {
public:
    // The group is a six-byte header with type 1 in bytes 2–3 and the entry count in bytes 4–5,
    // then 14-byte entries whose last two bytes name image id 1. With 3 entries the group is 6 +
    // 42 = 48 bytes and the id words sit at bytes 18, 32 and 46; resize leaves every other entry
    // field zero.
    SharedImageModule(uint16_t entries, Bytes image) : image_(std::move(image)) {
        group_ = {0, 0, 1, 0, 0, 0};
        Put16(group_, 4, entries);
        group_.resize(6 + 14 * size_t{entries});
        for (uint16_t i = 0; i < entries; ++i)
            Put16(group_, 6 + 14 * i + 12, 1);
    }
    bool EnumGroupIconNames(std::vector<ResourceName>& names) override {
        names = {ResourceName::Id(1)};
        return true;
    }
    // Only id 1 exists; the group type returns the group bytes and any other type returns the one
    // image, so every entry resolves to the same block.
    bool FindResourceBytes(uint16_t type, const ResourceName& name, std::span<const uint8_t>& bytes) override {
        if (!(name == ResourceName::Id(1)))
            return false;
        bytes = type == kResourceTypeGroupIcon ? std::span<const uint8_t>(group_) : std::span<const uint8_t>(image_);
        return true;
    }
    // A file holding little more than the group and the one image.
    uint64_t SourceBytes() const override { return group_.size() + image_.size() + 1024; }

private:
    Bytes group_;
    Bytes image_;
};

TEST(PeResources, GroupsNamingOneImageManyTimesAreBoundedByTheModuleSize) {
    const Bytes image = fixture::MakeBitmapImage(64, 64, 32);
    SharedImageModule few(3, image);
    IconSetPtr set = ReadIconGroup(few, "shared.dll", ResourceName::Id(1));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->count, 3u);
    // Three copies of the image fit; 200 or 0xFFFF copies of a 64×64 32-bit image far exceed what
    // SourceBytes reports for this module, and ReadIconGroup must then give nothing.
    for (const uint16_t entries : {uint16_t{200}, uint16_t{0xFFFF}}) {
        SharedImageModule many(entries, image);
        EXPECT_FALSE(ReadIconGroup(many, "shared.dll", ResourceName::Id(1))) << entries;
    }
}

TEST(PeResources, FaultyGroupsYieldNothing) {
    const std::string path = FixturePath("broken32.dll");
    auto module = ModuleResources::Open(path.c_str());
    ASSERT_TRUE(module);
    // Id 1 is the sound group showing the module opens and reads; each case below names the fault
    // of its group.
    IconSetPtr good = ReadIconGroup(*module, path.c_str(), ResourceName::Id(1));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->count, 1u);
    const struct {
        ResourceName name;
        const char* fault;
    } cases[] = {
        {ResourceName::Id(2), "names an RT_ICON that does not exist"},
        {ResourceName::Id(3), "names a truncated image block"},
        {ResourceName::Id(4), "claims more entries than it holds"},
        {ResourceName::Id(99), "does not exist"},
        {ResourceName::Text("NOPE"), "does not exist"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ReadIconGroup(*module, path.c_str(), c.name)) << c.fault;

    // Open fails on a missing file, on an icon file that is no module and on a null path;
    // ReadIconGroup by path fails when its module cannot be opened.
    EXPECT_FALSE(ModuleResources::Open(FixturePath("no_such_module.dll").c_str()));
    EXPECT_FALSE(ModuleResources::Open(FixturePath("main.ico").c_str()));
    EXPECT_FALSE(ModuleResources::Open(nullptr));
    EXPECT_FALSE(ReadIconGroup(FixturePath("no_such_module.dll").c_str(), ResourceName::Id(1)));
}

TEST(PeResources, DamagedModulesYieldNothingUnsound) {
    const Bytes original = FixtureBytes("icons32.dll");
    const fixture::PeTreeMap map(original);
    // The map locates the resource tree of the undamaged copy; the checks confirm the root holds
    // entries for both icon types before any patch relies on them.
    ASSERT_NE(map.root, 0u);
    ASSERT_NE(map.IdEntry(map.root, kResourceTypeGroupIcon), map.root);
    ASSERT_NE(map.IdEntry(map.root, kResourceTypeIcon), map.root);
    // Reads the image id of MAINICON's first entry from bytes 18 and 19 of the group,
    // little-endian: past the 6-byte header and 12 bytes into the first 14-byte entry.
    const uint16_t mainIconFirstImage = [&] {
        std::span<const uint8_t> group;
        EXPECT_TRUE(PeResourceReader(original).Find(14, ResourceName::Text("MAINICON"), group));
        return static_cast<uint16_t>(group[6 + 12] | (group[6 + 13] << 8));
    }();
    // Each case patches a copy and states whether it still opens, how many group names it lists
    // and whether MAINICON still reads. In a directory entry the bit 0x80000000 marks the target
    // as a subdirectory at the offset in the low bits, so 0x80000000 alone points at the root. In
    // this PE32 fixture the directory count is at optional-header byte 92 and data directories
    // start at byte 96, so +96+16 and +96+20 are the resource directory's address and size.
    const struct {
        const char* damage;
        std::function<void(Bytes&)> patch;
        bool opens;
        size_t namesListed;
        bool mainIconReads;
    } cases[] = {
        {"group type directory is the root", [&](Bytes& b) { Put32(b, map.IdEntry(map.root, 14) + 4, 0x80000000); },
         true, 0, false},
        {"name directory is its own parent",
         [&](Bytes& b) { Put32(b, map.EntryAt(map.TypeDir(14), 1) + 4, 0x80000000 | (map.TypeDir(14) - map.root)); },
         true, 5, false},
        {"language level is a directory (the root)",
         [&](Bytes& b) {
             // nameDir is the language directory reached from entry 1; pointing its first entry at
             // the root makes the language level lead to a directory instead of data.
             const size_t nameDir = map.Target(map.EntryAt(map.TypeDir(14), 1));
             Put32(b, map.EntryAt(nameDir, 0) + 4, 0x80000000);
         },
         true, 5, false},
        {"group type directory outside the file",
         [&](Bytes& b) { Put32(b, map.IdEntry(map.root, 14) + 4, 0xFFFFFFF0); }, true, 0, false},
        {"name string outside the file", [&](Bytes& b) { Put32(b, map.EntryAt(map.TypeDir(14), 1), 0xFFFFFFF0); }, true,
         4, false},
        {"image data RVA in no section", [&](Bytes& b) { Put32(b, map.DataEntry(3, mainIconFirstImage), 0xFFFFFF00); },
         true, 5, false},
        {"image size past the end of the file",
         [&](Bytes& b) { Put32(b, map.DataEntry(3, mainIconFirstImage) + 4, 0xFFFFFFF0); }, true, 5, false},
        {"huge entry counts in the root", [&](Bytes& b) { Put32(b, map.root + 12, 0xFFFFFFFF); }, true, 0, false},
        {"huge entry counts in the group directory", [&](Bytes& b) { Put32(b, map.TypeDir(14) + 12, 0xFFFFFFFF); },
         true, 0, false},
        {"resource directory RVA in no section",
         [&](Bytes& b) { Put32(b, map.OptionalHeader() + 96 + 16, 0x7FFFFFF0); }, true, 0, false},
        {"resource directory too small", [&](Bytes& b) { Put32(b, map.OptionalHeader() + 96 + 20, 8); }, true, 0,
         false},
        {"section count past the end", [&](Bytes& b) { Put16(b, map.peHeader + 6, 0xFFFF); }, true, 0, false},
        {"optional header size past the end", [&](Bytes& b) { Put16(b, map.peHeader + 20, 0xFFFF); }, true, 0, false},
        {"unknown optional header magic", [&](Bytes& b) { Put16(b, map.OptionalHeader(), 0x107); }, true, 0, false},
        {"directory count without resources", [&](Bytes& b) { Put32(b, map.OptionalHeader() + 92, 2); }, true, 0,
         false},
        {"PE header offset outside the file", [&](Bytes& b) { Put32(b, 0x3C, 0xFFFFFFFC); }, false, 0, false},
        {"no PE signature", [&](Bytes& b) { b.at(map.peHeader) = 'X'; }, false, 0, false},
        {"no DOS signature", [&](Bytes& b) { b.at(0) = 'X'; }, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        Bytes damaged = original;
        c.patch(damaged);
        // The damaged bytes are moved into the module, which is why each case starts from a fresh
        // copy of original.
        auto module = OpenPeModuleBytes(std::move(damaged));
        // Only damage to the DOS or PE headers stops the module from opening; damage inside the
        // resource tree must still open and then list fewer names or none.
        ASSERT_EQ(module != nullptr, c.opens);
        if (!module)
            continue;
        std::vector<ResourceName> names;
        // Listing is expected to report success exactly when it gives at least one name.
        EXPECT_EQ(module->EnumGroupIconNames(names), c.namesListed > 0);
        EXPECT_EQ(names.size(), c.namesListed) << Describe(names);
        EXPECT_EQ(ReadIconGroup(*module, "", ResourceName::Text("MAINICON")) != nullptr, c.mainIconReads);
        // Every listed group is still read, result ignored, so ReadIconGroup runs over each
        // damaged tree.
        for (const ResourceName& name : names)
            ReadIconGroup(*module, "", name);
    }
}

// Whatever a truncated module still gives must be exactly what the whole module gives.
TEST(PeResources, TruncatedModulesGiveOnlyWholeResources) {
    const Bytes original = FixtureBytes("icons64.dll");
    const PeResourceReader whole(original);
    // Cuts the module at every 61st length from 0 up, so the cuts land throughout the headers, the
    // tree and the data; the result of EnumNames is ignored since a cut copy may list some names
    // or none.
    for (size_t length = 0; length < original.size(); length += 61) {
        SCOPED_TRACE(length);
        const Bytes cut(original.begin(), original.begin() + length);
        const PeResourceReader reader(cut);
        for (uint16_t type : {kResourceTypeGroupIcon, kResourceTypeIcon}) {
            std::vector<ResourceName> names;
            reader.EnumNames(type, names);
            for (const ResourceName& name : names) {
                std::span<const uint8_t> part;
                std::span<const uint8_t> full;
                // A resource the cut copy cannot give is skipped; one it does give must exist in
                // the whole module with identical bytes.
                if (!reader.Find(type, name, part))
                    continue;
                ASSERT_TRUE(whole.Find(type, name, full));
                EXPECT_EQ(Bytes(part.begin(), part.end()), Bytes(full.begin(), full.end()));
            }
        }
    }
}

TEST(PeResources, NamesConvertToCodePage1252) {
    // É keeps its byte 0xC9; €, Š and Ÿ map to 0x80, 0x8A and 0x9F; Ā and the fullwidth A become
    // plain A while 中 becomes '?'; a surrogate pair gives one '?', a lone surrogate one '?', and
    // an embedded NUL ends the text.
    const struct {
        std::u16string text;
        std::string ansi;
    } cases[] = {
        {u"MAINICON", "MAINICON"},
        {u"CAF\u00C9", "CAF\xC9"},
        {u"\u20AC\u0160\u0178", "\x80\x8A\x9F"},
        {u"A\u0100B\u4E2D\uFF21", "AAB?A"},
        {u"X\U0001F600Y", "X?Y"},
        {u"\xD800Z", "?Z"},
        {std::u16string(u"AB\0CD", 5), "AB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16ToAnsi(c.text), c.ansi);

    // A stored name with characters outside the code page is listed in converted form.
    Bytes bytes = FixtureBytes("icons32.dll");
    const fixture::PeTreeMap map(bytes);
    // The stored name is a 2-byte length then UTF-16 units, so bytes +4 and +6 are its second and
    // third characters; replacing "PP" turns "APPICON" into "AÉĀICON", listed as "A\xC9AICON"
    // after conversion.
    const size_t nameString = map.NameString(map.TypeDir(14), 0);
    ASSERT_EQ(Get16(bytes, nameString), 7); // "APPICON"
    Put16(bytes, nameString + 4, 0x00C9);
    Put16(bytes, nameString + 6, 0x0100);
    const PeResourceReader reader(bytes);
    std::vector<ResourceName> names;
    ASSERT_TRUE(reader.EnumNames(kResourceTypeGroupIcon, names));
    // The literal is split so the escape \xC9 does not absorb the following 'A' as a further hex
    // digit.
    EXPECT_EQ(names.front(), ResourceName::Text("A\xC9"
                                                "AICON"));
}

} // namespace
