// The fixture of Kestrin's view tests: an application, the host frame with its view, a scratch folder with a tree
// of fixture icon files and modules, and the icons the core reads from a file.
#pragma once

#include "framework/app.h"
#include "icons/ico_file.h"
#include "icons/module_resources.h"
#include "icons/temp_cache.h"
#include "kestrin/filter_settings.h"
#include "kestrin/kestrin_view_ids.h"
#include "kestrin/library_index.h"
#include "kestrin/search_state.h"
#include "tests/fixtures/ico_builder.h"
#include "tests/win/kestrin_test_host.h"
#include "tests/win/support/test_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrin_test {

struct ImageSize {
    uint32_t width;
    uint32_t height;
    uint32_t bitDepth;
};

// The images the core reads from a file, in order: every image of an icon file, or of each group of a module.
std::vector<ImageSize> CoreImages(const std::string& path, bool isIconFile);

using wintest::CopyFixture;
using wintest::DeleteTree;
using wintest::FileExists;
using wintest::FolderExists;

// Deletes the library's index, its icon files and the folder.
void RemoveLibrary();

class KestrinViewTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The view the host creates; a test class may make a derived one.
    virtual KestrinTestHost::ViewFactory ViewFactory() { return {}; }

    CKestrinView* view() const { return host_->view(); }
    CIconListWnd* grid() const { return host_->view()->GetGrid(); }
    // A tree with two modules, two icon files (one with an upper-case extension) and files that are not picked.
    void BuildSmallTree(const std::string& folder);
    // A tree with `copies` copies of a fixture module, a few to a folder.
    void BuildLargeTree(const std::string& folder, int copies);
    // Starts a search of folder and waits until its worker has ended.
    void SearchAndWait(const std::string& folder);
    // Waits until the worker started last has ended and its messages are handled.
    bool WaitForWorker(DWORD timeoutMs = 120000);
    // Stops the run when pane 0 starts with prefix followed by a number of at least `at`.
    bool StopWhenPaneCountReaches(const char* prefix, uint32_t at);

    App app_;
    std::unique_ptr<KestrinTestHost> host_;
    wintest::ScratchFolder scratch_{"kestrin_view_test"};
    std::string root_ = scratch_.path() + "\\"; // the scratch folder, with a trailing backslash
};

} // namespace kestrin_test
