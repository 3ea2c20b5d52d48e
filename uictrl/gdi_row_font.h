// Cell fonts of the row data as GDI fonts: each cell owns its own HFONT made from a copy of a LOGFONT.
#pragma once

#include "uictrl/row_data.h"

#include <windows.h>

// Makes cell fonts from a LOGFONT; every call gives a new font.
RowFontFactory GdiFontCopies(const LOGFONTA& logFont);
// Makes cell fonts that copy a GDI font; a factory that makes nothing when the font cannot be read.
RowFontFactory GdiFontCopies(HFONT font);
// The HFONT of a cell font, or null.
inline HFONT GdiFontOf(const RowFont* font) {
    return font ? static_cast<HFONT>(font->Handle()) : nullptr;
}
// The colours a new row starts from: the system's window and window-text colours.
RowColorDefaults SystemRowColors();
