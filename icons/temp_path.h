// The platform seam under the temporary icon cache: the temporary folder, the process id, files and folders.
#pragma once

#include <cstdint>
#include <string>

#ifdef _WIN32
inline constexpr char kTempPathSeparator = '\\';
#else
inline constexpr char kTempPathSeparator = '/';
#endif

// The user's temporary folder ending in a separator: GetTempPathA on Windows, $TMPDIR or /tmp elsewhere.
// Empty when the system gives none.
std::string UserTempFolder();

// The id of the running process.
uint32_t CurrentProcessId();

// Creates one folder level; the result is not reported (the folder usually exists already).
void MakeFolder(const std::string& path);

// Deletes a file; false when it could not be deleted (missing, in use).
bool DeleteFileAt(const std::string& path);

// Removes an empty folder; false when it is missing or not empty.
bool RemoveEmptyFolder(const std::string& path);

// Renames a file or folder within its volume; false when it cannot (the target exists, something inside is open).
bool RenamePath(const std::string& from, const std::string& to);

// A lock file that marks its folder as owned by a live process: held open by its owner, it cannot be taken by
// another process until the owner closes it or ends (also when killed).
using LockHandle = intptr_t;
inline constexpr LockHandle kNoLock = -1;

// Creates (or opens) the lock file and holds it; kNoLock when it cannot be held.
LockHandle HoldLockFile(const std::string& path);
// Closes a held lock file and deletes it.
void ReleaseLockFile(LockHandle lock, const std::string& path);
// Deletes a lock file that no process holds; false when it is missing or still held.
bool TakeAbandonedLockFile(const std::string& path);
