// The `search` command: filter options, Kestrin's search walk and filters, listing and extraction of the hits.
#include "tools/search_command.h"

#include "base/ascii_text.h"
#include "icons/temp_cache.h"
#include "kestrin/search_walk.h"
#include "tools/list_command.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Calls onValue for each comma-separated value; false at the first it refuses or for an empty list.
template <typename OnValue> bool ForEachValue(std::string_view list, std::string& error, OnValue onValue) {
    // Refused before splitting because splitting an empty list would hand onValue one empty value,
    // and the message would then say "an empty value" instead of "an empty list".
    if (list.empty()) {
        error = "an empty list";
        return false;
    }
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        // With no comma left, npos as the count takes the rest of the list. For "16,32": start 0
        // finds the comma at 2 and gives "16"; start 3 finds none and gives "32".
        const std::string_view value = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (!onValue(value)) {
            // An empty value, from "16,,32" or a trailing comma, is named as such because the
            // value itself would leave the message blank.
            error = value.empty() ? std::string("an empty value") : std::string(value);
            return false;
        }
        if (comma == std::string_view::npos)
            return true;
        // Moving past the comma means a trailing comma still produces one more, empty, value for
        // onValue to judge.
        start = comma + 1;
    }
}

} // namespace

bool ParseSizeFilter(std::string_view list, SearchOptions& options, std::string& error) {
    FilterSettings& f = options.filters;
    // The group's "all" flag is cleared before any value is read, so only the named sizes pass.
    // Flags set by an earlier --size are never cleared, so repeated options add up.
    f.allSizes = 0;
    return ForEachValue(list, error, [&f](std::string_view value) {
        const std::pair<std::string_view, int*> sizes[] = {{"8", &f.size8},   {"16", &f.size16}, {"24", &f.size24},
                                                           {"32", &f.size32}, {"48", &f.size48}, {"64", &f.size64}};
        for (const auto& [name, flag] : sizes) {
            // Sizes must match exactly, so "016" is refused. Colors below ignore case, so "TRUE"
            // is taken there.
            if (value == name) {
                *flag = 1;
                return true;
            }
        }
        return false;
    });
}

bool ParseColorFilter(std::string_view list, SearchOptions& options, std::string& error) {
    FilterSettings& f = options.filters;
    f.allColors = 0;
    return ForEachValue(list, error, [&f](std::string_view value) {
        const std::pair<std::string_view, int*> colors[] = {
            {"2", &f.colors2}, {"16", &f.colors16}, {"256", &f.colors256}, {"true", &f.trueColors}};
        for (const auto& [name, flag] : colors) {
            if (EqualsIgnoreCase(value, name)) {
                *flag = 1;
                return true;
            }
        }
        return false;
    });
}

bool ParseTypeFilter(std::string_view list, SearchOptions& options, std::string& error) {
    FilterSettings& f = options.filters;
    f.allFiles = 0;
    // mun starts true, but naming any types turns it off, so .mun files are walked only when "mun"
    // is among the values.
    options.mun = false;
    return ForEachValue(list, error, [&](std::string_view value) {
        int* const flags[] = {&f.ico, &f.exe, &f.dll, &f.ocx, &f.scr};
        // The flags are paired with g_arrExtensions by index, so their order must follow that
        // array's. The assert checks only that the counts agree.
        static_assert(std::size(flags) == g_arrExtensions.size());
        for (size_t i = 0; i < g_arrExtensions.size(); ++i) {
            if (IsExtension(value, g_arrExtensions[i])) {
                *flags[i] = 1;
                return true;
            }
        }
        // "mun" has no flag among the filter settings; it reaches the walk only through
        // options.mun and extraExtension.
        if (IsExtension(value, kResourceModuleExtension)) {
            options.mun = true;
            return true;
        }
        return false;
    });
}

