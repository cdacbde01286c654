// Mouse reports among the keys: SGR and classic reports become mouse events,
// in their place among the keys, and never key bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tty/key_decoder.h"

namespace platform::tty {
namespace {

struct Chunk {
  std::string bytes;
  std::int64_t atMs;
};

// What a reader takes, in order: a key byte as two hex digits, a mouse event
// as "<button><press or release><modifiers> col,row @time".
std::string Transcript(const std::vector<Chunk>& chunks) {
  KeyDecoder d;
  std::string out;
  auto take = [&](std::int64_t now) {
    for (;;) {
      MouseEvent e;
      if (d.TakeMouse(now, e)) {
        static const char* const Buttons[] = {"L", "M", "R", "Up", "Down", "?"};
        out += std::string("[") + Buttons[static_cast<int>(e.button)] + (e.press ? "+" : "-");
        if (e.modifiers & MouseShift) out += "S";
        if (e.modifiers & MouseAlt) out += "A";
        if (e.modifiers & MouseCtrl) out += "C";
        out += " " + std::to_string(e.col) + "," + std::to_string(e.row) + " @" +
               std::to_string(e.timeMs) + "]";
        continue;
      }
      const int k = d.Poll(now);
      if (k < 0) return;
      char hex[12];
      std::snprintf(hex, sizeof hex, "%02x ", k);
      out += hex;
    }
  };
  for (const Chunk& c : chunks) {
    d.Feed(c.bytes, c.atMs);
    take(c.atMs);
  }
  take(chunks.back().atMs + 1000);
  EXPECT_FALSE(d.Pending());
  return out;
}

TEST(MouseDecoder, ReportsBecomeMouseEventsInTheirPlaceAmongTheKeys) {
  const struct {
    const char* name;
    std::vector<Chunk> chunks;
    const char* taken;
  } cases[] = {
      {"SGR press", {{"\x1b[<0;12;5M", 7}}, "[L+ 12,5 @7]"},
      {"SGR release", {{"\x1b[<0;12;5m", 7}}, "[L- 12,5 @7]"},
      {"middle and right", {{"\x1b[<1;3;4M\x1b[<2;80;25M", 0}}, "[M+ 3,4 @0][R+ 80,25 @0]"},
      {"wheel", {{"\x1b[<64;10;3M\x1b[<65;10;3M", 0}}, "[Up+ 10,3 @0][Down+ 10,3 @0]"},
      {"sideways wheel", {{"\x1b[<66;1;1M", 0}}, "[?+ 1,1 @0]"},
      {"shift, alt, ctrl",
       {{"\x1b[<4;1;1M\x1b[<8;1;1M\x1b[<16;1;1M", 0}},
       "[L+S 1,1 @0][L+A 1,1 @0][L+C 1,1 @0]"},
      {"ctrl and alt on the right button", {{"\x1b[<26;2;2m", 0}}, "[R-AC 2,2 @0]"},
      {"ctrl on the wheel", {{"\x1b[<81;2;2M", 0}}, "[Down+C 2,2 @0]"},
      {"past column 223", {{"\x1b[<0;300;250M", 0}}, "[L+ 300,250 @0]"},
      {"buttons 8 to 11", {{"\x1b[<128;5;5M", 0}}, "[?+ 5,5 @0]"},
      {"motion is dropped", {{"\x1b[<32;5;5M\x1b[<35;6;6M", 0}}, ""},
      {"malformed is dropped", {{"\x1b[<0;5M\x1b[<0;;5M\x1b[<0;1;0M", 0}}, ""},
      {"among keys",
       {{"a\x1b[<0;2;3Mb\x1b[A\x1b[<2;1;1M", 0}},
       "61 [L+ 2,3 @0]62 00 48 [R+ 1,1 @0]"},
      {"split over reads", {{"x\x1b[<0;1", 0}, {"2;5", 3}, {"Mz", 5}}, "78 [L+ 12,5 @5]7a "},
      {"classic press", {{"\x1b[M !!", 4}}, "[L+ 1,1 @4]"},
      {"classic release", {{"\x1b[M#*%", 0}}, "[?- 10,5 @0]"},
      {"classic right, wheel", {{"\x1b[M\"!!\x1b[Ma!!", 0}}, "[R+ 1,1 @0][Down+ 1,1 @0]"},
      {"classic column 223", {{"\x1b[M \xff!", 0}}, "[L+ 223,1 @0]"},
      {"classic past the edge", {{std::string("\x1b[M \0!c", 7), 0}}, "63 "},
  };
  for (const auto& c : cases) EXPECT_EQ(Transcript(c.chunks), c.taken) << c.name;
}

// A reader that takes keys only never sees a report, and a report it
// passed by is not handed out after the keys behind it.
TEST(MouseDecoder, AReportPassedByIsDropped) {
  KeyDecoder d;
  d.Feed("\x1b[<0;1;1Ma\x1b[<0;2;2M", 0);
  EXPECT_EQ(d.Poll(0), 'a');
  EXPECT_EQ(d.Poll(0), -1);
  MouseEvent e;
  ASSERT_TRUE(d.TakeMouse(0, e));
  EXPECT_EQ(e.col, 2);
  EXPECT_FALSE(d.TakeMouse(0, e));
}

}  // namespace
}  // namespace platform::tty
