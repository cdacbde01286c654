#include "platform/tty/key_table.h"

#include <array>

#include "platform/scan_codes.h"

namespace platform::tty {

namespace {

// clang-format off
constexpr KeySequence Sequences[] = {
  // Cursor keys: xterm, tmux, screen, Linux console, rxvt, PuTTY (normal mode)
  {"\x1b[A", ScanUp}, {"\x1b[B", ScanDown}, {"\x1b[C", ScanRight}, {"\x1b[D", ScanLeft},
  // Cursor keys in application mode: xterm, tmux, screen, rxvt, PuTTY
  {"\x1bOA", ScanUp}, {"\x1bOB", ScanDown}, {"\x1bOC", ScanRight}, {"\x1bOD", ScanLeft},
  // Ctrl+cursor keys: rxvt (taken as the plain keys)
  {"\x1bOa", ScanUp}, {"\x1bOb", ScanDown}, {"\x1bOc", ScanRight}, {"\x1bOd", ScanLeft},
  // Shift+cursor keys: rxvt (taken as the plain keys)
  {"\x1b[a", ScanUp}, {"\x1b[b", ScanDown}, {"\x1b[c", ScanRight}, {"\x1b[d", ScanLeft},
  // Home and End: xterm (normal mode)
  {"\x1b[H", ScanHome}, {"\x1b[F", ScanEnd},
  // Home and End: xterm (application mode)
  {"\x1bOH", ScanHome}, {"\x1bOF", ScanEnd},
  // Home and End: tmux, screen, Linux console, PuTTY
  {"\x1b[1~", ScanHome}, {"\x1b[4~", ScanEnd},
  // Home and End: rxvt
  {"\x1b[7~", ScanHome}, {"\x1b[8~", ScanEnd},
  // Ins, Del, PgUp, PgDn: every VT220-style terminal
  {"\x1b[2~", ScanIns}, {"\x1b[3~", ScanDel}, {"\x1b[5~", ScanPgUp}, {"\x1b[6~", ScanPgDn},
  // F1-F4: xterm, tmux, screen, PuTTY in its VT100+ mode
  {"\x1bOP", ScanF1}, {"\x1bOQ", ScanF2}, {"\x1bOR", ScanF3}, {"\x1bOS", ScanF4},
  // F1-F4: rxvt, PuTTY (default ESC[n~ mode)
  {"\x1b[11~", ScanF1}, {"\x1b[12~", ScanF2}, {"\x1b[13~", ScanF3}, {"\x1b[14~", ScanF4},
  // F1-F5: Linux console
  {"\x1b[[A", ScanF1}, {"\x1b[[B", ScanF2}, {"\x1b[[C", ScanF3}, {"\x1b[[D", ScanF4},
  {"\x1b[[E", ScanF5},
  // F5-F10: xterm, tmux, screen, rxvt, PuTTY, Linux console (F6 on)
  {"\x1b[15~", ScanF5}, {"\x1b[17~", ScanF6}, {"\x1b[18~", ScanF7}, {"\x1b[19~", ScanF8},
  {"\x1b[20~", ScanF9}, {"\x1b[21~", ScanF10},
};
// clang-format on

// The scan codes of the letter keys 'A' to 'Z' (keyboard positions, not
// alphabetical), which Alt with the letter reports.
constexpr std::array<std::uint8_t, 26> AltLetters = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
static_assert(AltLetters['D' - 'A'] == ScanAltD && AltLetters['R' - 'A'] == ScanAltR &&
              AltLetters['Z' - 'A'] == ScanAltZ);

}  // namespace

std::span<const KeySequence> CommonKeySequences() { return Sequences; }

std::uint8_t AltScanCode(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return AltLetters[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return AltLetters[ch - 'A'];
  if (ch == '0') return ScanAlt0;
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(ScanAlt1 + (ch - '1'));
  return 0;
}

}  // namespace platform::tty
