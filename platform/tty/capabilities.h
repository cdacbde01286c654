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
  int colours = 0;         // 0 (render monochrome), 8, 16, 256, ...
  bool utf8 = true;        // the locale is UTF-8: code page 437 goes out as Unicode
  bool autoMargin = true;  // am: writing the last column wraps
  bool lateWrap = true;    // xenl: the wrap waits for the next character
  // rep in its ECMA-48 form (CSI n b) repeats a one-byte character. Loaded
  // from terminfo; the real terminal keeps it off until the terminal has
  // shown that it repeats (see repeat_probe.h): screen ignores REP whatever
  // TERM says.
  bool repeatChar = false;
  // REP also repeats a UTF-8 character (tmux repeats only one-byte ones).
  // Never loaded from terminfo: only the terminal's answer sets it.
  bool repeatWide = false;
  bool reportsPosition = false;  // u7: CSI 6 n answers CSI row ; col R
  bool cursorShapes = false;     // DECSCUSR (CSI n SP q)
  // The entry knows a mouse (kmous), or TERM is of the xterm, tmux or
  // screen families: button reports can be asked for.
  bool reportsMouse = false;
  std::string enterAltScreen, exitAltScreen;  // smcup, rmcup
  std::string hideCursor, showCursor;         // civis, cnorm
  std::string resetCursorShape;               // Se
  std::string enableAcs, enterAcs, exitAcs;   // enacs, smacs, rmacs
  // What a take-back switches off or back (terminal_modes.h); empty where
  // the entry lacks the capability.
  std::string scrollRegion;             // csr, its parameters unexpanded
  std::string insertOff;                // rmir
  std::string autowrapOn, autowrapOff;  // smam, rmam
  std::string normalKeys;               // rmkx
  std::string clearScreen;              // clear
  // acsc: the terminal's character for each DEC line-drawing key, or 0.
  std::array<char, 128> acs{};
  // In a UTF-8 locale under a tmux or screen TERM: the multiplexer itself
  // draws the line-drawing set, as the same Unicode characters, so the
  // shade and the single lines go out as one byte each instead of three.
  // Never for other terminals in UTF-8: the Linux console and PuTTY ignore
  // the line-drawing set there.
  bool multiplexerAcs = false;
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
