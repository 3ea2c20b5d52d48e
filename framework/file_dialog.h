// The save-file dialog over GetSaveFileNameA and the conversion of '|'-separated filter texts.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// "Icon Files(*.ico)|*.ico|All Files (*.*)|*.*||" -> the same parts separated by NULs and ended by two NULs.
std::string ConvertFileFilter(const char* filter);

struct SaveFileDialogOptions {
    HWND owner = nullptr;
    const char* filter = nullptr;      // '|'-separated, as for ConvertFileFilter
    const char* defaultExt = nullptr;  // null: none is appended
    const char* initialName = nullptr; // null: an empty name field
    DWORD flags = 0;                   // OFN_ flags added to the explorer-style dialog
};

// Shows the dialog; the chosen full path, or nothing when the user cancelled or the dialog failed.
std::optional<std::string> ShowSaveFileDialog(const SaveFileDialogOptions& options);

// The file-name part of a path (after the last '\\', '/' or ':').
std::string FileNamePart(const std::string& path);
// True when the file-name part of path has an extension (a '.' that is not its first character).
bool HasFileExtension(const std::string& path);
