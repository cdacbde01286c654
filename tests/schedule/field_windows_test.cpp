// The Type, Options and When windows opened from the entry editor.
#include "schedule/report_type.h"
#include "schedule/when_rule.h"
#include "schedule_fixture.h"

namespace schedule::testing {
namespace {

using toolkit::WindowLine;
using toolkit::WindowSelected;
using toolkit::WindowText;

// Opens the editor on the only entry at field `field` (0..5) and presses Enter.
std::string OpenField(int field) { return Enter + Times(field, Down) + Enter; }

// From the first row Up wraps to the eighth, and Down wraps back. Home and six Downs then choose
// bit 6, "Totals". The record goes from 0x9001 to 0x9040: the type bit is exchanged and the option
// bits 0x9000 stay.
TEST_F(ScheduleTest, TypeWindowListsTheTypesAndKeepsTheOptions) {
  PutSchedule({records::DefaultScheduleRecord});
  Then(
      [&] {
        EXPECT_EQ(Text(22, 5, 6), " Type ");
        EXPECT_EQ(Text(14, 7, 11), "Current day");
        EXPECT_EQ(Text(14, 14, 12), "Group totals");
        EXPECT_EQ(AttrAt(13, 7), Role(WindowSelected));
        EXPECT_EQ(AttrAt(26, 7), Role(WindowSelected));
        EXPECT_EQ(AttrAt(27, 7), Role(WindowText));
        EXPECT_EQ(AttrAt(WinX, WinY), Role(WindowLine));  // the list is dimmed
        EXPECT_EQ(terminal.Row(25).substr(0, 41), "Select the report type for this schedule.");
      },
      Up);
  Then([&] { EXPECT_EQ(AttrAt(13, 14), Role(WindowSelected)); },
       Down + Home + Times(6, Down) + Enter);
  Then([&] { EXPECT_EQ(Value(3), "Totals"); }, F10 + Esc);
  Run(OpenField(1));
  EXPECT_EQ(state.list.records[0].typeAndOptions, 0x9040);
}

TEST_F(ScheduleTest, TypeWindowEscKeepsTheValueAndEndGoesToTheLastRow) {
  ScheduleRecord odd = records::DefaultScheduleRecord;
  // With no known type the bar falls back to the first row, but that is just a starting place:
  // leaving with Esc must not store it.
  odd.typeAndOptions = 0x9100;  // bit 8 only: names no type
  PutSchedule({odd});
  Then([&] { EXPECT_EQ(AttrAt(13, 7), Role(WindowSelected)); }, End);
  Then([&] { EXPECT_EQ(AttrAt(13, 14), Role(WindowSelected)); }, Esc);
  Then([&] { EXPECT_EQ(Value(3), ""); }, F10 + Esc);
  Run(OpenField(1));
  EXPECT_EQ(state.list.records[0].typeAndOptions, 0x9100);
  // A type's row is its bit number: 0x0020 is bit 5, so row 5 counted from 0.
  EXPECT_EQ(StartingTypeRow(0x0020), 5);
}

// The width is either 0 or 18 to 50. So 5 and 17 rise to 18, 51 and 99 fall to 50, and 0 stays.
// Two backspaces rub out the old 30, and the empty field counts as 0.
TEST_F(ScheduleTest, OptionsToggleAndAreatagWidthIsClamped) {
  const struct {
    std::string typed;
    int stored;
    const char* shown;
  } widths[] = {{"5", 18, "18"},  {"17", 18, "18"}, {"18", 18, "18"},  {"50", 50, "50"},
                {"99", 50, "50"}, {"0", 0, "0 "},   {"\b\b", 0, "0 "}, {"51", 50, "50"}};
  for (const auto& w : widths) {
    state.list = {};
    state.list.records[0] = records::DefaultScheduleRecord;
    state.list.records[0].areatagWidth = 30;
    state.list.count = 1;
    state.list.current = 1;
    state.list.loaded = true;
    Then(
        [&] {
          EXPECT_EQ(Text(33, 15, 2), w.shown) << w.typed;
          EXPECT_EQ(Text(33, 11, 3), "Yes");
          EXPECT_EQ(Text(33, 12, 3), "No ");
        },
        Esc + F10 + Esc);
    // End goes to the last row of the Options window, the width; the first Enter opens it for
    // typing and the second one stores the number.
    Run(OpenField(3) + End + Enter + w.typed + Enter);
    EXPECT_EQ(state.list.records[0].areatagWidth, w.stored) << w.typed;
  }
}

// Up from the footer row wraps to the width. The keys then switch "visible" on, "hidden" on and
// off again, and the footer off. From 0x9001 this sets 0x2000 and clears 0x1000, which gives
// 0xA001.
TEST_F(ScheduleTest, OptionsWindowRowsHelpAndToggles) {
  PutSchedule({records::DefaultScheduleRecord});
  Then(
      [&] {
        EXPECT_EQ(Text(28, 9, 9), " Options ");
        EXPECT_EQ(Text(14, 11, 17), "Add groups footer");
        EXPECT_EQ(Text(14, 15, 13), "Areatag width");
        EXPECT_EQ(AttrAt(13, 11), Role(WindowSelected));
        EXPECT_EQ(AttrAt(31, 11), Role(WindowSelected));
        EXPECT_EQ(AttrAt(32, 11), Role(WindowText));
        EXPECT_EQ(terminal.Row(25).substr(0, 46), "If a per group totals footer should be added. ");
      },
      Up);
  Then(
      [&] {
        EXPECT_EQ(AttrAt(13, 15), Role(WindowSelected));
        EXPECT_EQ(terminal.Row(25).substr(0, 41), "Width of the areatag in the reports [18,5");
      },
      Down + Down + Enter + Down + Enter + Enter);
  Then([&] { EXPECT_EQ(Text(33, 13, 3), "No "); }, Home + Enter);
  Then([&] { EXPECT_EQ(Text(33, 11, 3), "No "); }, Esc);
  Then([&] { EXPECT_EQ(Value(6), "Include visible, Split per group"); }, F10 + Esc);
  Run(OpenField(3));
  // Hidden toggled twice, visible once, footer once.
  EXPECT_EQ(state.list.records[0].typeAndOptions, 0xA001);
}

TEST(WhenRule, KindCycleFromDaily) {
  // Daily, weekly on Sunday, monthly, yearly, and daily again. Weekly has no bit of its own: the
  // low seven bits are its days.
  const std::uint16_t cycle[] = {0x0080, 0x0001, 0x0100, 0x0200, 0x0080};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(NextKind(cycle[i]), cycle[i + 1]) << i;
  // 0x0022 is Monday and Friday. Stepping on from weekly discards them, so going round the cycle
  // comes back to Sunday.
  EXPECT_EQ(NextKind(0x0022), 0x0100);  // weekly days are dropped
  // With the monthly and yearly bits both set, monthly wins.
  EXPECT_EQ(KindOf(0x0300), WhenKind::Monthly);
  // No bit at all reads as weekly without a day, the state the day window leaves when the last day
  // is switched off.
  EXPECT_EQ(KindOf(0x0000), WhenKind::Weekly);
}

// Four Enters go round the kinds and return to daily. The second row follows the kind: blank for
// daily, then the weekday, the day of the month, and day with month, here from the default day 1
// and month 1.
TEST_F(ScheduleTest, WhenWindowStepsTheKindAndShowsEachRow) {
  PutSchedule({records::DefaultScheduleRecord});
  const struct {
    const char* kind;
    const char* on;
  } steps[] = {{"Daily  ", "       "},
               {"Weekly ", "Sun    "},
               {"Monthly", "day 01 "},
               {"Yearly ", "01  Jan"},
               {"Daily  ", "       "}};
  for (int i = 0; i < 5; ++i) {
    Then(
        [&, i] {
          SCOPED_TRACE(i);
          EXPECT_EQ(Text(38, 11, 23), " When to create report ");
          EXPECT_EQ(Text(14, 13, 9), "How often");
          EXPECT_EQ(Text(14, 14, 9), "     \xC0 on");
          EXPECT_EQ(Text(14, 15, 10), "Not before");
          EXPECT_EQ(Text(26, 13, 7), steps[i].kind);
          EXPECT_EQ(Text(26, 14, 7), steps[i].on);
          EXPECT_EQ(Text(26, 15, 5), "00:00");
          EXPECT_EQ(AttrAt(13, 13), Role(WindowSelected));
          EXPECT_EQ(AttrAt(24, 13), Role(WindowSelected));
          EXPECT_EQ(AttrAt(25, 13), Role(WindowText));
          EXPECT_EQ(terminal.Row(25).substr(0, 30), "Press <Enter> to toggle betwee");
        },
        i < 4 ? Enter : Esc);
  }
  // F9 leaves the editor without storing the steps made here.
  Then([&] { EXPECT_EQ(Value(9), "Daily"); }, F9 + Esc);
  Run(OpenField(4));
}

// Numbers out of range are moved to the nearest limit rather than refused: day 0 becomes 1 and 45
// becomes 31, month 13 becomes 12. Day and month are not checked against each other, so day 31
// with month 2 is kept.
TEST_F(ScheduleTest, WhenNumbersAreClamped) {
  const struct {
    std::uint16_t rule;
    std::string typed;
    int day, month, hour, minute;
  } cases[] = {
      {0x0100, "0\r", 1, 1, 0, 0},        {0x0100, "45\r", 31, 1, 0, 0},
      {0x0200, "31\r2\r", 31, 2, 0, 0},   {0x0200, "15\r0\r", 15, 1, 0, 0},
      {0x0200, "15\r13\r", 15, 12, 0, 0},
  };
  for (const auto& c : cases) {
    state.list = {};
    state.list.records[0] = records::DefaultScheduleRecord;
    state.list.records[0].whenRule = c.rule;
    state.list.count = 1;
    state.list.current = 1;
    state.list.loaded = true;
    // Down moves from the kind to the row below it. The first Esc closes the When window, F10
    // stores the entry, and the last Esc leaves the list.
    Run(OpenField(4) + Down + Enter + c.typed + Esc + F10 + Esc);
    EXPECT_EQ(state.list.records[0].dayOfMonth, c.day) << c.typed;
    EXPECT_EQ(state.list.records[0].month, c.month) << c.typed;
  }
  const struct {
    std::string typed;
    int hour, minute;
  } times[] = {{"24\r60\r", 23, 59}, {"23\r59\r", 23, 59}, {"6\r5\r", 6, 5}};
  for (const auto& t : times) {
    // Works on with the record that the loop above left and resets just its time, so a result
    // cannot be left over from the pass before.
    state.list.records[0].notBefore = {};
    // End selects "Not before", the last row, where hour and minute are typed one after the other;
    // 24 and 60 become 23 and 59.
    Then([&] {}, End + Enter + t.typed + Esc + F10 + Esc);
    Run(OpenField(4));
    EXPECT_EQ(state.list.records[0].notBefore.hour, t.hour) << t.typed;
    EXPECT_EQ(state.list.records[0].notBefore.minute, t.minute) << t.typed;
  }
}

// Starts from a monthly rule that already holds month 4. The month has no effect while the rule is
// monthly, but it is kept, so the step to yearly shows April at once.
TEST_F(ScheduleTest, YearlyDateIsEditedDayThenMonth) {
  ScheduleRecord r = records::DefaultScheduleRecord;
  r.whenRule = 0x0100;
  r.dayOfMonth = 15;
  r.month = 4;
  PutSchedule({r});
  // Monthly on 15, stepped on to yearly, shows the month held.
  Then([&] { EXPECT_EQ(Text(26, 14, 7), "15  Apr"); }, Down + Enter);
  Then(
      [&] {
        EXPECT_EQ(terminal.Row(25).substr(0, 44), "Enter day number (31 will mean \"actual last ");
        EXPECT_EQ(Text(26, 14, 2), "15");
      },
      "20\r");
  Then(
      [&] {
        EXPECT_EQ(terminal.Row(25).substr(0, 19), "Enter month number.");
        // The month is shown by name but typed as a number: April opens as 4 in a field two
        // characters wide.
        EXPECT_EQ(Text(30, 14, 3), "4\xB0 ");
      },
      "12\r");
  // Ending the month closes the editing, and the row shows the new date with the month's name
  // again.
  Then([&] { EXPECT_EQ(Text(26, 14, 7), "20  Dec"); }, Esc + F10 + Esc);
  Run(OpenField(4) + Enter);
  EXPECT_EQ(state.list.records[0].whenRule, 0x0200);
}

// Opens the day window on a weekly rule with Sunday alone. Up from Sunday wraps to Saturday, and
// Down comes back to Sunday.
TEST_F(ScheduleTest, DayWindowTogglesDaysAndSevenDaysMakeDaily) {
  ScheduleRecord r = records::DefaultScheduleRecord;
  r.whenRule = 0x0001;
  PutSchedule({r});
  // The day window: 10 x 11, centred at column 36, row 8.
  Then(
      [&] {
        EXPECT_EQ(Text(38, 10, 3), "Sun");
        EXPECT_EQ(Text(38, 16, 3), "Sat");
        // The mark in column 43 shows that a day is switched on; Sunday has it and Monday does
        // not.
        EXPECT_EQ(CharAt(43, 10), 0xFE);
        EXPECT_EQ(CharAt(43, 11), ' ');
        EXPECT_EQ(AttrAt(43, 10), Role(toolkit::WindowKey));
        EXPECT_EQ(AttrAt(37, 10), Role(WindowSelected));
        EXPECT_EQ(AttrAt(41, 10), Role(WindowSelected));
        EXPECT_EQ(AttrAt(42, 10), Role(WindowText));
        EXPECT_EQ(AttrAt(12, 11), Role(WindowLine));  // the When window is dimmed
      },
      Up);
  Then([&] { EXPECT_EQ(AttrAt(37, 16), Role(WindowSelected)); }, Down + Enter + Esc);
  // Sunday was switched off, so the row is blank: a weekly rule without days is allowed. The keys
  // then open the window again and switch Monday on.
  Then([&] { EXPECT_EQ(Text(26, 14, 33), std::string(33, ' ')); }, Enter + Down + Enter + Esc);
  // Monday is on already and must be passed over, as Enter would switch it off. So the keys set
  // Sunday, go down two rows, and set the five days from Tuesday to Saturday.
  Then([&] { EXPECT_EQ(Text(26, 14, 8), "Mon     "); },
       Enter + Enter + Down + Down + Times(5, Enter + Down) + Esc);
  Then([&] { EXPECT_EQ(Text(26, 13, 7), "Daily  "); }, Esc + F10 + Esc);
  Run(OpenField(4) + Down + Enter);
  // All seven day bits, 0x007F, are stored as the single daily bit 0x0080.
  EXPECT_EQ(state.list.records[0].whenRule, 0x0080);
}

}  // namespace
}  // namespace schedule::testing
