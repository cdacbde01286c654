// Message and prompt boxes: the one PromptBox and the boxes every screen
// builds on it, with the key sets they wait for.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "toolkit/window.h"

namespace toolkit {

// The keys the boxes wait for: any key (notices and errors); yes or no, with
// Esc to back out or without it (a question that must be answered); a
// space or Esc.
inline constexpr const char* AnyKey = "@";
inline constexpr const char* YesNoEscKeys = "YyNn\x1b";
inline constexpr const char* YesNoKeys = "YyNn";
inline constexpr const char* SpaceEscKeys = " \x1b";

inline bool IsYes(std::uint8_t key) { return key == 'Y' || key == 'y'; }
inline bool IsNo(std::uint8_t key) { return key == 'N' || key == 'n'; }

// Shows the record's lines in a box in the error colours and waits for one of
// `keys` ("@" first: any key). Returns the character, or an extended key's
// scan code.
std::uint8_t PromptBox(Toolkit& tk, MenuHeader& record, const char* keys);

// Shows `lines` (all of one kind, at most MaxMenuItems) in a box sized and
// centred on them, `help` on the help line, and returns the key taken. Each
// call builds a fresh record, since PromptBox writes the fitted geometry
// into the record it is given.
std::uint8_t ShowPrompt(Toolkit& tk, std::span<const char* const> lines, const char* help,
                        const char* keys, std::uint8_t kind = ItemCentre);
std::uint8_t ShowPrompt(Toolkit& tk, std::initializer_list<const char*> lines, const char* help,
                        const char* keys, std::uint8_t kind = ItemCentre);

// Left-aligned lines, a blank help line; any key closes the box.
void ShowNotice(Toolkit& tk, std::initializer_list<const char*> lines);

// "Save changes (Y/N)?", asked before edits are dropped: returns Y, N (in
// either case) or Esc.
std::uint8_t AskSaveChanges(Toolkit& tk);

}  // namespace toolkit
