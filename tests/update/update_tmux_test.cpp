// UPDATE as a user sees it in a terminal: the screen cleared, the title on
// the first row in yellow, the rest in light grey.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/records/scratch_dir.h"

namespace {

using testing_support::Bytes;
using testing_support::ScratchDir;

std::string Capture(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

class TmuxSession {
 public:
  explicit TmuxSession(const std::string& socketDir) : tmux_("tmux -S " + socketDir + "/tmux ") {}
  ~TmuxSession() { Capture(tmux_ + "kill-server 2>/dev/null"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Start(const std::string& shellCommand) {
    return std::system((tmux_ + "-f /dev/null new-session -d -x 80 -y 25 \"" + shellCommand +
                        "\" 2>/dev/null")
                           .c_str()) == 0;
  }
  // The visible rows; with `escapes` the colours as escape sequences too.
  std::string Screen(bool escapes) {
    return Capture(tmux_ + "capture-pane -p " + (escapes ? "-e " : "") + "-t 0");
  }

 private:
  std::string tmux_;
};

TEST(UpdateInTmux, ShowsTheTitleInYellowOnAClearedScreen) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  ScratchDir dir, sockets;
  Bytes config(512, 0);
  config[0] = 4;
  dir.Put("VARN.CFG", config);
  dir.Put("SCHEDULE.DAT", Bytes(114, 'R'));
  TmuxSession tmux(sockets.path());
  // Some noise first, which the cleared screen must not show; then a marker
  // once UPDATE has ended.
  ASSERT_TRUE(tmux.Start("echo noise; cd " + dir.path() +
                         " && LC_ALL=C.UTF-8 " VARN_BUILD_DIR "/update; echo exit=$?; exec cat"));

  std::string screen;
  for (int tries = 0; tries < 500 && screen.find("exit=") == std::string::npos; ++tries) {
    usleep(20000);
    screen = tmux.Screen(false);
  }

  EXPECT_EQ(0u, screen.find("UPDATE \xC2\xB7 update SCHEDULE.DAT from revision 0 ==> 1\n"
                            "Update succesfull\n"
                            "\n"
                            "exit=0\n"))
      << screen;
  std::string coloured = tmux.Screen(true);
  EXPECT_NE(std::string::npos, coloured.find("\x1b[1m\x1b[33mUPDATE")) << coloured;
  const std::size_t second = coloured.find('\n') + 1;
  const std::string lead = coloured.substr(second, coloured.find("Update succesfull") - second);
  EXPECT_NE(std::string::npos, lead.find("\x1b[37m")) << coloured;
  EXPECT_EQ(std::string::npos, lead.find("33m")) << coloured;
}

}  // namespace
