// Values a file may hold that VARNCFG never writes: over-long texts and
// numbers of three digits open in their editors, and Esc keeps every byte.
#include "schedule_fixture.h"

namespace schedule::testing {
namespace {

ScheduleRecord Oversized() {
  ScheduleRecord r = records::DefaultScheduleRecord;
  std::memset(r.reportName, 'N', sizeof r.reportName);  // 16 characters, no NUL
  std::memset(r.command, 'c', sizeof r.command);        // 80 characters, no NUL
  r.areatagWidth = 150;
  r.dayOfMonth = 200;
  r.month = 100;
  r.notBefore.hour = 100;
  r.notBefore.minute = 255;
  r.whenRule = 0x0200;
  return r;
}

TEST_F(ScheduleTest, OversizedValuesAreShownWithinTheirFields) {
  PutSchedule({Oversized()});
  Then(
      [&] {
        EXPECT_EQ(Value(2), std::string(16, 'N'));
        EXPECT_EQ(Value(11), std::string(68, 'c'));
        EXPECT_EQ(CharAt(80, WinY + 11), toolkit::FrameVertical);
        EXPECT_EQ(Value(9), "Every year, on 200 ???");
        EXPECT_EQ(Value(7), "Areatag width: 150");
      },
      Esc);
  Run("");
}

TEST_F(ScheduleTest, EveryEditorOpensOnOversizedValuesAndEscKeepsTheRecord) {
  const ScheduleRecord stored = Oversized();
  PutSchedule({stored});
  const struct {
    const char* what;
    std::string keys;  // from the entry editor, back in it afterwards
  } fields[] = {
      {"name", Enter + "X" + Esc},
      {"command", Times(5, Down) + Enter + "X" + Esc},
      {"areatag width", Times(3, Down) + Enter + End + Enter + "7" + Esc + Esc},
      {"date", Times(4, Down) + Enter + Down + Enter + "7" + Esc + "7" + Esc + Esc},
      {"time", Times(4, Down) + Enter + End + Enter + "7" + Esc + "7" + Esc + Esc},
  };
  for (const auto& f : fields) {
    // Unchanged: Esc leaves the editor without the save question.
    Run(Enter + f.keys + Home + Esc + Esc);
    EXPECT_EQ(RecordBytes(state.list.records[0]), RecordBytes(stored)) << f.what;
    EXPECT_FALSE(state.list.modified) << f.what;
  }
  EXPECT_EQ(GetFile("SCHEDULE.DAT"), FileOf({stored}));
}

TEST_F(ScheduleTest, OversizedValuesStartAtTheirLimitsAndEnterStoresThem) {
  PutSchedule({Oversized()});
  Then([&] { EXPECT_EQ(Text(33, 15, 3), "50 "); }, Enter + Esc + Down + Enter + Down + Enter);
  Then([&] { EXPECT_EQ(Text(26, 14, 3), "31 "); }, Enter);  // no third digit beside the edit
  Then([&] { EXPECT_EQ(Text(30, 14, 2), "12"); }, Enter + End + Enter);
  Then([&] { EXPECT_EQ(Text(26, 15, 2), "23"); }, Enter);
  Then([&] { EXPECT_EQ(Text(29, 15, 2), "59"); }, Enter + Esc + F10 + Esc);
  Run(Enter + Times(3, Down) + Enter + End + Enter);
  // The width in the options window, then the date and time in When.
  const ScheduleRecord& r = state.list.records[0];
  EXPECT_EQ(r.areatagWidth, 50);
  EXPECT_EQ(r.dayOfMonth, 31);
  EXPECT_EQ(r.month, 12);
  EXPECT_EQ(r.notBefore.hour, 23);
  EXPECT_EQ(r.notBefore.minute, 59);
}

TEST_F(ScheduleTest, AnOversizedNameLeavesNoTailBesideItsEditor) {
  PutSchedule({Oversized()});
  Then([&] { EXPECT_EQ(Value(2), std::string(15, 'N')); }, Esc + Esc + Esc);
  Run(Enter + Enter);
}

// A name of 16 characters whose last macro the editor's 15 would cut: taken
// unchanged with Enter, it is checked whole and keeps every byte.
TEST_F(ScheduleTest, AFullNameAcceptedWithEnterIsCheckedWhole) {
  ScheduleRecord r = records::DefaultScheduleRecord;
  std::memcpy(r.reportName, "ABCDEFGHIJKL@DNU", sizeof r.reportName);  // no NUL
  PutSchedule({r});
  Then(
      [&] {
        for (int y = 1; y <= 25; ++y)
          EXPECT_EQ(Text(1, y, 80).find("Invalid macro"), std::string::npos) << Text(1, y, 80);
        EXPECT_EQ(Value(2), "ABCDEFGHIJKL@DNU");
      },
      Esc + Esc);
  Run(Enter + Enter + Enter);
  EXPECT_EQ(RecordBytes(state.list.records[0]), RecordBytes(r));
  EXPECT_FALSE(state.list.modified);
}

TEST_F(ScheduleTest, OutOfRangeTwoDigitValuesAreClampedEvenOnEsc) {
  ScheduleRecord r = records::DefaultScheduleRecord;
  r.areatagWidth = 5;
  r.whenRule = 0x0200;
  r.dayOfMonth = 0;
  r.month = 13;
  r.notBefore.hour = 30;
  r.notBefore.minute = 75;
  PutSchedule({r});
  // Esc in every number field: the starting text comes back and is taken.
  Run(Enter + Times(3, Down) + Enter + End + Enter + Esc + Esc + Down + Enter + Down + Enter + Esc +
      Esc + End + Enter + Esc + Esc + Esc + F10 + Esc);
  const ScheduleRecord& stored = state.list.records[0];
  EXPECT_EQ(stored.areatagWidth, 18);
  EXPECT_EQ(stored.dayOfMonth, 1);
  EXPECT_EQ(stored.month, 12);
  EXPECT_EQ(stored.notBefore.hour, 23);
  EXPECT_EQ(stored.notBefore.minute, 59);
}

TEST_F(ScheduleTest, LongCommandKeepsItsTailUnlessEdited) {
  ScheduleRecord r = records::DefaultScheduleRecord;
  std::string command(75, 'c');
  std::memcpy(r.command, command.c_str(), command.size() + 1);
  PutSchedule({r});
  // Enter on the untouched field keeps all 75 characters.
  Run(Enter + End + Enter + Enter + F10 + Esc);
  EXPECT_EQ(RecordBytes(state.list.records[0]), RecordBytes(r));
  // Editing it stores what the field showed, edited.
  Run(Enter + End + Enter + "\b" + Enter + F10 + Esc);
  EXPECT_EQ(std::string(state.list.records[0].command), std::string(67, 'c'));
}

}  // namespace
}  // namespace schedule::testing
