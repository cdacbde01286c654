// The entry editor: moving over the fields, storing, discarding, the save
// question, the report name with its macros and the command.
#include "schedule/text_fields.h"
#include "schedule_fixture.h"

namespace schedule::testing {
namespace {

using toolkit::WindowSelected;
using toolkit::WindowText;

// An @ must begin a known macro or be doubled. Text may follow a macro directly, as in "@DNUX"; a
// cut-off one such as "@D", a lone @ at the end and lower case are refused. A name without macros,
// even an empty one, passes.
TEST(CheckReportMacros, AcceptsTheMacrosAndNothingElse) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"REPORT.@DNU", true},  {"@YR4@MNU.TXT", true},
      {"MAIL@@.TXT", true},   {"REPORT.@D", false},
      {"WEEK@", false},       {"A@XYZ", false},
      {"@DNUX", true},        {"END@@", true},
      {"PLAIN.TXT", true},    {"", true},
      {"@WNU@MNA@YR2", true}, {"@dnu", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckReportMacros(c.name), c.valid) << c.name;
}

// The six fields stand on rows 2, 3, 5, 6, 9 and 11, so Down skips the rows between, and Up from
// row 2 wraps to row 11.
TEST_F(ScheduleTest, FieldsAreSelectedWithWrapAroundAndShowTheirHelp) {
  PutSchedule({records::DefaultScheduleRecord});
  const struct {
    std::string key;
    int row;
    const char* help;
  } steps[] = {
      {"", 2, "Report name. Use @xxx macro's f"},
      {Up, 11, "Which command to execute after "},
      {Down, 2, "Report name. Use @xxx macro's f"},
      {Down, 3, "Report type. Press <Enter> to s"},
      {End, 11, "Which command to execute after "},
      {Home, 2, "Report name. Use @xxx macro's f"},
      {Down + Down, 5, "Which groups to include in the "},
      {Down, 6, "Other group related options.   "},
      {Down, 9, "When to execute command for thi"},
  };
  const std::size_t n = std::size(steps);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& step = steps[i];
    // The check is queued and runs once Run feeds the keys, after this loop has ended, hence `i`
    // is captured by value. The keys sent after check i are those of step i + 1, and the last step
    // leaves with F9 and Esc.
    Then(
        [&, i] {
          SCOPED_TRACE(i);
          EXPECT_EQ(AttrAt(WinX + 1, WinY + step.row), Role(WindowSelected));
          EXPECT_EQ(AttrAt(WinX + 9, WinY + step.row), Role(WindowSelected));
          // The selection bar covers columns 1 to 9 of the window, and column 10 is already back
          // in the plain colour.
          EXPECT_EQ(AttrAt(WinX + 10, WinY + step.row), Role(WindowText));
          EXPECT_EQ(terminal.Row(25).substr(0, 31), step.help);
          EXPECT_EQ(Text(WinX + 2, WinY, 16), " Edit entry 01 \xCD");
        },
        i + 1 < n ? steps[i + 1].key : F9 + Esc);
  }
  Run(Enter);
}

TEST_F(ScheduleTest, EscOnAnUnchangedEntryLeavesWithoutAQuestion) {
  PutSchedule({Named("ONE")});
  Then([&] { EXPECT_EQ(Text(WinX + 2, WinY, 12), " View 01/01 "); }, Esc);
  Run(Enter + Esc);
  EXPECT_FALSE(state.list.modified);
}

// A new entry counts as unsaved even if nothing was typed. N drops it, y stores it, and Esc at the
// question followed by F9 drops it too.
TEST_F(ScheduleTest, NewEntryAlwaysAsksAndTheAnswerDecides) {
  const struct {
    std::string answer;
    int count;
  } cases[] = {{"N", 0}, {"n", 0}, {"y", 1}, {Esc + F9, 0}};
  for (const auto& c : cases) {
    // Starts each case from an empty list, so that the entry stored by "y" is not counted in the
    // next one.
    state.list = {};
    state.list.current = 1;
    state.list.loaded = true;
    Then([&] { EXPECT_EQ(Text(31, 13, 19), "Save changes (Y/N)?"); }, c.answer + Esc);
    Run(Ins + Esc);
    EXPECT_EQ(state.list.count, c.count) << c.answer;
  }
  // Written by the "y" case; the Esc and F9 case after it must leave the file alone.
  EXPECT_EQ(GetFile("SCHEDULE.DAT"), FileOf({records::DefaultScheduleRecord}));
}

