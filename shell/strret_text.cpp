// String results of the shell as text.
#include "shell/strret_text.h"

#include "shell/pidl_bytes.h"

#include <cstring>

StrRetStatus StrRetToText(const StrRetFields& result, const void* itemList, const WideToAnsiFn& wideToAnsi,
                          std::string& out) {
    // Cleared first, so each Failed or NoText return leaves out empty.
    out.clear();
    switch (result.type) {
    case StrRetFields::kWide: {
        if (!result.wide || !wideToAnsi)
            return StrRetStatus::Failed;
        // Converted into a local and moved in only on success, so a conversion that fails partway
        // leaves out empty.
        std::string text;
        if (!wideToAnsi(result.wide, text))
            return StrRetStatus::Failed;
        out = std::move(text);
        return StrRetStatus::Text;
    }
    case StrRetFields::kOffset: {
        const size_t size = pidl::Size(itemList);
        // An empty list gives no text, and the offset must point inside the list.
        if (size == 0 || result.offset >= size)
            return StrRetStatus::Failed;
        const char* text = static_cast<const char*>(itemList) + result.offset;
        // The terminator is sought only in the bytes left in the list: size 20 and offset 12
        // search 8 bytes, and none there is Failed.
        const void* end = std::memchr(text, 0, size - result.offset);
        if (!end)
            return StrRetStatus::Failed;
        out.assign(text, static_cast<const char*>(end) - text);
        return StrRetStatus::Text;
    }
    case StrRetFields::kInline: {
        if (!result.inlineText)
            return StrRetStatus::Failed;
        const void* end = std::memchr(result.inlineText, 0, StrRetFields::kInlineSize);
        // With no terminator in the 260 bytes, all 260 are taken.
        const size_t length =
            end ? static_cast<size_t>(static_cast<const char*>(end) - result.inlineText) : StrRetFields::kInlineSize;
        out.assign(result.inlineText, length);
        return StrRetStatus::Text;
    }
    default:
        return StrRetStatus::NoText;
    }
}
