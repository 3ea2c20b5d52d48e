// Replays the kept fuzz findings (fuzz/regressions/) and the fixture files through what the fuzz targets do.
#include "fuzz/fuzz_archive_inputs.h"
#include "fuzz/fuzz_inputs.h"
#include "fuzz/fuzz_layout_record_inputs.h"
#include "tests/fixtures/ico_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesUnder(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(dir, error)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    return files;
}

// Each kept input goes through every target: a finding of one parser is often a near miss for another.
TEST(FuzzRegressions, KeptInputsRunCleanThroughEveryTarget) {
    const std::vector<fs::path> files = FilesUnder(ICONS_FUZZ_REGRESSIONS);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> bytes = fixture::ReadFileBytes(file.string());
        ExerciseIconFile(bytes);
        ExercisePeModule(bytes);
        ExerciseArchive(bytes);
        ExerciseLayoutRecord(bytes);
    }
    RecordProperty("inputs", static_cast<int>(files.size()));
}

// The fuzz harness itself must accept sound files: its write-and-reread check holds on every fixture.
TEST(FuzzRegressions, FixtureFilesRunCleanThroughTheHarness) {
    const std::vector<fs::path> files = FilesUnder(ICONS_FIXTURE_DIR);
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> bytes = fixture::ReadFileBytes(file.string());
        if (file.extension() == ".ico") {
            ASSERT_TRUE(ParseIconFile(bytes));
            ExerciseIconFile(bytes);
        } else if (file.extension() == ".dll" || file.extension() == ".exe") {
            ASSERT_TRUE(PeResourceReader(bytes).valid());
            ExercisePeModule(bytes);
        }
    }
}

// The archive seeds are whole layout records, so the target starts from inputs that reach its round trip.
TEST(FuzzRegressions, ArchiveSeedsAreWholeRecords) {
    const std::vector<fs::path> files = FilesUnder(ICONS_FUZZ_ARCHIVE_SEEDS);
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> bytes = fixture::ReadFileBytes(file.string());
        EXPECT_TRUE(ExerciseArchive(bytes));
        Archive in = Archive::Loading(bytes);
        FuzzLayoutRecord record;
        EXPECT_TRUE(LoadFuzzLayoutRecord(in, record));
        EXPECT_EQ(in.remaining(), 0u);
    }
}

// The same seeds start the layout record target: each is a record the control accepts.
TEST(FuzzRegressions, ArchiveSeedsAreAcceptedLayoutRecords) {
    const std::vector<fs::path> files = FilesUnder(ICONS_FUZZ_ARCHIVE_SEEDS);
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(ExerciseLayoutRecord(fixture::ReadFileBytes(file.string())));
    }
}

} // namespace
