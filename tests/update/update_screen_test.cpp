// UPDATE as a user sees it in a terminal: the screen cleared, the title on
// the first row in yellow (bright without colours), the rest in light grey,
// the middle dot as the locale can show it, and the terminal's own colours
// back for whatever comes after.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/scratch_dir.h"

namespace {

using testing_support::Bytes;
using testing_support::ScratchDir;

constexpr int Default = -1, Brown = 3, LightGrey = 7;  // bold brown is the terminal's yellow

struct TerminalCase {
  const char* name;
  std::vector<std::string> env;
  bool hasSchedule;
  int exitCode;
  const char* screen;  // from the first row on
  int titleColour, textColour;
};

const char* const Converted =
    "UPDATE \xC2\xB7 update SCHEDULE.DAT from revision 0 ==> 1\n"
    "Update succesfull\n"
    "\n"
    "after\n";

const TerminalCase TerminalCases[] = {
    {"UTF-8 in colour", {"LC_ALL=C.UTF-8"}, true, 0, Converted, Brown, LightGrey},
    {"empty NO_COLOR", {"LC_ALL=C.UTF-8", "NO_COLOR="}, true, 0, Converted, Brown, LightGrey},
    {"NO_COLOR", {"LC_ALL=C.UTF-8", "NO_COLOR=1"}, true, 0, Converted, Default, Default},
    {"C locale",
     {"LC_ALL=C"},
     true,
     0,
     "UPDATE . update SCHEDULE.DAT from revision 0 ==> 1\n"
     "Update succesfull\n"
     "\n"
     "after\n",
     Brown,
     LightGrey},
    {"no SCHEDULE.DAT",
     {"LC_ALL=C.UTF-8"},
     false,
     1,
     "UPDATE \xC2\xB7 update SCHEDULE.DAT from revision 0 ==> 1\n"
     "SCHEDULE.DAT: No such file or directory\n"
     "after\n",
     Brown,
     LightGrey},
};

TEST(UpdateOnATerminal, ClearsTheScreenColoursTheTitleAndGivesTheColoursBack) {
  for (const TerminalCase& c : TerminalCases) {
    ScratchDir dir;
    Bytes config(512, 0);
    config[0] = 4;
    dir.Put("VARN.CFG", config);
    if (c.hasSchedule) dir.Put("SCHEDULE.DAT", Bytes(114, 'R'));
    // Noise first, which the cleared screen must not show; a line after
    // UPDATE has ended, in the terminal's own colours again.
    testing_support::PtyOptions options;
    options.program = "/bin/sh";
    // Longer than the title, so that writing over it would not hide it.
    options.args = {"-c", "echo noise" + std::string(70, 'x') +
                              "; " VARN_BUILD_DIR "/update; s=$?; echo after; exit $s"};
    options.dir = dir.path();
    options.errorsOnTerminal = true;
    options.moreEnv = c.env;
    testing_support::PtySession p(std::move(options));
    ASSERT_EQ(p.WaitExitCode(), c.exitCode) << c.name;

    const std::string screen = p.Screen();
    EXPECT_EQ(screen.substr(0, screen.find("after\n") + 6), c.screen) << c.name;
    for (int col = 0; col < 6; ++col) {
      EXPECT_EQ(p.At(0, col).fg, c.titleColour) << c.name << ", column " << col;
      EXPECT_TRUE(p.At(0, col).bold) << c.name << ", column " << col;
    }
    const int afterRow = c.hasSchedule ? 3 : 2;
    for (int col = 0; col < 12; ++col) {
      EXPECT_EQ(p.At(1, col).fg, c.textColour) << c.name << ", column " << col;
      EXPECT_FALSE(p.At(1, col).bold) << c.name << ", column " << col;
    }
    for (int col = 0; col < 5; ++col) {
      const testing_support::Cell after = p.At(afterRow, col);
      EXPECT_EQ(after.fg, Default) << c.name << ", column " << col;
      EXPECT_EQ(after.bg, Default) << c.name << ", column " << col;
      EXPECT_FALSE(after.bold) << c.name << ", column " << col;
    }
  }
}

}  // namespace
