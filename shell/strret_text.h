// Text of the shell's string results (STRRET) without the platform types: the wide-string, offset and inline cases,
// each bounded, with the wide conversion behind a seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The fields of a string result: its type and the member of the union that the type selects.
struct StrRetFields {
    static constexpr uint32_t kWide = 0;   // STRRET_WSTR: a shell-allocated wide string
    static constexpr uint32_t kOffset = 1; // STRRET_OFFSET: text inside the item's identifier list
    static constexpr uint32_t kInline = 2; // STRRET_CSTR: text in the result itself
    static constexpr size_t kInlineSize = 260;

    uint32_t type = kInline;
    const char16_t* wide = nullptr;
    uint32_t offset = 0;
    const char* inlineText = nullptr; // kInlineSize bytes, not necessarily terminated
};

// Converts a terminated wide string to the ANSI code page; false when the conversion fails.
using WideToAnsiFn = std::function<bool(const char16_t* wide, std::string& out)>;

enum class StrRetStatus {
    Text,   // out holds the text (possibly empty)
    NoText, // an unknown type: success without text, out is ""
    Failed, // conversion failed or the text lies outside the identifier list; out is ""
};

// The text of a string result. For the offset case `itemList` is the identifier list the result belongs to; the
// text must end inside it. The wide string itself is not freed here.
StrRetStatus StrRetToText(const StrRetFields& result, const void* itemList, const WideToAnsiFn& wideToAnsi,
                          std::string& out);
