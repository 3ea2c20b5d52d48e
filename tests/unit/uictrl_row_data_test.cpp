// Row data of the list and tree controls: sizes and defaults, reads past the stored columns, growing writes, fonts
// copied per slot, and the row list's deletion of user objects.
#include "uictrl/row_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

constexpr RowColorDefaults kDefaults = {0x00F0F0F0, 0x00102030};

// A font that counts how many of its kind are alive; its handle is an id, or null for a font without a platform font.
struct FontCounter {
    int alive = 0;
    int made = 0;
};

class FakeFont : public RowFont {
public:
    FakeFont(FontCounter& counter, uintptr_t id) : counter_(counter), id_(id) { ++counter_.alive; }
    ~FakeFont() override { --counter_.alive; }
    void* Handle() const override { return reinterpret_cast<void*>(id_); }

private:
    FontCounter& counter_;
    uintptr_t id_;
};

RowFontFactory FontFactory(FontCounter& counter, bool withHandle = true) {
    return [&counter, withHandle]() -> RowFontPtr {
        ++counter.made;
        return std::make_unique<FakeFont>(counter, withHandle ? static_cast<uintptr_t>(counter.made) : 0);
    };
}

TEST(RowData, SizesAndDefaultsByColumnCount) {
    struct Case {
        int columns;
        size_t backColors;
        size_t slots; // text colours and fonts
    };
    const Case cases[] = {{0, 0, 50}, {1, 1, 50}, {4, 4, 50}, {50, 50, 50}, {60, 60, 60}, {-3, 0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const CUIStrListCtrlData row(c.columns, kDefaults);
        EXPECT_EQ(row.BackColorCount(), c.backColors);
        EXPECT_EQ(row.TextColorCount(), c.slots);
        EXPECT_EQ(row.FontSlotCount(), c.slots);
        EXPECT_EQ(row.TextCount(), c.backColors);
        for (int column = 0; column < static_cast<int>(c.slots); ++column) {
            const bool real = column < static_cast<int>(c.backColors);
            EXPECT_EQ(row.GetCellTextColor(column), real ? kDefaults.windowText : 0u) << column;
            EXPECT_EQ(row.GetCellBackColor(column), kDefaults.window) << column;
            EXPECT_EQ(row.GetCellFont(column), nullptr);
            EXPECT_EQ(row.GetStoredText(column), "");
        }
        EXPECT_EQ(row.GetUserValue(), 0u);
        EXPECT_FALSE(row.GetDeleteUserObject());
        EXPECT_FALSE(row.IsMarkedForDeletion());
        EXPECT_EQ(row.GetSecondLine(), "");
        EXPECT_FALSE(row.HasCellFont(-1));
    }
}

TEST(RowData, ReadsPastTheStoredColumnsGiveTheDefaults) {
    const CUIStrListCtrlData row(4, kDefaults);
    for (int column : {-1, -2, 4, 50, 1000, kMaxRowColumns, 1 << 30}) {
        SCOPED_TRACE(column);
        if (column >= 0 && column < 50)
            EXPECT_EQ(row.GetCellTextColor(column), 0u); // the slots past the columns hold 0
        else
            EXPECT_EQ(row.GetCellTextColor(column), kDefaults.windowText);
        EXPECT_EQ(row.GetCellBackColor(column), kDefaults.window);
        EXPECT_EQ(row.GetCellFont(column), nullptr);
        EXPECT_FALSE(row.HasCellFont(column == -1 ? -2 : column));
        EXPECT_EQ(row.GetStoredText(column), "");
        EXPECT_FALSE(row.HasStoredText(column));
    }
}

// Columns appended after rows exist: a write past the row grows it, leaves what other columns read unchanged, and
// a column outside the range is ignored.
TEST(RowData, WritesPastTheRowGrowIt) {
    CUIStrListCtrlData row(4, kDefaults);
    row.SetCellBackColor(6, 0xAA);
    EXPECT_EQ(row.BackColorCount(), 7u);
    EXPECT_EQ(row.GetCellBackColor(4), kDefaults.window);
    EXPECT_EQ(row.GetCellBackColor(5), kDefaults.window);
    EXPECT_EQ(row.GetCellBackColor(6), 0xAAu);

    const uint32_t before55 = row.GetCellTextColor(55);
    row.SetCellTextColor(60, 0xBB);
    EXPECT_EQ(row.TextColorCount(), 61u);
    EXPECT_EQ(row.GetCellTextColor(60), 0xBBu);
    EXPECT_EQ(row.GetCellTextColor(55), before55);
    EXPECT_EQ(row.GetCellTextColor(10), 0u);

    EXPECT_FALSE(row.StoreText(9, "nine"));
    EXPECT_EQ(row.TextCount(), 10u);
    EXPECT_EQ(row.GetStoredText(9), "nine");
    EXPECT_TRUE(row.HasStoredText(8));
    EXPECT_EQ(row.GetStoredText(8), "");

    FontCounter fonts;
    EXPECT_TRUE(row.SetCellFontCopy(FontFactory(fonts), 70));
    EXPECT_EQ(row.FontSlotCount(), 71u);
    EXPECT_TRUE(row.HasCellFont(70));

    // Out of range: ignored, nothing grows.
    row.SetCellBackColor(-2, 0xCC);
    row.SetCellBackColor(kMaxRowColumns, 0xCC);
    row.SetCellTextColor(kMaxRowColumns, 0xCC);
    EXPECT_FALSE(row.StoreText(-1, "x"));
    EXPECT_FALSE(row.StoreText(kMaxRowColumns, "x"));
    EXPECT_FALSE(row.SetCellFontCopy(FontFactory(fonts), kMaxRowColumns));
    EXPECT_FALSE(row.SetCellFontCopy(FontFactory(fonts), -2));
    EXPECT_EQ(row.BackColorCount(), 7u);
    EXPECT_EQ(row.TextColorCount(), 61u);
    EXPECT_EQ(row.TextCount(), 10u);
    EXPECT_EQ(row.FontSlotCount(), 71u);

    // The largest storable column works.
    EXPECT_FALSE(row.StoreText(kMaxRowColumns - 1, "last"));
    EXPECT_EQ(row.GetStoredText(kMaxRowColumns - 1), "last");
}

TEST(RowData, ColumnMinusOneSetsEveryStoredColour) {
    CUIListCtrlData row(4, kDefaults);
    row.SetCellTextColor(-1, 0x11);
    row.SetCellBackColor(-1, 0x22);
    for (int column = 0; column < 50; ++column)
        EXPECT_EQ(row.GetCellTextColor(column), 0x11u) << column;
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(row.GetCellBackColor(column), 0x22u) << column;
    EXPECT_EQ(row.GetCellBackColor(4), kDefaults.window);
    EXPECT_EQ(row.GetCellTextColor(50), kDefaults.windowText);
}

TEST(RowData, StoreTextReportsWhetherThePreviousTextWasNotEmpty) {
    CUIStrListCtrlData row(4, kDefaults);
    struct Step {
        int column;
        const char* text;
        bool expected;
    };
    const Step steps[] = {
        {2, "first", false}, {2, "second", true}, {2, "", true},      {2, "again", false},
        {-1, "x", false},    {-7, "x", false},    {0, "zero", false},
    };
    for (const Step& step : steps)
        EXPECT_EQ(row.StoreText(step.column, step.text), step.expected) << step.column << " " << step.text;
    EXPECT_EQ(row.GetStoredText(2), "again");
    EXPECT_EQ(row.GetStoredText(0), "zero");
    row.SetSecondLine("below");
    EXPECT_EQ(row.GetSecondLine(), "below");
}

TEST(RowData, FontCopiesPerSlotAreOwnedAndReplaced) {
    FontCounter fonts;
    {
        CUIListCtrlData row(4, kDefaults);
        EXPECT_FALSE(row.HasCellFont(-1));
        ASSERT_TRUE(row.SetCellFontCopy(FontFactory(fonts), -1));
        EXPECT_TRUE(row.HasCellFont(-1));
        EXPECT_EQ(fonts.alive, 50);
        std::set<const RowFont*> distinct;
        for (int column = 0; column < 50; ++column) {
            EXPECT_TRUE(row.HasCellFont(column));
            distinct.insert(row.GetCellFont(column));
        }
        EXPECT_EQ(distinct.size(), 50u);

        // Replacing one cell's font deletes the old one.
        const RowFont* old = row.GetCellFont(3);
        ASSERT_TRUE(row.SetCellFontCopy(FontFactory(fonts), 3));
        EXPECT_NE(row.GetCellFont(3), old);
        EXPECT_EQ(fonts.alive, 50);

        // A whole-row copy again replaces every slot.
        ASSERT_TRUE(row.SetCellFontCopy(FontFactory(fonts), -1));
        EXPECT_EQ(fonts.alive, 50);
    }
    EXPECT_EQ(fonts.alive, 0);
}

// A factory may copy a font of the very row it fills: the old font is still there while the copy is made.
TEST(RowData, FontFactoryMayReadTheFontItReplaces) {
    FontCounter fonts;
    CUIListCtrlData row(2, kDefaults);
    ASSERT_TRUE(row.SetCellFontCopy(FontFactory(fonts), 0));
    const uintptr_t firstHandle = reinterpret_cast<uintptr_t>(row.GetCellFont(0)->Handle());
    std::vector<uintptr_t> seen;
    const RowFontFactory copyOfCell0 = [&]() -> RowFontPtr {
        const RowFont* source = row.GetCellFont(0);
        seen.push_back(source ? reinterpret_cast<uintptr_t>(source->Handle()) : 0);
        return std::make_unique<FakeFont>(fonts, 100 + seen.size());
    };
    ASSERT_TRUE(row.SetCellFontCopy(copyOfCell0, 0));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], firstHandle);
    EXPECT_EQ(fonts.alive, 1);
}

