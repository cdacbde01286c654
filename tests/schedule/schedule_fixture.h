// The scheduler on an 80x25 virtual terminal: a backdrop, a main menu window
// to open the list over, a SchedulerState on a scratch directory, and keys
// fed in stages (when the queued keys run out, the next stage checks the
// screen and hands out the keys that follow).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/virtual/virtual_terminal.h"
#include "records/config_record.h"
#include "records/schedule_record.h"
#include "schedule/schedule_screen.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_keys.h"
#include "tests/support/staged_keys.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule::testing {

using Bytes = std::vector<unsigned char>;
using records::ScheduleRecord;
using toolkit::ColorRole;

// The key names (Up, Down, Enter, Esc, Ext, Times, ...) and file helpers.
using namespace testing_support;
inline const std::string Home = Ext(0x47), End = Ext(0x4F), Ins = Ext(0x52), Del = Ext(0x53);
inline const std::string F9 = Ext(0x43), F10 = Ext(0x44);

// The list window on 80x25: columns 1 to 80, rows 6 to 19.
inline constexpr int WinX = 1, WinY = 6, ValueX = 12;

inline Bytes RecordBytes(const ScheduleRecord& record) {
  const auto* p = reinterpret_cast<const unsigned char*>(&record);
  return Bytes(p, p + sizeof record);
}

inline Bytes FileOf(std::initializer_list<ScheduleRecord> list) {
  Bytes bytes{records::ScheduleRevision};
  for (const auto& record : list) {
    Bytes one = RecordBytes(record);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

inline ScheduleRecord Named(const char* name) {
  ScheduleRecord record = records::DefaultScheduleRecord;
  std::memset(record.reportName, 0, sizeof record.reportName);
  std::memcpy(record.reportName, name, std::min(std::strlen(name), sizeof record.reportName));
  return record;
}

class ScheduleTest : public ::testing::Test {
 protected:
  ScheduleTest() : terminal(80, 25), tk(terminal) {
    tk.screen.InitScreen(tk.host);
    std::memset(&config, 0, sizeof config);
    state.config = &config;
    state.directory = dir;
    state.getEnv = [this](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    // Backdrop and the main menu the list opens over.
    tk.screen.FillBlock(1, 1, 80, 25, Role(toolkit::Background), 0xB0);
    mainMenu.x = 33;
    mainMenu.y = 8;
    mainMenu.width = 16;
    mainMenu.height = 10;
    mainMenu.title = " Main ";
    toolkit::OpenWindow(tk, mainMenu);
  }
  // Runs the list screen with `keys` first; stages give the rest.
  void Run(const std::string& keys) {
    terminal.PushKeys(keys);
    ScheduleScreen(tk, state, &mainMenu, toolkit::MenuSelect, 2, 12);
    EXPECT_EQ(terminal.PendingKeys(), 0u) << "keys left unread";
    EXPECT_TRUE(staged.Done()) << "stages left unrun";
  }
  void Then(std::function<void()> check, const std::string& keys) {
    staged.Then(std::move(check), keys);
  }

  std::uint8_t Role(ColorRole role) const { return tk.palette[role]; }
  std::uint8_t AttrAt(int x, int y) const { return terminal.At(x, y).attr; }
  std::uint8_t CharAt(int x, int y) const { return terminal.At(x, y).ch; }
  std::string Text(int x, int y, int n) const { return terminal.Text(x, y, n); }
  // The value shown on a row of the list window, blanks at the end dropped.
  std::string Value(int row) const {
    std::string text = terminal.Text(ValueX, WinY + row, 68);
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void PutFile(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes GetFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  bool HasFile(const std::string& name) const {
    struct stat st;
    return lstat(Path(name).c_str(), &st) == 0;
  }
  void PutSchedule(std::initializer_list<ScheduleRecord> list) {
    PutFile("SCHEDULE.DAT", FileOf(list));
  }

  platform::VirtualTerminal terminal;
  testing_support::StagedKeys staged{terminal};
  toolkit::Toolkit tk;
  records::ConfigRecord config;
  SchedulerState state;
  toolkit::MenuHeader mainMenu;
  testing_support::ScratchDir scratch;
  std::string dir = scratch.path().string();
  std::map<std::string, std::string> env;

 private:
};

}  // namespace schedule::testing
