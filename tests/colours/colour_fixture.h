// A Toolkit on a virtual terminal with a working ConfigRecord, and keys fed
// in stages: when the queued keys run out, the next stage looks at what the
// terminal shows and hands out the keys that follow.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "colours/colour_setup.h"
#include "platform/virtual/virtual_terminal.h"
#include "records/config_record.h"
#include "tests/support/screen_keys.h"
#include "tests/support/staged_keys.h"
#include "toolkit/toolkit.h"

namespace colours::testing {

// The key names (Up, Down, Enter, Esc, Ext, Times, ...) and file helpers.
using namespace testing_support;
inline const std::string AltR = Ext(0x13);

class ColourTest : public ::testing::Test {
 protected:
  explicit ColourTest(bool monochrome = false) : terminal(80, 25, monochrome), tk(terminal) {
    tk.screen.InitScreen(tk.host);
    if (monochrome) tk.palette = toolkit::DefaultMonoPalette;
    std::memset(&config, 0, sizeof config);
    config.recordVersion = records::ConfigVersion;
    std::memcpy(config.palette, toolkit::DefaultColorPalette.data(), toolkit::ColorRoleCount);
  }

  // Keys to start with.
  void Keys(const std::string& keys) { terminal.PushKeys(keys); }
  // Once the keys before it are read: `check` runs, then `keys` follow.
  void Then(std::function<void()> check, const std::string& keys) {
    staged.Then(std::move(check), keys);
  }

  std::uint8_t AttrAt(int x, int y) const { return terminal.At(x, y).attr; }
  std::uint8_t CharAt(int x, int y) const { return terminal.At(x, y).ch; }
  std::uint8_t Role(toolkit::ColorRole role) const { return tk.palette[role]; }

  platform::VirtualTerminal terminal;
  testing_support::StagedKeys staged{terminal};
  toolkit::Toolkit tk;
  records::ConfigRecord config;  // the working record the screens edit

 private:
};

}  // namespace colours::testing
