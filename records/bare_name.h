// VARN's files are named by bare upper-case names (VARN.CFG, SCHEDULE.DAT, ...)
// that DOS matched ignoring case; on a case-sensitive file system an existing
// file of any spelling must be used rather than shadowed by a new one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace records {

inline constexpr const char* ConfigFileName = "VARN.CFG";
inline constexpr const char* ScheduleFileName = "SCHEDULE.DAT";
inline constexpr const char* ScheduleNewFileName = "SCHEDULE.NEW";

// Calls `visit` with the name of each entry of the directory open as
// `dirFd` until it returns false, through a stream of its own (`dirFd` is
// left as it is). False when the directory cannot be listed.
bool ForEachNameAt(int dirFd, const std::function<bool(std::string_view)>& visit);

// The entry of the directory open as `dirFd` (AT_FDCWD: the current one)
// whose name equals `name` ignoring ASCII case: `name` itself when it exists
// in exactly that spelling, else the first other spelling in byte order, so
// the choice does not depend on directory order. "" when there is none or
// the directory cannot be read.
std::string MatchNameIgnoringCaseAt(int dirFd, std::string_view name);

// The same in the directory named `dir` ("" or "." for the current one).
std::string MatchNameIgnoringCase(const std::string& dir, std::string_view name);

// The name to open `upperName` by in `dirFd`: the match above, or
// `upperName` itself when there is none.
std::string FindNameIgnoringCaseAt(int dirFd, std::string_view upperName);

}  // namespace records
