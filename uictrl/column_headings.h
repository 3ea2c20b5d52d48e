// The list's heading string: column captions joined by "|", split, searched, appended to and edited.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Characters of a heading string that count when it is split into captions; the rest is ignored.
constexpr size_t kMaxHeadingChars = 511;

// The captions of a heading string cut at kMaxHeadingChars: one more than the number of "|", none for "".
std::vector<std::string> SplitHeadings(std::string_view headings);

// The index of the caption in which `caption` matches, ignoring ASCII case, as a prefix of the text from some
// position on (so "ize" is found in "Name|Size|Type" as 1); -1 when there is no match.
int FindCaptionMatch(std::string_view headings, std::string_view caption);

// Appends a caption: "|" and the caption, or the caption alone on an empty string. Refused (false, unchanged) when
// the caption holds "|".
bool AppendCaption(std::string& headings, std::string_view caption);

// Replaces caption k of the heading string. Refused (false, unchanged) when there is no caption k or the new caption
// holds "|".
bool ReplaceCaption(std::string& headings, int k, std::string_view caption);

enum class ColumnBuildAction {
    kBuild,   // no columns yet: build them
    kKeep,    // the same heading string (byte for byte): nothing to do
    kRebuild, // another heading string: delete the items and columns, then build
};

// What a column build with `next` does to a list that has `columnCount` columns from `current`.
ColumnBuildAction DecideColumnBuild(std::string_view current, int columnCount, std::string_view next);
