// CIconView: the bottom-right pane that hosts the icon grid; it loads the chosen file's icons (all of them or one
// group), keeps the selection copy and the all-icons set, and owns the exports and the icon context menu.
#pragma once

#include "framework/view.h"
#include "iconview/icon_list_wnd.h"
#include "shell/shell_messages.h"
#include "icons/icon_loader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The grid as Brontel hosts it: every press handled, a right press leaves the selection alone and is forwarded to
// the icon view, nothing reported.
IconListOptions BrontelGridOptions();
// The loaders as Brontel uses them: modules only with one of the five source extensions, group labels kept.
LoaderOptions BrontelLoaderOptions();

class CIconView : public View {
public:
    static constexpr int kCellSize = 106;

    CIconView();
    ~CIconView() override;

    // The first update creates the grid and the loader; later ones (a new document) change nothing.
    void OnInitialUpdate() override;
    void OnDraw(HDC /*dc*/) override {}
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnUpdateCommand(CommandUI& ui) override;

    // Clears the icons and loads every icon of the file: an icon file by its "ico" extension, anything else as a
    // module (which the loader refuses without a source extension); then rebuilds the all-icons set.
    void LoadFile(const char* path);
    // Empties the grid, its selection and the selection copy, deletes the temporary icon files and restarts their
    // numbering. The all-icons set stays.
    void ClearIcons();
    // Adds one group of the module at modulePath to the grid; false when it cannot be read.
    bool LoadIconGroup(const char* modulePath, const ResourceName& name);

    // The enabling rules of the icon commands, from the selection copy, the grid and the group list.
    bool CanExportSelected() const;
    bool CanExportShown() const;
    bool CanExportAll() const;
    bool CanShowProperties() const;
    // The rule of one of the four commands; false for any other id.
    bool IsCommandEnabled(UINT id) const;

    // The exports: the selected icons in selection order, the icons shown in grid order, every icon of the file
    // chosen last. Each does nothing while its rule does not hold; the chosen path is asked with the save-file
    // dialog owned by the main frame, and what is written is read only after it closes.
    void ExportSelectedIcons();
    void ExportShownIcons();
    void ExportAllIcons();
    // The property dialog, owned by the main frame, for the one selected icon.
    void ShowIconProperties();

    CIconListWnd* GetGrid() const { return grid_.get(); }
    const std::vector<uint32_t>& GetSelectionCopy() const { return selectionCopy_; }
    const IconSet* GetAllIconsSet() const { return allIconsSet_.get(); }
    const IconLoader* GetLoader() const { return loader_.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The export dialog: the chosen path with ".ico" appended to a name without extension, or nothing when the
    // user cancelled or declined to replace a file the appended name reaches.
    std::optional<std::string> AskExportPath() const;
    // Writes the set safely; a missing set or a failed write shows the one failure message.
    void WriteExport(const IconSet* set, const std::string& path) const;
    // Exports grid items by index, bounds-checked against the grid as it is now.
    void ExportItems(const std::vector<uint32_t>& items, const std::string& path) const;
    void RebuildAllIconsSet();
    void ReleaseAll();
    void RepaintAll();
    // The main frame, which owns the dialogs and message boxes of this view.
    HWND OwnerWindow() const;

    std::unique_ptr<CIconListWnd> grid_;
    // The loader state: group and icon-file sets, module and icon-file paths, group names, temporary numbering.
    std::unique_ptr<IconLoader> loader_;
    IconSetPtr allIconsSet_;
    std::vector<uint32_t> selectionCopy_;
};

// Shows the export context menu (resource 133) at a point of owner's client area, owned by owner: each item grey
// unless the icon view's rule holds; the chosen command goes to owner.
void ShowExportMenu(View& owner, POINT client);
