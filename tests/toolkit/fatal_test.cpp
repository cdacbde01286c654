// The program's fatal ends: the terminal is put back first, then the message
// is written, then the program exits with its code.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "toolkit/line_editor.h"
#include "toolkit/window.h"
#include "toolkit_fixture.h"

namespace toolkit::testing {
namespace {

using ::testing::ExitedWithCode;

// The whole of what the dying program wrote on its error output.
::testing::Matcher<const std::string&> Exactly(const char* text) {
  return ::testing::Matcher<const std::string&>(std::string(text));
}

// Reports on the error output, when shut down, the top left cell of the last
// frame it showed.
class ReportingTerminal : public platform::VirtualTerminal {
 public:
  void Shutdown() override {
    const platform::Cell c = At(1, 1);
    std::fprintf(stderr, "[shutdown %c/%02X]", c.ch, c.attr);
    VirtualTerminal::Shutdown();
  }
};

class FatalTest : public ::testing::Test {
 protected:
  FatalTest() : tk(terminal) {
    tk.screen.InitScreen(tk.host);
    tk.screen.PutStringXY(1, 1, 0x1E, "under");
    tk.screen.SaveBlock(1, 1, 10, 3);
    tk.screen.FillBlock(1, 1, 10, 3, 0x70, '#');
    tk.screen.SaveBlock(1, 1, 5, 2);
    tk.screen.FillBlock(1, 1, 5, 2, 0x4F, '*');
    tk.screen.Present();
  }

  ReportingTerminal terminal;
  Toolkit tk;
};

std::unique_ptr<platform::Cell[]> OutOfMemory(std::size_t) {
  errno = ENOMEM;
  return nullptr;
}

std::unique_ptr<platform::Cell[]> FailsWithoutReason(std::size_t) { return nullptr; }

TEST_F(FatalTest, SaveBlockFailureClearsTheScreenAndReportsTheError) {
  MenuHeader window{10, 5, 20, 6, "", nullptr};
  tk.screen.allocateBlock = OutOfMemory;
  EXPECT_EXIT(OpenWindow(tk, window), ExitedWithCode(1),
              Exactly("[shutdown  /07]Error allocating far memory for SaveBlock "
                      "function!\n: Cannot allocate memory\n"));
  tk.screen.allocateBlock = FailsWithoutReason;
  EXPECT_EXIT(
      OpenWindow(tk, window), ExitedWithCode(1),
      Exactly(
          "[shutdown  /07]Error allocating far memory for SaveBlock function!\n: Unknown error\n"));
}

TEST_F(FatalTest, TextLongerThanTheFieldRestoresTheBlocksAndExitsWithTwo) {
  EXPECT_EXIT(
      {
        ::dup2(2, 1);  // the message goes to the standard output; read it here
        char buffer[8] = "ABCDEFG";
        GetStringXY(tk, 1, 5, buffer, 5, 0xFF, 0x21);
      },
      ExitedWithCode(2),
      Exactly("[shutdown u/1E]\nGetStringXY() called with length of actual string > MaxLen!\n"));
}

TEST_F(FatalTest, LostTerminalEndsTheRunAtOnce) {
  terminal.onExhausted = [] { return platform::NoMoreInput; };
  EXPECT_EXIT(tk.ReadKey(), ExitedWithCode(1),
              Exactly("[shutdown */4F]Keyboard input lost: the terminal has gone away.\n"));
}

TEST_F(FatalTest, TerminateShutsDownThenWrites) {
  EXPECT_EXIT(tk.Terminate(255, "gone\n", stderr), ExitedWithCode(255),
              Exactly("[shutdown */4F]gone\n"));
}

TEST_F(FatalTest, TerminateShowsTheScreenAsTheCallerLeftIt) {
  // A file error clears the screen before the message; the terminal must
  // not keep showing the windows that were open.
  EXPECT_EXIT(
      {
        tk.screen.Clear();
        tk.Terminate(1, "VARN.CFG: Permission denied\n", stderr);
      },
      ExitedWithCode(1), Exactly("[shutdown  /07]VARN.CFG: Permission denied\n"));
}

}  // namespace
}  // namespace toolkit::testing
