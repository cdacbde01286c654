// The Scheduler through the real program in a pseudo-terminal, checked by
// the bytes of SCHEDULE.DAT it leaves.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "records/schedule_record.h"
#include "shell_session.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

using testing_support::Bytes;
using testing_support::FileBytes;
using testing_support::WriteBytes;

Bytes DefaultFile() {
  Bytes bytes(1 + sizeof records::DefaultScheduleRecord);
  bytes[0] = records::ScheduleRevision;
  std::memcpy(bytes.data() + 1, &records::DefaultScheduleRecord,
              sizeof records::DefaultScheduleRecord);
  return bytes;
}

class SchedulerE2eTest : public ::testing::Test {
 protected:
  SchedulerE2eTest() : session("sched") { session.WriteConfig(); }

  void OpenScheduler() {
    session.Start();
    ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
    session.Keys("Down Down Enter");
  }
  // Leaves the list and the main menu; VARN.CFG is unchanged, nothing asked.
  void Leave() {
    session.Keys("Escape");
    ASSERT_TRUE(session.WaitForGone("<Ins> add record")) << session.Screen();
    session.Keys("Escape");
    EXPECT_EQ(session.WaitForExit(), 0);
  }

  VarncfgSession session;
};

TEST_F(SchedulerE2eTest, NewScheduleIsSavedAsTheDefaultRecord) {
  OpenScheduler();
  ASSERT_TRUE(session.WaitFor(" Scheduler ")) << session.Screen();
  session.Keys("IC");
  ASSERT_TRUE(session.WaitFor(" New entry ")) << session.Screen();
  EXPECT_TRUE(session.WaitFor("REPORT.@DNU"));
  EXPECT_TRUE(session.WaitFor("ABCDEFGHIJKLMNOPQRSTUVWXYZ?"));
  session.Keys("F10");
  ASSERT_TRUE(session.WaitFor(" View 01/01 ")) << session.Screen();
  Leave();
  EXPECT_EQ(FileBytes(session.Dir() / "SCHEDULE.DAT"), DefaultFile());
}

TEST_F(SchedulerE2eTest, NameTypedInLowerCaseIsStoredUpperCaseAndNulPadded) {
  OpenScheduler();
  ASSERT_TRUE(session.WaitFor(" Scheduler ")) << session.Screen();
  session.Keys("IC");
  ASSERT_TRUE(session.WaitFor(" New entry ")) << session.Screen();
  session.Keys("Enter");
  session.Type("ab.txt");
  ASSERT_TRUE(session.WaitFor("AB.TXT")) << session.Screen();
  session.Keys("Enter");
  session.Keys("F10");
  ASSERT_TRUE(session.WaitFor(" View 01/01 ")) << session.Screen();
  Leave();
  Bytes expected = DefaultFile();
  std::fill_n(expected.begin() + 1, records::ReportNameSize, 0);
  std::memcpy(expected.data() + 1, "AB.TXT", 6);
  EXPECT_EQ(FileBytes(session.Dir() / "SCHEDULE.DAT"), expected);
}

TEST_F(SchedulerE2eTest, DeletingTheOnlyEntryRemovesTheFile) {
  WriteBytes(session.Dir() / "SCHEDULE.DAT", DefaultFile());
  OpenScheduler();
  ASSERT_TRUE(session.WaitFor(" View 01/01 ")) << session.Screen();
  session.Keys("DC");
  ASSERT_TRUE(session.WaitFor("Delete this record (Y/N)?")) << session.Screen();
  session.Keys("y");
  ASSERT_TRUE(session.WaitForGone(" View 01/01 ")) << session.Screen();
  Leave();
  EXPECT_FALSE(fs::exists(session.Dir() / "SCHEDULE.DAT"));
}

TEST_F(SchedulerE2eTest, RevisionZeroFileIsRefusedAndKept) {
  Bytes old(114, 0);
  old[0] = 'R';
  WriteBytes(session.Dir() / "SCHEDULE.DAT", old);
  OpenScheduler();
  ASSERT_TRUE(session.WaitFor("SCHEDULE.DAT has wrong revision number. Please delete or update."))
      << session.Screen();
  session.Keys("Space");
  ASSERT_TRUE(session.WaitForGone("wrong revision")) << session.Screen();
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(FileBytes(session.Dir() / "SCHEDULE.DAT"), old);
}

}  // namespace
}  // namespace e2e
