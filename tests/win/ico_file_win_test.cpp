// Windows tests of icon files through the Win32 file seam: round trips, exclusive opens, replacement, PNG loading.
#include "icons/file_io.h"
#include "icons/ico_file.h"
#include "tests/fixtures/ico_builder.h"
#include "tests/win/support/test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies an image's byteCount bytes starting at bits.
Bytes BlockOf(const IconImageInfo& image) {
    return Bytes(image.bits, image.bits + image.byteCount);
}

// Owns a Win32 handle.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    // CreateFileA reports failure as INVALID_HANDLE_VALUE, not null, so only a real handle is
    // closed.
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    // Not copyable, so a handle is never closed twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// A scratch folder under the temporary path, removed with its files afterwards.
class IcoFileWin : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wintest::FolderExists(scratch_.path())); }
    std::string PathOf(const std::string& name) const { return scratch_.PathOf(name); }

    // Declared before dir_, whose initializer uses it; members are built in declaration order.
    wintest::ScratchFolder scratch_{"ico_file_win_test"};
    const std::string dir_ = scratch_.path() + "\\";
};

// Names only, without the folder; empty when the folder holds no icon file.
std::vector<std::string> FixtureIconFiles() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // ICONS_FIXTURE_DIR must end with a separator, since names are joined to it directly.
    HANDLE find = FindFirstFileA(ICONS_FIXTURE_DIR "*.ico", &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

// Reads `path`, writes it to `copy`, and checks that the copy reads back as the same images.
void ExpectRoundTrip(const std::string& path, const std::string& copy) {
    SCOPED_TRACE(path);
    auto set = ReadIconFile(path.c_str());
    ASSERT_TRUE(set);
    EXPECT_STREQ(set->icoPath, path.c_str());
    ASSERT_TRUE(WriteIconFile(set.get(), copy.c_str()));
    // The file on disk is exactly what SerializeIconFile makes from the set.
    EXPECT_EQ(fixture::ReadFileBytes(copy), SerializeIconFile(set.get()));

    auto back = ReadIconFile(copy.c_str());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->count, set->count);
    for (uint32_t i = 0; i < set->count; ++i) {
        const IconImageInfo& a = set->images[i];
        const IconImageInfo& b = back->images[i];
        EXPECT_EQ(b.width, a.width) << i;
        EXPECT_EQ(b.height, a.height) << i;
        EXPECT_EQ(b.bitDepth, a.bitDepth) << i;
        Bytes expected = BlockOf(a);
        // A bitmap image may come back with biSizeImage (header bytes 20 to 23) zeroed, so the
        // expected copy zeroes it too before comparing.
        if (DetectImageFormat(expected) == ImageFormat::Bitmap)
            std::memset(&expected[20], 0, 4); // biSizeImage
        EXPECT_EQ(BlockOf(b), expected) << i;
    }
}

TEST_F(IcoFileWin, FixtureFilesRoundTrip) {
    const auto names = FixtureIconFiles();
    ASSERT_FALSE(names.empty()) << "no .ico files in " << ICONS_FIXTURE_DIR;
    for (const auto& name : names)
        ExpectRoundTrip(ICONS_FIXTURE_DIR + name, PathOf("copy_" + name));
}

TEST_F(IcoFileWin, BuiltFilesRoundTrip) {
    const std::string path = PathOf("built.ico");
    // Six images; the last, index 5, is a 256-pixel PNG.
    ASSERT_TRUE(fixture::WriteFileBytes(
        path, fixture::BuildIcoFile({fixture::MakeBitmapImage(16, 16, 1), fixture::MakeBitmapImage(32, 32, 4, 1),
                                     fixture::MakeBitmapImage(32, 32, 8, 2), fixture::MakeBitmapImage(48, 48, 24, 3),
                                     fixture::MakeBitmapImage(64, 64, 32, 4), fixture::MakePngImage(256, 256, 5)})));
    ExpectRoundTrip(path, PathOf("built_copy.ico"));

    auto image = ReadIconFileImage(path.c_str(), 5);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 256u);
    EXPECT_EQ(image->bitDepth, 32u);
    // Index 6 is past the last image and fails.
    EXPECT_FALSE(ReadIconFileImage(path.c_str(), 6));
}

