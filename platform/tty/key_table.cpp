#include "platform/tty/key_table.h"

#include <array>

namespace platform::tty {

namespace {

// clang-format off
constexpr KeySequence Sequences[] = {
  // Cursor keys: xterm, tmux, screen, Linux console, rxvt, PuTTY (normal mode)
  {"\x1b[A", 0x48}, {"\x1b[B", 0x50}, {"\x1b[C", 0x4D}, {"\x1b[D", 0x4B},
  // Cursor keys in application mode: xterm, tmux, screen, rxvt, PuTTY
  {"\x1bOA", 0x48}, {"\x1bOB", 0x50}, {"\x1bOC", 0x4D}, {"\x1bOD", 0x4B},
  // Ctrl+cursor keys: rxvt (taken as the plain keys)
  {"\x1bOa", 0x48}, {"\x1bOb", 0x50}, {"\x1bOc", 0x4D}, {"\x1bOd", 0x4B},
  // Shift+cursor keys: rxvt (taken as the plain keys)
  {"\x1b[a", 0x48}, {"\x1b[b", 0x50}, {"\x1b[c", 0x4D}, {"\x1b[d", 0x4B},
  // Home and End: xterm (normal mode)
  {"\x1b[H", 0x47}, {"\x1b[F", 0x4F},
  // Home and End: xterm (application mode)
  {"\x1bOH", 0x47}, {"\x1bOF", 0x4F},
  // Home and End: tmux, screen, Linux console, PuTTY
  {"\x1b[1~", 0x47}, {"\x1b[4~", 0x4F},
  // Home and End: rxvt
  {"\x1b[7~", 0x47}, {"\x1b[8~", 0x4F},
  // Ins, Del, PgUp, PgDn: every VT220-style terminal
  {"\x1b[2~", 0x52}, {"\x1b[3~", 0x53}, {"\x1b[5~", 0x49}, {"\x1b[6~", 0x51},
  // F1-F4: xterm, tmux, screen, PuTTY in its VT100+ mode
  {"\x1bOP", 0x3B}, {"\x1bOQ", 0x3C}, {"\x1bOR", 0x3D}, {"\x1bOS", 0x3E},
  // F1-F4: rxvt, PuTTY (default ESC[n~ mode)
  {"\x1b[11~", 0x3B}, {"\x1b[12~", 0x3C}, {"\x1b[13~", 0x3D}, {"\x1b[14~", 0x3E},
  // F1-F5: Linux console
  {"\x1b[[A", 0x3B}, {"\x1b[[B", 0x3C}, {"\x1b[[C", 0x3D}, {"\x1b[[D", 0x3E},
  {"\x1b[[E", 0x3F},
  // F5-F10: xterm, tmux, screen, rxvt, PuTTY, Linux console (F6 on)
  {"\x1b[15~", 0x3F}, {"\x1b[17~", 0x40}, {"\x1b[18~", 0x41}, {"\x1b[19~", 0x42},
  {"\x1b[20~", 0x43}, {"\x1b[21~", 0x44},
};
// clang-format on

// Alt+letter scan codes, 'A' to 'Z'.
constexpr std::array<std::uint8_t, 26> AltLetters = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

std::span<const KeySequence> CommonKeySequences() { return Sequences; }

std::uint8_t AltScanCode(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return AltLetters[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return AltLetters[ch - 'A'];
  if (ch == '0') return 0x81;
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(0x78 + (ch - '1'));
  return 0;
}

}  // namespace platform::tty
