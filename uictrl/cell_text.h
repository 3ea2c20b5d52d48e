// Cell text on its way out: cut to a width with "..." appended, and copied into a caller's buffer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Width in pixels of a text drawn in the current font (GetTextExtentPoint32A on Windows).
using MeasureText = std::function<int(std::string_view text)>;
// Whether a byte starts a two-byte character of the code page (IsDBCSLeadByte on Windows); null for single-byte.
using IsLeadByteFn = std::function<bool(unsigned char byte)>;

// The text unchanged when it is empty or when its width plus the margin is at most `width`. Otherwise the longest
// start of it (down to one character) whose width with the width of "..." and the margin fits, followed by "...";
// when none fits, the first character followed by "...". Cuts fall only between characters: a lead byte and its
// trail byte stay together.
std::string FitTextToWidth(std::string_view text, int width, int margin, const MeasureText& measure,
                           const IsLeadByteFn& isLeadByte = nullptr);

// Copies a text into a caller's buffer of `bufferSize` bytes, terminated at min(length, bufferSize - 1). Returns the
// number of characters copied; 0, writing nothing, for a null buffer or a size below 1.
int CopyItemText(std::string_view text, char* buffer, int bufferSize);
