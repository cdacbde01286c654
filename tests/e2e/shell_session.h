// VARNCFG on an 80 x 25 pseudo-terminal read back through libvterm, in a
// scratch directory of its own: keys are sent as a terminal sends them, the
// screen is read back as a user sees it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "records/config_record.h"
#include "tests/support/pty_session.h"
#include "tests/support/scratch_dir.h"
#include "toolkit/palette.h"

namespace e2e {

namespace fs = std::filesystem;
using testing_support::CursorPos;

class VarncfgSession {
 public:
  explicit VarncfgSession(const std::string& = {}) {}

  const fs::path& Dir() const { return dir_.path(); }

  // More NAME=value entries for VARNCFG's environment.
  std::vector<std::string> environment;
  // Runs in the child before VARNCFG starts (limits, ignored signals).
  std::function<bool()> inChild;

  // A VARN.CFG of the current version with the built-in colours.
  void WriteConfig() {
    records::ConfigRecord config;
    std::memset(&config, 0, sizeof config);
    config.recordVersion = records::ConfigVersion;
    std::memcpy(config.palette, toolkit::DefaultColorPalette.data(), toolkit::ColorRoleCount);
    std::ofstream(Dir() / "VARN.CFG", std::ios::binary)
        .write(reinterpret_cast<const char*>(&config), sizeof config);
  }
  records::ConfigRecord ReadConfig() const {
    records::ConfigRecord config;
    std::memset(&config, 0, sizeof config);
    std::ifstream(Dir() / "VARN.CFG", std::ios::binary)
        .read(reinterpret_cast<char*>(&config), sizeof config);
    return config;
  }

  // Starts VARNCFG with a plain environment; a run still going is killed.
  void Start() {
    testing_support::PtyOptions options;
    options.program = std::string(VARN_BUILD_DIR) + "/varncfg";
    options.dir = Dir();
    options.moreEnv = environment;
    options.inChild = inChild;
    pty_.reset();
    pty_ = std::make_unique<testing_support::PtySession>(std::move(options));
  }

  // Keys by name, separated by spaces ("Down Down Enter", "M-z", "C-c");
  // a word that is no key name is typed as it is.
  void Keys(const std::string& names) {
    static const std::map<std::string, std::string> Named = {
        {"Up", testing_support::term::Up},       {"Down", testing_support::term::Down},
        {"Left", testing_support::term::Left},   {"Right", testing_support::term::Right},
        {"Enter", testing_support::term::Enter}, {"Escape", testing_support::term::Esc},
        {"Space", testing_support::term::Space}, {"IC", testing_support::term::Insert},
        {"DC", testing_support::term::Delete},   {"F10", testing_support::term::F10},
        {"M-z", testing_support::term::AltZ},    {"C-c", testing_support::term::CtrlC},
    };
    std::istringstream words(names);
    for (std::string word; words >> word;) {
      const auto named = Named.find(word);
      pty_->Send(named != Named.end() ? named->second : word);
    }
  }
  void Type(const std::string& text) { pty_->Send(text); }

  // The screen once the program has stopped drawing.
  std::string Screen() {
    pty_->Settle();
    return pty_->Screen();
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream screen(Screen());
    for (std::string line; std::getline(screen, line);) lines.push_back(line);
    return lines;
  }
  CursorPos Cursor() {
    pty_->Settle();
    return pty_->Cursor();
  }
  testing_support::PtySession& Pty() { return *pty_; }

  // Bounded waits: a broken program fails the test instead of hanging it.
  ::testing::AssertionResult WaitFor(const std::string& text) { return pty_->WaitFor(text); }
  ::testing::AssertionResult WaitForGone(const std::string& text) {
    return pty_->WaitForGone(text);
  }
  // Waits for VARNCFG to end: its exit code, 128 + a signal, or -1.
  int WaitForExit() { return pty_->WaitExitCode(); }

 private:
  testing_support::ScratchDir dir_;
  std::unique_ptr<testing_support::PtySession> pty_;
};

}  // namespace e2e
