// Random key input as a terminal sends it: whole and broken escape
// sequences, printable and control bytes, UTF-8 fragments and Alt-Z, turned
// into key bytes by the real key decoder on a made-up clock.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "platform/tty/key_decoder.h"

namespace monkey {

// The sequences of keys the screens react to.
inline const char* const NamedKeys[] = {
    "\x1b[A",    "\x1b[B",    "\x1b[C",  "\x1b[D",  "\x1bOA", "\x1bOB", "\x1b[H",   "\x1b[F",
    "\x1b[2~",   "\x1b[3~",   "\x1b[5~", "\x1b[6~", "\x1bOP", "\x1bOQ", "\x1b[15~", "\x1b[21~",
    "\x1b[1;5C", "\x1b[1;2A", "\t",      "\x1b[Z",  "\x7f",   "\b",     " ",        "\r"};

class KeyMonkey {
 public:
  explicit KeyMonkey(std::uint32_t seed) : random_(seed) {}

  // About `count` keystrokes' worth of key bytes in the two-byte form.
  std::string KeyBytes(int count) {
    platform::tty::KeyDecoder decoder;
    std::string keys;
    std::int64_t now = 0;
    for (int i = 0; i < count; ++i) {
      decoder.Feed(NextInput(), now);
      // Mostly typed quickly; now and then a pause that settles a lone Esc.
      now += Pick(8) == 0 ? 100 : 1;
      Drain(decoder, now, keys);
    }
    Drain(decoder, now + 1000, keys);
    return keys;
  }

  std::uint32_t Pick(std::uint32_t n) {
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_);
  }
  std::mt19937& random() { return random_; }

 private:
  static void Drain(platform::tty::KeyDecoder& decoder, std::int64_t now, std::string& keys) {
    for (int key; (key = decoder.Poll(now)) >= 0;) keys.push_back(static_cast<char>(key));
  }

  std::string NextInput() {
    switch (Pick(21)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
        return NamedKeys[Pick(sizeof NamedKeys / sizeof *NamedKeys)];
      case 6:
      case 7:
        return "\r";
      case 8:
        return Pick(3) == 0 ? "\x1b" : "\r";  // Esc, rarer than the rest: it leaves
      case 9:
        return std::string(1, "yYnN"[Pick(4)]);
      case 10:
      case 11:
      case 12:
        return std::string(1, static_cast<char>(' ' + Pick(95)));
      case 13:
        return std::string(1, static_cast<char>('0' + Pick(10)));
      case 14:
        return std::string(1, static_cast<char>(Pick(32)));  // control bytes, Ctrl-C too
      case 15:
        return Pick(4) == 0 ? "\x1bz" : "\x1b" + std::string(1, static_cast<char>('a' + Pick(26)));
      case 16:
        return BrokenSequence();
      case 17:
        return std::string(1, static_cast<char>(0x80 + Pick(128)));  // UTF-8 fragments
      case 18:
        return "\xe2\x94\x80";  // a whole UTF-8 character
      default:                  // path and macro syntax; LONG expands past every buffer
        if (Pick(3) == 0) return Pick(2) ? "$[LONG]" : "%LONG%";
        return std::string(1, "\\$[]%:.;@"[Pick(9)]);
    }
  }

  // An escape sequence cut short, with odd parameters or a stray final byte.
  std::string BrokenSequence() {
    std::string seq = Pick(2) ? "\x1b[" : "\x1bO";
    for (std::uint32_t n = Pick(6); n > 0; --n) seq.push_back("0123456789;?<"[Pick(13)]);
    if (Pick(2)) seq.push_back(static_cast<char>(Pick(256)));
    return seq;
  }

  std::mt19937 random_;
};

}  // namespace monkey
