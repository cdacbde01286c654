// VARNCFG over a slow line: the terminal's answers to its questions come
// late and a byte at a time, and the terminal takes output slowly. None of
// it ends the run, turns into keys, or reaches the shell afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/faults/config_bytes.h"
#include "tests/faults/pty_varncfg.h"

namespace faults {
namespace {

namespace term = testing_support::term;

constexpr const char* MainMenu = "Setup colors";
constexpr const char* BarOnOptions = "General behaviour of VARN.";
constexpr const char* NotFound = "VARN.CFG not found!";
constexpr const char* Sentence = "Use the EXIT command to return to VARNCFG.";
constexpr const char* PathsWindow = "Path and filename of logfile.";

struct FirstScreen {
  const char* name;
  bool withConfig;
  const char* shows;
};

const FirstScreen FirstScreens[] = {
    {"the main menu", true, MainMenu},
    {"the not-found box", false, NotFound},
};

testing_support::PtyOptions OnALine(const Scratch& dir, bool withConfig, int delayMs, int gapMs) {
  if (withConfig) WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
  testing_support::PtyOptions options = VarncfgIn(dir.path());
  options.answerDelayMs = delayMs;
  options.answerByteGapMs = gapMs;
  return options;
}

// Everything still on the line has come; what the user's shell would read
// and what the terminal echoes is nothing of the terminal's answers.
void ExpectNothingLeftForTheShell(PtySession& s, const char* name) {
  s.DeliverAnswers();
  s.Settle();
  const std::string unread = s.TakeUnreadInput();
  EXPECT_EQ(unread, "") << name;
  EXPECT_EQ(s.Screen().find("7R"), std::string::npos) << name << ":\n" << s.Screen();
}

// At about 2400 bit/s the answer to the question VARNCFG asks at the start
// comes a byte every 4 ms or so; at 6 ms its ESC is no lone Esc: the first
// screen stays, keys work, and the answer never reaches the shell.
TEST(SlowLine, AnAnswerComingAByteAtATimeIsNoKey) {
  for (const FirstScreen& first : FirstScreens) {
    Scratch dir;
    PtySession s(OnALine(dir, first.withConfig, 0, 6));
    ASSERT_TRUE(s.WaitFor(first.shows)) << first.name;
    ASSERT_TRUE(s.WaitUntil([&] { return !s.Running() || (s.LineIdle() && s.PendingInput() == 0); },
                            "the answers read"))
        << first.name;
    s.Settle();
    ASSERT_TRUE(s.Running()) << first.name << ": ended by itself\n" << s.Screen();
    EXPECT_NE(s.Screen().find(first.shows), std::string::npos) << first.name << s.Screen();
    if (first.withConfig) {
      s.Send(term::Down);
      ASSERT_TRUE(s.WaitFor(BarOnOptions)) << first.name;
    }
    s.Send(term::Esc);
    EXPECT_EQ(s.WaitExitCode(), 0) << first.name;
    ExpectNothingLeftForTheShell(s, first.name);
  }
}

// Behind a link of 200 ms the user presses Esc (ending the run) or Alt-Z
// (opening the shell) as soon as the first screen shows, long before the
// terminal's answers can be back: the answers still on their way are
// waited for and dropped, and neither the shell after the end nor the Alt-Z
// shell gets them.
TEST(SlowLine, AnAnswerOnItsWayNeverReachesTheNextProgram) {
  {
    Scratch dir;
    PtySession s(OnALine(dir, false, 200, 0));
    ASSERT_TRUE(s.WaitFor(NotFound));
    s.Send(term::Esc);
    EXPECT_EQ(s.WaitExitCode(), 0);
    ExpectNothingLeftForTheShell(s, "Esc");
  }
  {
    Scratch dir;
    PtySession s(OnALine(dir, true, 200, 0));
    ASSERT_TRUE(s.WaitFor(MainMenu));
    s.Send(term::AltZ);
    ASSERT_TRUE(s.WaitFor(Sentence));
    ASSERT_TRUE(s.WaitUntil([&] { return s.LineIdle(); }, "the answers to arrive"));
    s.Settle();
    EXPECT_EQ(s.Screen().find("7R"), std::string::npos) << s.Screen();
    s.Send("exit\r");
    ASSERT_TRUE(s.WaitFor(MainMenu));
    s.Send(term::Esc);
    EXPECT_EQ(s.WaitExitCode(), 0);
    ExpectNothingLeftForTheShell(s, "Alt-Z");
  }
}

// A terminal that takes output slowly: the line to it is full and, non-
// blocking as a child may leave it, refuses every write for 200 ms. The
// window opened meanwhile arrives whole once the terminal reads again, and
// the run goes on.
TEST(SlowLine, ATerminalThatTakesOutputSlowlyGetsTheWholeScreen) {
  std::string whole;
  {
    Scratch dir;
    PtySession s(OnALine(dir, true, 0, 0));
    ASSERT_TRUE(s.WaitFor(MainMenu));
    s.Send(term::Enter);
    ASSERT_TRUE(s.WaitFor(PathsWindow));
    s.Settle();
    whole = s.Screen();
  }
  Scratch dir;
  PtySession s(OnALine(dir, true, 0, 0));
  ASSERT_TRUE(s.WaitFor(MainMenu));
  s.Settle();
  ASSERT_GT(s.FillOutputLine(), 0u);
  s.Send(term::Enter);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(s.WaitFor(PathsWindow));
  s.Settle();
  EXPECT_EQ(s.Screen(), whole);
  EXPECT_TRUE(s.Running());
  s.Send(term::Esc);
  ASSERT_TRUE(s.WaitForGone(PathsWindow));
  s.Send(term::Esc);
  EXPECT_EQ(s.WaitExitCode(), 0);
}

}  // namespace
}  // namespace faults
