// Row data of the list and tree controls: the caller's value, per-column colours and fonts, per-column texts, and the
// list that owns a control's rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Most columns a row grows to; a write beyond is ignored like a negative column.
constexpr int kMaxRowColumns = 1024;

// The system colours a new row starts from (COLORREF values; the Windows side passes GetSysColor results).
struct RowColorDefaults {
    uint32_t window = 0xFFFFFF; // COLOR_WINDOW: cell background
    uint32_t windowText = 0;    // COLOR_WINDOWTEXT: cell text
};

// A font owned by one cell of a row. The Windows side derives a holder of an HFONT made from a LOGFONT copy and
// deleted with DeleteObject; tests use a fake.
class RowFont {
public:
    virtual ~RowFont() = default;
    // The platform font (an HFONT on Windows); null when the font object holds no font.
    virtual void* Handle() const = 0;
};

using RowFontPtr = std::unique_ptr<RowFont>;
// Makes a cell's own copy of a font; null when the copy cannot be made.
using RowFontFactory = std::function<RowFontPtr()>;

// The data every list item and tree node carries: the caller's pointer-sized value, text and background colour per
// column and an owned font per column. Reads beyond the stored columns give the defaults; writes grow the row.
class CUIListCtrlData {
public:
    // Slots of text colours and fonts a row has at least, whatever its column count.
    static constexpr int kMinSlots = 50;

    CUIListCtrlData(int columnCount, const RowColorDefaults& defaults);
    virtual ~CUIListCtrlData();
    CUIListCtrlData(const CUIListCtrlData&) = delete;
    CUIListCtrlData& operator=(const CUIListCtrlData&) = delete;

    // Column -1 in a set applies to every stored entry; other negative columns are ignored.
    uint32_t GetCellTextColor(int column) const;
    void SetCellTextColor(int column, uint32_t color);
    uint32_t GetCellBackColor(int column) const;
    void SetCellBackColor(int column, uint32_t color);

    // For a column: its slot holds a font with a platform font. For -1: every slot holds a font object.
    bool HasCellFont(int column) const;
    // The cell's font, or null.
    const RowFont* GetCellFont(int column) const;
    // Gives the column (or every slot for -1) its own font made by `makeCopy`, replacing the font it had. Returns
    // whether the last copy was made; false for a column below -1 or beyond kMaxRowColumns.
    bool SetCellFontCopy(const RowFontFactory& makeCopy, int column);

    uintptr_t GetUserValue() const { return userValue_; }
    void SetUserValue(uintptr_t value) { userValue_ = value; }
    // The user value is an object that the owning list deletes together with the row (see CUIObjList).
    bool GetDeleteUserObject() const { return deleteUserObject_; }
    void SetDeleteUserObject(bool value) { deleteUserObject_ = value; }
    // Set when a derived list agreed to delete the item.
    bool IsMarkedForDeletion() const { return markedForDeletion_; }
    void SetMarkedForDeletion(bool value) { markedForDeletion_ = value; }

    const RowColorDefaults& GetDefaults() const { return defaults_; }
    size_t BackColorCount() const { return backgroundColors_.size(); }
    size_t TextColorCount() const { return textColors_.size(); }
    size_t FontSlotCount() const { return fonts_.size(); }

protected:
    // Whether `column` can be stored (0 to kMaxRowColumns - 1).
    static bool IsStorableColumn(int column) { return column >= 0 && column < kMaxRowColumns; }

private:
    RowColorDefaults defaults_;
    std::vector<uint32_t> backgroundColors_;
    std::vector<uint32_t> textColors_;
    std::vector<RowFontPtr> fonts_;
    uintptr_t userValue_ = 0;
    bool deleteUserObject_ = false;
    bool markedForDeletion_ = false;
};

// A row that also holds the item's text per column and a second line drawn below the columns in owner-draw mode.
class CUIStrListCtrlData : public CUIListCtrlData {
public:
    CUIStrListCtrlData(int columnCount, const RowColorDefaults& defaults);

    // The column's text; empty beyond the stored columns.
    const std::string& GetStoredText(int column) const;
    // Whether the column has a stored text entry (possibly empty).
    bool HasStoredText(int column) const { return column >= 0 && static_cast<size_t>(column) < texts_.size(); }
    // Replaces the column's text, growing the row. True when the previous text was not empty; false for a negative
    // column or one beyond kMaxRowColumns.
    bool StoreText(int column, std::string_view text);
    size_t TextCount() const { return texts_.size(); }

    void SetSecondLine(std::string_view text) { secondLine_ = text; }
    const std::string& GetSecondLine() const { return secondLine_; }

private:
    std::vector<std::string> texts_;
    std::string secondLine_;
};

// Deletes a row's user value as the object it stands for (only called for rows with the delete flag and a non-zero
// value).
using UserObjectDeleter = std::function<void(uintptr_t value)>;

// The rows of one list control in insertion order; owns them.
class CUIObjList {
public:
    explicit CUIObjList(UserObjectDeleter deleteUserObject = nullptr);
    ~CUIObjList();
    CUIObjList(const CUIObjList&) = delete;
    CUIObjList& operator=(const CUIObjList&) = delete;

    void SetUserObjectDeleter(UserObjectDeleter deleteUserObject) { deleteUserObject_ = std::move(deleteUserObject); }
    // Takes the row; returns it (null stays out of the list).
    CUIListCtrlData* AddTail(std::unique_ptr<CUIListCtrlData> row);
    // Deletes the rows from the head, each row's user object first when its delete flag is set and the value is not 0.
    void DeleteAllRows();

    size_t GetCount() const { return rows_.size(); }
    bool IsEmpty() const { return rows_.empty(); }
    CUIListCtrlData* GetAt(size_t index) const { return index < rows_.size() ? rows_[index].get() : nullptr; }

private:
    std::vector<std::unique_ptr<CUIListCtrlData>> rows_;
    UserObjectDeleter deleteUserObject_;
};
