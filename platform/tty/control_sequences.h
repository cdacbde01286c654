// The fixed control sequences the programs send, in one table: ECMA-48
// and the DEC private modes, as every terminal of docs/terminals.md reads
// them. Where terminfo has a capability for one (clear, csr, rmir, smam,
// rmkx, ...) the real terminal sends the entry's string and the sequence
// here stands in only where the entry has none; the others terminfo does
// not describe at all.
//
// Header only, and it includes nothing of the project: varn-update links
// no terminal layer and no terminfo, and writes its few console bytes from
// here too.
#pragma once

#include <string>
#include <string_view>

namespace platform::tty::sequences {

// ST. A child's output (a binary file shown by mistake) may have begun a
// DCS, OSC, APC, PM or SOS string; until the string ends the terminal
// takes every byte for its text, the take-back's alternate screen included.
// Outside a string it does nothing.
inline constexpr std::string_view StringEnd = "\x1b\\";

// CAN. An ending signal may cut into a sequence being written: CAN ends it
// unexecuted, so the leave bytes that follow are read as they are. (It
// does not end a string: only ST does.)
inline constexpr std::string_view CutSequenceEnd = "\x18";

// Modes no terminfo capability covers.
inline constexpr std::string_view MouseReportsOff =
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l";  // modes 1000, 1002, 1003, 1006
// Button presses and releases (1000), reported in the SGR form (1006).
inline constexpr std::string_view MouseReportsOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view BracketedPasteOff = "\x1b[?2004l";
inline constexpr std::string_view FocusEventsOff = "\x1b[?1004l";
inline constexpr std::string_view AsciiInG0 = "\x0f\x1b(B";       // SI (G0 in use), G0 is ASCII
inline constexpr std::string_view OriginModeOff = "\x1b[?6l";     // DECOM
inline constexpr std::string_view ReverseScreenOff = "\x1b[?5l";  // DECSCNM

// Stand-ins for capabilities an entry may lack.
inline constexpr std::string_view NormalKeys = "\x1b[?1l\x1b>";   // rmkx: cursor keys, keypad
inline constexpr std::string_view FullScrollRegion = "\x1b[r";    // csr over every row (DECSTBM)
inline constexpr std::string_view InsertModeOff = "\x1b[4l";      // rmir (IRM)
inline constexpr std::string_view AutowrapOn = "\x1b[?7h";        // smam (DECAWM)
inline constexpr std::string_view AutowrapOff = "\x1b[?7l";       // rmam
inline constexpr std::string_view ClearScreen = "\x1b[H\x1b[2J";  // clear

// Drawing.
inline constexpr std::string_view NormalRendition = "\x1b[0m";   // SGR 0
inline constexpr std::string_view EraseBelow = "\x1b[J";         // ED 0
inline constexpr std::string_view UserCursorShape = "\x1b[0 q";  // DECSCUSR 0
inline constexpr std::string_view UnderlineCursor = "\x1b[4 q";  // DECSCUSR 4, steady
inline constexpr std::string_view BlockCursor = "\x1b[2 q";      // DECSCUSR 2, steady
inline constexpr std::string_view Bold = "\x1b[1m";
inline constexpr std::string_view BoldYellow = "\x1b[1;33m";  // the PC's yellow (0Eh)
inline constexpr std::string_view LightGrey = "\x1b[0;37m";   // the PC's light grey (07h)

// CUP to `row`, `col`, counted from 1.
inline std::string CursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

}  // namespace platform::tty::sequences
