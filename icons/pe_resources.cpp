// Bounds-checked reading of PE resource trees: headers, section mapping, directories, names and data entries.
#include "icons/pe_resources.h"

#include "base/byte_reader.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace {

// Parse checks these in order: a file failing either of the first two signatures is not an image,
// while one failing the magic is an image with no resources read.
constexpr uint16_t kDosMagic = 0x5A4D;    // "MZ"
constexpr uint32_t kPeSignature = 0x4550; // "PE\0\0"
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
// The resource table's slot in the optional header's data directory list, where each slot is 8
// bytes (RVA, then size).
constexpr uint32_t kResourceDirectoryIndex = 2;
// Record sizes of the resource tree and the section table, in bytes, used to step through and
// bound the reads.
constexpr size_t kDirectoryHeaderBytes = 16;
constexpr size_t kDirectoryEntryBytes = 8;
constexpr size_t kDataEntryBytes = 16;
constexpr size_t kSectionHeaderBytes = 40;
// Set in an entry's name field for a text name and in its target field for a subdirectory; the low
// bits are then an offset from the root directory.
constexpr uint32_t kHighBit = 0x80000000u;
// The last language Find tries by id before it falls back to the first data entry.
constexpr uint16_t kLangEnglishUs = 0x0409;

// Code page 1252 bytes 0x80-0x9F; the five unassigned bytes map to the C1 code point of the same value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Best-fit replacements code page 1252 gives for characters it cannot hold exactly (sorted by character), as
// probed with WideCharToMultiByte: accented letters lose their accents, full-width forms become ASCII, and so on.
struct BestFit {
    char16_t character;
    uint8_t ansi;
};
// Must stay sorted by character: Utf16ToAnsi finds entries with std::lower_bound, which misses an
// entry that is out of order.
constexpr BestFit kCp1252BestFit[] = {
    {0x0100, 0x41}, {0x0101, 0x61}, {0x0102, 0x41}, {0x0103, 0x61}, {0x0104, 0x41}, {0x0105, 0x61}, {0x0106, 0x43},
    {0x0107, 0x63}, {0x0108, 0x43}, {0x0109, 0x63}, {0x010A, 0x43}, {0x010B, 0x63}, {0x010C, 0x43}, {0x010D, 0x63},
    {0x010E, 0x44}, {0x010F, 0x64}, {0x0110, 0xD0}, {0x0111, 0x64}, {0x0112, 0x45}, {0x0113, 0x65}, {0x0114, 0x45},
    {0x0115, 0x65}, {0x0116, 0x45}, {0x0117, 0x65}, {0x0118, 0x45}, {0x0119, 0x65}, {0x011A, 0x45}, {0x011B, 0x65},
    {0x011C, 0x47}, {0x011D, 0x67}, {0x011E, 0x47}, {0x011F, 0x67}, {0x0120, 0x47}, {0x0121, 0x67}, {0x0122, 0x47},
    {0x0123, 0x67}, {0x0124, 0x48}, {0x0125, 0x68}, {0x0126, 0x48}, {0x0127, 0x68}, {0x0128, 0x49}, {0x0129, 0x69},
    {0x012A, 0x49}, {0x012B, 0x69}, {0x012C, 0x49}, {0x012D, 0x69}, {0x012E, 0x49}, {0x012F, 0x69}, {0x0130, 0x49},
    {0x0131, 0x69}, {0x0134, 0x4A}, {0x0135, 0x6A}, {0x0136, 0x4B}, {0x0137, 0x6B}, {0x0139, 0x4C}, {0x013A, 0x6C},
    {0x013B, 0x4C}, {0x013C, 0x6C}, {0x013D, 0x4C}, {0x013E, 0x6C}, {0x0141, 0x4C}, {0x0142, 0x6C}, {0x0143, 0x4E},
    {0x0144, 0x6E}, {0x0145, 0x4E}, {0x0146, 0x6E}, {0x0147, 0x4E}, {0x0148, 0x6E}, {0x014C, 0x4F}, {0x014D, 0x6F},
    {0x014E, 0x4F}, {0x014F, 0x6F}, {0x0150, 0x4F}, {0x0151, 0x6F}, {0x0154, 0x52}, {0x0155, 0x72}, {0x0156, 0x52},
    {0x0157, 0x72}, {0x0158, 0x52}, {0x0159, 0x72}, {0x015A, 0x53}, {0x015B, 0x73}, {0x015C, 0x53}, {0x015D, 0x73},
    {0x015E, 0x53}, {0x015F, 0x73}, {0x0162, 0x54}, {0x0163, 0x74}, {0x0164, 0x54}, {0x0165, 0x74}, {0x0166, 0x54},
    {0x0167, 0x74}, {0x0168, 0x55}, {0x0169, 0x75}, {0x016A, 0x55}, {0x016B, 0x75}, {0x016C, 0x55}, {0x016D, 0x75},
    {0x016E, 0x55}, {0x016F, 0x75}, {0x0170, 0x55}, {0x0171, 0x75}, {0x0172, 0x55}, {0x0173, 0x75}, {0x0174, 0x57},
    {0x0175, 0x77}, {0x0176, 0x59}, {0x0177, 0x79}, {0x0179, 0x5A}, {0x017A, 0x7A}, {0x017B, 0x5A}, {0x017C, 0x7A},
    {0x0180, 0x62}, {0x0189, 0xD0}, {0x0191, 0x83}, {0x0197, 0x49}, {0x019A, 0x6C}, {0x019F, 0x4F}, {0x01A0, 0x4F},
    {0x01A1, 0x6F}, {0x01AB, 0x74}, {0x01AE, 0x54}, {0x01AF, 0x55}, {0x01B0, 0x75}, {0x01B6, 0x7A}, {0x01C0, 0x7C},
    {0x01C3, 0x21}, {0x01CD, 0x41}, {0x01CE, 0x61}, {0x01CF, 0x49}, {0x01D0, 0x69}, {0x01D1, 0x4F}, {0x01D2, 0x6F},
    {0x01D3, 0x55}, {0x01D4, 0x75}, {0x01D5, 0x55}, {0x01D6, 0x75}, {0x01D7, 0x55}, {0x01D8, 0x75}, {0x01D9, 0x55},
    {0x01DA, 0x75}, {0x01DB, 0x55}, {0x01DC, 0x75}, {0x01DE, 0x41}, {0x01DF, 0x61}, {0x01E4, 0x47}, {0x01E5, 0x67},
    {0x01E6, 0x47}, {0x01E7, 0x67}, {0x01E8, 0x4B}, {0x01E9, 0x6B}, {0x01EA, 0x4F}, {0x01EB, 0x6F}, {0x01EC, 0x4F},
    {0x01ED, 0x6F}, {0x01F0, 0x6A}, {0x0261, 0x67}, {0x02B9, 0x27}, {0x02BA, 0x22}, {0x02BC, 0x27}, {0x02C4, 0x5E},
    {0x02C8, 0x27}, {0x02C9, 0xAF}, {0x02CA, 0xB4}, {0x02CB, 0x60}, {0x02CD, 0x5F}, {0x02DA, 0xB0}, {0x0300, 0x60},
    {0x0301, 0xB4}, {0x0302, 0x5E}, {0x0303, 0x7E}, {0x0304, 0xAF}, {0x0305, 0xAF}, {0x0308, 0xA8}, {0x030A, 0xB0},
    {0x030E, 0x22}, {0x0327, 0xB8}, {0x0331, 0x5F}, {0x0332, 0x5F}, {0x037E, 0x3B}, {0x0393, 0x47}, {0x0398, 0x54},
    {0x03A3, 0x53}, {0x03A6, 0x46}, {0x03A9, 0x4F}, {0x03B1, 0x61}, {0x03B2, 0xDF}, {0x03B4, 0x64}, {0x03B5, 0x65},
    {0x03BC, 0xB5}, {0x03C0, 0x70}, {0x03C3, 0x73}, {0x03C4, 0x74}, {0x03C6, 0x66}, {0x04BB, 0x68}, {0x0589, 0x3A},
    {0x066A, 0x25}, {0x2000, 0x20}, {0x2001, 0x20}, {0x2002, 0x20}, {0x2003, 0x20}, {0x2004, 0x20}, {0x2005, 0x20},
    {0x2006, 0x20}, {0x2010, 0x2D}, {0x2011, 0x2D}, {0x2017, 0x3D}, {0x2024, 0xB7}, {0x2032, 0x27}, {0x2035, 0x60},
    {0x2044, 0x2F}, {0x2070, 0xB0}, {0x2074, 0x34}, {0x2075, 0x35}, {0x2076, 0x36}, {0x2077, 0x37}, {0x2078, 0x38},
    {0x207F, 0x6E}, {0x2080, 0x30}, {0x2081, 0x31}, {0x2082, 0x32}, {0x2083, 0x33}, {0x2084, 0x34}, {0x2085, 0x35},
    {0x2086, 0x36}, {0x2087, 0x37}, {0x2088, 0x38}, {0x2089, 0x39}, {0x20A1, 0xA2}, {0x20A4, 0xA3}, {0x20A7, 0x50},
    {0x2102, 0x43}, {0x2107, 0x45}, {0x210A, 0x67}, {0x210B, 0x48}, {0x210C, 0x48}, {0x210D, 0x48}, {0x210E, 0x68},
    {0x2110, 0x49}, {0x2111, 0x49}, {0x2112, 0x4C}, {0x2113, 0x6C}, {0x2115, 0x4E}, {0x2118, 0x50}, {0x2119, 0x50},
    {0x211A, 0x51}, {0x211B, 0x52}, {0x211C, 0x52}, {0x211D, 0x52}, {0x2124, 0x5A}, {0x2128, 0x5A}, {0x212A, 0x4B},
    {0x212B, 0xC5}, {0x212C, 0x42}, {0x212D, 0x43}, {0x212E, 0x65}, {0x212F, 0x65}, {0x2130, 0x45}, {0x2131, 0x46},
    {0x2133, 0x4D}, {0x2134, 0x6F}, {0x2205, 0xD8}, {0x2212, 0x2D}, {0x2213, 0xB1}, {0x2215, 0x2F}, {0x2216, 0x5C},
    {0x2217, 0x2A}, {0x2218, 0xB0}, {0x2219, 0xB7}, {0x221A, 0x76}, {0x221E, 0x38}, {0x2223, 0x7C}, {0x2229, 0x6E},
    {0x2236, 0x3A}, {0x223C, 0x7E}, {0x2248, 0x98}, {0x2261, 0x3D}, {0x2264, 0x3D}, {0x2265, 0x3D}, {0x226A, 0xAB},
    {0x226B, 0xBB}, {0x22C5, 0xB7}, {0x2302, 0xA6}, {0x2303, 0x5E}, {0x2310, 0xAC}, {0x2320, 0x28}, {0x2321, 0x29},
    {0x2329, 0x3C}, {0x232A, 0x3E}, {0x2500, 0x2D}, {0x2502, 0xA6}, {0x250C, 0x2B}, {0x2510, 0x2B}, {0x2514, 0x2B},
    {0x2518, 0x2B}, {0x251C, 0x2B}, {0x2524, 0xA6}, {0x252C, 0x2D}, {0x2534, 0x2D}, {0x253C, 0x2B}, {0x2550, 0x2D},
    {0x2551, 0xA6}, {0x2552, 0x2B}, {0x2553, 0x2B}, {0x2554, 0x2B}, {0x2555, 0x2B}, {0x2556, 0x2B}, {0x2557, 0x2B},
    {0x2558, 0x2B}, {0x2559, 0x2B}, {0x255A, 0x2B}, {0x255B, 0x2B}, {0x255C, 0x2B}, {0x255D, 0x2B}, {0x255E, 0xA6},
    {0x255F, 0xA6}, {0x2560, 0xA6}, {0x2561, 0xA6}, {0x2562, 0xA6}, {0x2563, 0xA6}, {0x2564, 0x2D}, {0x2565, 0x2D},
    {0x2566, 0x2D}, {0x2567, 0x2D}, {0x2568, 0x2D}, {0x2569, 0x2D}, {0x256A, 0x2B}, {0x256B, 0x2B}, {0x256C, 0x2B},
    {0x2580, 0xAF}, {0x2584, 0x5F}, {0x2588, 0xA6}, {0x258C, 0xA6}, {0x2590, 0xA6}, {0x2591, 0xA6}, {0x2592, 0xA6},
    {0x2593, 0xA6}, {0x25A0, 0xA6}, {0x263C, 0xA4}, {0x2758, 0x7C}, {0x3000, 0x20}, {0x3008, 0x3C}, {0x3009, 0x3E},
    {0x300A, 0xAB}, {0x300B, 0xBB}, {0x301A, 0x5B}, {0x301B, 0x5D}, {0x30FB, 0xB7}, {0xFF01, 0x21}, {0xFF02, 0x22},
    {0xFF03, 0x23}, {0xFF04, 0x24}, {0xFF05, 0x25}, {0xFF06, 0x26}, {0xFF07, 0x27}, {0xFF08, 0x28}, {0xFF09, 0x29},
    {0xFF0A, 0x2A}, {0xFF0B, 0x2B}, {0xFF0C, 0x2C}, {0xFF0D, 0x2D}, {0xFF0E, 0x2E}, {0xFF0F, 0x2F}, {0xFF10, 0x30},
    {0xFF11, 0x31}, {0xFF12, 0x32}, {0xFF13, 0x33}, {0xFF14, 0x34}, {0xFF15, 0x35}, {0xFF16, 0x36}, {0xFF17, 0x37},
    {0xFF18, 0x38}, {0xFF19, 0x39}, {0xFF1A, 0x3A}, {0xFF1B, 0x3B}, {0xFF1C, 0x3C}, {0xFF1D, 0x3D}, {0xFF1E, 0x3E},
    {0xFF20, 0x40}, {0xFF21, 0x41}, {0xFF22, 0x42}, {0xFF23, 0x43}, {0xFF24, 0x44}, {0xFF25, 0x45}, {0xFF26, 0x46},
    {0xFF27, 0x47}, {0xFF28, 0x48}, {0xFF29, 0x49}, {0xFF2A, 0x4A}, {0xFF2B, 0x4B}, {0xFF2C, 0x4C}, {0xFF2D, 0x4D},
    {0xFF2E, 0x4E}, {0xFF2F, 0x4F}, {0xFF30, 0x50}, {0xFF31, 0x51}, {0xFF32, 0x52}, {0xFF33, 0x53}, {0xFF34, 0x54},
    {0xFF35, 0x55}, {0xFF36, 0x56}, {0xFF37, 0x57}, {0xFF38, 0x58}, {0xFF39, 0x59}, {0xFF3A, 0x5A}, {0xFF3B, 0x5B},
    {0xFF3C, 0x5C}, {0xFF3D, 0x5D}, {0xFF3E, 0x5E}, {0xFF3F, 0x5F}, {0xFF40, 0x60}, {0xFF41, 0x61}, {0xFF42, 0x62},
    {0xFF43, 0x63}, {0xFF44, 0x64}, {0xFF45, 0x65}, {0xFF46, 0x66}, {0xFF47, 0x67}, {0xFF48, 0x68}, {0xFF49, 0x69},
    {0xFF4A, 0x6A}, {0xFF4B, 0x6B}, {0xFF4C, 0x6C}, {0xFF4D, 0x6D}, {0xFF4E, 0x6E}, {0xFF4F, 0x6F}, {0xFF50, 0x70},
    {0xFF51, 0x71}, {0xFF52, 0x72}, {0xFF53, 0x73}, {0xFF54, 0x74}, {0xFF55, 0x75}, {0xFF56, 0x76}, {0xFF57, 0x77},
    {0xFF58, 0x78}, {0xFF59, 0x79}, {0xFF5A, 0x7A}, {0xFF5B, 0x7B}, {0xFF5C, 0x7C}, {0xFF5D, 0x7D}, {0xFF5E, 0x7E},
};

