#include "platform/tty/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::tty {
namespace {

struct Chunk {
  std::string bytes;
  std::int64_t atMs;
};

// Feeds the chunks at their times and polls as a reader would: after each
// read, and whenever the decoder's timeout runs out before the next read.
std::string Decode(KeyDecoder& d, const std::vector<Chunk>& chunks, std::int64_t endMs) {
  std::string keys;
  std::int64_t now = 0;
  auto drain = [&] {
    for (int k; (k = d.Poll(now)) >= 0;) keys.push_back(static_cast<char>(k));
  };
  // A decoder that asks for no wait yet gives nothing moves the clock on
  // all the same: a fault fails the test instead of hanging it.
  auto waitUntil = [&](std::int64_t next) {
    for (int t; (t = d.TimeoutMs(now)) >= 0 && now + t < next;) {
      now += t > 0 ? t : 1;
      drain();
    }
    now = next;
  };
  for (const Chunk& c : chunks) {
    waitUntil(c.atMs);
    d.Feed(c.bytes, now);
    drain();
  }
  waitUntil(endMs);
  drain();
  return keys;
}

std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

struct Case {
  const char* name;
  std::vector<Chunk> chunks;
  std::string keys;
};

void RunCases(const std::vector<Case>& cases, const KeyDecoderOptions& options) {
  for (const Case& c : cases) {
    KeyDecoder d(options);
    EXPECT_EQ(Decode(d, c.chunks, 1000), c.keys) << c.name;
    EXPECT_FALSE(d.Pending()) << c.name;
  }
}

TEST(KeyDecoder, TerminalFamilies) {
  const std::vector<Case> cases = {
      {"xterm arrows",
       {{"\x1b[A\x1b[B\x1b[C\x1b[D", 0}},
       Ext(0x48) + Ext(0x50) + Ext(0x4D) + Ext(0x4B)},
      {"xterm app arrows",
       {{"\x1bOA\x1bOB\x1bOC\x1bOD", 0}},
       Ext(0x48) + Ext(0x50) + Ext(0x4D) + Ext(0x4B)},
      {"xterm home end",
       {{"\x1b[H\x1b[F\x1bOH\x1bOF", 0}},
       Ext(0x47) + Ext(0x4F) + Ext(0x47) + Ext(0x4F)},
      {"tmux/linux/putty home end", {{"\x1b[1~\x1b[4~", 0}}, Ext(0x47) + Ext(0x4F)},
      {"rxvt home end", {{"\x1b[7~\x1b[8~", 0}}, Ext(0x47) + Ext(0x4F)},
      {"ins del pgup pgdn",
       {{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", 0}},
       Ext(0x52) + Ext(0x53) + Ext(0x49) + Ext(0x51)},
      {"xterm F1-F4",
       {{"\x1bOP\x1bOQ\x1bOR\x1bOS", 0}},
       Ext(0x3B) + Ext(0x3C) + Ext(0x3D) + Ext(0x3E)},
      {"rxvt/putty F1-F4",
       {{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", 0}},
       Ext(0x3B) + Ext(0x3C) + Ext(0x3D) + Ext(0x3E)},
      {"linux F1-F5",
       {{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", 0}},
       Ext(0x3B) + Ext(0x3C) + Ext(0x3D) + Ext(0x3E) + Ext(0x3F)},
      {"F5-F10",
       {{"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", 0}},
       Ext(0x3F) + Ext(0x40) + Ext(0x41) + Ext(0x42) + Ext(0x43) + Ext(0x44)},
      {"modified keys as plain",
       {{"\x1b[1;5A\x1b[3;2~\x1bO5P\x1b[1;3H", 0}},
       Ext(0x48) + Ext(0x53) + Ext(0x3B) + Ext(0x47)},
      {"rxvt shift and ctrl arrows", {{"\x1b[a\x1bOd", 0}}, Ext(0x48) + Ext(0x4B)},
      {"esc and an arrow in one read (also rxvt's alt arrow)",
       {{"\x1b\x1b[A", 0}},
       "\x1b" + Ext(0x48)},
  };
  RunCases(cases, {});
}

TEST(KeyDecoder, PlainAndControlKeys) {
  const std::vector<Case> cases = {
      {"text", {{"aZ9 ,", 0}}, "aZ9 ,"},
      {"backspace both forms", {{"\x7f\x08", 0}}, "\x08\x08"},
      {"enter and ctrl-j", {{"\r\n", 0}}, "\r\n"},
      {"ctrl keys", {{"\x13\x19\x1a\x1c\x09", 0}}, "\x13\x19\x1a\x1c\x09"},
      {"NUL and ctrl-c swallowed", {{std::string("a\0\x03z", 4), 0}}, "az"},
  };
  RunCases(cases, {});
}

TEST(KeyDecoder, EscapeTiming) {
  const std::vector<Case> cases = {
      {"lone esc after the delay", {{"\x1b", 0}}, "\x1b"},
      {"sequence split over reads", {{"\x1b", 0}, {"[", 5}, {"2", 10}, {"1~", 15}}, Ext(0x44)},
      {"esc then a key after the delay", {{"\x1b", 0}, {"x", 50}}, "\x1bx"},
      {"esc then punctuation at once", {{"\x1b-", 0}}, "\x1b-"},
      {"unfinished CSI becomes esc and text", {{"\x1b[", 0}, {"x", 500}}, "\x1b[x"},
  };
  RunCases(cases, {});
}

// The bytes of `text` a fixed number of milliseconds apart, from `startMs`.
std::vector<Chunk> Spaced(const std::string& text, std::int64_t gapMs, std::int64_t startMs = 0) {
  std::vector<Chunk> chunks;
  for (std::size_t i = 0; i < text.size(); ++i)
    chunks.push_back({text.substr(i, 1), startMs + static_cast<std::int64_t>(i) * gapMs});
  return chunks;
}

// On a slow line a terminal's bytes come some milliseconds apart: the
// escape delay (20 ms) runs from the last byte that came, so a sequence
// whose bytes keep coming is still arriving, and a lone Esc counts exactly
// the delay after it came, never later. Read each millisecond, or (a busy
// reader) only when bytes come.
TEST(KeyDecoder, EscapeDelayRunsFromTheLastByte) {
  struct Row {
    const char* name;
    std::vector<Chunk> chunks;
    bool everyMs;  // false: polled only after each read, and at the end
    std::string keys;
    std::int64_t firstKeyAtMs;  // -1: no key
    std::vector<std::pair<int, int>> reports;
  };
  std::vector<Chunk> answerThenEsc = Spaced("\x1b[2;7R", 6);
  answerThenEsc.push_back({"\x1b", 60});
  const Row rows[] = {
      {"answer, bytes at once", {{"\x1b[2;7R", 0}}, true, "", -1, {{2, 7}}},
      {"answer, bytes 6 ms apart", Spaced("\x1b[2;7R", 6), true, "", -1, {{2, 7}}},
      {"answer, bytes 10 ms apart", Spaced("\x1b[2;7R", 10), true, "", -1, {{2, 7}}},
      {"Up, bytes 10 ms apart", Spaced("\x1b[A", 10), true, Ext(0x48), 20, {}},
      {"F10, bytes 6 ms apart", Spaced("\x1b[21~", 6), true, Ext(0x44), 24, {}},
      {"Alt-Z, bytes 10 ms apart", Spaced("\x1bz", 10), true, Ext(0x2C), 10, {}},
      {"lone Esc", {{"\x1b", 0}}, true, "\x1b", 20, {}},
      {"lone Esc after an answer", answerThenEsc, true, "\x1b", 80, {{2, 7}}},
      {"Esc then a letter after the delay", {{"\x1b", 0}, {"z", 25}}, true, "\x1bz", 20, {}},
      {"Esc then a letter after the delay, read late",
       {{"\x1b", 0}, {"z", 30}},
       false,
       "\x1bz",
       30,
       {}},
      {"Esc then [ after the delay, read late", {{"\x1b", 0}, {"[A", 30}}, false, "\x1b[A", 30, {}},
  };
  for (const Row& row : rows) {
    KeyDecoder d;
    std::string keys;
    std::int64_t firstKeyAt = -1;
    std::vector<std::pair<int, int>> reports;
    auto read = [&](std::int64_t now) {
      TerminalAnswer r;
      while (d.TakeAnswer(now, r)) reports.emplace_back(r.row, r.col);
      for (int k; (k = d.Poll(now)) >= 0;) {
        if (keys.empty()) firstKeyAt = now;
        keys.push_back(static_cast<char>(k));
      }
    };
    std::size_t next = 0;
    for (std::int64_t now = 0; now <= 1000; ++now) {
      bool fed = false;
      for (; next < row.chunks.size() && row.chunks[next].atMs == now; ++next, fed = true)
        d.Feed(row.chunks[next].bytes, now);
      if (row.everyMs || fed || now == 1000) read(now);
    }
    EXPECT_EQ(keys, row.keys) << row.name;
    EXPECT_EQ(firstKeyAt, row.firstKeyAtMs) << row.name;
    EXPECT_EQ(reports, row.reports) << row.name;
    EXPECT_FALSE(d.Pending()) << row.name;
  }
}

TEST(KeyDecoder, LoneEscapeWaitsForTheDelayOnly) {
  KeyDecoderOptions options;
  options.escapeDelayMs = 20;
  KeyDecoder d(options);
  d.Feed("\x1b", 100);
  EXPECT_EQ(d.Poll(100), -1);
  EXPECT_EQ(d.TimeoutMs(105), 15);
  EXPECT_EQ(d.Poll(119), -1);
  EXPECT_EQ(d.Poll(120), 0x1B);
  EXPECT_EQ(d.TimeoutMs(120), -1);
}

TEST(KeyDecoder, AltKeys) {
  KeyDecoder d;
  std::string in, expected;
  const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
  const int scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                       0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                       0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (letters[i] == 'o') {  // ESC O starts a sequence; see AltShiftO
      in += "\x1bo";
      expected += Ext(scans[i]);
      continue;
    }
    in += std::string("\x1b") + letters[i] + "\x1b" + static_cast<char>(letters[i] - 32);
    expected += Ext(scans[i]) + Ext(scans[i]);
  }
  for (char digit = '1'; digit <= '9'; ++digit) {
    in += std::string("\x1b") + digit;
    expected += Ext(0x78 + (digit - '1'));
  }
  in +=
      "\x1b"
      "0";
  expected += Ext(0x81);
  EXPECT_EQ(Decode(d, {{in, 0}}, 1000), expected);
}

TEST(KeyDecoder, AltShiftOWhenNothingFollows) {
  KeyDecoder d;
  EXPECT_EQ(Decode(d, {{"\x1bO", 0}, {"x", 100}}, 1000), Ext(0x18) + "x");
}

// Esc pressed twice is two Escs however the bytes arrive: each one closes a
// window. Nothing takes Alt-Esc.
TEST(KeyDecoder, EveryEscIsAnEsc) {
  const std::vector<Case> cases = {
      {"esc esc in one read", {{"\x1b\x1b", 0}}, "\x1b\x1b"},
      {"esc esc esc in one read", {{"\x1b\x1b\x1b", 0}}, "\x1b\x1b\x1b"},
      {"esc esc in two reads", {{"\x1b", 0}, {"\x1b", 5}}, "\x1b\x1b"},
      {"esc esc and a letter", {{"\x1b\x1bq", 0}}, "\x1b" + Ext(0x10)},
      {"esc esc and an arrow", {{"\x1b\x1b\x1b[B", 0}}, "\x1b\x1b" + Ext(0x50)},
      {"esc esc then text after the delay",
       {{"\x1b\x1b", 0}, {"a", 100}},
       "\x1b\x1b"
       "a"},
  };
  RunCases(cases, {});
}

// A byte with the high bit set is the Meta key only where the locale's
// character set has no such characters; in an 8-bit set it is a letter, in
// UTF-8 a part of one. FAh is u-acute in ISO 8859-1 and Meta-z in 7 bits.
TEST(KeyDecoder, HighBitBytesByCodeset) {
  struct Row {
    const char* name;
    InputCodeset codeset;
    std::string bytes;
    std::string keys;
  };
  const Row rows[] = {
      {"7-bit: Meta-z, Meta-1, Meta-i", InputCodeset::SevenBit, "\xfa\xb1\xe9",
       Ext(0x2C) + Ext(0x78) + Ext(0x17)},
      {"7-bit: Meta with no Alt key", InputCodeset::SevenBit, "\xa0\x9bx", "x"},
      {"8-bit: u-acute, e-acute, o-grave", InputCodeset::EightBit, "\xfa\xe9\xf2", "\xa3\x82\x95"},
      {"8-bit: no code page 437 glyph", InputCodeset::EightBit, "\xa4\xbex", "x"},
      {"8-bit: Esc and a letter is still Alt", InputCodeset::EightBit, "\x1bz", Ext(0x2C)},
      {"UTF-8: the same bytes are no character", InputCodeset::Utf8, "\xfa\xb1", ""},
      {"UTF-8: u-acute", InputCodeset::Utf8, "\xc3\xba", "\xa3"},
  };
  for (const Row& row : rows) {
    KeyDecoderOptions options;
    options.codeset = row.codeset;
    KeyDecoder d(options);
    EXPECT_EQ(Decode(d, {{row.bytes, 0}}, 1000), row.keys) << row.name;
  }
}

// The names nl_langinfo(CODESET) gives, and what they make of a high byte.
TEST(KeyDecoder, CodesetClassesByName) {
  const std::pair<const char*, InputCodeset> rows[] = {
      {"UTF-8", InputCodeset::Utf8},
      {"utf8", InputCodeset::Utf8},
      {"ANSI_X3.4-1968", InputCodeset::SevenBit},
      {"ASCII", InputCodeset::SevenBit},
      {"US-ASCII", InputCodeset::SevenBit},
      {"", InputCodeset::SevenBit},
      {"ISO-8859-1", InputCodeset::EightBit},
      {"ISO-8859-15", InputCodeset::EightBit},
      {"KOI8-R", InputCodeset::EightBit},
      {"CP1252", InputCodeset::EightBit},
  };
  for (const auto& [name, codeset] : rows) EXPECT_EQ(InputCodesetOf(name), codeset) << name;
}

// What the decoder had read when the terminal goes to another program is
// gone: it never acts afterwards.
TEST(KeyDecoder, ClearForgetsHeldBytesAndKeys) {
  KeyDecoder d;
  d.Feed("\x1bz\r\x1b[", 0);
  EXPECT_EQ(d.Poll(0), 0);
  EXPECT_EQ(d.Poll(0), 0x2C);
  d.Clear();
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Decode(d, {{"a", 10}}, 1000), "a");
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  const std::vector<Case> cases = {
      {"SGR mouse", {{"\x1b[<0;12;5M\x1b[<0;12;5ma", 0}}, "a"},
      {"X10 mouse", {{"\x1b[M !!b", 0}}, "b"},
      {"focus events", {{"\x1b[I\x1b[Oc", 0}}, "c"},
      {"unknown tilde key", {{"\x1b[99~d", 0}}, "d"},
      {"device answer", {{"\x1b[?62;c\x1b[12;40Re", 0}}, "e"},
      {"unknown SS3", {{"\x1bOxf", 0}}, "f"},
      {"split mouse report", {{"\x1b[<0;1", 0}, {"2;5M", 3}, {"g", 4}}, "g"},
  };
  RunCases(cases, {});
}

// A sequence that never ends (line noise, a runaway answer) is not held
// in full: what has come is dropped, the rest up to its final byte too.
TEST(KeyDecoder, OverLongSequencesAreNotHeld) {
  const std::string noise(100000, '1');
  KeyDecoder d;
  d.Feed("\x1b[" + noise, 0);
  EXPECT_EQ(d.Poll(0), -1);
  EXPECT_FALSE(d.Pending()) << "nothing of it is kept";

  const std::vector<Case> cases = {
      {"ends with its final byte", {{"\x1b[" + noise, 0}, {noise + ";2~a", 1}}, "a"},
      {"ends when it stops coming", {{"\x1bO" + noise, 0}, {"bc", 500}}, "bc"},
      {"keys behind it", {{"\x1b[" + noise + "A\x1b[B", 0}}, Ext(0x50)},
  };
  RunCases(cases, {});
}

TEST(KeyDecoder, Utf8Input) {
  const std::vector<Case> cases = {
      {"accented letters", {{"\xc3\xa9\xc3\x84", 0}}, "\x82\x8e"},
      {"the code page's first and last high characters", {{"\xc3\x87\xc2\xa0", 0}}, "\x80\xff"},
      {"box drawing", {{"\xe2\x95\x94\xe2\x96\x92", 0}}, "\xc9\xb1"},
      {"split character", {{"\xc3", 0}, {"\xbc", 3}}, "\x81"},
      {"not in the code page", {{"\xe2\x82\xac\xf0\x9f\x98\x80h", 0}}, "h"},
      {"stray continuation", {{"\x80\xbfi", 0}}, "i"},
      {"character cut short", {{"\xe2\x95", 0}, {"j", 100}}, "j"},
  };
  RunCases(cases, {});
}

TEST(KeyDecoder, TerminalKeysComeFirst) {
  KeyDecoderOptions options;
  options.terminalKeys = {{"\x1b[G", 0x3B}};  // a terminal's own F1
  KeyDecoder d(options);
  EXPECT_EQ(Decode(d, {{"\x1b[G\x1b[A", 0}}, 1000), Ext(0x3B) + Ext(0x48));
}

// The terminal's answers to a cursor position request come in among the
// keys, whole or split, and never turn into keys; a report from row 1 would
// read like Shift-F3 (CSI 1 ; 2 R) and is left to the keys.
TEST(KeyDecoder, PositionReportsAreSwallowedWheneverTheyCome) {
  struct Report {
    const char* name;
    std::vector<Chunk> chunks;
    std::string keys;
    std::vector<std::pair<int, int>> reports;
  };
  const Report cases[] = {
      {"alone", {{"\x1b[2;7R", 0}}, "", {{2, 7}}},
      {"between keys", {{"a\x1b[3;2Rb", 0}}, "ab", {{3, 2}}},
      {"split over two reads", {{"x\x1b[2;", 0}, {"7R\x1b[B", 1}}, "x" + Ext(0x50), {{2, 7}}},
      {"two at once", {{"\x1b[2;7R\x1b[3;7R", 0}}, "", {{2, 7}, {3, 7}}},
      {"after keys not yet read",
       {{"\x1b[A\x1b[B\x1b[12;80R", 0}},
       Ext(0x48) + Ext(0x50),
       {{12, 80}}},
      {"row 1 is a key's", {{"\x1b[1;2R", 0}}, Ext(0x56), {}},
  };
  KeyDecoderOptions options;
  options.terminalKeys = {{"\x1b[1;2R", 0x56}};  // Shift-F3 as xterm sends it
  for (const Report& c : cases) {
    KeyDecoder d(options);
    std::vector<std::pair<int, int>> reports;
    TerminalAnswer r;
    // Reports are taken before the keys are read, as the terminal does
    // while it draws.
    std::string keys;
    std::int64_t now = 0;
    for (const Chunk& chunk : c.chunks) {
      now = chunk.atMs;
      d.Feed(chunk.bytes, now);
      while (d.TakeAnswer(now, r)) reports.emplace_back(r.row, r.col);
    }
    for (int k; (k = d.Poll(now + 1000)) >= 0;) keys.push_back(static_cast<char>(k));
    while (d.TakeAnswer(now + 1000, r)) reports.emplace_back(r.row, r.col);
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(reports, c.reports) << c.name;
  }
}

// The answer to a device attributes request (CSI ? ... c) is an answer as
// well, whole or split, in order with the position reports, never keys;
// rxvt's Shift-Right, a CSI c without the '?', stays a key.
TEST(KeyDecoder, DeviceAttributesAreAnAnswer) {
  using Kind = TerminalAnswer::Kind;
  struct Row {
    const char* name;
    std::vector<Chunk> chunks;
    std::string keys;
    std::vector<TerminalAnswer> answers;
  };
  const Row rows[] = {
      {"xterm's", {{"\x1b[?64;1;2;6;9;15;18;21;22c", 0}}, "", {{Kind::DeviceAttributes}}},
      {"after the position reports",
       {{"\x1b[2;7R\x1b[3;2R\x1b[?1;2c", 0}},
       "",
       {{Kind::Position, 2, 7}, {Kind::Position, 3, 2}, {Kind::DeviceAttributes}}},
      {"split, between keys",
       {{"a\x1b[?6", 0}, {"2;22c", 5}, {"b", 6}},
       "ab",
       {{Kind::DeviceAttributes}}},
      {"a byte every 6 ms", Spaced("\x1b[?1;2c", 6), "", {{Kind::DeviceAttributes}}},
      {"rxvt's Shift-Right", {{"\x1b[c", 0}}, Ext(0x4D), {}},
  };
  for (const Row& row : rows) {
    KeyDecoder d;
    std::vector<TerminalAnswer> answers;
    TerminalAnswer a;
    for (const Chunk& chunk : row.chunks) {
      d.Feed(chunk.bytes, chunk.atMs);
      while (d.TakeAnswer(chunk.atMs, a)) answers.push_back(a);
    }
    EXPECT_EQ(Decode(d, {}, 1000), row.keys) << row.name;
    while (d.TakeAnswer(1000, a)) answers.push_back(a);
    EXPECT_EQ(answers, row.answers) << row.name;
  }
}

}  // namespace
}  // namespace platform::tty
