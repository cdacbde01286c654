// A Toolkit on a virtual terminal, its screen set up as start-up does, for
// tests that read the presented cells back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual/virtual_terminal.h"
#include "toolkit/toolkit.h"

namespace toolkit::testing {

class ToolkitTest : public ::testing::Test {
 protected:
  explicit ToolkitTest(int cols = 80, int rows = 25, bool monochrome = false)
      : terminal(cols, rows, monochrome), tk(terminal) {
    tk.screen.InitScreen(tk.host);
    if (monochrome) tk.palette = toolkit::DefaultMonoPalette;
  }

  // What the terminal shows now.
  void Present() { tk.screen.Present(); }
  std::uint8_t AttrAt(int x, int y) const { return terminal.At(x, y).attr; }
  std::uint8_t CharAt(int x, int y) const { return terminal.At(x, y).ch; }
  std::uint8_t Role(toolkit::ColorRole role) const { return tk.palette[role]; }

  // One character per cell of a run, naming its attribute through `legend`
  // ("T" for 07h, ...); '?' for any other attribute.
  std::string AttrMap(int x, int y, int length,
                      const std::initializer_list<std::pair<char, std::uint8_t>>& legend) const {
    std::string map;
    for (int i = 0; i < length; ++i) {
      char letter = '?';
      for (const auto& [name, attr] : legend)
        if (AttrAt(x + i, y) == attr) {
          letter = name;
          break;
        }
      map.push_back(letter);
    }
    return map;
  }

  platform::VirtualTerminal terminal;
  Toolkit tk;
};

}  // namespace toolkit::testing
