// The folder picker's pure rules: folder names, typed paths (check and create walks over a recorded file system),
// the local-drives label, the tree's path steps and what a pick does to the start folder and the combo text.
#include "kestrin/folder_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(FolderRulesTest, FolderNames) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"Photos", true},
        {"a", true},
        {"two words", true},
        {"x.y", true},
        {"\xD6\xD0\xCE\xC4", true}, // GBK text passes: only the listed ASCII characters are refused
        {"", false},
        {".hidden", false},
        {"trailing.", false},
        {" lead", false},
        {"trail ", false},
        {"\ttab", false},
        {"tab\t", false},
        {"..", false},
        {"a\"b", false},
        {"a*b", false},
        {"a/b", false},
        {"a:b", false},
        {"a<b", false},
        {"a>b", false},
        {"a?b", false},
        {"a\\b", false},
        {"a|b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidFolderName(c.name), c.valid) << "'" << c.name << "'";
}

// A file system of folders that records every creation; creation fails below a refused folder.
struct RecordedFolders {
    std::set<std::string> folders{"C:\\", "C:\\Existing"};
    std::set<std::string> refused;
    std::vector<std::string> created;
    int existsCalls = 0;

    FolderPathOps Ops() {
        return {[this](const std::string& f) {
                    ++existsCalls;
                    return folders.count(f) != 0;
                },
                [this](const std::string& f) {
                    created.push_back(f);
                    if (!refused.count(f) && folders.count(f.substr(0, f.rfind('\\') == 2 ? 3 : f.rfind('\\'))))
                        folders.insert(f);
                }};
    }
};

TEST(FolderRulesTest, CheckOnlyPathSyntax) {
    const struct {
        const char* path;
        int code;
    } cases[] = {
        {"C:\\", 0},
        {"c:\\Photos", 0},
        {"Q:\\Not\\There\\Yet", 0}, // check-only never looks at the disk
        {"C:\\a b\\c.d", 0},
        {"", 1},
        {"C:", 1},
        {"C:x", 1},
        {"1:\\a", 1},
        {"\\\\server\\share", 1},
        {"relative\\path", 1},
        {"C:/a", 1},
        {"C:\\.hidden", 1},
        {"C:\\a\\what?", 1},
        {"C:\\a\\", 1},    // a trailing separator after a folder
        {"C:\\a\\\\b", 1}, // an empty component
        {"C:\\\\", 1},
        {"C:\\a\\b ", 1},
    };
    RecordedFolders fs;
    for (const auto& c : cases)
        EXPECT_EQ(CreateFolderPath(c.path, FolderPathMode::kCheckOnly, fs.Ops()), c.code) << c.path;
    EXPECT_EQ(fs.existsCalls, 0);
    EXPECT_TRUE(fs.created.empty());
    EXPECT_EQ(CreateFolderPath(std::string(kMaxTypedPathLength - 3, 'a').insert(0, "C:\\"), FolderPathMode::kCheckOnly,
                               fs.Ops()),
              0);
    EXPECT_EQ(CreateFolderPath(std::string(kMaxTypedPathLength - 2, 'a').insert(0, "C:\\"), FolderPathMode::kCheckOnly,
                               fs.Ops()),
              1);
}

TEST(FolderRulesTest, CreateModeWalksParentFirst) {
    RecordedFolders fs;
    EXPECT_EQ(CreateFolderPath("C:\\New\\Deeper\\Deepest", FolderPathMode::kCreate, fs.Ops()), 0);
    EXPECT_EQ(fs.created, (std::vector<std::string>{"C:\\New", "C:\\New\\Deeper", "C:\\New\\Deeper\\Deepest"}));
    EXPECT_TRUE(fs.folders.count("C:\\New\\Deeper\\Deepest"));

    // An existing level is "created" again (the failure is ignored) and the walk goes on.
    fs.created.clear();
    EXPECT_EQ(CreateFolderPath("C:\\Existing\\Sub", FolderPathMode::kCreate, fs.Ops()), 0);
    EXPECT_EQ(fs.created, (std::vector<std::string>{"C:\\Existing", "C:\\Existing\\Sub"}));
}