TEST_F(ScheduleTest, F10OnAnUnchangedEntryStillRewritesTheFile) {
  // A partial record behind the first one is dropped by the rewrite.
  Bytes bytes = FileOf({Named("ONE")});
  // 60 bytes are less than a record of 115, so the file shrinks from 176 to 116 bytes. That proves
  // a write took place although the entry itself did not change.
  bytes.resize(bytes.size() + 60, 'x');
  PutFile("SCHEDULE.DAT", bytes);
  Run(Enter + F10 + Esc);
  EXPECT_EQ(GetFile("SCHEDULE.DAT"), FileOf({Named("ONE")}));
}

TEST_F(ScheduleTest, F9DiscardsEveryChangeWithoutAsking) {
  PutSchedule({Named("ONE")});
  // New name, new type, then F9.
  Run(Enter + Enter + "NEW.TXT" + Enter + Down + Enter + Down + Enter + F9 + Esc);
  // Memory and file are both checked, since a discarded change must reach neither.
  EXPECT_EQ(RecordBytes(state.list.records[0]), RecordBytes(Named("ONE")));
  EXPECT_EQ(GetFile("SCHEDULE.DAT"), FileOf({Named("ONE")}));
}

TEST_F(ScheduleTest, ReportNameIsTypedInUpperCaseAndStored) {
  PutSchedule({Named("ONE")});
  Then([&] { EXPECT_EQ(Value(2), "REPORT.@DNU"); }, F10 + Esc);
  Run(Enter + Enter + "report.@dnu" + Enter);
  EXPECT_EQ(RecordBytes(state.list.records[0]), RecordBytes(Named("REPORT.@DNU")));
}

// A new entry starts with the name REPORT.@DNU. Typing replaces it, and the bytes behind "AB" must
// be cleared, or the rest of the old name would end up in the file.
TEST_F(ScheduleTest, ShorterNameIsStoredWithTheFieldNulPadded) {
  PutSchedule({Named("ONE")});
  Run(Ins + Enter + "AB" + Enter + F10 + Esc);
  EXPECT_EQ(GetFile("SCHEDULE.DAT"), FileOf({Named("ONE"), Named("AB")}));
}

// Goes through the error twice. "WEEK@" is refused, a key closes the message, and the field opens
// again to be completed to "WEEK@WNU". Then "X@" is refused, and Esc in the reopened field brings
// back the last valid name, which F10 stores.
TEST_F(ScheduleTest, InvalidMacroIsExplainedAndTheFieldReopened) {
  PutSchedule({Named("ONE")});
  Then(
      [&] {
        const char* lines[] = {"Invalid macro entered. Valid macro's are:",
                               "  \"@@\"   - real @ character",
                               "  \"@DNU\" - day number",
                               "  \"@WNU\" - week number",
                               "  \"@MNU\" - month number",
                               "  \"@MNA\" - month name",
                               "  \"@YR2\" - year, last 2 digits",
                               "  \"@YR4\" - year, 4 digits"};
        // 41 characters at most: 45 wide, from column 18; lines from row 9.
        for (int i = 0; i < 8; ++i)
          EXPECT_EQ(Text(20, 9 + i, 41),
                    (std::string(lines[i]) + std::string(41, ' ')).substr(0, 41))
              << i;
      },
      " ");
  // Back in the field with the text as left: End, fix it, Enter.
  Then(
      [&] {
        // Five characters as typed and ten of fill: the refused text is kept for correction.
        EXPECT_EQ(Text(ValueX, WinY + 2, 15), "WEEK@\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0");
      },
      End + "WNU" + Enter);
  Then([&] { EXPECT_EQ(Value(2), "WEEK@WNU"); }, Enter + "X@" + Enter);
  // Invalid again, then Esc in the field abandons the change.
  Then([] {}, " " + Esc + F10 + Esc);
  Run(Enter + Enter + "WEEK@" + Enter);
  EXPECT_STREQ(state.list.records[0].reportName, "WEEK@WNU");
}

// Lower case, blanks and quotes are kept as typed, unlike in the report name. End reaches the
// command because it is the last field.
TEST_F(ScheduleTest, CommandIsEditedWithEveryCharacter) {
  PutSchedule({Named("ONE")});
  Then(
      [&] {
        EXPECT_EQ(terminal.Row(25).substr(0, 40), "Enter command to execute when report cre");
      },
      "copy *.txt \"a b\"" + Enter);
  Then([&] { EXPECT_EQ(Value(11), "copy *.txt \"a b\""); }, F10 + Esc);
  Run(Enter + End + Enter);
  EXPECT_STREQ(state.list.records[0].command, "copy *.txt \"a b\"");
}

}  // namespace
}  // namespace schedule::testing
