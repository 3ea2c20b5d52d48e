// Saving icons the user asked for: one icon file assembled from cached images, written so that a failure never
// leaves a partial file where the user pointed.
#pragma once

#include "icons/icon_set.h"

#include <cstdint>
#include <vector>

// What the programs show, in one message box, when such a save fails.
inline constexpr char kIconFileWriteFailedText[] = "The icons could not be written to the file.";

// A set holding image 0 of each temporary icon file named by number, in the order given; none when the list is
// empty, a file cannot be read or memory runs out.
IconSetPtr ReadTempIconImages(const std::vector<uint32_t>& tempNumbers);

// Writes the set as an icon file under a temporary name in the target's folder and then replaces the target with
// it. False when anything fails; the temporary file is then removed and the target left as it was.
bool WriteIconFileSafely(const IconSet* set, const char* path);
