// The mark beside a chosen group or weekday: a small square (FEh) in
// "Window.Key", or a blank when the entry is not chosen.
#pragma once

#include <cstdint>

#include "toolkit/palette.h"
#include "toolkit/toolkit.h"

namespace schedule {

inline constexpr std::uint8_t ChosenMark = 0xFE;

inline void DrawChoiceMark(toolkit::Toolkit& tk, int x, int y, bool chosen) {
  tk.screen.PutCell(x, y, tk.Attr(toolkit::WindowKey), chosen ? ChosenMark : ' ');
}

}  // namespace schedule
