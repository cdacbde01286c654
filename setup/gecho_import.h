// Filling a new configuration record from GEcho's SETUP.GE, found through
// the GE environment variable.
#pragma once

#include <string>

#include "setup/setup_state.h"

namespace toolkit {
class Toolkit;
}

namespace setup {

// The SETUP.GE path for a GE value: upper case, cut at the first blank,
// a backslash and SETUP.GE appended.
std::string GEchoSetupPath(const std::string& geValue);

// Fills `workingConfig` from SETUP.GE and tells the user how it went. Ends
// the program when the buffer cannot be had or the revision is not 2.
void ImportGEchoSetup(toolkit::Toolkit& tk, SetupState& state);

}  // namespace setup