TEST(FolderRulesTest, CreateModeFailures) {
    RecordedFolders fs;
    // Drive roots are only looked at.
    EXPECT_EQ(CreateFolderPath("C:\\", FolderPathMode::kCreate, fs.Ops()), 0);
    EXPECT_EQ(CreateFolderPath("Q:\\", FolderPathMode::kCreate, fs.Ops()), 2);
    EXPECT_TRUE(fs.created.empty());

    // A missing drive: the first level cannot be created and nothing deeper is tried.
    EXPECT_EQ(CreateFolderPath("Q:\\a\\b", FolderPathMode::kCreate, fs.Ops()), 2);
    EXPECT_EQ(fs.created, std::vector<std::string>{"Q:\\a"});

    // A refused level stops the walk there.
    fs.created.clear();
    fs.refused.insert("C:\\p\\locked");
    EXPECT_EQ(CreateFolderPath("C:\\p\\locked\\inner", FolderPathMode::kCreate, fs.Ops()), 2);
    EXPECT_EQ(fs.created, (std::vector<std::string>{"C:\\p", "C:\\p\\locked"}));

    // An invalid component is found before anything below it is created, but after its parents.
    fs.created.clear();
    EXPECT_EQ(CreateFolderPath("C:\\q\\bad?\\r", FolderPathMode::kCreate, fs.Ops()), 1);
    EXPECT_EQ(fs.created, std::vector<std::string>{"C:\\q"});

    // A trailing separator: the folders are created, then the path is refused.
    fs.created.clear();
    EXPECT_EQ(CreateFolderPath("C:\\t1\\t2\\", FolderPathMode::kCreate, fs.Ops()), 1);
    EXPECT_EQ(fs.created, (std::vector<std::string>{"C:\\t1", "C:\\t1\\t2"}));
    EXPECT_TRUE(fs.folders.count("C:\\t1\\t2"));
}

TEST(FolderRulesTest, LocalDrivesLabel) {
    EXPECT_EQ(LocalDrivesLabel("CD"), "Local hard drives (C:;D)");
    EXPECT_EQ(LocalDrivesLabel("C"), "Local hard drives (C)");
    EXPECT_EQ(LocalDrivesLabel("CZ"), "Local hard drives (C:;Z)");
    EXPECT_EQ(LocalDrivesLabel("CDFG"), "Local hard drives (C:;D:;F:;G)");
    EXPECT_EQ(LocalDrivesLabel(""), "Local hard drives");
}

TEST(FolderRulesTest, PathSteps) {
    using Steps = std::vector<std::pair<std::string, std::string>>;
    auto steps = [](const char* path) {
        Steps out;
        for (const FolderPathStep& s : FolderPathSteps(path))
            out.emplace_back(s.label, s.path);
        return out;
    };
    const Steps photos{{"D:", "D:\\"}, {"Photos", "D:\\Photos"}, {"2003", "D:\\Photos\\2003"}};
    EXPECT_EQ(steps("D:\\Photos\\2003"), photos);
    EXPECT_EQ(steps("D:\\Photos\\2003\\"), photos);
    EXPECT_EQ(steps("C:\\"), (Steps{{"C:", "C:\\"}}));
    EXPECT_EQ(steps("C:"), (Steps{{"C:", "C:\\"}}));
    EXPECT_EQ(steps(""), Steps{});
}

TEST(FolderRulesTest, PickedPathsAndComboText) {
    const struct {
        const char* path;
        const char* startFolder;
        bool showsLabel;
    } cases[] = {
        {"Local hard drives (C:;Z)", "Local hard drives", true},
        {"Local hard drives", "Local hard drives", false},
        {"My Computer", "My Computer", true},
        {"My Computer (x)", "My Computer", false},
        {"C:\\", "C:\\", false},
        {"Z:\\home\\user\\Desktop", "Z:\\home\\user\\Desktop", false},
        {"local hard drives (C)", "local hard drives (C)", false}, // the prefixes are case-sensitive
        {"Browse...", "Browse...", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartFolderForPick(c.path), c.startFolder) << c.path;
        EXPECT_EQ(ComboShowsItemLabel(c.path), c.showsLabel) << c.path;
    }
}

} // namespace
