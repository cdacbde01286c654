// Checking the drive and directory of a path, and making the directories
// that are missing. Both work on an expanded copy; the path is unchanged.
#pragma once

#include <string>

#include "setup/path_disk.h"
#include "setup/setup_state.h"

namespace setup {

inline constexpr int PathOk = 0;
inline constexpr int PathNoDrive = 1;
inline constexpr int PathMissing = 3;

// True when drive `drive` (0 = A) can be selected; the current drive and
// directory stay as they are.
bool DriveExists(PathDisk& disk, int drive);

// PathOk, PathNoDrive or PathMissing (also for an expansion too long for
// the working buffers, which CreatePath then refuses).
int CheckPath(PathDisk& disk, const std::string& path, const EnvLookup& getEnv);

// Makes each missing directory level in turn. 0, or the error number of
// the level that could not be made (the levels before it stay).
int CreatePath(PathDisk& disk, const std::string& path, const EnvLookup& getEnv);

}  // namespace setup
