// Checking the drive and directory of a path, and making the directories
// that are missing. Both work on an expanded copy; the path is unchanged.
#pragma once

#include <string>

#include "records/path_expand.h"
#include "setup/path_disk.h"
#include "setup/setup_state.h"

namespace setup {

inline constexpr int PathOk = 0;
inline constexpr int PathNoDrive = 1;
// A $[NAME] whose value is a host path that no drive of the drive map holds:
// the path cannot be written in DOS terms.
inline constexpr int PathUnmapped = 2;
inline constexpr int PathMissing = 3;

// True when drive `drive` (0 = A) can be selected; the current drive and
// directory stay as they are.
bool DriveExists(PathDisk& disk, int drive);

// PathOk, PathNoDrive, PathMissing (also for an expansion too long for
// the working buffers, which CreatePath then refuses) or PathUnmapped. The
// references are expanded with host-form values in their DOS form on
// `disk`; `expansion`, when given, gets what the expansion came to.
int CheckPath(PathDisk& disk, const std::string& path, const EnvLookup& getEnv,
              records::Expansion* expansion = nullptr);

// Makes each missing directory level in turn. 0, or the error number of
// the level that could not be made (the levels before it stay); ENODEV for
// a reference that no drive maps.
int CreatePath(PathDisk& disk, const std::string& path, const EnvLookup& getEnv);

}  // namespace setup
