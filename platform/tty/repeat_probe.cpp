/*
 * Finds out whether the terminal repeats characters by printing with REP and asking where the
 * cursor ended up. Question opens the expected answers and sets one deadline for them; a position
 * answer settles its own row, and the attributes answer closes whatever is still open.
 */
#include "platform/tty/repeat_probe.h"

namespace platform::tty {

bool RepeatProbe::Possible(const TerminalCaps& caps) {
  return caps.repeatChar && caps.reportsPosition && !caps.enterAltScreen.empty();
}

std::string RepeatProbe::Question(bool utf8, std::int64_t nowMs) {
  asked_ = true;
  deadline_ = nowMs + TimeoutMs;
  asciiOpen_ = true;
  wideOpen_ = utf8;
  attributesOpen_ = true;
  // Row 2: "A" and five more; row 3: the medium shade and five more; then
  // the device attributes, answered last.
  std::string q = "\x1b[0m\x1b[2;1HA\x1b[5b\x1b[6n";
  if (utf8) q += "\x1b[3;1H\u2592\x1b[5b\x1b[6n";
  return q + "\x1b[c";
}

bool RepeatProbe::Answer(int row, int col, std::int64_t nowMs) {
  if (!Waiting(nowMs)) return false;
  // An "A" and five repeats from column 1 leave the cursor in column 7; with REP ignored it stays
  // in column 2.
  const bool repeated = col == RepeatedCol;
  if (row == AsciiRow && asciiOpen_) {
    ascii_ = repeated;
    asciiOpen_ = false;
    return true;
  }
  if (row == WideRow && wideOpen_) {
    wide_ = repeated;
    wideOpen_ = false;
    return true;
  }
  return false;
}

bool RepeatProbe::Attributes(std::int64_t nowMs) {
  if (!Outstanding(nowMs)) return false;
  // Read before the flags it depends on are cleared.
  const bool settled = Waiting(nowMs);
  asciiOpen_ = wideOpen_ = attributesOpen_ = false;
  return settled;
}

bool RepeatProbe::Waiting(std::int64_t nowMs) const {
  return (asciiOpen_ || wideOpen_) && nowMs < deadline_;
}

bool RepeatProbe::Outstanding(std::int64_t nowMs) const {
  return attributesOpen_ && nowMs < deadline_;
}

}  // namespace platform::tty
