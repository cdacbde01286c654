// VARNCFG over a slow line: the terminal's answers to its questions come
// late and a byte at a time, and the terminal takes output slowly. None of
// it ends the run, turns into keys, or reaches the shell afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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
// comes a byte every 4 ms or so, its bytes together (a position report is
// six) taking longer than the escape delay: its ESC is no lone Esc, as the
// delay runs from the last byte that came. The first screen stays, keys
// work, and the answer never reaches the shell.
//
// The line is that one slowed down with the delay: 60 ms a byte against an
// ESCDELAY of 250, so that a report still takes longer (300 ms) than the
// delay while a gap is far under it. At the 6 ms against the default 20 a
// stall of 14 ms, of the test that relays the bytes or of the program
// woken by one, is a pause on the line, which a loaded machine makes now
// and then: the run would end on an Esc the line really sent.
TEST(SlowLine, AnAnswerComingAByteAtATimeIsNoKey) {
  constexpr int EscapeDelayMs = 250;
  constexpr int ByteGapMs = 60;
  for (const FirstScreen& first : FirstScreens) {
    Scratch dir;
    testing_support::PtyOptions options = OnALine(dir, first.withConfig, 0, ByteGapMs);
    options.moreEnv.push_back("ESCDELAY=" + std::to_string(EscapeDelayMs));
    PtySession s(options);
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

// Behind a link of 200 ms the user ends the run with Esc or opens the
// Alt-Z shell as soon as the first screen shows, long before the
// terminal's answers can be back: the answers still on their way are
// waited for and dropped, and the program that has the terminal next (the
// shell after the end, the Alt-Z shell) neither reads them nor shows them.
TEST(SlowLine, AnAnswerOnItsWayNeverReachesTheNextProgram) {
  struct Row {
    const char* name;
    bool withConfig;
    const char* firstScreen;
    std::function<::testing::AssertionResult(PtySession&)> handOn;
    // Back to VARNCFG's main menu; empty: the hand-on was the end.
    std::function<void(PtySession&)> comeBack;
    // The next program reads the terminal itself: what came shows as its
    // echo, and its unread input cannot be looked at.
    bool nextReads = false;
  };
  const Row rows[] = {
      {"Esc at the end",
       false,
       NotFound,
       [](PtySession& s) {
         s.Send(term::Esc);
         return s.WaitUntil([&] { return !s.Running(); }, "the end");
       },
       {}},
      {"Esc, and the window resized while the answers are on their way",
       false,
       NotFound,
       [](PtySession& s) {
         s.Send(term::Esc);
         s.Resize(100, 30);
         return s.WaitUntil([&] { return !s.Running(); }, "the end");
       },
       {}},
      {"Alt-Z", true, MainMenu,
       [](PtySession& s) {
         s.Send(term::AltZ);
         return s.WaitFor(Sentence);
       },
       [](PtySession& s) { s.Send("exit\r"); }, true},
  };
  for (const Row& row : rows) {
    Scratch dir;
    PtySession s(OnALine(dir, row.withConfig, 200, 0));
    ASSERT_TRUE(s.WaitFor(row.firstScreen)) << row.name;
    ASSERT_TRUE(row.handOn(s)) << row.name;
    ASSERT_TRUE(s.WaitUntil([&] { return s.LineIdle(); }, "the answers to arrive")) << row.name;
    s.Settle();
    EXPECT_EQ(s.Screen().find("7R"), std::string::npos) << row.name << ":\n" << s.Screen();
    if (!row.nextReads) {
      EXPECT_EQ(s.TakeUnreadInput(), "") << row.name;
    }
    if (row.comeBack) {
      row.comeBack(s);
      ASSERT_TRUE(s.WaitFor(MainMenu)) << row.name;
      s.Send(term::Esc);
    }
    EXPECT_EQ(s.WaitExitCode(), 0) << row.name;
    ExpectNothingLeftForTheShell(s, row.name);
  }
}

// The same for a stop from outside (kill -TSTP) under a job-control
// shell: the shell that takes the terminal gets none of the answers on its
// command line, and fg and the next command work as typed.
TEST(SlowLine, AStopLeavesNoAnswerForTheShell) {
  Scratch dir;
  testing_support::PtyOptions options = OnALine(dir, true, 200, 0);
  InAJobControlShell(options);
  PtySession s(options);
  ASSERT_TRUE(s.WaitFor("$ "));
  s.Send(std::string(VARN_BUILD_DIR) + "/varncfg\r");
  ASSERT_TRUE(s.WaitFor(MainMenu));
  const std::vector<pid_t> children = ChildrenOf(s.pid());
  ASSERT_EQ(children.size(), 1u);
  ::kill(children[0], SIGTSTP);
  ASSERT_TRUE(s.WaitFor("Stopped"));
  ASSERT_TRUE(s.WaitUntil([&] { return s.LineIdle(); }, "the answers to arrive"));
  s.Settle();
  EXPECT_EQ(s.Screen().find("7R"), std::string::npos) << s.Screen();
  s.Send("fg\r");
  ASSERT_TRUE(s.WaitFor(MainMenu));
  s.Send(term::Esc);
  ExpectTheShellSeesACleanEnd(s);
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