TEST_F(IcoFileWin, OpensAreExclusive) {
    const std::string path = PathOf("held.ico");
    ASSERT_TRUE(fixture::WriteFileBytes(path, fixture::BuildIcoFile({fixture::MakeBitmapImage(16, 16, 8)})));
    {
        // Even a handle that lets others read keeps us out: we ask for no sharing at all.
        Handle held(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.valid());
        EXPECT_FALSE(ReadIconFile(path.c_str()));
        EXPECT_FALSE(ReadIconFileImage(path.c_str(), 0));
        auto set = AllocIconSet(0);
        // Writing is blocked too.
        EXPECT_FALSE(WriteIconFile(set.get(), path.c_str()));
    }
    EXPECT_TRUE(ReadIconFile(path.c_str()));
    // The reader closes its handle: an exclusive open right after it succeeds.
    Handle after(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(after.valid());
}

TEST_F(IcoFileWin, WriterHoldsTheFileAlone) {
    const std::string path = PathOf("writing.ico");
    FileWriter writer;
    ASSERT_TRUE(writer.Open(path.c_str()));
    // Even a reader sharing everything is refused, since the writer's open allows no sharing.
    const DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    Handle reader(CreateFileA(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(reader.valid());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_TRUE(writer.WriteExact(bytes));
    EXPECT_TRUE(writer.Close());
    // A closed writer refuses further writes.
    EXPECT_FALSE(writer.WriteExact(bytes));
    EXPECT_EQ(fixture::ReadFileBytes(path), (Bytes{1, 2, 3}));
}

TEST_F(IcoFileWin, WritingReplacesAnExistingFile) {
    const std::string path = PathOf("replaced.ico");
    ASSERT_TRUE(fixture::WriteFileBytes(path, Bytes(200000, 0xEE)));
    auto set = ReadIconFile(path.c_str());
    // 200000 bytes of 0xEE don't parse as an icon file.
    EXPECT_FALSE(set); // not an icon file

    const std::string source = PathOf("source.ico");
    ASSERT_TRUE(fixture::WriteFileBytes(source, fixture::BuildIcoFile({fixture::MakeBitmapImage(32, 32, 4)})));
    set = ReadIconFile(source.c_str());
    ASSERT_TRUE(set);
    ASSERT_TRUE(WriteIconFile(set.get(), path.c_str()));
    const Bytes written = fixture::ReadFileBytes(path);
    // 6 header + 16 directory entry + 744 image (40 header, 64 palette, 512 colour and 128 mask
    // bytes for 32x32 at 4 bits); smaller than the old 200000 bytes, so the old tail was cut away.
    EXPECT_EQ(written.size(), 6u + 16 + 744);
    EXPECT_EQ(written, SerializeIconFile(set.get()));
}

TEST_F(IcoFileWin, MissingFilesAndFolders) {
    EXPECT_FALSE(ReadIconFile(PathOf("missing.ico").c_str()));
    EXPECT_FALSE(ReadIconFileImage(PathOf("missing.ico").c_str(), 0));
    // A folder path is not a readable file.
    EXPECT_FALSE(ReadIconFile(dir_.c_str()));
    auto set = AllocIconSet(0);
    // Missing folders are not created, so the write fails.
    EXPECT_FALSE(WriteIconFile(set.get(), PathOf("no\\such\\folder\\x.ico").c_str()));
}

// The builder's PNG images are real PNG files: the system loads icons holding them.
TEST_F(IcoFileWin, SystemLoadsBuiltPngIcons) {
    const std::string path = PathOf("png.ico");
    ASSERT_TRUE(fixture::WriteFileBytes(path, fixture::BuildIcoFile({fixture::MakePngImage(256, 256, 9)})));
    // The system decodes the PNG inside the icon file itself.
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 256, 256, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap = {};
    // The colour bitmap when there is one, else the mask, gives the width.
    ASSERT_TRUE(GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap));
    EXPECT_EQ(bitmap.bmWidth, 256);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    DestroyIcon(icon);

    // Raw PNG bytes with no icon file around them.
    const Bytes png = fixture::MakePngImage(48, 48, 3, 8, 2);
    HICON fromBytes = CreateIconFromResourceEx(const_cast<uint8_t*>(png.data()), static_cast<DWORD>(png.size()), TRUE,
                                               0x00030000, 48, 48, 0);
    EXPECT_NE(fromBytes, nullptr);
    if (fromBytes)
        DestroyIcon(fromBytes);
}

} // namespace
