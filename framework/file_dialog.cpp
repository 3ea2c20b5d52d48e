// The save-file dialog and its filter conversion.
#include "framework/file_dialog.h"

#include <commdlg.h>

// ConvertFileFilter replaces every '|' with NUL and adds one NUL when the text does not already
// end in one. So "A|*.a" becomes "A\0*.a\0", and with the terminator std::string keeps, that ends
// in two NULs; "A|*.a||" is already "A\0*.a\0\0". ShowSaveFileDialog fills an OPENFILENAMEA with a
// MAX_PATH buffer seeded from initialName (cut to fit by lstrcpynA). It selects the first filter,
// and passes the filter only when options.filter is set. HasFileExtension rejects "x\\.cfg" (the
// dot comes first) and "a." (nothing after the dot).
std::string ConvertFileFilter(const char* filter) {
    std::string converted = filter ? filter : "";
    for (char& c : converted)
        if (c == '|')
            c = '\0';
    // The list ends with an empty string: two NULs in a row, counting the terminator std::string keeps.
    if (converted.empty() || converted.back() != '\0')
        converted.push_back('\0');
    return converted;
}

std::optional<std::string> ShowSaveFileDialog(const SaveFileDialogOptions& options) {
    const std::string filter = ConvertFileFilter(options.filter);
    char path[MAX_PATH] = {};
    if (options.initialName)
        lstrcpynA(path, options.initialName, MAX_PATH);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = options.owner;
    ofn.lpstrFilter = options.filter ? filter.c_str() : nullptr;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = options.defaultExt;
    ofn.Flags = OFN_EXPLORER | options.flags;
    if (!GetSaveFileNameA(&ofn))
        return std::nullopt;
    return std::string(path);
}

std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasFileExtension(const std::string& path) {
    const std::string name = FileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot != 0 && dot + 1 < name.size();
}
