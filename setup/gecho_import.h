// Filling a new configuration record from GEcho's SETUP.GE, found through
// the GE environment variable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "setup/setup_state.h"

namespace toolkit {
class Toolkit;
}

namespace setup {

inline constexpr std::size_t GEchoSetupSize = 5605;
inline constexpr std::uint16_t GEchoSetupRevision = 2;
inline constexpr std::size_t GEchoRevisionOffset = 0;
inline constexpr std::size_t GEchoLogStyleOffset = 8;
inline constexpr std::size_t GEchoLogFileOffset = 1007;

// The leading part of SETUP.GE; bytes the file did not hold are zero.
struct GEchoSetup {
  std::uint8_t bytes[GEchoSetupSize] = {};
  std::uint16_t Revision() const;
  std::uint8_t LogStyle() const { return bytes[GEchoLogStyleOffset]; }
  // The log file text, never read past the buffer.
  std::string LogFile() const;
};

// Reads up to GEchoSetupSize bytes of `fd` (a shorter file leaves zeros).
// False on a read error.
bool ReadGEchoSetup(int fd, GEchoSetup& setup);

// The SETUP.GE path for a GE value: upper case, cut at the first blank,
// a backslash and SETUP.GE appended.
std::string GEchoSetupPath(const std::string& geValue);

// Fills `workingConfig` from SETUP.GE and tells the user how it went. Ends
// the program when the buffer cannot be had or the revision is not 2.
void ImportGEchoSetup(toolkit::Toolkit& tk, SetupState& state);

}  // namespace setup
