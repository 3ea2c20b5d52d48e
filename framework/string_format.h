// printf-style formatting into std::string and loading of string resources.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>

#if defined(__MINGW32__)
#define FRAMEWORK_PRINTF_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#elif defined(__GNUC__)
#define FRAMEWORK_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define FRAMEWORK_PRINTF_FORMAT(fmt, args)
#endif

// The text a printf format gives with the arguments; empty when the format is invalid.
std::string FormatString(const char* format, ...) FRAMEWORK_PRINTF_FORMAT(1, 2);
std::string FormatStringV(const char* format, va_list args);

// The string resource with the given id from a module (null: the executable), or empty when there is none.
std::string LoadResourceString(UINT id, HINSTANCE module = nullptr);

// The part of text at index (0-based) when text is split at separator; empty when there are fewer parts.
std::string ExtractSubString(const std::string& text, int index, char separator = '\n');
