// The temporary icon cache: each cached image is written as a one-image icon file "<n>.ico" in a folder of its
// own process (spread over subfolders of 64 files) under the shared "KestrinTemp" folder of the user's
// temporary folder.
#pragma once

#include "icons/icon_set.h"

#include <cstdint>
#include <string>

// "<temp>KestrinTemp<sep>" with the user's temporary folder; shared by every instance of both programs.
std::string GetTempIconParentFolder();

// "<temp>KestrinTemp<sep><pid><sep>", creating the shared parent and then the process's own folder. The running
// process's own folder is made once (again only when the temporary folder changes or the folder was removed by
// ClearCache) and holds the lock file "owner.lock", kept open while the process runs, that marks it as in use.
// The process id defaults to the running process; the overload lets one process act for another (tests), whose
// folders are made each time and get no lock file.
std::string GetTempIconFolder();
std::string GetTempIconFolder(uint32_t processId);

// The folder followed by "<n / 64><sep><n>.ico": the files lie in subfolders of 64, each made when first asked
// for (once for the running process).
std::string GetTempIconPath(uint32_t n);
std::string GetTempIconPath(uint32_t processId, uint32_t n);

// Writes image `index` of the set as a one-image icon file at `path`, replacing any file there. Nothing is
// written when memory runs out; neither that nor a failed write is reported.
void WriteTempIcon(const IconSet* set, uint32_t index, const char* path);

// Deletes the temporary files 0 .. count-1 and their subfolders once empty. For the running process without
// removeFolder, each full subfolder is renamed aside at once and deleted by a background thread, so the caller
// does not wait for the deletions; removing the folder waits for them first. With removeFolder also releases the lock
// file and removes the process's folder, then the shared parent when no other process still has a folder in it.
void ClearCache(uint32_t count, bool removeFolder);
void ClearCache(uint32_t processId, uint32_t count, bool removeFolder);

// Removes, with all they hold, the folders under the shared parent whose lock file no process holds any more: left
// by processes that ended without their clean-up (killed, crashed). Folders in use, and folders without a lock
// file, are never touched. The number of folders removed.
uint32_t RemoveAbandonedTempFolders();
