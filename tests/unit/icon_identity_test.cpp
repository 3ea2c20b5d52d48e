// The identity text of an icon image: the icon-file and module forms, chosen by the source path's extension.
#include "icons/icon_identity.h"

#include <gtest/gtest.h>

namespace {

TEST(IconIdentityText, FormsByExtensionAndResourceName) {
    const ResourceName named = ResourceName::Text("MAINICON");
    const ResourceName numbered = ResourceName::Id(10);
    struct Case {
        const char* path;
        const ResourceName* resource;
        uint32_t imageIndex;
        const char* text;
    };
    const Case cases[] = {
        {"C:\\a\\b.ICO", nullptr, 2, "C:\\a\\b.ICO@2"},                                // icon file
        {"C:\\SearchLibrary\\7.ico", nullptr, 0, "C:\\SearchLibrary\\7.ico@0"},        // library icon
        {"C:\\a\\b.exe", &numbered, 0, "C:\\a\\b.exe@Icon [10]@0"},                    // numbered group
        {"C:\\a\\b.dll", &named, 3, "C:\\a\\b.dll@Icon [MAINICON]@3"},                 // named group
        {"C:\\a\\b.dll", nullptr, 5, "C:\\a\\b.dll@Icon [0]@5"},                       // module, no resource name
        {"C:\\art.ico\\noext", nullptr, 1, "C:\\art.ico\\noext@Icon [0]@1"},           // '.' only in a folder
        {"C:\\a\\b.ico", &named, 4, "C:\\a\\b.ico@4"},                                 // the extension decides
        {"C:\\a\\b.ico", nullptr, 0xFFFFFFFFu, "C:\\a\\b.ico@-1"},                     // "%d"
        {"C:\\a\\b.dll", &numbered, 0xFFFFFFFFu, "C:\\a\\b.dll@Icon [10]@4294967295"}, // "%u"
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconIdentityText(c.path, c.resource, c.imageIndex), c.text) << c.path;
}

} // namespace
