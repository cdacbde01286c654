#include "platform/tty/capabilities.h"

#include <curses.h>
#include <term.h>

#include <cstring>
#include <string_view>

namespace platform::tty {

namespace {

std::string Str(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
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

bool MultiplexerName(std::string_view term) {
  return term.substr(0, 4) == "tmux" || term.substr(0, 6) == "screen";
}

void ReadKeys(TerminalCaps& caps) {
  static constexpr std::pair<const char*, std::uint8_t> Names[] = {
      {"kcuu1", 0x48}, {"kcud1", 0x50}, {"kcub1", 0x4B}, {"kcuf1", 0x4D}, {"khome", 0x47},
      {"kend", 0x4F},  {"kpp", 0x49},   {"knp", 0x51},   {"kich1", 0x52}, {"kdch1", 0x53},
      {"kf1", 0x3B},   {"kf2", 0x3C},   {"kf3", 0x3D},   {"kf4", 0x3E},   {"kf5", 0x3F},
      {"kf6", 0x40},   {"kf7", 0x41},   {"kf8", 0x42},   {"kf9", 0x43},   {"kf10", 0x44}};
  for (const auto& [name, scan] : Names) {
    std::string s = Str(name);
    if (s.size() > 1 && s[0] == '\x1b') caps.keys.emplace_back(std::move(s), scan);
  }
}

}  // namespace

std::string WithoutPadding(const char* capability) {
  std::string out;
  for (const char* p = capability; *p; ++p) {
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
  caps.colours = noColour || colours < 8 ? 0 : colours;
  caps.autoMargin = Flag("am");
  caps.lateWrap = Flag("xenl");
  caps.repeatChar = Str("rep") == "%p1%c\x1b[%p2%{1}%-%db";
  caps.reportsPosition = Str("u7") == "\x1b[6n";
  const char* name = term ? term : termname();
  caps.cursorShapes = !Str("Ss").empty() || ShapeCapableName(name ? name : "");
  caps.enterAltScreen = Str("smcup");
  caps.exitAltScreen = Str("rmcup");
  caps.hideCursor = Str("civis");
  caps.showCursor = Str("cnorm");
  caps.resetCursorShape = Str("Se");
  caps.enableAcs = Str("enacs");
  caps.enterAcs = Str("smacs");
  caps.exitAcs = Str("rmacs");
  const std::string acsc = Str("acsc");
  if (!caps.enterAcs.empty())
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
      if (static_cast<unsigned char>(acsc[i]) < 128)
        caps.acs[static_cast<unsigned char>(acsc[i])] = acsc[i + 1];
  caps.multiplexerAcs = utf8 && !caps.enterAcs.empty() && MultiplexerName(name ? name : "");
  ReadKeys(caps);
  TERMINAL* loaded = cur_term;
  if (previous != nullptr) set_curterm(previous);
  del_curterm(loaded);
  return true;
}

}  // namespace platform::tty
