/*
 * Builds strings of mode resets and sends nothing itself, preferring the terminal's own capability
 * for keys, scroll region, insert mode and autowrap, with fixed sequences to fall back on.
 */
#include "platform/tty/terminal_modes.h"

#include <curses.h>
#include <term.h>

#include <string_view>

#include "platform/tty/control_sequences.h"

namespace platform::tty {

namespace {

// The result is a view, good only while `capability` lives; the callers append it at once.
std::string_view Either(const std::string& capability, std::string_view standIn) {
  return capability.empty() ? standIn : std::string_view(capability);
}

// csr over every row; the fixed DECSTBM without parameters does the same
// where the entry has no csr (or the size is unknown).
std::string FullScrollRegion(const TerminalCaps& caps, int rows) {
  if (caps.scrollRegion.empty() || rows <= 0) return std::string(sequences::FullScrollRegion);
  // csr counts rows from 0, so 24 rows pass 0 and 23.
  const char* expanded = tiparm(caps.scrollRegion.c_str(), 0, rows - 1);
  if (expanded == nullptr) return std::string(sequences::FullScrollRegion);
  return expanded;
}

}  // namespace

std::string ForeignModesOff(const TerminalCaps& caps) {
  std::string out(sequences::MouseReportsOff);
  out += sequences::BracketedPasteOff;
  out += sequences::FocusEventsOff;
  out += Either(caps.normalKeys, sequences::NormalKeys);
  out += sequences::AsciiInG0;
  return out;
}

std::string ChildDrawingModesOff(const TerminalCaps& caps, int rows) {
  std::string out = FullScrollRegion(caps, rows);
  out += Either(caps.insertOff, sequences::InsertModeOff);
  out += sequences::OriginModeOff;
  out += sequences::ReverseScreenOff;
  // ScreenWriter::PutRun tracks the cursor past the last column by this same flag, so the terminal
  // has to match it.
  out += caps.autoMargin ? Either(caps.autowrapOn, sequences::AutowrapOn)
                         : Either(caps.autowrapOff, sequences::AutowrapOff);
  return out;
}

}  // namespace platform::tty
