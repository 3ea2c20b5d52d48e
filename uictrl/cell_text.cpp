// Cutting cell text to a width on character boundaries, and bounded copies into caller buffers.
#include "uictrl/cell_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::string_view kEllipsis = "...";

// The byte offsets at which characters of the text end.
std::vector<size_t> CharacterEnds(std::string_view text, const IsLeadByteFn& isLeadByte) {
    std::vector<size_t> ends;
    size_t i = 0;
    while (i < text.size()) {
        const bool twoBytes = isLeadByte && isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        i += twoBytes ? 2 : 1;
        ends.push_back(i);
    }
    return ends;
}

} // namespace

std::string FitTextToWidth(std::string_view text, int width, int margin, const MeasureText& measure,
                           const IsLeadByteFn& isLeadByte) {
    if (text.empty() || !measure)
        return std::string(text);
    // Sums in 64 bits: widths and margins come from the caller unchecked.
    const auto fits = [&](int64_t extent) { return extent + margin <= width; };
    if (fits(measure(text)))
        return std::string(text);

    const int64_t ellipsisWidth = measure(kEllipsis);
    const std::vector<size_t> ends = CharacterEnds(text, isLeadByte);
    // Cuts from one character short of the whole text down to the first character; the first one is the fallback.
    size_t cut = ends.front();
    for (size_t k = ends.size() - 1; k-- > 0;) {
        if (fits(measure(text.substr(0, ends[k])) + ellipsisWidth)) {
            cut = ends[k];
            break;
        }
    }
    std::string result(text.substr(0, cut));
    result += kEllipsis;
    return result;
}

int CopyItemText(std::string_view text, char* buffer, int bufferSize) {
    if (!buffer || bufferSize < 1)
        return 0;
    const size_t length = std::min(text.size(), static_cast<size_t>(bufferSize) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
