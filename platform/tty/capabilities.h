// What the screen writer and the key decoder need to know of a terminal,
// read once from its terminfo entry. The writer itself never calls terminfo,
// so it can be driven with any terminal's description.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::tty {

struct TerminalCaps {
  int colours = 0;          // 0 (render monochrome), 8, 16, 256, ...
  bool utf8 = true;         // the locale is UTF-8: code page 437 goes out as Unicode
  bool autoMargin = true;   // am: writing the last column wraps
  bool lateWrap = true;     // xenl: the wrap waits for the next character
  bool repeatChar = false;  // rep in its ECMA-48 form (CSI n b)
  // rep also repeats a UTF-8 character. tmux and screen repeat only
  // one-byte characters, even where TERM says xterm; the program sets this
  // where neither of them stands between it and the terminal.
  bool repeatWide = false;
  bool cursorShapes = false;                  // DECSCUSR (CSI n SP q)
  std::string enterAltScreen, exitAltScreen;  // smcup, rmcup
  std::string hideCursor, showCursor;         // civis, cnorm
  std::string resetCursorShape;               // Se
  std::string enableAcs, enterAcs, exitAcs;   // enacs, smacs, rmacs
  // acsc: the terminal's character for each DEC line-drawing key, or 0.
  std::array<char, 128> acs{};
  // The terminal's own key strings (kcuu1, khome, kf1, ...) with scan codes.
  std::vector<std::pair<std::string, std::uint8_t>> keys;
};

// Reads the terminfo entry of `term` (nullptr: $TERM). `utf8` is the
// locale's answer; `noColour` renders monochrome whatever the terminal has.
// Returns false with a message in `error` when there is no usable entry.
bool LoadTerminalCaps(const char* term, bool utf8, bool noColour, TerminalCaps& caps,
                      std::string& error);

// The capability string without terminfo padding ("$<5>").
std::string WithoutPadding(const char* capability);

}  // namespace platform::tty
