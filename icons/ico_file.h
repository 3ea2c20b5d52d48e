// Reading and writing Windows icon (.ico) files.
#pragma once

#include "icons/icon_set.h"

// Reads an icon file (opened exclusively). None on any failure: open, short read, reserved != 0, type != 1,
// a directory or image block outside the file, or an unsound image block.
IconSetPtr ReadIconFile(const char* path);
// Parses icon file bytes already in memory (the same rules; the path fields stay empty).
IconSetPtr ParseIconFile(std::span<const uint8_t> bytes);

// Writes the set as an icon file, replacing any existing file. Bitmap images are written with biSizeImage 0.
bool WriteIconFile(const IconSet* set, const char* path);
// The bytes WriteIconFile would write.
std::vector<uint8_t> SerializeIconFile(const IconSet* set);

// A standalone copy of image `index` of an icon file, or none.
IconImagePtr ReadIconFileImage(const char* path, uint32_t index);
