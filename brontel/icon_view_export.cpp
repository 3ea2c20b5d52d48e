// The icon view's three exports: the save-file dialog, the ".ico" rule with its replace question, and the safe write.
#include "brontel/icon_view.h"

#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/string_format.h"
#include "iconview/icon_file_save.h"

#include <commdlg.h>

namespace {

constexpr char kExportFilter[] = "Icon Files(*.ico)|*.ico|All Files (*.*)|*.*||";
constexpr char kIconFileSuffix[] = ".ico";

bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

std::optional<std::string> CIconView::AskExportPath() const {
    SaveFileDialogOptions options;
    options.owner = OwnerWindow();
    options.filter = kExportFilter;
    // The dialog asks before replacing a name the user typed; a name this view completes is asked about below.
    options.flags = OFN_OVERWRITEPROMPT;
    std::optional<std::string> chosen = ShowSaveFileDialog(options);
    if (!chosen)
        return std::nullopt;
    std::string path = *chosen;
    if (HasFileExtension(path))
        return path;
    path += kIconFileSuffix;
    if (PathExists(path)) {
        const std::string question = FormatString("%s already exists.\nDo you want to replace it?", path.c_str());
        if (AppMessageBox(question.c_str(), MB_YESNO | MB_ICONWARNING, OwnerWindow()) != IDYES)
            return std::nullopt;
    }
    return path;
}

void CIconView::WriteExport(const IconSet* set, const std::string& path) const {
    if (set && WriteIconFileSafely(set, path.c_str()))
        return;
    AppMessageBox(kIconFileWriteFailedText, MB_OK | MB_ICONEXCLAMATION, OwnerWindow());
}

void CIconView::ExportItems(const std::vector<uint32_t>& items, const std::string& path) const {
    // The grid may have changed while the dialog was open: an index it no longer holds fails the whole export.
    const uint32_t count = grid_ ? grid_->GetCount() : 0;
    std::vector<uint32_t> numbers;
    numbers.reserve(items.size());
    for (uint32_t index : items) {
        if (index >= count) {
            numbers.clear();
            break;
        }
        numbers.push_back(grid_->GetTempNumber(index));
    }
    const IconSetPtr set = numbers.empty() ? nullptr : ReadTempIconImages(numbers);
    WriteExport(set.get(), path);
}

void CIconView::ExportSelectedIcons() {
    if (!CanExportSelected())
        return;
    const std::optional<std::string> path = AskExportPath();
    if (!path)
        return;
    const std::vector<uint32_t> selection = selectionCopy_;
    ExportItems(selection, *path);
}

void CIconView::ExportShownIcons() {
    if (!CanExportShown())
        return;
    const std::optional<std::string> path = AskExportPath();
    if (!path)
        return;
    const uint32_t count = grid_ ? grid_->GetCount() : 0;
    std::vector<uint32_t> items(count);
    for (uint32_t i = 0; i < count; ++i)
        items[i] = i;
    ExportItems(items, *path);
}

void CIconView::ExportAllIcons() {
    if (!CanExportAll())
        return;
    const std::optional<std::string> path = AskExportPath();
    if (!path)
        return;
    WriteExport(allIconsSet_.get(), *path);
}
