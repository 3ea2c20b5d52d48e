// Kestrin's search library under Wine: save (sizes, records, copies), a stopped save, read (sources, counts,
// status), a stopped read, clear, a stopped clear, and the two information boxes of an absent or empty library.
#include "icons/icon_identity.h"
#include "kestrin/search_library.h"
#include "tests/win/kestrin_view_fixture.h"

#include <cstdio>

namespace kestrin_test {
namespace {

// The count is the first four bytes, read little-endian: bytes 23 00 00 00 give 35. A file shorter
// than four bytes reads as 0. The last byte is cast before the shift so that shifting by 24 cannot
// overflow an int.
uint32_t IndexCount(const std::string& path) {
    const std::vector<uint8_t> bytes = fixture::ReadFileBytes(path);
    if (bytes.size() < 4)
        return 0;
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

uint64_t FileSizeOf(const std::string& path) {
    return fixture::ReadFileBytes(path).size();
}

// Closes the first message box that appears and keeps its text.
class MessageBoxCloser {
public:
    // The driver posts IDOK instead of sending it, so the box closes through its own message loop
    // after the callback returns.
    MessageBoxCloser()
        : driver_({}, [this](HWND box) {
              text_ = DialogStaticText(box);
              PostMessageA(box, WM_COMMAND, IDOK, 0);
          }) {}
    bool ran() const { return driver_.ran(); }
    const std::string& text() const { return text_; }

private:
    // text_ is declared before driver_, so it is built before the callback can write it and still
    // exists while the driver is destroyed.
    std::string text_;
    ThreadDialogDriver driver_;
};

class KestrinLibraryTest : public KestrinViewTest {
protected:
    // A search of the small tree: 35 icons.
    void SearchSmallTree() {
        BuildSmallTree(root_ + "tree\\");
        SearchAndWait(root_ + "tree\\");
        ASSERT_EQ(35u, grid()->GetCount());
    }
    void SearchLargeTree(int copies) {
        BuildLargeTree(root_ + "big\\", copies);
        SearchAndWait(root_ + "big\\");
        // Each copy of the large tree yields 14 icons, so 40 copies give 560.
        ASSERT_EQ(14u * copies, grid()->GetCount());
    }
    void RunAndWait(UINT command) {
        host_->Command(command);
        // The worker must end before any result is checked, and a timeout fails the test.
        ASSERT_TRUE(WaitForWorker());
    }
};

TEST_F(KestrinLibraryTest, SaveWritesIndexAndCopiesEveryTemporaryFile) {
    SearchSmallTree();
    const uint32_t m = grid()->GetCount();
    ASSERT_GE(m, 2u);
    // Library files left by an earlier save, one longer and one shorter than what replaces them: each ends up
    // holding exactly its new icon.
    ASSERT_TRUE(fixture::WriteFileBytes(GetLibraryIconPath(0), std::vector<uint8_t>(100000, 0xAB)));
    ASSERT_TRUE(fixture::WriteFileBytes(GetLibraryIconPath(1), std::vector<uint8_t>(3, 0xCD)));
    host_->Command(ID_SAVE_LIBRARY);
    // While the save runs, Stop is enabled and Read is not.
    EXPECT_TRUE(host_->IsEnabled(ID_STOP_SEARCH));
    EXPECT_FALSE(host_->IsEnabled(ID_READ_LIBRARY));
    ASSERT_TRUE(WaitForWorker());

    const std::string index = GetLibraryLogPath();
    // The index is a 4-byte count followed by 12 bytes per record. For the 35 icons of the small
    // tree it is 424 bytes.
    ASSERT_EQ(4u + 12u * m, FileSizeOf(index));
    EXPECT_EQ(m, IndexCount(index));
    // Records come back in grid order, so record i describes grid entry i and library file i.
    LibraryIndexReader reader;
    ASSERT_TRUE(reader.Open(index.c_str()));
    for (uint32_t i = 0; i < m; ++i) {
        LibraryRecord record;
        ASSERT_TRUE(reader.ReadRecord(record));
        EXPECT_EQ(grid()->GetIconWidth(i), record.width);
        EXPECT_EQ(grid()->GetIconHeight(i), record.height);
        EXPECT_EQ(grid()->GetBitDepth(i), record.bitDepth);
        const std::vector<uint8_t> copy = fixture::ReadFileBytes(GetLibraryIconPath(i));
        ASSERT_FALSE(copy.empty()) << i;
        // Each library file must be a byte-for-byte copy of its temporary file.
        EXPECT_EQ(fixture::ReadFileBytes(GetTempIconPath(i)), copy) << i;
    }
    reader.Close();
    EXPECT_EQ("Saved Icons: " + std::to_string(m), host_->PaneText(0));
    // Pane 2 shows the identity of the last saved icon.
    EXPECT_EQ(
        IconIdentityText(grid()->GetSourcePath(m - 1), grid()->GetResourceName(m - 1), grid()->GetImageIndex(m - 1)),
        host_->PaneText(2));
    // The grid and the cache are untouched, and the state is Idle again.
    EXPECT_EQ(m, grid()->GetCount());
    EXPECT_TRUE(host_->IsEnabled(ID_START_SEARCH));
    // The stop flag is back at zero once the worker has finished.
    EXPECT_EQ(0, g_bStop.load());
}

TEST_F(KestrinLibraryTest, StoppedSaveRewritesOnlyTheCountAndReadShowsThatMany) {
    SearchLargeTree(40);
    const uint32_t m = grid()->GetCount();
    host_->Command(ID_SAVE_LIBRARY);
    // Stop is requested once pane 0 shows at least 5 saved icons, so the count n must lie between
    // 5 and m.
    ASSERT_TRUE(StopWhenPaneCountReaches("Saved Icons: ", 5));
    ASSERT_TRUE(WaitForWorker());

    const std::string index = GetLibraryLogPath();
    const uint32_t n = IndexCount(index);
    EXPECT_GE(n, 5u);
    EXPECT_LT(n, m);
    // The file keeps its full length for m records. Only the leading count drops to n.
    EXPECT_EQ(4u + 12u * m, FileSizeOf(index));
    for (uint32_t i = 0; i < n; ++i)
        EXPECT_EQ(fixture::ReadFileBytes(GetTempIconPath(i)), fixture::ReadFileBytes(GetLibraryIconPath(i))) << i;
    EXPECT_EQ(0, g_bStop.load());

    RunAndWait(ID_READ_LIBRARY);
    // Read trusts the count, not the file size, so it shows exactly n icons.
    EXPECT_EQ(n, grid()->GetCount());
    EXPECT_EQ(n, view()->GetIconCount());
}

TEST_F(KestrinLibraryTest, ReadShowsTheLibraryFilesAsSources) {
    SearchSmallTree();
    RunAndWait(ID_SAVE_LIBRARY);
    const uint32_t m = grid()->GetCount();
    // The library files are copied into memory before the read, which replaces the temporary
    // files.
    std::vector<std::vector<uint8_t>> saved;
    for (uint32_t i = 0; i < m; ++i)
        saved.push_back(fixture::ReadFileBytes(GetLibraryIconPath(i)));
    // Reading must leave the scanned-files pane as the search left it.
    const std::string scannedText = host_->PaneText(1);

    host_->Command(ID_READ_LIBRARY);
    EXPECT_TRUE(host_->IsEnabled(ID_STOP_SEARCH));
    ASSERT_TRUE(WaitForWorker());
    ASSERT_EQ(m, grid()->GetCount());
    EXPECT_EQ(m, view()->GetIconCount());
    for (uint32_t i = 0; i < m; ++i) {
        // A read icon's source is its library file, with no resource name, image index 0 and
        // temporary number i.
        EXPECT_EQ(GetLibraryIconPath(i), grid()->GetSourcePath(i));
        EXPECT_FALSE(grid()->HasResourceName(i));
        EXPECT_EQ(0u, grid()->GetImageIndex(i));
        EXPECT_EQ(i, grid()->GetTempNumber(i));
        EXPECT_EQ(saved[i], fixture::ReadFileBytes(GetTempIconPath(i))) << i;
    }
    EXPECT_EQ(GetLibraryIconPath(m - 1), view()->GetIconFilePath());
    EXPECT_EQ("Read Icons: " + std::to_string(m), host_->PaneText(0));
    // The identity of a read icon is its library path followed by "@0".
    EXPECT_EQ(GetLibraryIconPath(m - 1) + "@0", host_->PaneText(2));
    EXPECT_EQ(scannedText, host_->PaneText(1));
    EXPECT_TRUE(host_->IsEnabled(ID_START_SEARCH));
    EXPECT_TRUE(host_->IsEnabled(ID_SAVE_LIBRARY));
}

TEST_F(KestrinLibraryTest, StoppedReadKeepsWhatItAppended) {
    SearchLargeTree(20);
    RunAndWait(ID_SAVE_LIBRARY);
    const uint32_t m = grid()->GetCount();
    host_->Command(ID_READ_LIBRARY);
    ASSERT_TRUE(StopWhenPaneCountReaches("Read Icons: ", 5));
    ASSERT_TRUE(WaitForWorker());
    // A read stopped after at least 5 icons keeps what it had appended, and fewer than all m.
    EXPECT_GE(grid()->GetCount(), 5u);
    EXPECT_LT(grid()->GetCount(), m);
    EXPECT_EQ(grid()->GetCount(), view()->GetIconCount());
    EXPECT_EQ(0, g_bStop.load());
    EXPECT_TRUE(host_->IsEnabled(ID_START_SEARCH));
}

TEST_F(KestrinLibraryTest, ClearDeletesIndexAndIconFiles) {
    SearchSmallTree();
    RunAndWait(ID_SAVE_LIBRARY);
    const uint32_t m = grid()->GetCount();
    RunAndWait(ID_CLEAR_LIBRARY);
    EXPECT_FALSE(FileExists(GetLibraryLogPath()));
    for (uint32_t i = 0; i < m; ++i)
        EXPECT_FALSE(FileExists(GetLibraryIconPath(i))) << i;
    // Clear removes the index and the icon files but keeps the library folder.
    EXPECT_TRUE(FolderExists(GetLibraryFolder()));
    EXPECT_EQ("Cleared Icons: " + std::to_string(m), host_->PaneText(0));
    EXPECT_EQ(GetLibraryIconPath(m - 1) + "@0", host_->PaneText(2));
    // The result on screen stays.
    EXPECT_EQ(m, grid()->GetCount());
    EXPECT_TRUE(host_->IsEnabled(ID_START_SEARCH));
}

TEST_F(KestrinLibraryTest, StoppedClearLeavesTheRestOfTheIconFiles) {
    SearchLargeTree(20);
    RunAndWait(ID_SAVE_LIBRARY);
    const uint32_t m = grid()->GetCount();
    host_->Command(ID_CLEAR_LIBRARY);
    ASSERT_TRUE(StopWhenPaneCountReaches("Cleared Icons: ", 5));
    ASSERT_TRUE(WaitForWorker());
    EXPECT_FALSE(FileExists(GetLibraryLogPath()));
    uint32_t deleted = 0;
    // Clear goes in order, so the deleted files form a prefix. The loop counts them up to the
    // first file that still exists.
    while (deleted < m && !FileExists(GetLibraryIconPath(deleted)))
        ++deleted;
    EXPECT_GE(deleted, 5u);
    EXPECT_LT(deleted, m);
    // Every file after that prefix must still exist.
    for (uint32_t i = deleted; i < m; ++i)
        EXPECT_TRUE(FileExists(GetLibraryIconPath(i))) << i;
    EXPECT_EQ(0, g_bStop.load());
}

TEST_F(KestrinLibraryTest, AbsentOrEmptyLibraryShowsTheInformationBoxes) {
    SearchSmallTree();
    const uint32_t m = grid()->GetCount();
    {
        SCOPED_TRACE("read, absent");
        MessageBoxCloser closer;
        host_->Command(ID_READ_LIBRARY);
        // The box is shown from inside Command's handling, so the loop pumps until the driver has
        // closed it, with a 10-second limit.
        ASSERT_TRUE(PumpUntil([&] { return closer.ran(); }, 10000));
        EXPECT_EQ("No searching result find!", closer.text());
        // No worker may still be running after the box.
        EXPECT_FALSE(view()->HasWorker() && !view()->WorkerEnded());
        EXPECT_EQ(m, grid()->GetCount());
        EXPECT_TRUE(host_->IsEnabled(ID_START_SEARCH));
    }
    {
        SCOPED_TRACE("read, count 0");
        // An index whose count is zero is treated like an absent one.
        ASSERT_TRUE(fixture::WriteFileBytes(GetLibraryLogPath(), {0, 0, 0, 0}));
        MessageBoxCloser closer;
        host_->Command(ID_READ_LIBRARY);
        ASSERT_TRUE(PumpUntil([&] { return closer.ran(); }, 10000));
        EXPECT_EQ("No searching result find!", closer.text());
        EXPECT_EQ(m, grid()->GetCount());
    }
    {
        SCOPED_TRACE("clear, count 0: the index goes, no box");
        // A clear with a zero count deletes the index and shows no box.
        RunAndWait(ID_CLEAR_LIBRARY);
        EXPECT_FALSE(FileExists(GetLibraryLogPath()));
        EXPECT_TRUE(host_->IsEnabled(ID_START_SEARCH));
    }
    {
        SCOPED_TRACE("clear, absent");
        MessageBoxCloser closer;
        host_->Command(ID_CLEAR_LIBRARY);
        // The box and the end of the worker are separate events, so the loop waits for both.
        ASSERT_TRUE(PumpUntil([&] { return closer.ran() && view()->WorkerEnded(); }, 10000));
        EXPECT_EQ("No searching result find! Clean stopped.", closer.text());
        // Pending messages are pumped so the worker's finish has updated the commands before they
        // are checked.
        PumpPending();
        EXPECT_TRUE(host_->IsEnabled(ID_START_SEARCH));
        EXPECT_FALSE(host_->IsEnabled(ID_STOP_SEARCH));
    }
}

} // namespace
} // namespace kestrin_test
