// Column captions in the heading string, per-column records with a stored layout applied at the next build, and the
// layout record's bytes from sound and hostile archives.
#include "base/archive.h"
#include "uictrl/column_headings.h"
#include "uictrl/column_state.h"
#include "uictrl/layout_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Captions = std::vector<std::string>;

// SplitHeadings cuts the input to its first 511 characters and only then splits on "|". An empty
// string gives no captions, while a lone "|" gives two empty ones. In the 513-character case,
// characters 509 and 510 are "|a", so the cut leaves x509 followed by "a".
TEST(Headings, SplitTable) {
    const std::string x509(509, 'x');
    struct Case {
        std::string headings;
        Captions expected;
    };
    const Case cases[] = {
        {"", {}},
        {"Name", {"Name"}},
        {"Name|Size|Type|Modified", {"Name", "Size", "Type", "Modified"}},
        {"a||b", {"a", "", "b"}},
        {"Name|", {"Name", ""}},
        {"|", {"", ""}},
        // Cut at 511 characters before splitting: "|abc" at 509 keeps "|a"; a "|" at 511 is gone.
        {x509 + "|abc", {x509, "a"}},
        {x509 + "ab|c", {x509 + "ab"}},
        {std::string(600, 'y'), {std::string(511, 'y')}},
    };
    for (const Case& c : cases) {
        // Inputs run up to 600 characters, so the trace shows only the first 40 to keep failure
        // output readable.
        SCOPED_TRACE(c.headings.substr(0, 40));
        EXPECT_EQ(SplitHeadings(c.headings), c.expected);
    }
}

