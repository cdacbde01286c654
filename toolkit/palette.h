// The 22 colour roles every screen draws with, and the two built-in palettes.
#pragma once

#include <array>
#include <cstdint>

namespace toolkit {

enum ColorRole : std::uint8_t {
  BgCharacter = 0,  // "BG character": a character, not an attribute
  Background,
  HeaderFrame,
  HeaderText,
  BottomLine,
  BottomText,
  BottomKey,
  ErrorFrame,
  ErrorText,
  HelpFrame,
  HelpTitle,
  HelpText,
  HelpFound,
  WindowFrame,
  WindowTitle,
  WindowLine,
  WindowText,
  WindowDisabled,
  WindowKey,
  WindowData,
  WindowSelected,
  InputData,
};

inline constexpr int ColorRoleCount = 22;

using Palette = std::array<std::uint8_t, ColorRoleCount>;

extern const Palette DefaultColorPalette;
extern const Palette DefaultMonoPalette;

// The role's name as the colour screen shows it ("Window.Frame").
const char* ColorRoleName(int role);

// The attribute with `attr`'s background colour in both halves: cells in it
// show only that colour (the blank part of the help line, a hidden marker).
constexpr std::uint8_t BackgroundOnly(std::uint8_t attr) {
  return static_cast<std::uint8_t>(((attr >> 4) & 0x0F) * 0x11);
}

}  // namespace toolkit
