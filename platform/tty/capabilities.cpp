/*
 * Fills a TerminalCaps from one terminfo entry. setupterm makes the entry current, small wrappers
 * look capabilities up in it, and a caller's earlier entry is put back once reading is done. The
 * lookups go through the global cur_term, so they count on setupterm having succeeded. Strings are
 * copied without padding, so the result does not depend on the entry staying loaded.
 */
#include "platform/tty/capabilities.h"

#include <curses.h>
#include <term.h>

#include <cstring>
#include <string_view>

#include "platform/scan_codes.h"

namespace platform::tty {

namespace {

std::string Str(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr gives nullptr for an absent capability and -1 for a name that is no string
  // capability; both become empty, the one test callers need.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return WithoutPadding(s);
}

bool Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// Terminals whose cursor shape can be set with DECSCUSR though their entry
// does not say so.
bool ShapeCapableName(std::string_view term) {
  for (std::string_view prefix : {"xterm", "tmux", "screen", "rxvt", "vte", "foot", "alacritty"})
    if (term.substr(0, prefix.size()) == prefix) return true;
  return false;
}

bool MouseFamilyName(std::string_view term) {
  for (std::string_view prefix : {"xterm", "tmux", "screen"})
    if (term.substr(0, prefix.size()) == prefix) return true;
  return false;
}

bool MultiplexerName(std::string_view term) {
  return term.substr(0, 4) == "tmux" || term.substr(0, 6) == "screen";
}

void ReadKeys(TerminalCaps& caps) {
  static constexpr std::pair<const char*, std::uint8_t> Names[] = {
      {"kcuu1", ScanUp},   {"kcud1", ScanDown}, {"kcub1", ScanLeft}, {"kcuf1", ScanRight},
      {"khome", ScanHome}, {"kend", ScanEnd},   {"kpp", ScanPgUp},   {"knp", ScanPgDn},
      {"kich1", ScanIns},  {"kdch1", ScanDel},  {"kf1", ScanF1},     {"kf2", ScanF2},
      {"kf3", ScanF3},     {"kf4", ScanF4},     {"kf5", ScanF5},     {"kf6", ScanF6},
      {"kf7", ScanF7},     {"kf8", ScanF8},     {"kf9", ScanF9},     {"kf10", ScanF10}};
  for (const auto& [name, scan] : Names) {
    std::string s = Str(name);
    // KeyDecoder matches only sequences that begin with Esc, so a key sent as a single control
    // byte is left out here.
    if (s.size() > 1 && s[0] == '\x1b') caps.keys.emplace_back(std::move(s), scan);
  }
}

}  // namespace

std::string WithoutPadding(const char* capability) {
  std::string out;
  for (const char* p = capability; *p; ++p) {
    // Skips from "$<" to its ">", which the loop's ++p then steps over: "ab$<5>c" gives "abc".
    // Without a closing ">" the text is copied as it stands.
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

bool LoadTerminalCaps(const char* term, bool utf8, bool noColour, TerminalCaps& caps,
                      std::string& error) {
  int status = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(term, -1, &status) != OK) {
    error = status == 0 ? "the terminal type is not known to terminfo"
                        : "no terminfo database was found";
    return false;
  }
  if (Str("cup").empty()) {
    del_curterm(cur_term);
    if (previous != nullptr) set_curterm(previous);
    error = "the terminal cannot place its cursor";
    return false;
  }
  caps = TerminalCaps{};
  caps.utf8 = utf8;
  const int colours = tigetnum(const_cast<char*>("colors"));
  // An absent count is negative and lands at 0 too, as does anything below 8.
  caps.colours = noColour || colours < 8 ? 0 : colours;
  caps.autoMargin = Flag("am");
  caps.lateWrap = Flag("xenl");
  // Only this exact form counts: the character once, then CSI with the count less one, so ten of
  // "x" are "x" and CSI 9 b.
  caps.repeatChar = Str("rep") == "%p1%c\x1b[%p2%{1}%-%db";
  caps.reportsPosition = Str("u7") == "\x1b[6n";
  const char* name = term ? term : termname();
  caps.cursorShapes = !Str("Ss").empty() || ShapeCapableName(name ? name : "");
  caps.reportsMouse = !Str("kmous").empty() || MouseFamilyName(name ? name : "");
  caps.enterAltScreen = Str("smcup");
  caps.exitAltScreen = Str("rmcup");
  caps.hideCursor = Str("civis");
  caps.showCursor = Str("cnorm");
  caps.resetCursorShape = Str("Se");
  caps.enableAcs = Str("enacs");
  caps.enterAcs = Str("smacs");
  caps.exitAcs = Str("rmacs");
  caps.scrollRegion = Str("csr");  // padding holds no parameter: taken off before expanding
  caps.insertOff = Str("rmir");
  caps.autowrapOn = Str("smam");
  caps.autowrapOff = Str("rmam");
  caps.normalKeys = Str("rmkx");
  caps.clearScreen = Str("clear");
  const std::string acsc = Str("acsc");
  // acsc is a list of pairs, DEC key then the terminal's character. An odd last byte is ignored,
  // and keys from 128 up would fall outside the array.
  if (!caps.enterAcs.empty())
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
      if (static_cast<unsigned char>(acsc[i]) < 128)
        caps.acs[static_cast<unsigned char>(acsc[i])] = acsc[i + 1];
  caps.multiplexerAcs = utf8 && !caps.enterAcs.empty() && MultiplexerName(name ? name : "");
  ReadKeys(caps);
  // Remembered because set_curterm moves cur_term back to the caller's entry before this one is
  // freed.
  TERMINAL* loaded = cur_term;
  if (previous != nullptr) set_curterm(previous);
  del_curterm(loaded);
  return true;
}

}  // namespace platform::tty
