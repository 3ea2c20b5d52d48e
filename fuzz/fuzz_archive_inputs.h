// What the archive fuzz target does with one input; shared with the unit test that replays the kept inputs.
#pragma once

#include "base/archive.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A record shaped like a list control's stored layout: headings, counted (order, width) pairs, four DWORDs.
struct FuzzLayoutRecord {
    static constexpr uint32_t kMaxColumns = 1024;

    std::string headings;
    std::vector<std::pair<int32_t, int32_t>> columns;
    uint32_t flags[4] = {};

    bool operator==(const FuzzLayoutRecord&) const = default;
};

inline bool LoadFuzzLayoutRecord(Archive& ar, FuzzLayoutRecord& record) {
    record.headings = ar.ReadString();
    const uint32_t count = ar.ReadCount(8, FuzzLayoutRecord::kMaxColumns);
    record.columns.resize(count);
    for (auto& [order, width] : record.columns) {
        order = ar.ReadInt();
        width = ar.ReadInt();
    }
    for (uint32_t& flag : record.flags)
        flag = ar.ReadDword();
    return ar.ok();
}

inline void StoreFuzzLayoutRecord(Archive& ar, const FuzzLayoutRecord& record) {
    ar.WriteString(record.headings);
    ar.WriteInt(static_cast<int32_t>(record.columns.size()));
    for (const auto& [order, width] : record.columns) {
        ar.WriteInt(order);
        ar.WriteInt(width);
    }
    for (uint32_t flag : record.flags)
        ar.WriteDword(flag);
}

// Loads the bytes as a layout record; whatever was read, even from a failed load, must store and reload unchanged,
// and a whole record stored at its own size must give back the very bytes it was read from. Returns whether the
// input held a whole record.
inline bool ExerciseArchive(std::span<const uint8_t> bytes) {
    Archive in = Archive::Loading(bytes);
    FuzzLayoutRecord record;
    const bool whole = LoadFuzzLayoutRecord(in, record);
    if (!whole && (in.remaining() != 0 || in.ReadInt() != 0 || in.ReadString() != ""))
        std::abort();

    Archive out = Archive::Storing();
    StoreFuzzLayoutRecord(out, record);
    if (!out.ok())
        std::abort();
    Archive again = Archive::Loading(out.bytes());
    FuzzLayoutRecord reread;
    if (!LoadFuzzLayoutRecord(again, reread) || again.remaining() != 0 || !(reread == record))
        std::abort();

    // Only a string prefix longer than needed makes the stored form shorter than what was read.
    const size_t consumed = bytes.size() - in.remaining();
    if (whole && out.bytes().size() == consumed && std::memcmp(out.bytes().data(), bytes.data(), consumed) != 0)
        std::abort();
    return whole;
}
