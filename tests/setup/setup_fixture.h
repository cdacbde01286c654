// VARNCFG's setup core on a virtual terminal: a scratch directory standing
// for drives C: and D:, a scripted environment, and keys fed in stages
// (when the queued keys run out, the next stage looks at the screen and
// hands out the keys that follow).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dos_view.h"
#include "platform/virtual/virtual_terminal.h"
#include "setup/dos_view_disk.h"
#include "setup/setup_state.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_keys.h"
#include "tests/support/staged_keys.h"
#include "toolkit/toolkit.h"

namespace setup::testing {

namespace fs = std::filesystem;

// The key names (Up, Down, Enter, Esc, Ext, Times, ...) and file helpers.
using namespace testing_support;

using testing_support::ScratchDir;

using testing_support::FileBytes;
using testing_support::WriteBytes;

class SetupTest : public ::testing::Test {
 protected:
  explicit SetupTest(bool monochrome = false)
      : terminal(80, 25, monochrome),
        tk(terminal),
        previousDir_(fs::current_path()),
        view_(DriveMap(), (scratch.path() / "c").string()),
        disk_(view_) {
    fs::create_directories(scratch.path() / "c");
    fs::create_directories(scratch.path() / "d");
    fs::current_path(scratch.path() / "c");
    tk.screen.InitScreen(tk.host);
    state.disk = &disk_;
    state.getEnv = [this](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
  }
  ~SetupTest() override { fs::current_path(previousDir_); }

  // Drive C: is <scratch>/c and D: is <scratch>/d; the view is built before
  // the directories exist, which is fine: it looks at them only when used.
  std::string DriveMap() const {
    return "C=" + (scratch.path() / "c").string() + ";D=" + (scratch.path() / "d").string();
  }
  fs::path C(const std::string& rest = "") const { return scratch.path() / "c" / rest; }

  void Keys(const std::string& keys) { terminal.PushKeys(keys); }
  // Once the keys before it are read: `check` runs, then `keys` follow.
  void Then(std::function<void()> check, const std::string& keys) {
    staged.Then(std::move(check), keys);
  }
  bool StagesDone() const { return staged.Done(); }

  // The whole screen as text, one row per line.
  std::string ScreenText() const {
    std::string all;
    for (int y = 1; y <= 25; ++y) all += terminal.Row(y) + "\n";
    return all;
  }
  bool Shows(const std::string& text) const { return ScreenText().find(text) != std::string::npos; }
  std::uint8_t AttrAt(int x, int y) const { return terminal.At(x, y).attr; }

  ScratchDir scratch;
  platform::VirtualTerminal terminal;
  testing_support::StagedKeys staged{terminal};
  toolkit::Toolkit tk;
  SetupState state;
  std::map<std::string, std::string> env;

 private:
  fs::path previousDir_;
  platform::DosView view_;
  DosViewDisk disk_;
};

}  // namespace setup::testing