// Bytes 0x80-0x9F go through kCp1252High; every other byte is its own code point, so 0x41 gives
// U+0041 and 0xE9 gives U+00E9.
char16_t AnsiToUtf16(uint8_t c) {
    return c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : static_cast<char16_t>(c);
}

// Upper-cases the characters code page 1252 can hold, as the loader does with a text name before looking it up.
char16_t UpcaseChar(char16_t c) {
    // ASCII letters and the Latin-1 lower-case range shift down by 0x20, so U+00E9 becomes U+00C9;
    // U+00F7 is skipped because it is a sign, not a letter.
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 0x20);
    // The four lower-case letters whose capitals lie outside Latin-1 are mapped one by one;
    // anything else is returned unchanged.
    switch (c) {
    case 0x00FF:
        return 0x0178;
    case 0x0161:
        return 0x0160;
    case 0x0153:
        return 0x0152;
    case 0x017E:
        return 0x017D;
    default:
        return c;
    }
}

// The key a text name is looked up with: "#123" is the integer id 123; other text is upper-cased UTF-16.
struct LookupKey {
    // Starts true, so an id name and "#n" text leave it set; only plain text clears it.
    bool isId = true;
    // False when "#" text does not give a value in 0-65535; FindChild then fails without
    // searching.
    bool valid = true;
    uint16_t id = 0;
    std::u16string text;
};

