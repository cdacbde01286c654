#pragma once

#include <cstdint>

#include "toolkit/window.h"

namespace toolkit {

// Shows the record's lines in a box in the error colours and waits for one of
// `keys` ("@" first: any key). Returns the character, or an extended key's
// scan code.
std::uint8_t PromptBox(Toolkit& tk, MenuHeader& record, const char* keys);

}  // namespace toolkit
