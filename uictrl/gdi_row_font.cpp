// GDI cell fonts for the row data.
#include "uictrl/gdi_row_font.h"

#include <memory>

namespace {

// The class owns one HFONT and deletes it on destruction. Copying is deleted so that two objects
// never delete the same handle.
class GdiRowFont : public RowFont {
public:
    explicit GdiRowFont(HFONT font) : font_(font) {}
    ~GdiRowFont() override {
        if (font_)
            DeleteObject(font_);
    }
    GdiRowFont(const GdiRowFont&) = delete;
    GdiRowFont& operator=(const GdiRowFont&) = delete;

    void* Handle() const override { return font_; }

private:
    HFONT font_;
};

} // namespace

RowFontFactory GdiFontCopies(const LOGFONTA& logFont) {
    // The LOGFONT is captured by value, so the factory does not depend on the caller's struct.
    // Each call creates a new HFONT, and a failed creation gives null.
    return [logFont]() -> RowFontPtr {
        HFONT font = CreateFontIndirectA(&logFont);
        if (!font)
            return nullptr;
        return std::make_unique<GdiRowFont>(font);
    };
}

RowFontFactory GdiFontCopies(HFONT font) {
    LOGFONTA logFont{};
    // GetObjectA must fill the whole LOGFONTA; a null font or a short read gives a factory that
    // always returns null.
    if (!font || GetObjectA(font, sizeof(logFont), &logFont) != sizeof(logFont))
        return []() -> RowFontPtr { return nullptr; };
    return GdiFontCopies(logFont);
}

RowColorDefaults SystemRowColors() {
    RowColorDefaults defaults;
    // The colours are read once, when this is called.
    defaults.window = GetSysColor(COLOR_WINDOW);
    defaults.windowText = GetSysColor(COLOR_WINDOWTEXT);
    return defaults;
}