LookupKey KeyOf(const ResourceName& name) {
    LookupKey key;
    if (name.IsId()) {
        key.id = name.id();
        return key;
    }
    const std::string& text = name.text();
    // Examples: "#123" and "# +123" give id 123, "#12x" gives 12, and "#" alone gives 0.
    if (!text.empty() && text[0] == '#') {
        // Decimal digits after optional blanks and sign, up to the first other character.
        size_t i = 1;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        uint64_t value = 0;
        // Reading stops once the value passes 0xFFFFFFFF, which marks the key invalid; the value
        // is then at most about ten times that limit, so the uint64 cannot overflow.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value <= 0xFFFFFFFFu; ++i) {
            value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        }
        // A minus sign negates modulo 2^32: "#-1" gives 0xFFFFFFFF and is invalid, while
        // "#-4294967295" gives 1 and "#-0" gives 0.
        const uint32_t value32 =
            negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(value)) : static_cast<uint32_t>(value);
        key.valid = value <= 0xFFFFFFFFu && value32 <= 0xFFFF;
        key.id = static_cast<uint16_t>(value32);
        return key;
    }
    // Plain text is widened byte by byte through code page 1252 and upper-cased, stopping at an
    // embedded NUL, so "icon" and "ICON" give the same key.
    key.isId = false;
    for (char c : text) {
        if (c == '\0')
            break;
        key.text.push_back(UpcaseChar(AnsiToUtf16(static_cast<uint8_t>(c))));
    }
    return key;
}