int RunSearchCommand(const std::vector<std::string>& folders, const SearchOptions& options, std::FILE* out,
                     std::FILE* err, Progress* progress) {
    std::optional<IconWriter> writer;
    // The shared temporary folder is always passed over. With extraction the output folder joins
    // it, so images written during the run are not walked and listed again.
    std::vector<std::string> skipped = {GetTempIconParentFolder()};
    if (options.extract) {
        ExtractOptions output = options.output;
        // Extraction always writes single images, without verbose output, whatever the given
        // options say; the hit's list line is already printed on out.
        output.images = true;
        output.verbose = false;
        writer.emplace(output, out, err);
        writer->SetProgress(progress);
        // When the output folder cannot be prepared, the command stops before any folder is walked
        // or any line printed.
        if (!writer->PrepareFolder())
            return 1;
        skipped.push_back(output.outDir);
    }

    bool failed = false;
    std::string line;
    // The callback must reach the run to count images, but the run is built from the callback.
    // This pointer is set right after construction, before any file is read.
    SourceRun* current = nullptr;
    // The run is given default walk options because it never walks here: SearchWalk chooses the
    // files and hands each one to run.ReadFile.
    SourceRun run(
        [&](const std::string& path, const std::string& label, const IconSet& set) {
            // Only indexes below both the set's count and the vector's size are visited, so a
            // count larger than the images present cannot index past them.
            const uint32_t count = static_cast<uint32_t>(std::min<size_t>(set.count, set.images.size()));
            size_t found = 0;
            for (uint32_t i = 0; i < count; ++i) {
                const IconImageInfo& image = set.images[i];
                if (!options.filters.AcceptsImage(image.width, image.height, image.bitDepth))
                    continue;
                ++found;
                line.clear();
                AppendListLine(line, path, label, set, i);
                std::fwrite(line.data(), 1, line.size(), out);
                // A failed write marks the command failed without stopping the listing; "||
                // failed" keeps an earlier failure.
                if (writer)
                    failed = !writer->WriteImage(path, label, set, i) || failed;
            }
            // Only images that passed the filters are counted, so the progress line shows hits
            // rather than every image read.
            current->CountImages(found);
        },
        err, SourceWalkOptions{}, progress);
    current = &run;

    SearchWalkStyle style;
    style.order = WalkOrder::Sorted;
    style.join = PathJoin::NoDoubleSeparator;
    style.followFolderLinks = options.followFolderLinks;
    // When links are followed, each folder is walked once however many links reach it.
    style.eachFolderOnce = options.followFolderLinks;
    if (options.mun)
        style.extraExtension = kResourceModuleExtension;
    // Any problem other than TooDeep is reported as an unreadable directory, with the walk's
    // detail appended.
    style.onProblem = [&run](const std::string& folder, WalkProblem problem, const std::string& detail) {
        run.Fail(folder,
                 problem == WalkProblem::TooDeep ? "directory tree too deep" : "cannot read directory: " + detail);
    };
    // The stop callback always answers false, so the walk is never cancelled. The depth passed
    // with each file is ignored.
    SearchWalk walk(
        skipped, [] { return false; }, [&run](const std::string& path, int) { run.ReadFile(path); }, options.filters,
        style);
    for (const std::string& folder : folders) {
        const PathKind kind = GetPathKind(folder);
        // A bad argument is reported and skipped, so the remaining folders are still walked, but
        // the final status becomes 1.
        if (kind == PathKind::Missing) {
            run.Fail(folder, "no such directory");
            continue;
        }
        if (kind != PathKind::Directory) {
            run.Fail(folder, "not a directory");
            continue;
        }
        // An argument naming the output folder is refused with a message instead of being walked.
        if (options.extract && IsSameFolder(folder, options.output.outDir)) {
            run.Fail(folder, "is the output directory, which is not walked");
            continue;
        }
        walk.SearchFolder(folder);
    }
    // The progress line is cleared before the final flush, so no partial line is left on the
    // terminal.
    if (progress != nullptr)
        progress->Finish();
    if (!FinishListing(out, err))
        failed = true;
    // A write or extraction failure gives 1; otherwise the run's status is returned, which is 1
    // after any Fail.
    return failed ? 1 : run.Status();
}
