// A private temporary folder per test: TMPDIR points into it while the test runs, so the icon cache lands there.
#pragma once

#include "icons/icon_set.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("TMPDIR");
        hadTmpDir_ = previous != nullptr;
        if (hadTmpDir_)
            previousTmpDir_ = previous;
        const std::string base = hadTmpDir_ && previous[0] != '\0' ? previous : "/tmp";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::path(base) /
                ("icon_cache_test_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        setenv("TMPDIR", root_.c_str(), 1);
    }

    void TearDown() override {
        if (hadTmpDir_)
            setenv("TMPDIR", previousTmpDir_.c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // The shared parent of every process's cache folder.
    std::filesystem::path CacheParent() const { return root_ / "KestrinTemp"; }
    std::filesystem::path CacheFolder(uint32_t processId) const { return CacheParent() / std::to_string(processId); }
    // Cached file n of a process: in the subfolder of its 64.
    std::filesystem::path CachedFile(uint32_t processId, uint32_t n) const {
        return CacheFolder(processId) / std::to_string(n / 64) / (std::to_string(n) + ".ico");
    }

    std::filesystem::path root_;

private:
    bool hadTmpDir_ = false;
    std::string previousTmpDir_;
};

// Two images are the same when their sizes, depths and bytes agree; bitmap headers may differ in biSizeImage,
// which icon files are written with as 0.
inline bool SameImage(const IconImageInfo& a, const IconImageInfo& b) {
    if (a.width != b.width || a.height != b.height || a.bitDepth != b.bitDepth || a.byteCount != b.byteCount)
        return false;
    if (a.byteCount == 0)
        return true;
    if (a.bits == nullptr || b.bits == nullptr)
        return false;
    const bool bitmap = DetectImageFormat({a.bits, a.byteCount}) == ImageFormat::Bitmap;
    for (uint32_t i = 0; i < a.byteCount; ++i) {
        if (bitmap && i >= 20 && i < 24)
            continue;
        if (a.bits[i] != b.bits[i])
            return false;
    }
    return true;
}
