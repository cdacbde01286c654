// The prompt boxes of the setup core. Each call builds a fresh record, since
// PromptBox writes the fitted geometry into the record it is given.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "toolkit/window.h"

namespace toolkit {
class Toolkit;
}

namespace setup {

// Keys of the three kinds of question.
inline constexpr const char* AnyKey = "@";
inline constexpr const char* YesNoEscKeys = "YyNn\x1b";
inline constexpr const char* SpaceEscKeys = " \x1b";

// Shows `lines` (all of one kind) in a prompt box, `help` on the help line,
// and returns the key taken.
std::uint8_t ShowPrompt(toolkit::Toolkit& tk, std::initializer_list<const char*> lines,
                        const char* help, const char* keys,
                        std::uint8_t kind = toolkit::ItemCentre);
// The same for lines known only at run time.
std::uint8_t ShowPrompt(toolkit::Toolkit& tk, const std::vector<const char*>& lines,
                        const char* help, const char* keys,
                        std::uint8_t kind = toolkit::ItemCentre);

// True for "Y" or "y".
inline bool IsYes(std::uint8_t key) { return key == 'Y' || key == 'y'; }
inline bool IsNo(std::uint8_t key) { return key == 'N' || key == 'n'; }

}  // namespace setup