// Ordinal comparison of the lookup text with a stored name (negative when the text sorts first).
int CompareNames(const std::u16string& text, const std::u16string& stored) {
    // Compares by char16_t value, not by locale; when one string is a prefix of the other, the
    // shorter sorts first, so "AB" comes before "ABC". FindByName's binary search relies on the
    // stored names being in this order.
    const size_t common = text.size() < stored.size() ? text.size() : stored.size();
    for (size_t i = 0; i < common; ++i) {
        if (text[i] != stored[i])
            return text[i] < stored[i] ? -1 : 1;
    }
    if (text.size() == stored.size())
        return 0;
    return text.size() < stored.size() ? -1 : 1;
}

// A linear scan is enough: the ancestor lists passed in hold at most two offsets.
bool Contains(std::span<const size_t> offsets, size_t offset) {
    for (size_t o : offsets) {
        if (o == offset)
            return true;
    }
    return false;
}

} // namespace

// Stops at the first NUL and copies ASCII and U+00A0-U+00FF as single bytes. Any other character
// takes a 0x80-0x9F byte from kCp1252High if one matches, and a kCp1252BestFit entry replaces that
// byte when present; otherwise it becomes '?'. Each character gives exactly one byte.
std::string Utf16ToAnsi(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0)
            break;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char mapped = '?';
        // All 32 slots are scanned; a later match overwrites an earlier one.
        for (size_t b = 0; b < kCp1252High.size(); ++b) {
            if (kCp1252High[b] == c)
                mapped = static_cast<char>(0x80 + b);
        }
        // A best-fit hit takes precedence over the exact byte found above.
        const auto fit = std::lower_bound(std::begin(kCp1252BestFit), std::end(kCp1252BestFit), c,
                                          [](const BestFit& entry, char16_t key) { return entry.character < key; });
        if (fit != std::end(kCp1252BestFit) && fit->character == c)
            mapped = static_cast<char>(fit->ansi);
        // A surrogate pair is one character.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        // A high surrogate followed by a low one has already moved i past both, so the pair yields
        // this single byte; a lone surrogate yields its own byte.
        out.push_back(mapped);
    }
    return out;
}

