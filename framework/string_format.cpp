// printf-style formatting into std::string, string resources and sub-string extraction.
#include "framework/string_format.h"

#include <cstdio>

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    return text;
}

// A null format gives empty text, and so does a format whose output is empty or that vsnprintf
// rejects.
std::string FormatStringV(const char* format, va_list args) {
    if (!format)
        return {};
    va_list measure;
    // The measuring pass consumes a copy, so args is still unread for the second vsnprintf.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string LoadResourceString(UINT id, HINSTANCE module) {
    if (!module)
        module = GetModuleHandleA(nullptr);
    // LoadStringA truncates silently, so grow the buffer until the text fits with room to spare.
    for (int capacity = 256; capacity <= 65536; capacity *= 4) {
        // Capacities run 256, 1024, 4096, 16384, 65536; a result of capacity - 1 characters may be
        // cut off, so it retries. Example: a 300-character string gives 255 at 256, then 300 at
        // 1024.
        std::string buffer(static_cast<size_t>(capacity), '\0');
        const int length = LoadStringA(module, id, buffer.data(), capacity);
        if (length <= 0)
            return {};
        if (length < capacity - 1) {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
    }
    return {};
}

std::string ExtractSubString(const std::string& text, int index, char separator) {
    if (index < 0)
        return {};
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const size_t next = text.find(separator, start);
        if (next == std::string::npos)
            return {};
        start = next + 1;
    }
    const size_t end = text.find(separator, start);
    // Example: "a\nb\nc" at index 1 moves start to 2, finds the next separator at 3 and returns
    // "b"; index 3 returns empty, and a trailing separator gives an empty last part.
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
