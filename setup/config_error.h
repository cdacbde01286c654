// How a failure on VARN.CFG is told: one text, and one box for it.
#pragma once

#include <string>

namespace toolkit {
class Toolkit;
}

namespace setup {

// "VARN.CFG: " and the text for the error.
std::string ConfigFileError(int error);

// That text in a box with "Press a key to continue."; any key closes it.
void ShowConfigFileError(toolkit::Toolkit& tk, int error);

}  // namespace setup