// The reader only borrows file, so the caller must keep the bytes alive as long as the reader, as
// PeModule does with keepAlive_. Parsing happens once, here; each later lookup reads the tree
// again from the bytes.
PeResourceReader::PeResourceReader(std::span<const uint8_t> file, uint16_t userLanguage)
    : file_(file), userLanguage_(userLanguage) {
    Parse();
}

// Walks the DOS header, PE signature, COFF header, optional header, data directory and section
// table, and keeps only isImage_, is64_, sections_ and root_. Every early return leaves valid_
// false, so EnumNames and Find report nothing. isImage_ is set as soon as the PE signature
// matches, so a module without resources still opens.
void PeResourceReader::Parse() {
    ByteReader reader(file_);
    // Offset 0x3C of the DOS header holds the file offset of the PE signature.
    if (reader.U16() != kDosMagic || !reader.Seek(0x3C))
        return;
    const uint32_t peOffset = reader.U32();
    if (!reader.Seek(peOffset) || reader.U32() != kPeSignature)
        return;
    isImage_ = true;
    reader.Skip(2); // machine
    const uint16_t sectionCount = reader.U16();
    reader.Skip(12); // time stamp, symbol table, symbol count
    const uint16_t optionalHeaderSize = reader.U16();
    reader.Skip(2); // characteristics
    // The offsets below are relative to the start of the optional header, whose layout depends on
    // the magic read next.
    const size_t optionalHeader = reader.pos();
    const uint16_t magic = reader.U16();
    if (!reader.ok() || (magic != kPe32Magic && magic != kPe32PlusMagic))
        return;
    is64_ = magic == kPe32PlusMagic;

    // The size of headers sits at +60 in both layouts; the data directory count sits at +92 for
    // PE32 and +108 for PE32+, because PE32+ widens fields before it.
    reader.Seek(optionalHeader + 60);
    const uint32_t headersSize = reader.U32();
    reader.Seek(optionalHeader + (is64_ ? 108 : 92));
    const uint32_t directoryCount = reader.U32();
    // A directory table too short to hold the resource slot means the image has no resources.
    if (!reader.ok() || directoryCount <= kResourceDirectoryIndex)
        return;
    // Skips the slots before the resource one, 8 bytes each, to reach its RVA and size.
    reader.Skip(kResourceDirectoryIndex * 8);
    const uint32_t resourceRva = reader.U32();
    const uint32_t resourceSize = reader.U32();
    if (!reader.ok() || resourceRva == 0 || resourceSize < kDirectoryHeaderBytes)
        return;

    // The section table follows the optional header; all of it must lie inside the file.
    if (!reader.Seek(optionalHeader) || !reader.Skip(optionalHeaderSize))
        return;
    // Comparing by division cannot overflow, and it also bounds the reserve below by what the file
    // can hold.
    if (sectionCount > reader.remaining() / kSectionHeaderBytes)
        return;
    sections_.reserve(sectionCount);
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const size_t start = reader.pos();
        reader.Skip(12); // name, virtual size
        Section section{};
        section.virtualAddress = reader.U32();
        section.rawSize = reader.U32();
        section.rawOffset = reader.U32();
        // Seeking to the next 40-byte boundary skips the fields not read, whatever the reads above
        // did.
        reader.Seek(start + kSectionHeaderBytes);
        sections_.push_back(section);
    }
    // One ok() test covers all the section reads; a table cut short rejects the whole resource
    // tree.
    if (!reader.ok())
        return;

    // An RVA inside the headers is its own file offset; others go through the sections.
    size_t root = 0;
    // Example: with headersSize 0x400, an RVA of 0x200 is used directly as file offset 0x200.
    if (resourceRva < headersSize) {
        root = resourceRva;
    } else if (!RvaToOffset(resourceRva, root)) {
        return;
    }
    Directory rootDirectory;
    // valid_ becomes true only after the root header and entry counts have been read from the
    // file. That keeps root_ below file_.size(), so the file_.size() - root_ bounds used by later
    // reads cannot wrap.
    root_ = root;
    valid_ = ReadDirectory(root, rootDirectory);
}

