// The Scheduler through the real program in a pseudo-terminal, checked by
// the bytes of SCHEDULE.DAT it leaves.
#include <sys/stat.h>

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

// Expected bytes of a schedule holding one untouched entry: the revision byte at offset 0, then
// the raw memory image of the default record. Tests edit a copy at offset 1 and up to describe a
// changed record.
Bytes DefaultFile() {
  Bytes bytes(1 + sizeof records::DefaultScheduleRecord);
  bytes[0] = records::ScheduleRevision;
  std::memcpy(bytes.data() + 1, &records::DefaultScheduleRecord,
              sizeof records::DefaultScheduleRecord);
  return bytes;
}

class SchedulerE2eTest : public ::testing::Test {
 protected:
  // VARN.CFG is written before the program starts, so it opens at the main menu and not at the
  // question about a missing file.
  SchedulerE2eTest() : session("sched") { session.WriteConfig(); }

  // The bar starts on Paths, so two steps down reach the Scheduler. A failed ASSERT here only
  // returns from this helper and the test itself runs on, which is why each caller waits again for
  // the screen it needs.
  void OpenScheduler() {
    session.Start();
    ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
    session.Keys("Down Down Enter");
  }
  // Leaves the list and the main menu; VARN.CFG is unchanged, nothing asked.
  void Leave() {
    // This first Escape closes the list, and it is at this point that SCHEDULE.DAT is saved. The
    // second Escape is for the main menu, so it is held back until the list's help line has gone.
    session.Keys("Escape");
    ASSERT_TRUE(session.WaitForGone("<Ins> add record")) << session.Screen();
    session.Keys("Escape");
    EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
  }

  VarncfgSession session;
};

TEST_F(SchedulerE2eTest, NewScheduleIsSavedAsTheDefaultRecord) {
  OpenScheduler();
  ASSERT_TRUE(session.WaitFor(" Scheduler ")) << session.Screen();
  // IC is the terminal name of the Insert key, which opens a new entry; DC further down is Delete.
  session.Keys("IC");
  ASSERT_TRUE(session.WaitFor(" New entry ")) << session.Screen();
  EXPECT_TRUE(session.WaitFor("REPORT.@DNU"));
  EXPECT_TRUE(session.WaitFor("ABCDEFGHIJKLMNOPQRSTUVWXYZ?"));
  session.Keys("F10");
  ASSERT_TRUE(session.WaitFor(" View 01/01 ")) << session.Screen();
  Leave();
  // The file is compared only after the program has ended, when nothing can still be writing it.
  EXPECT_EQ(FileBytes(session.Dir() / "SCHEDULE.DAT"), DefaultFile());
}

TEST_F(SchedulerE2eTest, NameTypedInLowerCaseIsStoredUpperCaseAndNulPadded) {
  OpenScheduler();
  ASSERT_TRUE(session.WaitFor(" Scheduler ")) << session.Screen();
  session.Keys("IC");
  ASSERT_TRUE(session.WaitFor(" New entry ")) << session.Screen();
  // The first Enter opens the name for editing and the second accepts it. Only then does F10 take
  // the whole entry, since the editor must be closed first.
  session.Keys("Enter");
  session.Type("ab.txt");
  ASSERT_TRUE(session.WaitFor("AB.TXT")) << session.Screen();
  session.Keys("Enter");
  session.Keys("F10");
  ASSERT_TRUE(session.WaitFor(" View 01/01 ")) << session.Screen();
  Leave();
  Bytes expected = DefaultFile();
  // The name field follows the revision byte directly. It is zeroed over its full width before the
  // six characters go in, so a tail of the longer default name left in the saved file makes the
  // comparison fail.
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
  // An empty list leaves no file at all, not one that holds just the revision byte.
  EXPECT_FALSE(fs::exists(session.Dir() / "SCHEDULE.DAT"));
}

TEST_F(SchedulerE2eTest, RevisionZeroFileIsRefusedAndKept) {
  // In the current layout the first byte is the revision. Here it is the letter R, which does not
  // match, so the file is refused before any record is shown.
  Bytes old(114, 0);
  old[0] = 'R';
  WriteBytes(session.Dir() / "SCHEDULE.DAT", old);
  OpenScheduler();
  ASSERT_TRUE(session.WaitFor("SCHEDULE.DAT has wrong revision number. Please delete or update."))
      << session.Screen();
  session.Keys("Space");
  ASSERT_TRUE(session.WaitForGone("wrong revision")) << session.Screen();
  // Leave() does not fit here: the list never opened, so once the box is gone a single Escape at
  // the main menu ends the program.
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(FileBytes(session.Dir() / "SCHEDULE.DAT"), old);
}

// Uses lstat, so the path is neither opened, which could block on a FIFO, nor followed if it is a
// symbolic link. A missing path gives false.
bool IsFifo(const fs::path& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A FIFO blocks whoever opens it until a writer comes: it is reported as
// any unreadable file is, never opened, and stays.
TEST_F(SchedulerE2eTest, FifoNamedScheduleDatIsReportedAndLeft) {
  ASSERT_EQ(mkfifo((session.Dir() / "SCHEDULE.DAT").c_str(), 0644), 0);
  OpenScheduler();
  ASSERT_TRUE(session.WaitFor("SCHEDULE.DAT: not a regular file")) << session.Screen();
  session.Keys("Space");
  ASSERT_TRUE(session.WaitForGone("not a regular file")) << session.Screen();
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
  EXPECT_TRUE(IsFifo(session.Dir() / "SCHEDULE.DAT"));
}

// Another tool puts a FIFO where SCHEDULE.DAT is to be saved: the save
// neither hangs nor writes into it, says why, and the program goes on.
TEST_F(SchedulerE2eTest, SaveOverAFifoNeitherHangsNorWritesIntoIt) {
  OpenScheduler();
  ASSERT_TRUE(session.WaitFor(" Scheduler ")) << session.Screen();
  session.Keys("IC");
  ASSERT_TRUE(session.WaitFor(" New entry ")) << session.Screen();
  session.Keys("F10");
  ASSERT_TRUE(session.WaitFor(" View 01/01 ")) << session.Screen();
  // The FIFO is made only after the Scheduler has started without a file, so loading succeeds and
  // the save alone meets it.
  ASSERT_EQ(mkfifo((session.Dir() / "SCHEDULE.DAT").c_str(), 0644), 0);
  // Leaving the list starts the save. A save that hung would never show the message, and the wait
  // below would fail.
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("SCHEDULE.DAT: not a regular file")) << session.Screen();
  session.Keys("Space");
  ASSERT_TRUE(session.WaitForGone("not a regular file")) << session.Screen();
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0) << session.Screen();
  EXPECT_TRUE(IsFifo(session.Dir() / "SCHEDULE.DAT"));
}

}  // namespace
}  // namespace e2e
