// GEcho's SETUP.GE, an outside file: the leading part VARNCFG reads and the
// fields of it the GEcho import and the group selection use. The layout is
// GEcho's; nothing else of the file is relied on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/schedule_record.h"

namespace records {

inline constexpr const char* GEchoSetupFileName = "SETUP.GE";
inline constexpr std::size_t GEchoSetupSize = 5605;
inline constexpr std::uint16_t GEchoSetupRevision = 2;

// Where the fields lie (little-endian, byte-packed).
inline constexpr std::size_t GEchoRevisionOffset = 0;
inline constexpr std::size_t GEchoLogStyleOffset = 8;
inline constexpr std::size_t GEchoLogFileOffset = 1007;
// One name for each group letter A to Z (GroupCount of them),
// GEchoGroupNameSize bytes each, NUL-terminated.
inline constexpr std::size_t GEchoGroupNamesOffset = 3101;
inline constexpr std::size_t GEchoGroupNameSize = 21;

// The leading part of SETUP.GE; bytes the file did not hold are zero.
struct GEchoSetup {
  std::uint8_t bytes[GEchoSetupSize] = {};

  std::uint16_t Revision() const;
  std::uint8_t LogStyle() const { return bytes[GEchoLogStyleOffset]; }
  // The log file text, never read past the buffer.
  std::string LogFile() const;
  // The name of group `group` (0 is A, below GroupCount): up to its NUL, at most
  // GEchoGroupNameSize - 1 characters.
  std::string_view GroupName(int group) const;
};

// Reads up to GEchoSetupSize bytes of `fd` into `setup`, which holds zeros
// behind what a shorter file gives. 0, or the errno of the failed read.
int ReadGEchoSetup(int fd, GEchoSetup& setup);

}  // namespace records