TEST(RowData, FontsWithoutAPlatformFontAndFailedCopies) {
    FontCounter fonts;
    CUIListCtrlData row(4, kDefaults);
    // A font object without a platform font: the slot is filled, the cell has no font.
    ASSERT_TRUE(row.SetCellFontCopy(FontFactory(fonts, false), -1));
    EXPECT_TRUE(row.HasCellFont(-1));
    EXPECT_FALSE(row.HasCellFont(0));

    // A copy that cannot be made empties the slot and reports failure.
    const RowFontFactory failing = []() -> RowFontPtr { return nullptr; };
    EXPECT_FALSE(row.SetCellFontCopy(failing, 1));
    EXPECT_EQ(row.GetCellFont(1), nullptr);
    EXPECT_FALSE(row.HasCellFont(-1));
    EXPECT_FALSE(row.SetCellFontCopy(nullptr, 2));
    EXPECT_EQ(fonts.alive, 49);
}

// A row that records its own deletion into a shared log.
class LoggedRow : public CUIListCtrlData {
public:
    LoggedRow(std::vector<std::string>& log, std::string name)
        : CUIListCtrlData(1, kDefaults), log_(log), name_(std::move(name)) {}
    ~LoggedRow() override { log_.push_back("row " + name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(RowList, DeleteAllRowsDeletesUserObjectsOnlyOfAutoDeleteRows) {
    std::vector<std::string> log;
    CUIObjList list([&log](uintptr_t value) { log.push_back("object " + std::to_string(value)); });
    struct Entry {
        const char* name;
        uintptr_t value;
        bool autoDelete;
    };
    // Values above 32 bits on 64-bit builds: the user value holds a pointer.
    const uintptr_t big = sizeof(uintptr_t) > 4 ? static_cast<uintptr_t>(0x123456789ABCull) : 0x89ABCDEF;
    const Entry entries[] = {{"a", 7, true}, {"b", 8, false}, {"c", 0, true}, {"d", big, true}};
    for (const Entry& entry : entries) {
        auto row = std::make_unique<LoggedRow>(log, entry.name);
        row->SetUserValue(entry.value);
        row->SetDeleteUserObject(entry.autoDelete);
        ASSERT_NE(list.AddTail(std::move(row)), nullptr);
    }
    EXPECT_EQ(list.AddTail(nullptr), nullptr);
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list.GetAt(3)->GetUserValue(), big);
    EXPECT_EQ(list.GetAt(4), nullptr);

    list.DeleteAllRows();
    const std::vector<std::string> expected = {"object 7", "row a", "row b", "row c", "object " + std::to_string(big),
                                               "row d"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(list.IsEmpty());

    // The list is usable again, and its destructor deletes what it still holds.
    log.clear();
    {
        CUIObjList scoped([&log](uintptr_t value) { log.push_back("object " + std::to_string(value)); });
        auto row = std::make_unique<LoggedRow>(log, "e");
        row->SetUserValue(9);
        row->SetDeleteUserObject(true);
        scoped.AddTail(std::move(row));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"object 9", "row e"}));
}

TEST(RowList, WithoutADeleterRowsAreDeletedAndValuesLeftAlone) {
    std::vector<std::string> log;
    CUIObjList list;
    auto row = std::make_unique<LoggedRow>(log, "a");
    row->SetUserValue(5);
    row->SetDeleteUserObject(true);
    list.AddTail(std::move(row));
    list.DeleteAllRows();
    EXPECT_EQ(log, (std::vector<std::string>{"row a"}));
}

} // namespace
