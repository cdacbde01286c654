// The names of GEcho's groups, read from SETUP.GE once per run.
#pragma once

#include <cstddef>

#include "schedule/scheduler_state.h"
#include "toolkit/toolkit.h"

namespace schedule {

// Where the 26 names lie in SETUP.GE: 21 bytes each from this offset.
inline constexpr std::size_t GroupNamesOffset = 3101;
inline constexpr std::size_t GEchoSetupSize = 5605;

// Fills state.groupNames unless that was done before. An empty GEcho path
// or a SETUP.GE that cannot be opened is reported in a prompt box; the
// empty path is asked about again on the next call, a bad path is not.
void LoadGroupNames(toolkit::Toolkit& tk, SchedulerState& state);

// The names from the leading `size` bytes of SETUP.GE. Slots the bytes do
// not reach stay empty; each name is cut at its NUL or at 20 characters.
void CopyGroupNames(const unsigned char* setup, std::size_t size, GroupNameTable& names);

}  // namespace schedule
