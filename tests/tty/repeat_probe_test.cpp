#include "platform/tty/repeat_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/standin_terminal.h"

namespace platform::tty {
namespace {

struct Answer {
  int row, col;
  std::int64_t atMs;
};

struct Case {
  const char* name;
  bool utf8;
  std::vector<Answer> answers;
  bool oneByte, wide;
  bool waiting;  // still waiting at 100 ms
};

// What the question finds out from the answers, and until when it waits:
// each row answers once, a late answer (after the time-out) counts for
// nothing, and a report of another row (the cursor moved by someone else)
// settles nothing.
TEST(RepeatProbe, AnswersAndTimeOut) {
  const Case cases[] = {
      {"xterm", true, {{2, 7, 1}, {3, 7, 1}}, true, true, false},
      {"tmux", true, {{2, 7, 1}, {3, 2, 1}}, true, false, false},
      {"screen", true, {{2, 2, 1}, {3, 2, 1}}, false, false, false},
      {"no answer", true, {}, false, false, true},
      {"half an answer", true, {{2, 7, 1}}, true, false, true},
      {"too late", true, {{2, 7, 2001}, {3, 7, 2001}}, false, false, true},
      {"other rows", true, {{5, 7, 1}, {1, 7, 1}}, false, false, true},
      {"each row once", true, {{2, 2, 1}, {2, 7, 2}, {3, 7, 3}}, false, true, false},
      {"not UTF-8: one row", false, {{2, 7, 1}}, true, false, false},
  };
  for (const Case& c : cases) {
    RepeatProbe probe;
    probe.Question(c.utf8, 0);
    for (const Answer& a : c.answers) probe.Answer(a.row, a.col, a.atMs);
    EXPECT_EQ(probe.RepeatsOneByte(), c.oneByte) << c.name;
    EXPECT_EQ(probe.RepeatsWide(), c.wide) << c.name;
    EXPECT_EQ(probe.Waiting(100), c.waiting) << c.name;
    EXPECT_FALSE(probe.Waiting(RepeatProbe::TimeoutMs)) << c.name;
  }
}

// The question writes on rows 2 and 3 and asks for answers: only a
// terminal whose terminfo has REP and position reports is asked, and only
// where it has an alternate screen, so nothing is scribbled on the user's
// own screen. Every combination of the three.
TEST(RepeatProbe, AskedOnlyWithRepPositionReportsAndAnAlternateScreen) {
  for (int inputs = 0; inputs < 8; ++inputs) {
    TerminalCaps caps;
    caps.repeatChar = (inputs & 1) != 0;
    caps.reportsPosition = (inputs & 2) != 0;
    caps.enterAltScreen = (inputs & 4) != 0 ? "\x1b[?1049h" : "";
    caps.exitAltScreen = (inputs & 4) != 0 ? "\x1b[?1049l" : "";
    EXPECT_EQ(RepeatProbe::Possible(caps), inputs == 7)
        << "rep " << caps.repeatChar << ", u7 " << caps.reportsPosition << ", smcup "
        << !caps.enterAltScreen.empty();
  }
}

// The question ends with a device attributes request, answered last: its
// answer settles every repeat answer not in by then as no REP, and once it
// is in nothing of the question's is on its way. Until it comes (or the
// time-out) an answer is outstanding, even with both reports in.
TEST(RepeatProbe, TheDeviceAttributesEndTheQuestion) {
  struct Row {
    const char* name;
    std::vector<Answer> reports;
    std::int64_t attributesAtMs;  // -1: never answered
    bool oneByte, wide;
    bool waiting, outstanding;  // at 100 ms
  };
  const Row rows[] = {
      {"all answered", {{2, 7, 1}, {3, 7, 1}}, 1, true, true, false, false},
      {"reports, attributes still on the way", {{2, 7, 1}, {3, 7, 1}}, -1, true, true, false, true},
      {"no repeat answer at all", {}, 1, false, false, false, false},
      {"one report before the attributes", {{2, 7, 1}}, 2, true, false, false, false},
      {"a report after the attributes counts for nothing",
       {{2, 7, 3}},
       2,
       false,
       false,
       false,
       false},
      {"attributes after the time-out", {}, 2001, false, false, true, true},
  };
  for (const Row& row : rows) {
    RepeatProbe probe;
    const std::string question = probe.Question(true, 0);
    EXPECT_EQ(question.substr(question.size() - 3), "\x1b[c") << row.name << ": asked last";
    EXPECT_TRUE(probe.Outstanding(0)) << row.name;
    // In the order they come.
    bool attributesIn = row.attributesAtMs < 0;
    for (const Answer& a : row.reports) {
      if (!attributesIn && row.attributesAtMs < a.atMs) {
        probe.Attributes(row.attributesAtMs);
        attributesIn = true;
      }
      probe.Answer(a.row, a.col, a.atMs);
    }
    if (!attributesIn) probe.Attributes(row.attributesAtMs);
    EXPECT_EQ(probe.RepeatsOneByte(), row.oneByte) << row.name;
    EXPECT_EQ(probe.RepeatsWide(), row.wide) << row.name;
    EXPECT_EQ(probe.Waiting(100), row.waiting) << row.name;
    EXPECT_EQ(probe.Outstanding(100), row.outstanding) << row.name;
    EXPECT_FALSE(probe.Outstanding(RepeatProbe::TimeoutMs)) << row.name;
  }
}

// The question itself, put to terminals that repeat everything, one-byte
// characters only, or nothing: their answers are what the rows above
// expect, none comes from row 1, and the device attributes come last.
TEST(RepeatProbe, QuestionOnStandInTerminals) {
  struct Terminal {
    standin::Repeats repeats;
    std::string answers;
  };
  const Terminal terminals[] = {
      {standin::Repeats::Any, "\x1b[2;7R\x1b[3;7R\x1b[?1;2c"},
      {standin::Repeats::OneByte, "\x1b[2;7R\x1b[3;2R\x1b[?1;2c"},
      {standin::Repeats::None, "\x1b[2;2R\x1b[3;2R\x1b[?1;2c"},
  };
  for (const Terminal& t : terminals) {
    standin::Terminal terminal(25, 80, t.repeats);
    RepeatProbe probe;
    terminal.Write(probe.Question(true, 0));
    EXPECT_EQ(terminal.TakeAnswers(), t.answers);
  }
}

}  // namespace
}  // namespace platform::tty
