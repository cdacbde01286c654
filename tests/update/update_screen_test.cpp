// UPDATE as a user sees it in a terminal: the screen cleared, the title on
// the first row in yellow, the rest in light grey.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/pty_session.h"
#include "tests/support/scratch_dir.h"

namespace {

using testing_support::Bytes;
using testing_support::ScratchDir;

constexpr int Brown = 3, LightGrey = 7;  // bold brown is the terminal's yellow

TEST(UpdateOnATerminal, ShowsTheTitleInYellowOnAClearedScreen) {
  ScratchDir dir;
  Bytes config(512, 0);
  config[0] = 4;
  dir.Put("VARN.CFG", config);
  dir.Put("SCHEDULE.DAT", Bytes(114, 'R'));
  // Some noise first, which the cleared screen must not show; then a marker
  // once UPDATE has ended.
  testing_support::PtyOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", "echo noise; " VARN_BUILD_DIR "/update; echo exit=$?"};
  options.dir = dir.path();
  options.moreEnv = {"LC_ALL=C.UTF-8"};
  testing_support::PtySession p(std::move(options));
  ASSERT_EQ(p.WaitExitCode(), 0);

  EXPECT_EQ(p.Screen().substr(0, p.Screen().find("exit=0\n") + 7),
            "UPDATE \xC2\xB7 update SCHEDULE.DAT from revision 0 ==> 1\n"
            "Update succesfull\n"
            "\n"
            "exit=0\n")
      << p.Screen();
  for (int col = 0; col < 6; ++col) {
    EXPECT_EQ(p.At(0, col).fg, Brown) << "column " << col;
    EXPECT_TRUE(p.At(0, col).bold) << "column " << col;
  }
  for (int col = 0; col < 17; ++col) EXPECT_EQ(p.At(1, col).fg, LightGrey) << "column " << col;
}

}  // namespace
