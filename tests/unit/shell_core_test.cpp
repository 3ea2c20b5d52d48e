// The portable shell helpers: identifier-list bytes, string results, settings and filter rules, size texts, delete
// path lists and watcher wait results.
#include "shell/list_filter.h"
#include "shell/pidl_bytes.h"
#include "shell/shell_rules.h"
#include "shell/strret_text.h"
#include "shell/watch_wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// A heap allocator that zero-fills, counts live blocks and can be told to fail.
class TestAllocator final : public pidl::Allocator {
public:
    // A zero-byte request still gets a one-byte block, so each allocation has a distinct address
    // the live set can track; calloc zero-fills it. While fail is set, null is returned and
    // nothing is recorded.
    void* Alloc(size_t size) override {
        if (fail)
            return nullptr;
        void* block = std::calloc(1, size ? size : 1);
        live.insert(block);
        return block;
    }
    // Freeing null does nothing, which Block relies on for null results; a pointer not in the live
    // set fails the test at once as a double or foreign free.
    void Free(void* block) override {
        if (!block)
            return;
        ASSERT_EQ(live.erase(block), 1u) << "freed twice or not ours";
        std::free(block);
    }
    // Any block still live when the allocator leaves scope is reported as a leak, so each table
    // row makes its own allocator and frees every copy through its Block.
    ~TestAllocator() { EXPECT_TRUE(live.empty()) << live.size() << " blocks leaked"; }

    bool fail = false;
    std::set<void*> live;
};

