// The list screen: the form, the counter, stepping, insert, delete and
// writing SCHEDULE.DAT when the list is left.
#include <cerrno>

#include "schedule_fixture.h"

namespace schedule::testing {
namespace {

using toolkit::WindowData;
using toolkit::WindowFrame;
using toolkit::WindowText;
using toolkit::WindowTitle;

// Walks the whole form for the default record, blank rows included, then checks colours at the
// edges where text and frame meet.
TEST_F(ScheduleTest, DefaultRecordShowsItsSummaryRowByRow) {
  PutSchedule({records::DefaultScheduleRecord});
  Then(
      [&] {
        EXPECT_EQ(Text(WinX + 2, WinY, 13), " View 01/01 \xCD");
        EXPECT_EQ(AttrAt(WinX + 2, WinY), Role(WindowTitle));
        struct Row {
          int row;
          const char* label;
          const char* value;
        };
        const Row rows[] = {
            {2, "Name", "REPORT.@DNU"},
            {3, "Type", "Current day"},
            {4, "", ""},
            {5, "Groups", "ABCDEFGHIJKLMNOPQRSTUVWXYZ?"},
            {6, "Options", "Add groups footer, Split per group"},
            {7, "", "Areatag width: auto-adjust"},
            {8, "", ""},
            {9, "When", "Daily"},
            {10, "", ""},
            {11, "Execute", "Nothing"},
            {12, "", ""},
        };
        for (const Row& r : rows) {
          SCOPED_TRACE(r.row);
          // Labels are padded to the 9 columns before the values, so leftover text behind a short
          // or empty label fails the test as well.
          EXPECT_EQ(Text(WinX + 2, WinY + r.row, 9),
                    (std::string(r.label) + "         ").substr(0, 9));
          EXPECT_EQ(Value(r.row), r.value);
        }
        EXPECT_EQ(AttrAt(WinX + 2, WinY + 2), Role(WindowText));
        EXPECT_EQ(AttrAt(ValueX, WinY + 2), Role(WindowData));
        EXPECT_EQ(AttrAt(ValueX + 67, WinY + 9), Role(WindowData));  // blanked row
        EXPECT_EQ(CharAt(80, WinY + 9), toolkit::FrameVertical);     // frame kept
        EXPECT_EQ(AttrAt(ValueX + 15, WinY + 7), Role(WindowData));  // "auto-adjust" at x + 26
        EXPECT_EQ(Text(WinX + 26, WinY + 7, 11), "auto-adjust");
        EXPECT_EQ(terminal.Row(25).substr(0, 19), "<Ins> add record, <");
        EXPECT_EQ(Text(WinX + 68, WinY, 11), " Scheduler ");
      },
      Esc);
  Run("");
  // Left without a change: nothing written.
  EXPECT_EQ(GetFile("SCHEDULE.DAT"), FileOf({records::DefaultScheduleRecord}));
  // The main menu's frame and title are back.
  EXPECT_EQ(tk.screen.CellAt(33, 8).attr, Role(WindowFrame));
}

// Weekdays are single bits: 0x0022 has bits 1 and 5, Mon and Fri. 0x0100 is monthly and 0x0200
// yearly. A time of 00:00 and a last-run year of 0 leave their rows blank, and the day is not
// checked against the month, so 31 Feb appears as stored.
TEST_F(ScheduleTest, SummaryOfRulesTimesAndLastRun) {
  struct Case {
    std::uint16_t when;
    std::uint8_t day, month, hour, minute;
    std::uint16_t year;
    const char* whenLine;
    const char* notBefore;
    const char* lastRun;
  };
  // In the 0x0107 case "Weekly on Sun, Mon, Tue" has 23 characters and "Every month, on day 5" has
  // 21, so the last two, "ue", stay visible. With both 0x0100 and 0x0200 set, neither text is
  // written and only the empty weekday list is left.
  const Case cases[] = {
      {0x0022, 1, 1, 6, 5, 0, "Weekly on Mon, Fri", "Not before 06:05", ""},
      {0x0000, 1, 1, 0, 0, 1999, "", "", "Last run on 07 Mar 1999"},
      {0x0100, 15, 4, 23, 0, 0, "Every month, on day 15", "Not before 23:00", ""},
      {0x0200, 31, 2, 0, 59, 0, "Every year, on 31 Feb", "Not before 00:59", ""},
      // Weekday bits beside the monthly bit, as no VARNCFG writes them: the
      // monthly text is written over the longer day list.
      {0x0107, 5, 1, 0, 0, 0, "Every month, on day 5ue", "", ""},
      {0x0300, 5, 1, 0, 0, 0, "Weekly on", "", ""},
  };
  for (const Case& c : cases) {
    ScheduleRecord r = records::DefaultScheduleRecord;
    r.whenRule = c.when;
    r.dayOfMonth = c.day;
    r.month = c.month;
    r.notBefore.hour = c.hour;
    r.notBefore.minute = c.minute;
    // The order is year, day, month: {1999, 7, 3} reads as 07 Mar 1999.
    r.lastRun = {c.year, 7, 3};
    state.list.records[state.list.count++] = r;
  }
  state.list.current = 1;
  // Marks the records filled in above as the list to show; no SCHEDULE.DAT exists here to read
  // them from.
  state.list.loaded = true;
  const int last = static_cast<int>(std::size(cases)) - 1;
  for (int i = 0; i <= last; ++i) {
    // The index is captured by value because the check runs later, inside Run, when the loop
    // variable is gone. Right brings up the next entry for the next stage, and the last stage
    // leaves with Esc.
    Then(
        [&, i] {
          SCOPED_TRACE(i);
          EXPECT_EQ(Value(9), cases[i].whenLine);
          EXPECT_EQ(Value(10), cases[i].notBefore);
          EXPECT_EQ(Value(12), cases[i].lastRun);
        },
        i < last ? Right : Esc);
  }
  Run("");
}

// With no entries the counter's place shows plain frame characters in the frame colour, and
// editing, deleting and moving keys all do nothing until Esc.
TEST_F(ScheduleTest, EmptyListShowsFrameCharactersAndIgnoresMovingKeys) {
  state.list.current = 1;
  Then(
      [&] {
        EXPECT_EQ(Text(WinX + 2, WinY, 12), std::string(12, '\xCD'));
        EXPECT_EQ(AttrAt(WinX + 2, WinY), Role(WindowFrame));
        for (int row = 2; row <= 12; ++row) EXPECT_EQ(Value(row), "") << row;
      },
      Enter + Del + Left + Right + End + Home + Esc);
  Run("");
  EXPECT_EQ(state.list.current, 1);
  EXPECT_FALSE(HasFile("SCHEDULE.DAT"));  // left unchanged: nothing written
}

TEST_F(ScheduleTest, NewEntryStoredWithF10IsWrittenOnLeaving) {
  // Queued before Run but reached only after its Ins: the new entry is open here, F10 stores it,
  // and the next stage sees the list counting it.
  Then([&] { EXPECT_EQ(Text(WinX + 2, WinY, 11), " New entry "); }, F10);
  Then([&] { EXPECT_EQ(Text(WinX + 2, WinY, 12), " View 01/01 "); }, Esc);
  Run(Ins);
  EXPECT_EQ(GetFile("SCHEDULE.DAT"), FileOf({records::DefaultScheduleRecord}));
  // One revision byte and one record of 115 bytes. The comparison above builds its bytes with
  // sizeof, so only this check would notice a change in the record's size.
  EXPECT_EQ(GetFile("SCHEDULE.DAT").size(), 116u);
  EXPECT_TRUE(state.list.loaded == false);  // the file was absent when read
  EXPECT_EQ(state.list.count, 1);
}

TEST_F(ScheduleTest, StepsThroughEntriesAndKeepsPositionBetweenVisits) {
  PutSchedule({Named("ONE"), Named("TWO"), Named("THREE")});
  // The third Right of Run had nowhere to go, as has the one handed out here, so Left lands on
  // TWO. Stepping stops at both ends and does not wrap: Left on ONE stays there too.
  Then([&] { EXPECT_EQ(Text(WinX + 2, WinY, 12), " View 03/03 "); }, Right + Left);
  Then([&] { EXPECT_EQ(Value(2), "TWO"); }, Home);
  Then([&] { EXPECT_EQ(Value(2), "ONE"); }, Left + End);
  Then([&] { EXPECT_EQ(Value(2), "THREE"); }, Esc);
  Run(Right + Right + Right);
  // Back again: read from memory, same place.
  std::remove(Path("SCHEDULE.DAT").c_str());
  // The file is gone by now, so a counter of 03/03 can only come from the list kept in memory.
  Then([&] { EXPECT_EQ(Text(WinX + 2, WinY, 12), " View 03/03 "); }, Esc);
  Run("");
}

TEST_F(ScheduleTest, DeletingTheLastOfThreeMovesTheCounterAndRewritesTheFile) {
  PutSchedule({Named("ONE"), Named("TWO"), Named("THREE")});
  Then(
      [&] {
        EXPECT_EQ(Text(28, 13, 25), "Delete this record (Y/N)?");
        EXPECT_EQ(terminal.Row(25).substr(0, 16), "Press 'Y' to del");
      },
      "y");
  // The counter was on 3 of 3 and follows the shorter list to 2 of 2. Answering "n" to the second
  // question keeps the entry, as the file shows below.
  Then([&] { EXPECT_EQ(Text(WinX + 2, WinY, 12), " View 02/02 "); }, Del + "n" + Esc);
  Run(End + Del);
  EXPECT_EQ(GetFile("SCHEDULE.DAT"), FileOf({Named("ONE"), Named("TWO")}));
}

TEST_F(ScheduleTest, DeletingInTheMiddleMovesTheRestUp) {
  PutSchedule({Named("ONE"), Named("TWO"), Named("THREE")});
  Run(Right + Del + "Y" + Esc);
  EXPECT_EQ(GetFile("SCHEDULE.DAT"), FileOf({Named("ONE"), Named("THREE")}));
  ScheduleRecord zero{};
  // The slot freed by moving THREE up is cleared, so no second copy of it stays behind the end of
  // the list.
  EXPECT_EQ(RecordBytes(state.list.records[2]), RecordBytes(zero));
  // The position is kept, and with it the entry that moved up, THREE, is now the current one.
  EXPECT_EQ(state.list.current, 2);
}

TEST_F(ScheduleTest, DeletingTheOnlyEntryRemovesTheFile) {
  PutSchedule({Named("ONLY")});
  Then(
      [&] {
        EXPECT_EQ(Text(WinX + 2, WinY, 12), std::string(12, '\xCD'));
        EXPECT_EQ(Value(2), "");
        EXPECT_EQ(Value(11), "");
      },
      Esc);
  Run(Del + "Y");
  // An empty list is saved by removing the file, not by writing one that holds just the revision
  // byte.
  EXPECT_FALSE(HasFile("SCHEDULE.DAT"));
}

TEST_F(ScheduleTest, TenEntriesRefuseInsert) {
  PutSchedule({Named("1"), Named("2"), Named("3"), Named("4"), Named("5"), Named("6"), Named("7"),
               Named("8"), Named("9"), Named("10")});
  // Ins has already been pressed here: the counter still stands where " New entry " would be, with
  // no message to answer.
  Then([&] { EXPECT_EQ(Text(WinX + 2, WinY, 12), " View 01/10 "); }, Esc);
  Run(Ins);
}

TEST_F(ScheduleTest, WrongRevisionIsRefusedWithItsMessage) {
  // The first byte is the revision; 0 is not the one expected, so the bytes after it do not
  // matter.
  PutFile("SCHEDULE.DAT", Bytes{0, 'A'});
  Then(
      [&] {
        EXPECT_EQ(Text(9, 13, 64),
                  "SCHEDULE.DAT has wrong revision number. Please delete or update.");
      },
      "x");
  Run("");
  // The list stays unloaded and the screen returns by itself once the message is answered, with no
  // Esc needed.
  EXPECT_FALSE(state.list.loaded);
  EXPECT_EQ(tk.screen.CellAt(33, 8).attr, Role(WindowFrame));
  EXPECT_EQ(tk.screen.SavedBlockCount(), 1);  // only the main menu's block
}

TEST_F(ScheduleTest, FailedLoadIsShownAndReturnsToTheMainMenu) {
  // A directory where the file should be is not read as one.
  std::filesystem::create_directory(Path("SCHEDULE.DAT"));
  // As with a wrong revision, one key answers the message and ends the visit, and the saved screen
  // block is given back.
  Then(
      [&] {
        EXPECT_NE(terminal.Row(13).find("SCHEDULE.DAT: not a regular file"), std::string::npos);
      },
      Enter);
  Run("");
  EXPECT_EQ(tk.screen.SavedBlockCount(), 1);
  EXPECT_EQ(tk.screen.CellAt(33, 8).attr, Role(WindowFrame));
}

TEST_F(ScheduleTest, FailingSaveIsShownAndTriedAgainOnTheNextLeaving) {
  int calls = 0;
  std::vector<int> counts;  // entries handed to each save
  // Stands in for writing the file: the first call reports a full disk, later ones succeed, and no
  // SCHEDULE.DAT is ever made in this test.
  state.save = [&](const records::ScheduleList& list) {
    counts.push_back(list.count);
    return ++calls == 1 ? ENOSPC : 0;
  };
  Then(
      [&] {
        EXPECT_NE(terminal.Row(13).find("SCHEDULE.DAT: No space left on device"),
                  std::string::npos);
      },
      " ");
  Run(Ins + F10 + Esc);
  EXPECT_EQ(calls, 1);
  // A failed save must leave this set, since it is what makes the next visit save again.
  EXPECT_TRUE(state.list.modified);
  // Nothing changed in this visit, but the failed save is repeated, with the
  // new entry: the file that was absent is not looked for over it.
  Run(Esc);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(counts, (std::vector<int>{1, 1}));
  EXPECT_EQ(state.list.count, 1);
  EXPECT_FALSE(state.list.modified);
  // The second save succeeded and cleared the flag, so a third visit without changes does not
  // save.
  Run(Esc);
  EXPECT_EQ(calls, 2);
}

TEST_F(ScheduleTest, ReadOnlyFileIsKeptAndTheFailureShown) {
  PutSchedule({Named("KEEP")});
  // Without write permission the save has to fail, and the old contents must survive the attempt.
  chmod(Path("SCHEDULE.DAT").c_str(), 0444);
  // Permissions bind only an unprivileged user.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) std::exit(9);
        bool shown = false;
        Then(
            [&] {
              // This runs in the child process of the death test, where a failed EXPECT would not
              // reach the parent. The result is therefore kept in a flag and passed on as the exit
              // code: 0 for success, 3 for a missing message or changed file, 9 if privileges
              // could not be dropped. Changing the user also affects the child alone.
              shown = terminal.Row(13).find("SCHEDULE.DAT: Permission denied") != std::string::npos;
            },
            " ");
        Run(Ins + F10 + Esc);
        std::exit(shown && GetFile("SCHEDULE.DAT") == FileOf({Named("KEEP")}) ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace schedule::testing