// Uses the first section whose raw data covers the RVA. Example: a section at RVA 0x2000 with raw
// data at 0x400 of size 0x1000 maps RVA 0x2010 to 0x410. An RVA past the raw size is not found.
// The sum is 64-bit so it cannot wrap, and an offset at or past the end of the file fails.
bool PeResourceReader::RvaToOffset(uint32_t rva, size_t& offset) const {
    for (const Section& section : sections_) {
        if (section.virtualAddress <= rva && rva - section.virtualAddress < section.rawSize) {
            const uint64_t fileOffset = uint64_t{section.rawOffset} + (rva - section.virtualAddress);
            if (fileOffset >= file_.size())
                return false;
            offset = static_cast<size_t>(fileOffset);
            return true;
        }
    }
    return false;
}

// A directory header is 16 bytes, with the named and id entry counts at bytes 12 and 14; the named
// entries follow, then the id entries, 8 bytes each. The final check makes every later ReadEntry
// on this directory land inside the file.
bool PeResourceReader::ReadDirectory(size_t offset, Directory& dir) const {
    ByteReader reader(file_);
    reader.Seek(offset);
    reader.Skip(12); // characteristics, time stamp, version
    dir.offset = offset;
    dir.namedCount = reader.U16();
    dir.idCount = reader.U16();
    // Every entry must lie inside the file.
    return reader.ok() && dir.namedCount + dir.idCount <= reader.remaining() / kDirectoryEntryBytes;
}

// Indices count from the first named entry, so ids start at index namedCount.
bool PeResourceReader::ReadEntry(const Directory& dir, uint32_t index, Entry& entry) const {
    ByteReader reader(file_);
    reader.Seek(dir.offset + kDirectoryHeaderBytes + size_t{index} * kDirectoryEntryBytes);
    entry.name = reader.U32();
    entry.target = reader.U32();
    return reader.ok();
}

// Name offsets are relative to the root directory. The string is a 16-bit length followed by that
// many UTF-16 units, with no terminator. The offset test rejects a name beyond the file before
// root_ + offset is formed, and the length test rejects a string that runs past the end.
bool PeResourceReader::ReadName(uint32_t nameField, std::u16string& text) const {
    const uint32_t offset = nameField & ~kHighBit;
    ByteReader reader(file_);
    if (offset > file_.size() - root_ || !reader.Seek(root_ + offset))
        return false;
    const uint16_t length = reader.U16();
    if (!reader.ok() || length > reader.remaining() / 2)
        return false;
    text.resize(length);
    for (auto& c : text)
        c = static_cast<char16_t>(reader.U16());
    return reader.ok();
}