// An identifier list from item payloads: each item becomes [count lo, count hi, payload...], then the terminator.
std::vector<unsigned char> MakeList(const std::vector<std::string>& payloads) {
    // Each item's two-byte little-endian count includes the count itself: payload "ab" becomes 04
    // 00 'a' 'b'. Only the low 16 bits of size are written, so payloads must stay under 65534
    // bytes.
    std::vector<unsigned char> bytes;
    for (const std::string& payload : payloads) {
        const size_t size = payload.size() + 2;
        bytes.push_back(static_cast<unsigned char>(size & 0xFF));
        bytes.push_back(static_cast<unsigned char>(size >> 8));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
    }
    // Two zero bytes form an item of size zero, which ends the list.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// The payloads of a list, back from bytes.
std::vector<std::string> Payloads(const void* list) {
    std::vector<std::string> payloads;
    // Stops at the first item of size zero and takes each item's bytes after its 2-byte count.
    for (const void* item = list; pidl::ItemSize(item) != 0; item = pidl::Next(item))
        payloads.emplace_back(static_cast<const char*>(item) + 2, pidl::ItemSize(item) - 2u);
    return payloads;
}

// Owns a block of the test allocator.
struct Block {
    // Frees at scope end even when an ASSERT leaves the loop body early; a null p goes to Free,
    // which ignores it.
    TestAllocator& allocator;
    void* p;
    ~Block() { allocator.Free(p); }
};

using Items = std::vector<std::string>;

TEST(PidlBytes, CountSizeAndNext) {
    const auto three = MakeList({"ab", "cde", "f"});
    const auto empty = MakeList({});
    EXPECT_EQ(pidl::Count(three.data()), 3u);
    // Size counts every item with its count plus the 2-byte terminator: 4 + 5 + 3 + 2 = 14. Next
    // of a list holding only the terminator is null, and a null list has 0 items and size 0.
    EXPECT_EQ(pidl::Size(three.data()), 4u + 5u + 3u + 2u);
    EXPECT_EQ(pidl::Next(three.data()), three.data() + 4);
    EXPECT_EQ(pidl::Count(empty.data()), 0u);
    EXPECT_EQ(pidl::Size(empty.data()), 2u);
    EXPECT_EQ(pidl::Next(empty.data()), nullptr);
    EXPECT_EQ(pidl::Count(nullptr), 0u);
    EXPECT_EQ(pidl::Size(nullptr), 0u);
    // A count of 300 is read little-endian across both bytes.
    const auto large = MakeList({std::string(298, 'x')});
    // 298 payload bytes plus 2 give 300 = 0x012C, stored as 2C 01; reading only the low byte would
    // give 44.
    EXPECT_EQ(pidl::ItemSize(large.data()), 300u);
    EXPECT_EQ(pidl::Size(large.data()), 302u);
}

TEST(PidlBytes, CopiesAsTables) {
    const auto three = MakeList({"ab", "cde", "f"});
    const auto one = MakeList({"only"});
    const auto empty = MakeList({});
    struct Case {
        const char* name;
        const std::vector<unsigned char>* list; // null: a null list
        int n;                                  // CopyItem's n; INT32_MIN: CopyLast; INT32_MAX: Copy
        bool expectNull;
        Items expect;
    };
    // The two extreme ints select CopyLast and Copy, so CopyItem is called only with the other n
    // values of the table.
    constexpr int kLast = INT32_MIN;
    constexpr int kAll = INT32_MAX;
    // CopyItem treats 0 and 1 alike as the first item, clamps n past the end to the last item and
    // refuses a negative n; on an empty list n 0 gives an empty list but n 1 gives null.
    const Case cases[] = {
        {"item 0 is the first", &three, 0, false, {"ab"}},
        {"item 1 is the first", &three, 1, false, {"ab"}},
        {"item 2", &three, 2, false, {"cde"}},
        {"item 3 is the last", &three, 3, false, {"f"}},
        {"item 5 past the end is the last", &three, 5, false, {"f"}},
        {"negative item", &three, -1, true, {}},
        {"item 0 of an empty list is an empty list", &empty, 0, false, {}},
        {"item 1 of an empty list", &empty, 1, true, {}},
        {"item of null", nullptr, 0, true, {}},
        {"last of three", &three, kLast, false, {"f"}},
        {"last of one", &one, kLast, false, {"only"}},
        {"last of an empty list is empty", &empty, kLast, false, {}},
        {"last of null", nullptr, kLast, true, {}},
        {"copy of three", &three, kAll, false, {"ab", "cde", "f"}},
        {"copy of empty", &empty, kAll, false, {}},
        {"copy of null", nullptr, kAll, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAllocator allocator;
        const void* list = c.list ? c.list->data() : nullptr;
        void* copy = c.n == kLast  ? pidl::CopyLast(allocator, list)
                     : c.n == kAll ? pidl::Copy(allocator, list)
                                   : pidl::CopyItem(allocator, list, c.n);
        // The owner is set up before any check, so the copy is freed however the row ends.
        Block owner{allocator, copy};
        if (c.expectNull) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Payloads(copy), c.expect);
        // Every copy is a list of its own: its own bytes and its terminator, nothing more.
        EXPECT_NE(copy, list);
        // The copy must be its own allocation, and its Size is 2 for the terminator plus payload +
        // 2 per item, e.g. 2 + 4 + 5 + 3 = 14 for the copy of three.
        size_t expectedSize = 2;
        for (const std::string& payload : c.expect)
            expectedSize += payload.size() + 2;
        EXPECT_EQ(pidl::Size(copy), expectedSize);
    }
}

TEST(PidlBytes, ConcatKeepsTheTerminator) {
    const auto a = MakeList({"ab", "cde"});
    const auto b = MakeList({"f", "gh"});
    const auto empty = MakeList({});
    struct Case {
        const char* name;
        const std::vector<unsigned char>* a;
        const std::vector<unsigned char>* b;
        bool expectNull;
        Items expect;
    };
    // One null side copies the other; two nulls give null, but null with an empty list gives an
    // empty list, so an empty list is not taken as null.
    const Case cases[] = {
        {"a then b", &a, &b, false, {"ab", "cde", "f", "gh"}},
        {"null a copies b", nullptr, &b, false, {"f", "gh"}},
        {"null b copies a", &a, nullptr, false, {"ab", "cde"}},
        {"a and an empty list", &a, &empty, false, {"ab", "cde"}},
        {"empty and b", &empty, &b, false, {"f", "gh"}},
        {"null and empty", nullptr, &empty, false, {}},
        {"both null", nullptr, nullptr, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAllocator allocator;
        void* joined = pidl::Concat(allocator, c.a ? c.a->data() : nullptr, c.b ? c.b->data() : nullptr);
        Block owner{allocator, joined};
        if (c.expectNull) {
            EXPECT_EQ(joined, nullptr);
            continue;
        }
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(Payloads(joined), c.expect);
        // Size walks to the terminator, so the two bytes at Size - 2 and Size - 1 must be the
        // zeros ending the joined list.
        const size_t size = pidl::Size(joined);
        const auto* bytes = static_cast<const unsigned char*>(joined);
        EXPECT_EQ(bytes[size - 2], 0);
        EXPECT_EQ(bytes[size - 1], 0);
    }
}

// Concat must write its terminator itself, not rely on a zero-filling allocator.
TEST(PidlBytes, ConcatTerminatesOnDirtyMemory) {
    class DirtyAllocator final : public pidl::Allocator {
    public:
        // Fills each block with 0xAB, so any byte Concat or CopyItem leaves unwritten is non-zero
        // and a missing terminator would send Payloads and Size past the block.
        void* Alloc(size_t size) override {
            void* block = std::malloc(size);
            std::memset(block, 0xAB, size);
            return block;
        }
        void Free(void* block) override { std::free(block); }
    } allocator;
    const auto b = MakeList({"xyz"});
    void* joined = pidl::Concat(allocator, nullptr, b.data());
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(Payloads(joined), Items{"xyz"});
    // "xyz" is 2 + 3 = 5 bytes plus the 2-byte terminator, 7; CopyItem with n 1 is held to the
    // same size, so it writes its terminator too.
    EXPECT_EQ(pidl::Size(joined), 7u);
    void* item = pidl::CopyItem(allocator, b.data(), 1);
    EXPECT_EQ(pidl::Size(item), 7u);
    allocator.Free(joined);
    allocator.Free(item);
}

// Every copying function returns null when its allocation fails; the allocator's destructor then
// also confirms nothing was left allocated.
TEST(PidlBytes, AllocationFailureGivesNull) {
    TestAllocator allocator;
    allocator.fail = true;
    const auto a = MakeList({"ab"});
    EXPECT_EQ(pidl::Copy(allocator, a.data()), nullptr);
    EXPECT_EQ(pidl::CopyItem(allocator, a.data(), 1), nullptr);
    EXPECT_EQ(pidl::CopyLast(allocator, a.data()), nullptr);
    EXPECT_EQ(pidl::Concat(allocator, a.data(), a.data()), nullptr);
}

TEST(StrRetText, OffsetInlineAndWide) {
    // An item whose payload holds "name.ico" at offset 4 (2 bytes count, 2 bytes of other data).
    std::string payload = "\x01\x02name.ico";
    // Adding the NUL here makes it part of the payload; the item is then 2 + 11 = 13 bytes: count,
    // \x01, \x02, "name.ico" and the NUL.
    payload.push_back('\0');
    const auto list = MakeList({payload, "zz"});
    // Accepts only characters up to 0x7F and fails on any other, which drives the
    // failed-conversion row.
    const WideToAnsiFn narrow = [](const char16_t* wide, std::string& out) {
        for (; *wide; ++wide) {
            if (*wide > 0x7F)
                return false; // not in the "code page"
            out.push_back(static_cast<char>(*wide));
        }
        return true;
    };
    // inlineFull has no terminator anywhere, so the inline reader must stop at kInlineSize.
    char inlineFull[StrRetFields::kInlineSize];
    std::memset(inlineFull, 'q', sizeof(inlineFull)); // no terminator at all
    char inlineShort[StrRetFields::kInlineSize] = "abc";
    const char16_t wideText[] = u"Wide";
    const char16_t wideBad[] = u"\u4e2d";

    struct Case {
        const char* name;
        StrRetFields fields;
        const void* list;
        StrRetStatus status;
        std::string text;
    };
    auto offset = [](uint32_t at) {
        StrRetFields f;
        f.type = StrRetFields::kOffset;
        f.offset = at;
        return f;
    };
    auto inlineOf = [](const char* text) {
        StrRetFields f;
        f.type = StrRetFields::kInline;
        f.inlineText = text;
        return f;
    };
    auto wideOf = [](const char16_t* text) {
        StrRetFields f;
        f.type = StrRetFields::kWide;
        f.wide = text;
        return f;
    };
    StrRetFields unknown;
    unknown.type = 7;
    // Offsets count from the start of the first item: 4 skips the count and \x01\x02 to reach
    // "name.ico", 12 is its NUL, and 13 is the next item's count byte 0x04 followed by 0x00. The
    // list is 13 + 4 + 2 = 19 bytes, so offset 19 is past it and fails.
    const Case cases[] = {
        {"offset into the item", offset(4), list.data(), StrRetStatus::Text, "name.ico"},
        {"offset at the item's terminator", offset(12), list.data(), StrRetStatus::Text, ""},
        // From offset 13 the text runs into the next item "zz" and the list's terminator.
        {"offset ending in the next item", offset(13), list.data(), StrRetStatus::Text, std::string("\x04", 1)},
        {"offset past the list", offset(static_cast<uint32_t>(list.size())), list.data(), StrRetStatus::Failed, ""},
        {"offset without a list", offset(0), nullptr, StrRetStatus::Failed, ""},
        {"inline short", inlineOf(inlineShort), nullptr, StrRetStatus::Text, "abc"},
        {"inline without terminator stops at the buffer", inlineOf(inlineFull), nullptr, StrRetStatus::Text,
         std::string(StrRetFields::kInlineSize, 'q')},
        {"wide converted", wideOf(wideText), nullptr, StrRetStatus::Text, "Wide"},
        {"wide that cannot convert", wideOf(wideBad), nullptr, StrRetStatus::Failed, ""},
        {"wide null", wideOf(nullptr), nullptr, StrRetStatus::Failed, ""},
        {"unknown type: success without text", unknown, nullptr, StrRetStatus::NoText, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // out starts non-empty so each row proves StrRetToText sets it, to the empty string on
        // failure and for NoText as well.
        std::string out = "garbage";
        EXPECT_EQ(StrRetToText(c.fields, c.list, narrow, out), c.status);
        EXPECT_EQ(out, c.text);
    }
}

TEST(ShellRules, EnumerationFlagsFromTheSettingsWord) {
    struct Case {
        uint32_t word;
        bool hidden;
        uint32_t tree;
        uint32_t list;
    };
    // Hidden items are included only when bit 0 is set and bit 3 is clear: 0x09 has both bits and
    // stays off, while 0xFFFFFFF7 clears just bit 3 and turns it on. Including them adds 0x80 to
    // both flag sets, 0x20 to 0xA0 for the tree and 0x60 to 0xE0 for the list.
    const Case cases[] = {
        {0x00, false, 0x20, 0x60}, {0x01, true, 0xA0, 0xE0},  {0x09, false, 0x20, 0x60},
        {0x08, false, 0x20, 0x60}, {0x80, false, 0x20, 0x60}, {0xFFFFFFF7u, true, 0xA0, 0xE0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(shellrules::IncludeHidden(c.word), c.hidden);
        EXPECT_EQ(shellrules::TreeEnumFlags(c.word), c.tree);
        EXPECT_EQ(shellrules::ListEnumFlags(c.word), c.list);
    }
}

TEST(ShellRules, ShellStateSection) {
    // The whole section name must match without regard to case; a shorter or longer name, an empty
    // one and null are refused.
    EXPECT_TRUE(shellrules::IsShellStateSection("ShellState"));
    EXPECT_TRUE(shellrules::IsShellStateSection("SHELLSTATE"));
    EXPECT_TRUE(shellrules::IsShellStateSection("shellstate"));
    EXPECT_FALSE(shellrules::IsShellStateSection("ShellStat"));
    EXPECT_FALSE(shellrules::IsShellStateSection("ShellStates"));
    EXPECT_FALSE(shellrules::IsShellStateSection("intl"));
    EXPECT_FALSE(shellrules::IsShellStateSection(""));
    EXPECT_FALSE(shellrules::IsShellStateSection(nullptr));
}

TEST(ShellRules, CompareResultIsTheSignedLowWord) {
    struct Case {
        uint32_t result;
        bool descending;
        int order;
    };
    // Only the low 16 bits count, read as signed: 0xFFFF is -1, 0x8000 is -32768, and the high
    // word of 0x00010002 is dropped to give 2. Descending flips the sign, and a result with the
    // top bit set gives 0 in either direction.
    const Case cases[] = {
        {0x00000000, false, 0},      {0x00000001, false, 1},     {0x0000FFFF, false, -1}, {0x0000FFFF, true, 1},
        {0x00008000, false, -32768}, {0x00007FFF, false, 32767}, {0x00010002, false, 2},  {0x00000005, true, -5},
        {0x80004005, false, 0},      {0x8000FFFF, true, 0},      {0x80070057, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(shellrules::CompareResultToOrder(static_cast<int32_t>(c.result), c.descending), c.order);
    }
}

TEST(ShellRules, SizeText) {
    LocaleStrings comma;
    comma.thousandsSeparator = ",";
    comma.decimalSeparator = ".";
    comma.negativeSign = "-";
    LocaleStrings none; // a locale without separators: no grouping
    struct Case {
        uint64_t bytes;
        const LocaleStrings* locale;
        const char* text;
    };
    // Sizes are whole kilobytes rounded up, at least 1: 0 and 1 give 1, 1025 gives 2, and 1234567
    // / 1024 ≈ 1205.6 gives 1206. UINT64_MAX rounds up to 2^54 = 18,014,398,509,481,984, so the
    // rounding does not overflow 64 bits. A locale with no thousands separator groups nothing.
    const Case cases[] = {
        {0, &comma, "1 KB"},
        {1, &comma, "1 KB"},
        {1024, &comma, "1 KB"},
        {1025, &comma, "2 KB"},
        {1234567, &comma, "1,206 KB"},
        {1234567, &none, "1206 KB"},
        {1024ull * 1024 * 1024 * 5, &comma, "5,242,880 KB"},
        {UINT64_MAX, &comma, "18,014,398,509,481,984 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(shellrules::FileSizeText(c.bytes, *c.locale), c.text);
    }
}

TEST(ShellRules, DeletePathList) {
    using shellrules::DoubleZeroPathList;
    // Each path is followed by its NUL and the list by one more: one 8-character path gives 8 + 2
    // = 10 bytes, and two give 4 + 1 + 6 + 2 = 13.
    EXPECT_EQ(DoubleZeroPathList({"C:\\a.txt"}), std::string("C:\\a.txt\0\0", 10));
    EXPECT_EQ(DoubleZeroPathList({"C:\\a", "C:\\b c"}), std::string("C:\\a\0C:\\b c\0\0", 13));
    // 259 characters is the longest path taken; 260 refuses the whole list. An empty list, an
    // empty path or a path holding a NUL are refused, as an empty path or an inner NUL would end
    // the list early.
    EXPECT_EQ(DoubleZeroPathList({std::string(259, 'p')}), std::string(259, 'p') + std::string("\0\0", 2));
    // Refused rather than cut: a cut path could name another item.
    EXPECT_FALSE(DoubleZeroPathList({"C:\\a", std::string(260, 'p')}));
    EXPECT_FALSE(DoubleZeroPathList({}));
    EXPECT_FALSE(DoubleZeroPathList({"C:\\a", ""}));
    EXPECT_FALSE(DoubleZeroPathList({std::string("C:\\a\0b", 6)}));
}

TEST(ListFilter, KindsAndPatterns) {
    using listfilter::FilterKind;
    // An empty filter lists everything, "*" or "*.*" alone means files only, and anything else,
    // even "*.*" joined to another pattern, is a pattern list.
    EXPECT_EQ(listfilter::KindOf(""), FilterKind::All);
    EXPECT_EQ(listfilter::KindOf("*.*"), FilterKind::FilesOnly);
    EXPECT_EQ(listfilter::KindOf("*"), FilterKind::FilesOnly);
    EXPECT_EQ(listfilter::KindOf("*.ico"), FilterKind::Patterns);
    EXPECT_EQ(listfilter::KindOf("*.*;*.ico"), FilterKind::Patterns);

    using Patterns = std::vector<std::string>;
    // Patterns split at ';' and ','; spaces are kept and the first empty pattern ends the list, so
    // a leading ';' gives none and ";;" drops what follows. Each pattern is cut to 259 characters
    // without swallowing the next one.
    EXPECT_EQ(listfilter::SplitPatterns("*.ico; *.exe,*.dll"), (Patterns{"*.ico", " *.exe", "*.dll"}));
    EXPECT_EQ(listfilter::SplitPatterns("*.ico;"), (Patterns{"*.ico"}));
    EXPECT_EQ(listfilter::SplitPatterns("*.ico;;*.exe"), (Patterns{"*.ico"}));
    EXPECT_EQ(listfilter::SplitPatterns(";*.ico"), Patterns{});
    EXPECT_EQ(listfilter::SplitPatterns(""), Patterns{});
    EXPECT_EQ(listfilter::SplitPatterns(std::string(300, 'a') + ";b"), (Patterns{std::string(259, 'a'), "b"}));
}

TEST(ListFilter, AcceptFolderFileAndVirtualItem) {
    // The listed folder C:\f holds a folder x.ico and a file c.ICO; the patterns found both as named on disk. A
    // control-panel entry has a parsing name that is no path.
    const std::vector<std::string> matches = {"C:\\f\\x.ico", "C:\\f\\c.ICO"};
    // 0x10 and 0x20 are the attribute words of the folder and the files; 0xFFFFFFFF is given to
    // items without attributes.
    const listfilter::ItemFacts folder{"C:\\f\\x.ico", 0x10};
    const listfilter::ItemFacts file{"C:\\f\\c.ICO", 0x20};
    const listfilter::ItemFacts virtualItem{"::{21EC2020-3AEA-1069-A2DD-08002B30309D}", 0xFFFFFFFFu};
    const listfilter::ItemFacts nameless{std::nullopt, 0xFFFFFFFFu};
    const listfilter::ItemFacts otherFile{"C:\\f\\readme.txt", 0x20};
    struct Case {
        const char* filter;
        bool folder, file, virtualItem, nameless, otherFile;
    };
    // With no filter every item passes. A files-only filter passes both files and refuses the
    // folder, the virtual item and the nameless one. A pattern filter passes the items whose
    // parsing name is in the match list, the folder included.
    const Case cases[] = {
        {"", true, true, true, true, true},
        {"*.*", false, true, false, false, true},
        {"*", false, true, false, false, true},
        {"*.ico", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(listfilter::Accept(c.filter, folder, matches), c.folder);
        EXPECT_EQ(listfilter::Accept(c.filter, file, matches), c.file);
        EXPECT_EQ(listfilter::Accept(c.filter, virtualItem, matches), c.virtualItem);
        EXPECT_EQ(listfilter::Accept(c.filter, nameless, matches), c.nameless);
        EXPECT_EQ(listfilter::Accept(c.filter, otherFile, matches), c.otherFile);
    }
    // The match list is compared exactly: the name as found on disk, not as the user typed it.
    EXPECT_FALSE(listfilter::Accept("*.ico", listfilter::ItemFacts{"C:\\f\\c.ico", 0x20}, matches));
}

TEST(WatchWait, Outcomes) {
    using watchwait::WaitOutcome;
    struct Case {
        uint32_t result;
        uint32_t count;
        WaitOutcome::Kind kind;
        uint32_t index;
    };
    // A result below count is Signalled with that index, while one equal to count, 2 of 2, waits
    // again. With count 2, 0x80 and 0x81 leave but 0x82 waits again; 0x102 and 0xC0 wait again and
    // 0xFFFFFFFF leaves.
    const Case cases[] = {
        {0, 2, WaitOutcome::Signalled, 0},    {1, 2, WaitOutcome::Signalled, 1},
        {2, 3, WaitOutcome::Signalled, 2},    {2, 2, WaitOutcome::WaitAgain, 0},
        {0x80, 2, WaitOutcome::Leave, 0},     {0x81, 2, WaitOutcome::Leave, 0},
        {0x82, 2, WaitOutcome::WaitAgain, 0}, {0x102, 3, WaitOutcome::WaitAgain, 0},
        {0xC0, 3, WaitOutcome::WaitAgain, 0}, {0xFFFFFFFFu, 3, WaitOutcome::Leave, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        const WaitOutcome outcome = watchwait::Classify(c.result, c.count);
        EXPECT_EQ(outcome.kind, c.kind);
        // The index is checked only for Signalled, the one kind the table gives an index for.
        if (c.kind == WaitOutcome::Signalled) {
            EXPECT_EQ(outcome.index, c.index);
        }
    }
}

} // namespace
