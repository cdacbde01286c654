// The frame characters of code page 437 (B3h-DAh) as line segments, and the
// block and shade characters as filled parts of the cell.
#pragma once

#include <cstdint>
#include <string>

namespace screenshot {

// The arms of a frame character: 0 none, 1 single line, 2 double line.
struct BoxArms {
  std::uint8_t up = 0, down = 0, left = 0, right = 0;
  bool Any() const { return up | down | left | right; }
};

BoxArms ArmsOf(std::uint8_t ch);

// Appends SVG path data ("M x y H x" ...) for the character's lines in the
// cell whose top left corner is (x0, y0).
void AppendBoxPath(const BoxArms& arms, int x0, int y0, std::string& path);

// How much of the foreground a shade character mixes in, in quarters
// (B0h 1, B1h 2, B2h 3, DBh 4); 0 for every other character.
int ShadeQuarters(std::uint8_t ch);

// The part of the cell a half block fills, in cell pixels; false for
// every other character.
struct HalfBlock {
  int dx, dy, width, height;
};
bool HalfBlockOf(std::uint8_t ch, HalfBlock& part);

}  // namespace screenshot