// Searches only indices namedCount to namedCount + idCount - 1, comparing the low 16 bits of the
// name field. Signed 64-bit bounds let high drop below low without wrapping, even when idCount is
// 0. A match of the wrong kind fails outright instead of searching on. Example: with 2 named
// entries and ids 1, 5, 9, a search for 9 reads index 3, then 4.
bool PeResourceReader::FindById(const Directory& dir, uint16_t id, bool wantDirectory, uint32_t& target) const {
    // Binary search over the id entries, which follow the named ones sorted by id.
    int64_t low = dir.namedCount;
    int64_t high = int64_t{dir.namedCount} + dir.idCount - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        Entry entry;
        if (!ReadEntry(dir, static_cast<uint32_t>(middle), entry))
            return false;
        const uint16_t entryId = static_cast<uint16_t>(entry.name);
        if (entryId == id) {
            if (((entry.target & kHighBit) != 0) != wantDirectory)
                return false;
            target = entry.target;
            return true;
        }
        if (entryId > id) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return false;
}

// Does the same search over indices 0 to namedCount - 1, ordered by CompareNames; a stored name
// that cannot be read ends the search with false.
bool PeResourceReader::FindByName(const Directory& dir, const std::u16string& name, bool wantDirectory,
                                  uint32_t& target) const {
    int64_t low = 0;
    int64_t high = int64_t{dir.namedCount} - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        Entry entry;
        std::u16string stored;
        if (!ReadEntry(dir, static_cast<uint32_t>(middle), entry) || !ReadName(entry.name, stored))
            return false;
        const int order = CompareNames(name, stored);
        if (order == 0) {
            if (((entry.target & kHighBit) != 0) != wantDirectory)
                return false;
            target = entry.target;
            return true;
        }
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return false;
}

// The target offset is relative to root_; the bound test keeps root_ + offset from wrapping.
bool PeResourceReader::SubDirectory(uint32_t target, std::span<const size_t> ancestors, Directory& dir) const {
    const uint32_t offset = target & ~kHighBit;
    if (offset > file_.size() - root_)
        return false;
    const size_t fileOffset = root_ + offset;
    // A subdirectory that is one of its ancestors would make the tree loop.
    if (Contains(ancestors, fileOffset))
        return false;
    return ReadDirectory(fileOffset, dir);
}

// Both searches ask for a subdirectory, so a type or name that leads straight to data is not found
// here.
bool PeResourceReader::FindChild(const Directory& parent, const ResourceName& key, std::span<const size_t> ancestors,
                                 Directory& child) const {
    const LookupKey lookup = KeyOf(key);
    uint32_t target = 0;
    if (!lookup.valid)
        return false;
    const bool found =
        lookup.isId ? FindById(parent, lookup.id, true, target) : FindByName(parent, lookup.text, true, target);
    return found && SubDirectory(target, ancestors, child);
}

// Descends two levels, from the root to the type by id and then to the name, leaving dir on the
// language level. The root is read again on each call.
bool PeResourceReader::FindNameDirectory(uint16_t type, const ResourceName& name, Directory& dir) const {
    if (!valid_)
        return false;
    Directory root;
    Directory typeDir;
    if (!ReadDirectory(root_, root))
        return false;
    // Only the root is passed as ancestor for the type level; the name level also excludes the
    // type directory.
    const std::array<size_t, 2> ancestors = {root_, 0};
    if (!FindChild(root, ResourceName::Id(type), std::span(ancestors).first(1), typeDir))
        return false;
    const std::array<size_t, 2> nameAncestors = {root_, typeDir.offset};
    return FindChild(typeDir, name, nameAncestors, dir);
}

// target is the offset from root_ of a data entry whose first two fields are the data's RVA and
// size. Only the start of the data must map through a section; the size check, done by subtraction
// so it cannot wrap, keeps the whole span inside the file. The span points into file_.
bool PeResourceReader::DataBytes(uint32_t target, std::span<const uint8_t>& bytes) const {
    ByteReader reader(file_);
    if (target > file_.size() - root_ || !reader.Seek(root_ + target))
        return false;
    const uint32_t rva = reader.U32();
    const uint32_t size = reader.U32();
    size_t offset = 0;
    if (!reader.ok() || !RvaToOffset(rva, offset))
        return false;
    // The data must lie wholly inside the file.
    if (size > file_.size() - offset)
        return false;
    bytes = file_.subspan(offset, size);
    return true;
}

