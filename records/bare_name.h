// VARN's files are named by bare upper-case names (VARN.CFG, SCHEDULE.DAT, ...)
// that DOS matched ignoring case; on a case-sensitive file system an existing
// file of any spelling must be used rather than shadowed by a new one.
#pragma once

#include <string>
#include <string_view>

namespace records {

inline constexpr const char* ConfigFileName = "VARN.CFG";
inline constexpr const char* ScheduleFileName = "SCHEDULE.DAT";
inline constexpr const char* ScheduleNewFileName = "SCHEDULE.NEW";

// The name of the entry in `dir` ("" or "." for the current directory) that
// equals `upperName` ignoring ASCII case; `upperName` itself when there is
// none or when it exists in exactly that spelling. Several other spellings:
// the first in byte order, so the choice does not depend on directory order.
std::string FindNameIgnoringCase(const std::string& dir, std::string_view upperName);

// The same in the directory open as `dirFd` (AT_FDCWD: the current one).
std::string FindNameIgnoringCaseAt(int dirFd, std::string_view upperName);

// `dir` joined with the name FindNameIgnoringCase chose: the path to open.
std::string PathIgnoringCase(const std::string& dir, std::string_view upperName);

}  // namespace records