// The caption is searched for as a case-insensitive substring of the whole heading string,
// separators included. The result is the index of the caption in which the match begins: "e|S"
// starts at the "e" of Name, so it gives 0. An empty heading string gives -1 even for an empty
// caption, while an empty caption in "Name" matches at 0.
TEST(Headings, FindCaptionMatchesAPrefixAtAnyPositionIgnoringCase) {
    struct Case {
        const char* headings;
        const char* caption;
        int expected;
    };
    const Case cases[] = {
        {"Name|Size|Type", "Size", 1},
        {"Name|Size|Type", "ize", 1},
        {"Name|Size|Type", "SIZE", 1},
        {"Name|Size|Type", "name", 0},
        {"Name|Size|Type", "Type", 2},
        {"Name|Size|Type", "e|S", 0},
        {"Name|Size|Type", "Date", -1},
        {"Name|Size|Type", "Types", -1},
        {"", "Name", -1},
        {"", "", -1},
        {"Name", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCaptionMatch(c.headings, c.caption), c.expected) << c.headings << " / " << c.caption;
}

TEST(Headings, AppendAndReplaceCaptions) {
    std::string headings;
    EXPECT_TRUE(AppendCaption(headings, "Name"));
    EXPECT_EQ(headings, "Name"); // no leading "|" on an empty string
    EXPECT_TRUE(AppendCaption(headings, "Size"));
    EXPECT_EQ(headings, "Name|Size");
    // A caption containing "|" would split into two columns, so AppendCaption refuses it and
    // leaves the string unchanged.
    EXPECT_FALSE(AppendCaption(headings, "a|b"));
    EXPECT_EQ(headings, "Name|Size");
    EXPECT_EQ(SplitHeadings(headings).size(), 2u);

    struct Case {
        const char* headings;
        int k;
        const char* caption;
        bool accepted;
        const char* expected;
    };
    // ReplaceCaption accepts k only in the range from 0 to the caption count minus one, and a
    // refusal leaves the string untouched. "" has no captions, so even k = 0 is refused. "Name|"
    // has two captions, so k = 1 replaces the empty second one.
    const Case cases[] = {
        {"Name|Size|Type", 0, "File", true, "File|Size|Type"},
        {"Name|Size|Type", 1, "Bytes", true, "Name|Bytes|Type"},
        {"Name|Size|Type", 2, "", true, "Name|Size|"},
        {"Name|Size|Type", 3, "X", false, "Name|Size|Type"},
        {"Name|Size|Type", -1, "X", false, "Name|Size|Type"},
        {"Name|Size|Type", 1, "x|y", false, "Name|Size|Type"},
        // The k-th caption, not the first text equal to it.
        {"Size|Size", 1, "Length", true, "Size|Length"},
        {"Name|", 1, "Tail", true, "Name|Tail"},
        {"", 0, "X", false, ""},
    };
    for (const Case& c : cases) {
        std::string edited = c.headings;
        EXPECT_EQ(ReplaceCaption(edited, c.k, c.caption), c.accepted) << c.headings << " " << c.k;
        EXPECT_EQ(edited, c.expected) << c.headings << " " << c.k;
    }
}

// The middle argument is a count. When it is 0, the result is kBuild whatever the strings are.
// Otherwise equal strings keep the columns, and any byte difference, including an empty new
// string, rebuilds them.
TEST(Headings, BuildDecision) {
    EXPECT_EQ(DecideColumnBuild("", 0, "Name|Size"), ColumnBuildAction::kBuild);
    EXPECT_EQ(DecideColumnBuild("Name|Size", 0, "Name|Size"), ColumnBuildAction::kBuild);
    EXPECT_EQ(DecideColumnBuild("Name|Size", 2, "Name|Size"), ColumnBuildAction::kKeep);
    EXPECT_EQ(DecideColumnBuild("Name|Size", 2, "name|size"), ColumnBuildAction::kRebuild); // byte for byte
    EXPECT_EQ(DecideColumnBuild("Name|Size", 2, "Name|Size|Type"), ColumnBuildAction::kRebuild);
    EXPECT_EQ(DecideColumnBuild("Name|Size", 2, ""), ColumnBuildAction::kRebuild);
}

TEST(ColumnState, OutOfRangeColumnsReadAsDefaultsAndIgnoreWrites) {
    ColumnState columns;
    columns.Append(100);
    columns.Append(80);
    columns.SetType(1, 9);
    // The columns -1, 2 and 1000 lie outside the two appended columns. Writes to them must change
    // nothing, and reads give 0 or -1.
    for (int column : {-1, 2, 1000}) {
        columns.SetType(column, 5);
        columns.SetWidth(column, 33);
        EXPECT_EQ(columns.GetType(column), 0);
        EXPECT_EQ(columns.GetWidth(column), 0);
        EXPECT_EQ(columns.ColumnAtPosition(column), -1);
    }
    EXPECT_EQ(columns.Count(), 2u);
    EXPECT_EQ(columns.GetType(1), 9);
    EXPECT_EQ(columns.GetWidth(0), 100);
    EXPECT_EQ(columns.Order(), (std::vector<int>{0, 1}));

    columns.SetOrder({1, 0});
    EXPECT_EQ(columns.ColumnAtPosition(0), 1);
    // SetOrder keeps the previous order unless the new one has exactly Count() entries.
    columns.SetOrder({0, 1, 2}); // another size: ignored
    EXPECT_EQ(columns.Order(), (std::vector<int>{1, 0}));
    columns.Clear();
    EXPECT_EQ(columns.Count(), 0u);
}

TEST(ColumnState, StoredLayoutIsAppliedAtTheNextBuild) {
    struct Case {
        const char* name;
        std::vector<ColumnPlacement> stored;
        std::vector<int> current; // the built columns' widths
        std::vector<int> planOrder;
        std::vector<int> planWidths;
        std::vector<int> rememberedWidths;
    };
    // Each case lists the plan's order and widths and what the state remembers afterwards. Order
    // is applied only when the stored pairs number exactly as many as the built columns and their
    // orders form a permutation. Widths are applied per column up to the shorter list. A plan
    // width of 0 means the built width stays and is remembered: in "fewer stored", column 1 plans
    // 0 and remembers 100. Of 0x10050 only 0x50 is used.
    const Case cases[] = {
        {"none", {}, {100, 100}, {}, {0, 0}, {100, 100}},
        {"matching", {{1, 120}, {0, 80}}, {100, 100}, {1, 0}, {120, 80}, {120, 80}},
        // A hidden column (width 0) keeps the default width and remembers it; only the low 16 bits count.
        {"zero and high bits", {{0, 0}, {1, 0x10050}}, {100, 100}, {0, 1}, {0, 0x50}, {100, 0x50}},
        {"not a permutation", {{0, 120}, {0, 80}}, {100, 100}, {}, {120, 80}, {120, 80}},
        {"fewer stored", {{0, 120}}, {100, 100}, {}, {120, 0}, {120, 100}},
        {"more stored", {{2, 120}, {1, 90}, {0, 80}}, {100, 100}, {}, {120, 90}, {120, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnState columns;
        columns.Append(55);
        columns.SetType(0, 3);
        columns.SetPendingLayout(c.stored);
        EXPECT_EQ(columns.HasPendingLayout(), !c.stored.empty());
        const ColumnBuildPlan plan = columns.FinishBuild(c.current);
        EXPECT_EQ(plan.order, c.planOrder);
        EXPECT_EQ(plan.widths, c.planWidths);
        // FinishBuild resets the state to the built columns. The column appended at 156 and its
        // type 3 are gone, so every type reads 0.
        ASSERT_EQ(columns.Count(), c.current.size());
        for (size_t i = 0; i < c.current.size(); ++i) {
            EXPECT_EQ(columns.GetWidth(static_cast<int>(i)), c.rememberedWidths[i]) << i;
            EXPECT_EQ(columns.GetType(static_cast<int>(i)), 0) << i;
        }
        if (!c.planOrder.empty()) {
            EXPECT_EQ(columns.Order(), c.planOrder);
        }
        EXPECT_FALSE(columns.HasPendingLayout()); // used up
        // The pending layout was consumed by the first build, so a second build plans no reorder.
        EXPECT_EQ(columns.FinishBuild(c.current).order, std::vector<int>{});
    }
}

// Each value from 0 to n-1 must appear exactly once, so the empty list counts as a permutation.
TEST(ColumnState, PermutationCheck) {
    EXPECT_TRUE(IsColumnPermutation({}));
    EXPECT_TRUE(IsColumnPermutation({0}));
    EXPECT_TRUE(IsColumnPermutation({2, 0, 1}));
    EXPECT_FALSE(IsColumnPermutation({1}));
    EXPECT_FALSE(IsColumnPermutation({0, 0}));
    EXPECT_FALSE(IsColumnPermutation({-1, 0}));
    EXPECT_FALSE(IsColumnPermutation({0, 2}));
}

// Name|Size, widths 120 and 80 in unchanged order, extended style 0x420, window style 5, no row selection, column
// sizing allowed.
const std::vector<uint8_t> kNameSizeBytes = {
    9,    'N',  'a', 'm', 'e', '|', 'S', 'i', 'z', 'e', // heading string record
    2,    0,    0,   0,                                 // count
    0,    0,    0,   0,   120, 0,   0,   0,             // column 0: order, width
    1,    0,    0,   0,   80,  0,   0,   0,             // column 1
    0x20, 0x04, 0,   0,                                 // extended style
    5,    0,    0,   0,                                 // window style
    0,    0,    0,   0,                                 // row selection
    1,    0,    0,   0,                                 // column sizing
};

// Store must produce exactly kNameSizeBytes from this record. Each column pair is order then
// width.
LayoutRecord NameSizeRecord() {
    LayoutRecord record;
    record.headings = "Name|Size";
    record.columns = {{0, 120}, {1, 80}};
    record.extendedStyle = 0x420;
    record.windowStyle = 5;
    record.rowSelection = false;
    record.columnSizing = true;
    return record;
}

// A record that a failed load must leave untouched.
LayoutRecord Sentinel() {
    // Every field differs both from NameSizeRecord and from a default record. A load that writes
    // even one field before failing therefore shows up as a mismatch.
    LayoutRecord record;
    record.headings = "Keep|Me";
    record.columns = {{1, 11}, {0, 22}};
    record.extendedStyle = 0x1;
    record.windowStyle = 0x3;
    record.rowSelection = true;
    record.columnSizing = false;
    return record;
}

// The record is written to a fresh storing archive, which must still be ok afterwards. The written
// bytes are returned.
std::vector<uint8_t> Stored(const LayoutRecord& record) {
    Archive ar = Archive::Storing();
    record.Store(ar);
    EXPECT_TRUE(ar.ok());
    return ar.bytes();
}

TEST(LayoutRecord, StoresTheGoldenBytes) {
    EXPECT_EQ(Stored(NameSizeRecord()), kNameSizeBytes);
}

TEST(LayoutRecord, RoundTrips) {
    std::vector<LayoutRecord> records = {NameSizeRecord(), LayoutRecord{}};
    LayoutRecord wide;
    wide.headings = std::string(300, 'h'); // a 3-byte length prefix
    // The orders run from 39 down to 0, which is a permutation of 40, and the widths run from 0 to
    // 273.
    for (int i = 0; i < 40; ++i)
        wide.columns.push_back({39 - i, i * 7});
    // The allowed masks are stored so that the masking on load strips nothing and the record
    // compares equal.
    wide.extendedStyle = kLayoutAllowedExtendedStyles;
    wide.windowStyle = kLayoutAllowedListStyles;
    wide.rowSelection = true;
    wide.columnSizing = false;
    records.push_back(wide);
    for (const LayoutRecord& record : records) {
        SCOPED_TRACE(record.headings.substr(0, 20));
        const std::vector<uint8_t> bytes = Stored(record);
        Archive in = Archive::Loading(bytes);
        LayoutRecord loaded = Sentinel();
        ASSERT_TRUE(loaded.Load(in));
        EXPECT_EQ(loaded, record);
        // Nothing may be left unread, so Load consumes exactly what Store wrote.
        EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST(LayoutRecord, EveryTruncationFailsAndChangesNothing) {
    // Every prefix length is tried, from the empty archive up to one byte short. Each must fail
    // and leave the sentinel untouched, headings included.
    for (size_t size = 0; size < kNameSizeBytes.size(); ++size) {
        Archive in = Archive::Loading(std::span(kNameSizeBytes.data(), size));
        LayoutRecord record = Sentinel();
        EXPECT_FALSE(record.Load(in)) << size;
        EXPECT_EQ(record, Sentinel()) << size;
    }
}

// The words are little-endian, low byte first. For example, 0x420 becomes 20 04 00 00, the
// extended style bytes of kNameSizeBytes.
std::vector<uint8_t> Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// A raw record: headings "A", the given count word, the given pairs, then four words.
std::vector<uint8_t> RawRecord(uint32_t count, const std::vector<std::pair<int32_t, int32_t>>& pairs,
                               uint32_t extendedStyle = 0, uint32_t windowStyle = 5, uint32_t rowSelection = 0,
                               uint32_t columnSizing = 1) {
    // The length byte 1 followed by "A" uses the same shape as the 9 followed by "Name|Size" in
    // kNameSizeBytes.
    std::vector<uint8_t> bytes = {1, 'A'};
    const auto append = [&bytes](uint32_t value) {
        const std::vector<uint8_t> word = Le32(value);
        bytes.insert(bytes.end(), word.begin(), word.end());
    };
    append(count);
    for (const auto& [order, width] : pairs) {
        // Converting a negative order to uint32_t keeps its two's-complement bits, so -1 is
        // written as FF FF FF FF.
        append(static_cast<uint32_t>(order));
        append(static_cast<uint32_t>(width));
    }
    append(extendedStyle);
    append(windowStyle);
    append(rowSelection);
    append(columnSizing);
    return bytes;
}

TEST(LayoutRecord, HostileRecordsAreRefusedWhole) {
    std::vector<std::pair<int32_t, int32_t>> tooMany;
    // These are 1025 well-formed pairs, one more than the 1024 that load below. The "count above
    // the maximum" case is therefore refused by its count alone.
    for (int i = 0; i < 1025; ++i)
        tooMany.push_back({i, 100});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // With count 3, the third pair is read from the first two style words. Only two of the four
    // trailing words are then left, so the record runs short. The count 0xFFFFFFFF reads as -1
    // when taken as signed.
    const Case cases[] = {
        {"count past the bytes", RawRecord(1000, {{0, 1}, {1, 2}})},
        {"count one past the pairs", RawRecord(3, {{0, 1}, {1, 2}})},
        {"negative count", RawRecord(0xFFFFFFFF, {{0, 1}})},
        {"count above the maximum", RawRecord(1025, tooMany)},
        {"repeated order", RawRecord(2, {{0, 1}, {0, 2}})},
        {"order out of range", RawRecord(2, {{0, 1}, {2, 2}})},
        {"negative order", RawRecord(2, {{-1, 1}, {0, 2}})},
        {"malformed string prefix", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    // Whatever the reason for refusal, the whole record is rejected and the sentinel keeps every
    // field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Archive in = Archive::Loading(c.bytes);
        LayoutRecord record = Sentinel();
        EXPECT_FALSE(record.Load(in));
        EXPECT_EQ(record, Sentinel());
    }

    // The limit itself loads.
    std::vector<std::pair<int32_t, int32_t>> limit(tooMany.begin(), tooMany.end() - 1);
    // Dropping the last pair leaves orders 0 to 1023, a full permutation at the limit.
    Archive in = Archive::Loading(RawRecord(1024, limit));
    LayoutRecord record;
    EXPECT_TRUE(record.Load(in));
    EXPECT_EQ(record.columns.size(), 1024u);

    // Only a loading archive that has not failed is read.
    Archive storing = Archive::Storing();
    record = Sentinel();
    EXPECT_FALSE(record.Load(storing));
    EXPECT_EQ(record, Sentinel());
}

TEST(LayoutRecord, StylesAreMaskedToTheAllowedListStyles) {
    struct Case {
        uint32_t storedStyle;
        uint32_t loadedStyle;
        uint32_t storedExtended;
        uint32_t loadedExtended;
    };
    const Case cases[] = {
        {0x0005, 0x0005, 0x420, 0x420},
        // LVS_OWNERDATA, the sort styles and LVS_SHAREIMAGELISTS go.
        {0x1005, 0x0005, 0, 0},
        {0x0071, 0x0001, 0, 0},
        // WS_POPUP | WS_VISIBLE | WS_CHILD and other window bits go.
        {0xD0000401, 0x0401, 0, 0},
        {0xFFFFFFFF, kLayoutAllowedListStyles, 0xFFFFFFFF, kLayoutAllowedExtendedStyles},
        // LVS_EX_REGIONAL and LVS_EX_FLATSB go.
        {0, 0, 0x321, 0x021},
    };
    for (const Case& c : cases) {
        // A row selection word of 7 and a column sizing word of 0 are stored, to check how the
        // flags are read.
        Archive in = Archive::Loading(RawRecord(1, {{0, 100}}, c.storedExtended, c.storedStyle, 7, 0));
        LayoutRecord record;
        ASSERT_TRUE(record.Load(in)) << std::hex << c.storedStyle;
        EXPECT_EQ(record.windowStyle, c.loadedStyle) << std::hex << c.storedStyle;
        EXPECT_EQ(record.extendedStyle, c.loadedExtended) << std::hex << c.storedExtended;
        EXPECT_TRUE(record.rowSelection); // any non-zero flag is set
        EXPECT_FALSE(record.columnSizing);
        // Bit 0x1000 is dropped even from the all-ones style, so it must be absent from
        // kLayoutAllowedListStyles.
        EXPECT_EQ(record.windowStyle & 0x1000u, 0u);
    }
}

} // namespace