// Lists the type's entries in stored order, named before ids, with text names narrowed through
// Utf16ToAnsi. A text name that cannot be read is skipped rather than failing the list. Returns
// false when the type is missing or yields no names.
bool PeResourceReader::EnumNames(uint16_t type, std::vector<ResourceName>& names) const {
    names.clear();
    if (!valid_)
        return false;
    Directory root;
    Directory typeDir;
    const std::array<size_t, 1> ancestors = {root_};
    if (!ReadDirectory(root_, root) || !FindChild(root, ResourceName::Id(type), ancestors, typeDir))
        return false;
    const uint32_t total = typeDir.namedCount + typeDir.idCount;
    names.reserve(total);
    for (uint32_t i = 0; i < total; ++i) {
        Entry entry;
        // ReadDirectory already bounded the entries, so this only stops on a short read.
        if (!ReadEntry(typeDir, i, entry))
            break;
        if ((entry.name & kHighBit) == 0) {
            names.push_back(ResourceName::Id(static_cast<uint16_t>(entry.name)));
            continue;
        }
        std::u16string text;
        if (ReadName(entry.name, text))
            names.push_back(ResourceName::Text(Utf16ToAnsi(text)));
    }
    return !names.empty();
}

// Matches the exact language only, with no fallback; a language entry that is a subdirectory is
// not found.
bool PeResourceReader::FindLanguage(uint16_t type, const ResourceName& name, uint16_t language,
                                    std::span<const uint8_t>& bytes) const {
    Directory nameDir;
    uint32_t target = 0;
    return FindNameDirectory(type, name, nameDir) && FindById(nameDir, language, false, target) &&
           DataBytes(target, bytes);
}

bool PeResourceReader::Find(uint16_t type, const ResourceName& name, std::span<const uint8_t>& bytes) const {
    Directory nameDir;
    if (!FindNameDirectory(type, name, nameDir))
        return false;

    // Neutral, the user's language and its neutral sublanguage, then English; failing those, the first entry.
    const uint16_t userNeutral = static_cast<uint16_t>(userLanguage_ & 0x3FF);
    const std::array<uint16_t, 4> order = {0, userLanguage_, userNeutral, kLangEnglishUs};
    uint32_t target = 0;
    for (uint16_t language : order) {
        if (FindById(nameDir, language, false, target))
            return DataBytes(target, bytes);
    }
    // The fallback takes the first data entry in stored order, named entries included, skipping
    // subdirectories.
    const uint32_t total = nameDir.namedCount + nameDir.idCount;
    for (uint32_t i = 0; i < total; ++i) {
        Entry entry;
        if (!ReadEntry(nameDir, i, entry))
            return false;
        if ((entry.target & kHighBit) == 0)
            return DataBytes(entry.target, bytes);
    }
    return false;
}

namespace {

class PeModule final : public ModuleResources {
public:
    // keepAlive_ is declared before reader_, so it is built first and destroyed last; the bytes
    // the reader and every returned span point into therefore outlive the reader.
    PeModule(std::span<const uint8_t> file, std::shared_ptr<const void> keepAlive, uint64_t sourceBytes,
             uint16_t userLanguage)
        : keepAlive_(std::move(keepAlive)), reader_(file, userLanguage), sourceBytes_(sourceBytes) {}

    bool isImage() const { return reader_.isImage(); }

    bool EnumGroupIconNames(std::vector<ResourceName>& names) override {
        return reader_.EnumNames(kResourceTypeGroupIcon, names);
    }
    bool FindResourceBytes(uint16_t type, const ResourceName& name, std::span<const uint8_t>& bytes) override {
        return reader_.Find(type, name, bytes);
    }
    // 0 when the bytes did not come from a file, as with OpenPeModuleBytes.
    uint64_t SourceBytes() const override { return sourceBytes_; }

private:
    std::shared_ptr<const void> keepAlive_;
    PeResourceReader reader_;
    uint64_t sourceBytes_;
};

} // namespace

// Returns null only when the DOS or PE signature is missing; a module with both signatures but an
// absent or unreadable resource tree opens and enumerates nothing. Returning null also drops
// keepAlive, which releases the caller's mapping.
std::unique_ptr<ModuleResources> OpenPeModule(std::span<const uint8_t> file, std::shared_ptr<const void> keepAlive,
                                              uint64_t sourceBytes, uint16_t userLanguage) {
    auto module = std::make_unique<PeModule>(file, std::move(keepAlive), sourceBytes, userLanguage);
    return module->isImage() ? std::move(module) : nullptr;
}

// Moving the shared_ptr into the module does not move the vector's buffer, so the span taken from
// it stays valid as long as the module lives.
std::unique_ptr<ModuleResources> OpenPeModuleBytes(std::vector<uint8_t> bytes, uint16_t userLanguage) {
    auto held = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    const std::span<const uint8_t> file(*held);
    return OpenPeModule(file, std::move(held), 0, userLanguage);
}
