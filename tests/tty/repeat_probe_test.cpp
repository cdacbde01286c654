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

// The question itself, put to terminals that repeat everything, one-byte
// characters only, or nothing: their answers are what the rows above
// expect, and none comes from row 1.
TEST(RepeatProbe, QuestionOnStandInTerminals) {
  struct Terminal {
    standin::Repeats repeats;
    std::string answers;
  };
  const Terminal terminals[] = {
      {standin::Repeats::Any, "\x1b[2;7R\x1b[3;7R"},
      {standin::Repeats::OneByte, "\x1b[2;7R\x1b[3;2R"},
      {standin::Repeats::None, "\x1b[2;2R\x1b[3;2R"},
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
