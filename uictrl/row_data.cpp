// Row data: per-column colours, fonts and texts with defaults past the stored columns, and the owning row list.
#include "uictrl/row_data.h"

#include <algorithm>
#include <utility>

namespace {

// Grows `values` so that `column` is an index; new entries are copies of `fill` (or value-initialized).
template <typename T> void GrowTo(std::vector<T>& values, int column, const T& fill) {
    const size_t needed = static_cast<size_t>(column) + 1;
    if (values.size() < needed)
        values.resize(needed, fill);
}

template <typename T> void GrowTo(std::vector<T>& values, int column) {
    const size_t needed = static_cast<size_t>(column) + 1;
    if (values.size() < needed)
        values.resize(needed);
}

void SetColor(std::vector<uint32_t>& colors, int column, uint32_t color, uint32_t fill) {
    if (column == -1) {
        std::fill(colors.begin(), colors.end(), color);
        return;
    }
    if (column < 0 || column >= kMaxRowColumns)
        return;
    GrowTo(colors, column, fill);
    colors[static_cast<size_t>(column)] = color;
}

uint32_t GetColor(const std::vector<uint32_t>& colors, int column, uint32_t fallback) {
    return column >= 0 && static_cast<size_t>(column) < colors.size() ? colors[static_cast<size_t>(column)] : fallback;
}

} // namespace

CUIListCtrlData::CUIListCtrlData(int columnCount, const RowColorDefaults& defaults) : defaults_(defaults) {
    const size_t columns = static_cast<size_t>(std::clamp(columnCount, 0, kMaxRowColumns));
    const size_t slots = std::max(columns, static_cast<size_t>(kMinSlots));
    backgroundColors_.assign(columns, defaults.window);
    // Slots beyond the columns start at 0, not at the text colour. Entries added later by a write take the colour a
    // read gave before, so a write never changes what another column reads.
    textColors_.assign(slots, 0);
    std::fill_n(textColors_.begin(), columns, defaults.windowText);
    fonts_.resize(slots);
}

CUIListCtrlData::~CUIListCtrlData() = default;

uint32_t CUIListCtrlData::GetCellTextColor(int column) const {
    return GetColor(textColors_, column, defaults_.windowText);
}

void CUIListCtrlData::SetCellTextColor(int column, uint32_t color) {
    SetColor(textColors_, column, color, defaults_.windowText);
}

uint32_t CUIListCtrlData::GetCellBackColor(int column) const {
    return GetColor(backgroundColors_, column, defaults_.window);
}

void CUIListCtrlData::SetCellBackColor(int column, uint32_t color) {
    SetColor(backgroundColors_, column, color, defaults_.window);
}

bool CUIListCtrlData::HasCellFont(int column) const {
    if (column == -1)
        return std::all_of(fonts_.begin(), fonts_.end(), [](const RowFontPtr& font) { return font != nullptr; });
    const RowFont* font = GetCellFont(column);
    return font && font->Handle();
}

const RowFont* CUIListCtrlData::GetCellFont(int column) const {
    return column >= 0 && static_cast<size_t>(column) < fonts_.size() ? fonts_[static_cast<size_t>(column)].get()
                                                                      : nullptr;
}

bool CUIListCtrlData::SetCellFontCopy(const RowFontFactory& makeCopy, int column) {
    if (!makeCopy)
        return false;
    if (column == -1) {
        bool made = false;
        // The copy is made before the old font goes, so a factory may copy a font of this very row.
        for (RowFontPtr& slot : fonts_) {
            slot = makeCopy();
            made = slot != nullptr;
        }
        return made;
    }
    if (!IsStorableColumn(column))
        return false;
    GrowTo(fonts_, column);
    RowFontPtr& slot = fonts_[static_cast<size_t>(column)];
    slot = makeCopy();
    return slot != nullptr;
}

CUIStrListCtrlData::CUIStrListCtrlData(int columnCount, const RowColorDefaults& defaults)
    : CUIListCtrlData(columnCount, defaults), texts_(static_cast<size_t>(std::clamp(columnCount, 0, kMaxRowColumns))) {}

const std::string& CUIStrListCtrlData::GetStoredText(int column) const {
    static const std::string empty;
    return HasStoredText(column) ? texts_[static_cast<size_t>(column)] : empty;
}

bool CUIStrListCtrlData::StoreText(int column, std::string_view text) {
    if (!IsStorableColumn(column))
        return false;
    GrowTo(texts_, column);
    std::string& cell = texts_[static_cast<size_t>(column)];
    const bool hadText = !cell.empty();
    cell.assign(text);
    return hadText;
}

CUIObjList::CUIObjList(UserObjectDeleter deleteUserObject) : deleteUserObject_(std::move(deleteUserObject)) {}

CUIObjList::~CUIObjList() {
    DeleteAllRows();
}

CUIListCtrlData* CUIObjList::AddTail(std::unique_ptr<CUIListCtrlData> row) {
    if (!row)
        return nullptr;
    rows_.push_back(std::move(row));
    return rows_.back().get();
}

void CUIObjList::DeleteAllRows() {
    // A deleter may reach back into the owner; the rows leave the list before any of them is deleted.
    while (!rows_.empty()) {
        std::vector<std::unique_ptr<CUIListCtrlData>> rows = std::move(rows_);
        rows_.clear();
        for (std::unique_ptr<CUIListCtrlData>& row : rows) {
            const uintptr_t value = row->GetUserValue();
            if (row->GetDeleteUserObject() && value != 0 && deleteUserObject_)
                deleteUserObject_(value);
            row.reset();
        }
    }
}
