#include "platform/tty/text_style.h"

namespace platform::tty {

namespace {

TextStyle MonochromeStyle(int fg, int bg) {
  TextStyle s;
  // Like the monochrome adapter: 07h normal, 0Fh bright, 70h reverse, 01h
  // underlined; a background lighter than the foreground reads as reverse.
  if ((bg & 7) > (fg & 7)) {
    s.reverse = true;
  } else if ((fg & 7) == 1 && (bg & 7) == 0) {
    s.underline = true;
  }
  s.bold = (fg & 8) != 0;
  return s;
}

void AppendParam(std::string& out, int value) {
  if (out.back() != '[') out.push_back(';');
  out += std::to_string(value);
}

}  // namespace

TextStyle StyleOf(std::uint8_t attr, bool blink, int colours) {
  int fg = attr & 0x0F;
  int bg = attr >> 4;
  bool blinking = false;
  if (blink) {
    blinking = (bg & 8) != 0;
    bg &= 7;
  }
  TextStyle s;
  if (fg == bg) {
    s.invisible = true;
    if (colours == 0) return s;
  }
  if (colours == 0) {
    s = MonochromeStyle(fg, bg);
  } else if (colours < 16) {
    s.bold = (fg & 8) != 0;
    s.fg = AnsiColour(fg & 7);
    s.bg = AnsiColour(bg & 7);
  } else {
    s.fg = AnsiColour(fg);
    s.bg = AnsiColour(bg);
  }
  s.invisible = fg == bg;
  s.blink = blinking;
  return s;
}

void AppendStyleChange(const TextStyle* from, const TextStyle& to, int colours, std::string& out) {
  if (from != nullptr && *from == to) return;
  const std::size_t start = out.size();
  out += "\x1b[";
  // Monochrome terminals (vt100 and kin) know no "off" renditions: start over.
  const bool reset = from == nullptr || colours == 0 || (from->fg >= 0 && to.fg < 0) ||
                     (from->bg >= 0 && to.bg < 0);
  const TextStyle none;
  const TextStyle& was = reset ? none : *from;
  if (reset) out.push_back('0');
  if (to.bold != was.bold) AppendParam(out, to.bold ? 1 : 22);
  if (to.underline != was.underline) AppendParam(out, to.underline ? 4 : 24);
  if (to.blink != was.blink) AppendParam(out, to.blink ? 5 : 25);
  if (to.reverse != was.reverse) AppendParam(out, to.reverse ? 7 : 27);
  if (to.fg != was.fg && to.fg >= 0) AppendParam(out, to.fg < 8 ? 30 + to.fg : 82 + to.fg);
  if (to.bg != was.bg && to.bg >= 0) AppendParam(out, to.bg < 8 ? 40 + to.bg : 92 + to.bg);
  if (out.size() == start + 2) {
    out.resize(start);  // only the invisible flag changed: nothing to send
    return;
  }
  out.push_back('m');
}

}  // namespace platform::tty
