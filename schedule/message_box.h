// The scheduler's prompt boxes: sized and centred on their text.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "toolkit/toolkit.h"

namespace schedule {

inline constexpr const char* AnyKey = "@";
inline constexpr const char* YesNoKeys = "YyNn\x1b";

// One box of left-aligned lines, any key closes it.
void ShowNotice(toolkit::Toolkit& tk, std::initializer_list<const char*> lines);

// One centred line with a help line; returns the key PromptBox took.
std::uint8_t AskQuestion(toolkit::Toolkit& tk, const char* line, const char* help,
                         const char* keys);

// "SCHEDULE.DAT: " and the system's text for `error`.
void ShowFileError(toolkit::Toolkit& tk, int error);

}  // namespace schedule
