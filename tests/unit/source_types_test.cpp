// The source extensions: where a path's extension starts (whole path or last component) and the one test of it.
#include "icons/source_types.h"

#include <gtest/gtest.h>

namespace {

TEST(SourceTypes, ExtensionsOfPathsAndTheirTests) {
    struct Case {
        const char* path;
        const char* pathExtension; // after the last '.' of the whole path
        const char* nameExtension; // after the last '.' of the last component
        bool source;               // the path extension is one of the five
        bool iconFile;             // the path extension is "ico"
    };
    const Case cases[] = {
        {"C:\\dir\\file.dll", "dll", "dll", true, false},
        {"file.DLL", "DLL", "DLL", true, false},
        {"file.Exe", "Exe", "Exe", true, false},
        {"x.ICO", "ICO", "ICO", true, true},
        {"file.ocx", "ocx", "ocx", true, false},
        {"file.scr", "scr", "scr", true, false},
        {"file.txt", "txt", "txt", false, false},
        {"file", "file", "", false, false},
        {"ico", "ico", "", true, true}, // no '.': the whole path is the extension
        {"dir.ico/noext", "ico/noext", "", false, false},
        {"file.dll.txt", "txt", "txt", false, false},
        {"file.", "", "", false, false},
        {"file.cpl", "cpl", "cpl", false, false},
        {"file.dl", "dl", "dl", false, false},
        {"file.dlls", "dlls", "dlls", false, false},
        {"x.icon", "icon", "icon", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathExtension(c.path), c.pathExtension) << c.path;
        EXPECT_EQ(FileNameExtension(c.path), c.nameExtension) << c.path;
        EXPECT_EQ(IsSourceExtension(PathExtension(c.path)), c.source) << c.path;
        EXPECT_EQ(IsIconFileExtension(PathExtension(c.path)), c.iconFile) << c.path;
    }
    EXPECT_TRUE(IsExtension("oCx", "OCX"));
    EXPECT_FALSE(IsExtension("ocx ", "ocx"));
    EXPECT_FALSE(IsExtension("", "ico"));
}

} // namespace
