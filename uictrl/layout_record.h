// The stored layout of a list control: headings, column order and widths, styles and two flags, as the archive holds
// them. Loading treats the bytes as untrusted.
#pragma once

#include "uictrl/column_state.h"

#include <cstdint>
#include <string>
#include <vector>

class Archive;

// List styles a stored layout may ask for (the low word of a list view's window style). Spelled as numbers because
// this code builds without the Windows headers:
//   LVS_REPORT|LVS_SMALLICON|LVS_LIST 0x0003 (view type), LVS_SINGLESEL 0x0004, LVS_SHOWSELALWAYS 0x0008,
//   LVS_NOLABELWRAP 0x0080, LVS_AUTOARRANGE 0x0100, LVS_EDITLABELS 0x0200, LVS_OWNERDRAWFIXED 0x0400,
//   LVS_ALIGNLEFT 0x0800, LVS_NOSCROLL 0x2000, LVS_NOCOLUMNHEADER 0x4000, LVS_NOSORTHEADER 0x8000.
// Left out: LVS_SORTASCENDING 0x0010 and LVS_SORTDESCENDING 0x0020 (the control sorts itself; they do not work with
// callback text), LVS_SHAREIMAGELISTS 0x0040 (who deletes the image lists is the control's decision),
// LVS_OWNERDATA 0x1000 (a callback list has no items for the row data), and every window-level bit (WS_POPUP,
// WS_CHILD, WS_VISIBLE, ... in the high word).
constexpr uint32_t kLayoutAllowedListStyles = 0xEF8F;

// Extended list styles a stored layout may ask for:
//   LVS_EX_GRIDLINES 0x1, LVS_EX_SUBITEMIMAGES 0x2, LVS_EX_CHECKBOXES 0x4, LVS_EX_TRACKSELECT 0x8,
//   LVS_EX_HEADERDRAGDROP 0x10, LVS_EX_FULLROWSELECT 0x20, LVS_EX_ONECLICKACTIVATE 0x40,
//   LVS_EX_TWOCLICKACTIVATE 0x80, LVS_EX_INFOTIP 0x400, LVS_EX_UNDERLINEHOT 0x800, LVS_EX_UNDERLINECOLD 0x1000,
//   LVS_EX_LABELTIP 0x4000, LVS_EX_DOUBLEBUFFER 0x10000.
constexpr uint32_t kLayoutAllowedExtendedStyles = 0x15CFF;

struct LayoutRecord {
    // Most columns a stored layout may hold.
    static constexpr uint32_t kMaxColumns = 1024;

    std::string headings;
    std::vector<ColumnPlacement> columns; // per column: its order entry and its width
    uint32_t extendedStyle = 0;
    uint32_t windowStyle = 0;
    bool rowSelection = false;
    bool columnSizing = true;

    bool operator==(const LayoutRecord&) const = default;

    // Writes the record: the heading string record, the column count, the (order, width) pairs, the extended style,
    // the window style, the row-selection and column-sizing flags (numbers 32-bit little-endian).
    void Store(Archive& ar) const;

    // Reads a record from untrusted bytes. All or nothing: on success the record is replaced, with the styles masked
    // to the allowed ones; on failure (a short or malformed record, a count beyond the bytes left or kMaxColumns, an
    // order that is not a permutation of the columns) it is left as it was and false is returned.
    bool Load(Archive& ar);
};
