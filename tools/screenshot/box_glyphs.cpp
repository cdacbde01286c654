#include "tools/screenshot/box_glyphs.h"

#include <array>

#include "tools/screenshot/svg_screenshot.h"

namespace screenshot {

namespace {

// B3h-DAh, arms packed as up | down << 2 | left << 4 | right << 6.
constexpr std::uint8_t Arms(int up, int down, int left, int right) {
  return static_cast<std::uint8_t>(up | down << 2 | left << 4 | right << 6);
}
constexpr std::array<std::uint8_t, 0xDA - 0xB3 + 1> BoxTable = {
    Arms(1, 1, 0, 0),  // B3 │
    Arms(1, 1, 1, 0),  // B4 ┤
    Arms(1, 1, 2, 0),  // B5 ╡
    Arms(2, 2, 1, 0),  // B6 ╢
    Arms(0, 2, 1, 0),  // B7 ╖
    Arms(0, 1, 2, 0),  // B8 ╕
    Arms(2, 2, 2, 0),  // B9 ╣
    Arms(2, 2, 0, 0),  // BA ║
    Arms(0, 2, 2, 0),  // BB ╗
    Arms(2, 0, 2, 0),  // BC ╝
    Arms(2, 0, 1, 0),  // BD ╜
    Arms(1, 0, 2, 0),  // BE ╛
    Arms(0, 1, 1, 0),  // BF ┐
    Arms(1, 0, 0, 1),  // C0 └
    Arms(1, 0, 1, 1),  // C1 ┴
    Arms(0, 1, 1, 1),  // C2 ┬
    Arms(1, 1, 0, 1),  // C3 ├
    Arms(0, 0, 1, 1),  // C4 ─
    Arms(1, 1, 1, 1),  // C5 ┼
    Arms(1, 1, 0, 2),  // C6 ╞
    Arms(2, 2, 0, 1),  // C7 ╟
    Arms(2, 0, 0, 2),  // C8 ╚
    Arms(0, 2, 0, 2),  // C9 ╔
    Arms(2, 0, 2, 2),  // CA ╩
    Arms(0, 2, 2, 2),  // CB ╦
    Arms(2, 2, 0, 2),  // CC ╠
    Arms(0, 0, 2, 2),  // CD ═
    Arms(2, 2, 2, 2),  // CE ╬
    Arms(1, 0, 2, 2),  // CF ╧
    Arms(2, 0, 1, 1),  // D0 ╨
    Arms(0, 1, 2, 2),  // D1 ╤
    Arms(0, 2, 1, 1),  // D2 ╥
    Arms(2, 0, 0, 1),  // D3 ╙
    Arms(1, 0, 0, 2),  // D4 ╘
    Arms(0, 1, 0, 2),  // D5 ╒
    Arms(0, 2, 0, 1),  // D6 ╓
    Arms(2, 2, 1, 1),  // D7 ╫
    Arms(1, 1, 2, 2),  // D8 ╪
    Arms(1, 0, 1, 0),  // D9 ┘
    Arms(0, 1, 0, 1),  // DA ┌
};

constexpr int Gap = 2;  // distance of each line of a double line from the centre

// Where a line of an arm starts, measured from the cell's centre towards
// the arm's end. `side` is the weight of the perpendicular arm on the
// line's side of the centre, `other` that of the opposite one.
int DoubleLineStart(int side, int other) {
  if (side == 2) return Gap;     // inner line: stops at the crossing double line
  if (side == 1) return 0;       // meets a single line in the middle
  return other == 2 ? -Gap : 0;  // outer line of a double corner reaches round it
}

void Append(std::string& path, int x, int y, char axis, int to) {
  path += 'M' + std::to_string(x) + ' ' + std::to_string(y) + axis + std::to_string(to);
}

}  // namespace

BoxArms ArmsOf(std::uint8_t ch) {
  if (ch < 0xB3 || ch > 0xDA) return {};
  const std::uint8_t packed = BoxTable[ch - 0xB3];
  return {static_cast<std::uint8_t>(packed & 3), static_cast<std::uint8_t>(packed >> 2 & 3),
          static_cast<std::uint8_t>(packed >> 4 & 3), static_cast<std::uint8_t>(packed >> 6 & 3)};
}

void AppendBoxPath(const BoxArms& arms, int x0, int y0, std::string& path) {
  const int cx = x0 + CellWidth / 2, cy = y0 + CellHeight / 2;
  const int right = x0 + CellWidth, bottom = y0 + CellHeight;
  const int across = arms.up > arms.down ? arms.up : arms.down;       // vertical weight
  const int along = arms.left > arms.right ? arms.left : arms.right;  // horizontal weight
  // A single arm starts at the near line of a crossing double line.
  const auto single = [](int crossing) { return crossing == 2 ? Gap : 0; };

  if (arms.right == 1) Append(path, cx + single(across), cy, 'H', right);
  if (arms.left == 1) Append(path, cx - single(across), cy, 'H', x0);
  if (arms.down == 1) Append(path, cx, cy + single(along), 'V', bottom);
  if (arms.up == 1) Append(path, cx, cy - single(along), 'V', y0);
  if (arms.right == 2) {
    Append(path, cx + DoubleLineStart(arms.up, arms.down), cy - Gap, 'H', right);
    Append(path, cx + DoubleLineStart(arms.down, arms.up), cy + Gap, 'H', right);
  }
  if (arms.left == 2) {
    Append(path, cx - DoubleLineStart(arms.up, arms.down), cy - Gap, 'H', x0);
    Append(path, cx - DoubleLineStart(arms.down, arms.up), cy + Gap, 'H', x0);
  }
  if (arms.down == 2) {
    Append(path, cx - Gap, cy + DoubleLineStart(arms.left, arms.right), 'V', bottom);
    Append(path, cx + Gap, cy + DoubleLineStart(arms.right, arms.left), 'V', bottom);
  }
  if (arms.up == 2) {
    Append(path, cx - Gap, cy - DoubleLineStart(arms.left, arms.right), 'V', y0);
    Append(path, cx + Gap, cy - DoubleLineStart(arms.right, arms.left), 'V', y0);
  }
}

int ShadeQuarters(std::uint8_t ch) {
  switch (ch) {
    case 0xB0:
      return 1;
    case 0xB1:
      return 2;
    case 0xB2:
      return 3;
    case 0xDB:
      return 4;
    default:
      return 0;
  }
}

bool HalfBlockOf(std::uint8_t ch, HalfBlock& part) {
  switch (ch) {
    case 0xDC:
      part = {0, CellHeight / 2, CellWidth, CellHeight / 2};
      return true;  // ▄
    case 0xDD:
      part = {0, 0, CellWidth / 2, CellHeight};
      return true;  // ▌
    case 0xDE:
      part = {CellWidth / 2, 0, CellWidth / 2, CellHeight};
      return true;  // ▐
    case 0xDF:
      part = {0, 0, CellWidth, CellHeight / 2};
      return true;  // ▀
    default:
      return false;
  }
}

}  // namespace screenshot
