// Heading strings: splitting with the length cut, prefix search by caption, appending and editing one caption.
#include "uictrl/column_headings.h"

#include "base/ascii_text.h"

namespace {

constexpr char kSeparator = '|';

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

std::vector<std::string> SplitHeadings(std::string_view headings) {
    std::vector<std::string> captions;
    // A caption straddling character 511 is cut short, and everything after the cut is dropped.
    const std::string_view cut = headings.substr(0, kMaxHeadingChars);
    if (cut.empty())
        return captions;
    size_t start = 0;
    for (;;) {
        const size_t end = cut.find(kSeparator, start);
        // Adjacent or trailing separators give empty captions: "a||" splits into "a", "" and "".
        captions.emplace_back(cut.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return captions;
        start = end + 1;
    }
}

int FindCaptionMatch(std::string_view headings, std::string_view caption) {
    int separators = 0;
    // A separator is counted only after the match test at its position, so a match starting on a
    // "|" belongs to the caption before it: "|S" in "Name|Size" returns 0. An empty caption
    // matches at 0 unless the headings are empty.
    for (size_t i = 0; i < headings.size(); ++i) {
        if (StartsWithIgnoreCase(headings.substr(i), caption))
            return separators;
        if (headings[i] == kSeparator)
            ++separators;
    }
    return -1;
}

bool AppendCaption(std::string& headings, std::string_view caption) {
    if (caption.find(kSeparator) != std::string_view::npos)
        return false;
    // No separator is added on an empty string, so appending "A" gives "A" rather than "|A".
    if (!headings.empty())
        headings += kSeparator;
    headings += caption;
    return true;
}

bool ReplaceCaption(std::string& headings, int k, std::string_view caption) {
    if (k < 0 || caption.find(kSeparator) != std::string_view::npos)
        return false;
    size_t start = 0;
    // The loop walks past k separators; finding fewer than k means there is no caption k.
    for (int i = 0; i < k; ++i) {
        const size_t end = headings.find(kSeparator, start);
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
    // An empty string has no caption 0 to replace.
    if (headings.empty())
        return false;
    const size_t end = headings.find(kSeparator, start);
    // The replacement runs up to the next separator or the end: k = 1 in "A|B|C" with "X" gives
    // "A|X|C". An empty new caption leaves an empty caption in place.
    headings.replace(start, end == std::string::npos ? std::string::npos : end - start, caption);
    return true;
}

ColumnBuildAction DecideColumnBuild(std::string_view current, int columnCount, std::string_view next) {
    // With no columns the current string is irrelevant. The comparison is byte for byte, so a
    // change of case alone rebuilds.
    if (columnCount <= 0)
        return ColumnBuildAction::kBuild;
    return current == next ? ColumnBuildAction::kKeep : ColumnBuildAction::kRebuild;
}
