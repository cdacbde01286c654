/*
 * Checks SaveSchedule by what it leaves on disk: contents, name, mode, owner, inode and stray
 * temporary files. The usual path writes a temporary, flushes it, renames it over the old file and
 * flushes the directory; where the owner cannot be kept or no temporary can be made, the file is
 * rewritten in place. An empty list deletes the file. FailingSteps replaces single system steps to
 * test the way back from each, and cases that could hang or need an unprivileged user run in a
 * child process that reports through its exit status.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "records/regular_file.h"
#include "records/schedule_file.h"
#include "tests/support/case_name.h"
#include "tests/support/failing_steps.h"
#include "tests/support/scratch_dir.h"

namespace {

using testing_support::Bytes;
using testing_support::ScratchDir;

// Fills the whole array whatever `count` is, so that the slots past it hold plausible records that
// must not reach the file. Each slot differs in its first letter and year: slot 2 has 'C' and
// 1992.
records::ScheduleList ListOf(int count) {
  records::ScheduleList list{};
  for (int i = 0; i < records::MaxScheduleRecords; ++i) {
    list.records[i] = records::DefaultScheduleRecord;
    list.records[i].reportName[0] = static_cast<char>('A' + i);
    list.records[i].lastRun.year = static_cast<std::uint16_t>(1990 + i);
  }
  list.count = static_cast<std::int16_t>(count);
  list.current = 1;
  return list;
}

// The file image a save of `list` must give. It reads `count` records, so it must not be used with
// the out-of-range counts that ListOf can also set.
Bytes Expected(const records::ScheduleList& list) {
  Bytes bytes(1 + records::ScheduleRecordSize * list.count);
  bytes[0] = 1;
  std::memcpy(bytes.data() + 1, list.records, bytes.size() - 1);
  return bytes;
}

// Four bytes, shorter than one record, so no saved list can be mistaken for it.
const Bytes OldFile = {1, 'O', 'L', 'D'};

// Follows links, unlike the lstat calls below. If stat fails the result stays all zero.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

TEST(SaveSchedule, WritesTheRevisionByteAndEveryRecord) {
  ScratchDir dir;
  dir.Put("SCHEDULE.DAT", OldFile);
  records::ScheduleList list = ListOf(3);
  ASSERT_EQ(0, records::SaveSchedule(list, dir.path()));
  Bytes written = dir.Get("SCHEDULE.DAT");
  EXPECT_EQ(1u + 3 * 115, written.size());
  EXPECT_EQ(Expected(list), written);
  // The exact list of names also shows that no temporary file is left beside the schedule.
  EXPECT_EQ(std::vector<std::string>{"SCHEDULE.DAT"}, dir.Names());
}

// Loading keeps ten records, so saving again shortens the file from 1381 to 1151 bytes, and the
// last two records are gone for good.
TEST(SaveSchedule, TwelveRecordsReadComeBackAsTen) {
  ScratchDir dir;
  Bytes twelve(1 + 12 * 115, 0x33);
  twelve[0] = 1;
  dir.Put("SCHEDULE.DAT", twelve);
  records::ScheduleList list{};
  ASSERT_EQ(records::LoadResult::Loaded, records::LoadSchedule(list, dir.path()).result);
  ASSERT_EQ(0, records::SaveSchedule(list, dir.path()));
  EXPECT_EQ(Bytes(twelve.begin(), twelve.begin() + 1 + 1150), dir.Get("SCHEDULE.DAT"));
}

TEST(SaveSchedule, EmptyListDeletesTheFile) {
  ScratchDir dir;
  dir.Put("SCHEDULE.DAT", OldFile);
  EXPECT_EQ(0, records::SaveSchedule(ListOf(0), dir.path()));
  EXPECT_TRUE(dir.Names().empty());
  EXPECT_EQ(0, records::SaveSchedule(ListOf(0), dir.path()));  // nothing to delete
}

// The valid counts are 0 to 10; one step outside at either end must be refused before the file is
// touched. A count of -1 must not pass for an empty list and delete it.
TEST(SaveSchedule, CountOutOfRangeLeavesTheFile) {
  ScratchDir dir;
  dir.Put("SCHEDULE.DAT", OldFile);
  for (int count : {-1, 11}) {
    EXPECT_EQ(EINVAL, records::SaveSchedule(ListOf(count), dir.path())) << count;
  }
  EXPECT_EQ(OldFile, dir.Get("SCHEDULE.DAT"));
}

TEST(SaveSchedule, ReplacesAnExistingFileOfAnotherCase) {
  ScratchDir dir;
  dir.Put("schedule.dat", OldFile);
  records::ScheduleList list = ListOf(1);
  ASSERT_EQ(0, records::SaveSchedule(list, dir.path()));
  // The old spelling is kept. A second file named SCHEDULE.DAT would leave two schedules in a
  // directory that is searched without regard to case.
  EXPECT_EQ(std::vector<std::string>{"schedule.dat"}, dir.Names());
  EXPECT_EQ(Expected(list), dir.Get("schedule.dat"));
}

TEST(SaveSchedule, NewFileGetsTheUpperCaseNameAndTheUmaskMode) {
  ScratchDir dir;
  mode_t mask = umask(027);
  int result = records::SaveSchedule(ListOf(2), dir.path());
  // Restored before the ASSERT, which returns from the test when it fails and would leave the
  // changed mask to later tests. The mode expected is 0666 without the bits of 027, which is 0640.
  umask(mask);
  ASSERT_EQ(0, result);
  EXPECT_EQ(std::vector<std::string>{"SCHEDULE.DAT"}, dir.Names());
  EXPECT_EQ(0640u, StatOf(dir / "SCHEDULE.DAT").st_mode & 07777);
}

TEST(SaveSchedule, KeepsModeAndOwnerOfTheOldFile) {
  ScratchDir dir;
  dir.Put("SCHEDULE.DAT", OldFile);
  // 0604 is a mode that a new file would hardly get from the umask, so finding it later means it
  // was copied.
  chmod((dir / "SCHEDULE.DAT").c_str(), 0604);
  const bool root = testing_support::CanDropPrivileges();
  if (root) {
    ASSERT_EQ(0, chown((dir / "SCHEDULE.DAT").c_str(), 65534, 65534));
  }
  // The temporary is made while the old file still exists, so the two cannot share an inode
  // number; a changed number proves replacement, an equal one a rewrite in place.
  const ino_t oldInode = StatOf(dir / "SCHEDULE.DAT").st_ino;

  ASSERT_EQ(0, records::SaveSchedule(ListOf(2), dir.path()));

  struct stat st = StatOf(dir / "SCHEDULE.DAT");
  EXPECT_NE(oldInode, st.st_ino) << "replaced by a new file";
  EXPECT_EQ(0604u, st.st_mode & 07777);
  if (root) {
    EXPECT_EQ(65534u, st.st_uid);
    EXPECT_EQ(65534u, st.st_gid);
  }
}

// An empty list removes the file the link names; the link stays, and the
// next save makes its target again.
TEST(SaveSchedule, EmptyListThroughALinkRemovesItsTargetAndKeepsTheLink) {
  ScratchDir dir;
  ASSERT_EQ(0, mkdir((dir / "data").c_str(), 0755));
  dir.Put("data/real.dat", OldFile);
  // The target is relative to the link's own directory, so a save that resolved it against the
  // working directory would miss it.
  ASSERT_EQ(0, symlink("data/real.dat", (dir / "SCHEDULE.DAT").c_str()));

  ASSERT_EQ(0, records::SaveSchedule(ListOf(0), dir.path()));
  struct stat st;
  // lstat looks at the link itself; stat would fail here, since the target has just been removed.
  ASSERT_EQ(0, lstat((dir / "SCHEDULE.DAT").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(ScratchDir::Names(dir / "data").empty());

  const records::ScheduleList list = ListOf(1);
  ASSERT_EQ(0, records::SaveSchedule(list, dir.path()));
  EXPECT_EQ(Expected(list), dir.Get("data/real.dat"));
}

TEST(SaveSchedule, SymbolicLinkStaysALinkAndItsTargetIsReplaced) {
  ScratchDir dir;
  ASSERT_EQ(0, mkdir((dir / "data").c_str(), 0755));
  dir.Put("data/real.dat", OldFile);
  ASSERT_EQ(0, symlink("data/real.dat", (dir / "SCHEDULE.DAT").c_str()));
  records::ScheduleList list = ListOf(2);

  ASSERT_EQ(0, records::SaveSchedule(list, dir.path()));

  struct stat st;
  ASSERT_EQ(0, lstat((dir / "SCHEDULE.DAT").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Expected(list), dir.Get("data/real.dat"));
  // Looks in the target's directory, because a temporary left beside the target would not show in
  // the listing of the link's directory.
  EXPECT_EQ(std::vector<std::string>{"real.dat"}, ScratchDir::Names(dir / "data"));
}

// Each write step failing in turn: before the rename the old file stays,
// after it (the directory's flush) the new one stands; either way the error
// comes back and no temporary is left. Without a failure the temporary is
// flushed exactly once.
struct FailureCase {
  const char* what;
  testing_support::Step step;
  int error;
  // True just for the directory flush: the rename has happened by then, so SaveSchedule returns an
  // error although the new contents are in place. A caller must not take an error to mean that the
  // old file is still there.
  bool newFileStands;
};

class SaveScheduleFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SaveScheduleFailures, LeaveTheOldFileAndNoTemporaryFile) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  dir.Put("SCHEDULE.DAT", OldFile);
  const testing_support::FailingSteps failing(c.step, 1, c.error);
  const records::ScheduleList list = ListOf(5);

  EXPECT_EQ(c.error, records::SaveSchedule(list, dir.path(), failing.steps()));

  // Makes sure the error came from the injected failure and not from some other cause with the
  // same code.
  EXPECT_TRUE(failing.Failed());
  EXPECT_EQ(c.newFileStands ? Expected(list) : OldFile, dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ(std::vector<std::string>{"SCHEDULE.DAT"}, dir.Names());
}

INSTANTIATE_TEST_SUITE_P(
    WritePath, SaveScheduleFailures,
    ::testing::Values(
        FailureCase{"disk full half-way", testing_support::Step::Write, ENOSPC, false},
        FailureCase{"flush fails", testing_support::Step::SyncFile, EIO, false},
        FailureCase{"rename fails", testing_support::Step::Rename, EIO, false},
        FailureCase{"directory flush fails", testing_support::Step::SyncDirectory, EIO, true}),
    testing_support::NameFrom(&FailureCase::what));

TEST(SaveSchedule, FlushesTheTemporaryOnceThenTheDirectory) {
  ScratchDir dir;
  dir.Put("SCHEDULE.DAT", OldFile);
  // Built without a step to fail, it lets the save succeed and serves to count the calls.
  const testing_support::FailingSteps counting;
  ASSERT_EQ(0, records::SaveSchedule(ListOf(2), dir.path(), counting.steps()));
  EXPECT_EQ(1, counting.Calls(testing_support::Step::SyncFile));
  EXPECT_EQ(1, counting.Calls(testing_support::Step::Rename));
  EXPECT_EQ(1, counting.Calls(testing_support::Step::SyncDirectory));
}

// Removing the file is flushed too, and a failure of either step is told.
TEST(SaveSchedule, EmptyListRemovalFailuresAreTold) {
  for (const auto step : {testing_support::Step::Remove, testing_support::Step::SyncDirectory}) {
    SCOPED_TRACE(testing_support::StepName(step));
    ScratchDir dir;
    dir.Put("SCHEDULE.DAT", OldFile);
    const testing_support::FailingSteps failing(step, 1, EIO);
    EXPECT_EQ(EIO, records::SaveSchedule(ListOf(0), dir.path(), failing.steps()));
    // A failed removal leaves the file. A failed directory flush comes after the removal, so the
    // file is gone although EIO is returned.
    EXPECT_EQ(step == testing_support::Step::Remove, dir.Has("SCHEDULE.DAT"));
  }
}

// Runs `body` in a child that a hang cannot keep: an alarm ends it after
// `seconds`, and the result is then 254 instead of what `body` returned.
template <class Body>
int InChildWithin(unsigned seconds, Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    alarm(seconds);
    // _exit keeps the child from returning into the test, where it would run the rest of it a
    // second time and delete the parent's scratch directory.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by SIGALRM has not exited normally, which gives 254. An exit status carries just
  // eight bits, hence the small codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 254;
}

// What stands at the name SCHEDULE.DAT when it is not a regular file.
struct NotRegularCase {
  const char* what;
  // Returns 0 once the object stands at `path`, like the system calls it wraps. A plain function
  // pointer suffices, as the lambdas used below capture nothing.
  int (*make)(const std::string& path);
  int error;
  // Lets gtest print the case by its name instead of dumping the struct's bytes.
  friend void PrintTo(const NotRegularCase& c, std::ostream* os) { *os << c.what; }
};

// A code as a child's exit status can carry it.
int AsStatus(int error) { return error == records::NotRegularFile ? 250 : error; }

class SaveScheduleNotRegular : public ::testing::TestWithParam<NotRegularCase> {};

// Neither written (a FIFO would hang the save, a device would swallow it)
// nor deleted by an empty list, nor loaded.
TEST_P(SaveScheduleNotRegular, IsNeitherWrittenNorDeletedNorRead) {
  const NotRegularCase& c = GetParam();
  ScratchDir dir;
  ASSERT_EQ(0, c.make(dir / "SCHEDULE.DAT"));
  struct stat before;
  ASSERT_EQ(0, lstat((dir / "SCHEDULE.DAT").c_str(), &before));

  // Opening a FIFO can block until the other end is opened, so each call gets its own child and
  // ten seconds. The possible statuses stay apart: 250 is NotRegularFile, 254 a timeout, and 200
  // in the third call a load that did not fail.
  EXPECT_EQ(AsStatus(c.error), InChildWithin(10, [&] {
              return AsStatus(records::SaveSchedule(ListOf(1), dir.path()));
            }));
  EXPECT_EQ(AsStatus(c.error), InChildWithin(10, [&] {
              return AsStatus(records::SaveSchedule(ListOf(0), dir.path()));
            }));
  EXPECT_EQ(AsStatus(c.error), InChildWithin(10, [&] {
              records::ScheduleList list{};
              records::LoadOutcome outcome = records::LoadSchedule(list, dir.path());
              return outcome.result == records::LoadResult::Failed ? AsStatus(outcome.error) : 200;
            }));

  struct stat after;
  ASSERT_EQ(0, lstat((dir / "SCHEDULE.DAT").c_str(), &after));
  // The inode shows it is still the same object, and st_mode also holds the file type, so a
  // regular file put in its place would fail both checks.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mode, after.st_mode);
  EXPECT_EQ(std::vector<std::string>{"SCHEDULE.DAT"}, dir.Names());
}

// These names go straight into the test names, where gtest accepts letters, digits and
// underscores, so they hold no spaces. The device case may be a link to /dev/null, which must be
// refused just like the device itself.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveScheduleNotRegular,
    ::testing::Values(
        NotRegularCase{"Fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0666); },
                       records::NotRegularFile},
        NotRegularCase{"Device", testing_support::MakeNullDevice, records::NotRegularFile},
        NotRegularCase{"Directory", [](const std::string& p) { return mkdir(p.c_str(), 0755); },
                       records::NotRegularFile}),
    [](const ::testing::TestParamInfo<NotRegularCase>& info) { return info.param.what; });

TEST(SaveSchedule, ReadOnlyFileIsRefused) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to become nobody";
  ScratchDir dir;
  // Nobody owns the directory, so the system would allow a rename over the file or its removal.
  // The refusal must therefore come from SaveSchedule heeding the file's own mode, 0444.
  chown(dir.path().c_str(), 65534, 65534);
  dir.Put("SCHEDULE.DAT", OldFile);
  chown((dir / "SCHEDULE.DAT").c_str(), 65534, 65534);
  chmod((dir / "SCHEDULE.DAT").c_str(), 0444);

  EXPECT_EQ(EACCES, testing_support::RunAsNobody(
                        [&] { return records::SaveSchedule(ListOf(2), dir.path()); }));
  EXPECT_EQ(EACCES, testing_support::RunAsNobody(
                        [&] { return records::SaveSchedule(ListOf(0), dir.path()); }));
  EXPECT_EQ(OldFile, dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ(std::vector<std::string>{"SCHEDULE.DAT"}, dir.Names());
}

// Nobody may write the file and its directory, but cannot give a new file to root. A replacement
// would change the owner, so the save writes into the old file instead: same inode, still uid 0,
// and cut from 1036 to 231 bytes.
TEST(SaveSchedule, OwnerThatCannotBeKeptMeansRewritingInPlace) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to become nobody";
  ScratchDir dir;
  chown(dir.path().c_str(), 65534, 65534);
  Bytes longer(1 + 9 * 115, 0x77);  // the rewritten file must be cut to length
  longer[0] = 1;
  dir.Put("SCHEDULE.DAT", longer);
  chmod((dir / "SCHEDULE.DAT").c_str(), 0666);  // root's file, writable by all
  const ino_t oldInode = StatOf(dir / "SCHEDULE.DAT").st_ino;
  records::ScheduleList list = ListOf(2);

  EXPECT_EQ(0,
            testing_support::RunAsNobody([&] { return records::SaveSchedule(list, dir.path()); }));

  struct stat st = StatOf(dir / "SCHEDULE.DAT");
  EXPECT_EQ(oldInode, st.st_ino);
  EXPECT_EQ(0u, st.st_uid);
  EXPECT_EQ(0666u, st.st_mode & 07777);
  EXPECT_EQ(Expected(list), dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ(std::vector<std::string>{"SCHEDULE.DAT"}, dir.Names());
}

// The in-place rewrite puts the old bytes back when one of its steps fails.
TEST(SaveSchedule, AFailedRewriteInPlaceLeavesTheOldFile) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to become nobody";
  // Three points of the rewrite, each failing with the file in a different state: during the
  // writing, at the cut to the new length, and at the flush when the new bytes are already in
  // place.
  for (const auto step : {testing_support::Step::Write, testing_support::Step::Truncate,
                          testing_support::Step::SyncFile}) {
    SCOPED_TRACE(testing_support::StepName(step));
    ScratchDir dir;
    chown(dir.path().c_str(), 65534, 65534);
    Bytes longer(1 + 9 * 115, 0x77);
    longer[0] = 1;
    dir.Put("SCHEDULE.DAT", longer);
    chmod((dir / "SCHEDULE.DAT").c_str(), 0666);  // root's file, writable by all
    const ino_t oldInode = StatOf(dir / "SCHEDULE.DAT").st_ino;

    const int error = testing_support::RunAsNobody([&] {
      const testing_support::FailingSteps failing(step, 1, EIO);
      return records::SaveSchedule(ListOf(2), dir.path(), failing.steps());
    });

    EXPECT_EQ(EIO, error);
    EXPECT_EQ(oldInode, StatOf(dir / "SCHEDULE.DAT").st_ino);
    // All 1036 old bytes must be back, including those that the shorter list had overwritten or
    // cut off.
    EXPECT_EQ(longer, dir.Get("SCHEDULE.DAT"));
    EXPECT_EQ(std::vector<std::string>{"SCHEDULE.DAT"}, dir.Names());
  }
}

// The mirror image of the owner case: the file is nobody's own, but the directory is root's with
// mode 0755, so no temporary can be created. The file grows in place from 4 to 346 bytes.
TEST(SaveSchedule, DirectoryWithoutRoomForATemporaryFileMeansRewritingInPlace) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to become nobody";
  ScratchDir dir;  // root's, not writable by nobody
  dir.Put("SCHEDULE.DAT", OldFile);
  chown((dir / "SCHEDULE.DAT").c_str(), 65534, 65534);
  records::ScheduleList list = ListOf(3);

  EXPECT_EQ(0,
            testing_support::RunAsNobody([&] { return records::SaveSchedule(list, dir.path()); }));

  EXPECT_EQ(Expected(list), dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ(std::vector<std::string>{"SCHEDULE.DAT"}, dir.Names());
}

}  // namespace

// A save killed half-way leaves its temporary file behind; the next save
// removes it, but never one that a save in progress holds or has only just
// made.
TEST(SaveSchedule, RemovesTemporaryFilesThatKilledSavesLeft) {
  ScratchDir dir;
  dir.Put("SCHEDULE.DAT", OldFile);
  const timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  // ".other" and ".abc1234" are not names a save makes, however old.
  for (const char* name : {".SCHEDULE.DAT.abc123", ".SCHEDULE.DAT.inuse1", ".SCHEDULE.DAT.other",
                           ".SCHEDULE.DAT.abc1234"}) {
    dir.Put(name, Bytes{1});
    // Set after the contents are written, because writing would bring the modification time back
    // to now.
    utimensat(AT_FDCWD, (dir / name).c_str(), hourAgo, 0);
  }
  // Has the same form as the name that gets removed, so its recent time alone protects it.
  dir.Put(".SCHEDULE.DAT.fresh1", Bytes{1});
  const int held = open((dir / ".SCHEDULE.DAT.inuse1").c_str(), O_RDONLY | O_CLOEXEC);
  // This one is an hour old, so the lock alone protects it. It must be held until SaveSchedule has
  // returned.
  ASSERT_EQ(0, flock(held, LOCK_EX));

  ASSERT_EQ(0, records::SaveSchedule(ListOf(1), dir.path()));
  close(held);
  // Just .SCHEDULE.DAT.abc123 is gone: the right form, old and not locked. The expected names are
  // in the sorted order that Names returns.
  EXPECT_EQ(
      (std::vector<std::string>{".SCHEDULE.DAT.abc1234", ".SCHEDULE.DAT.fresh1",
                                ".SCHEDULE.DAT.inuse1", ".SCHEDULE.DAT.other", "SCHEDULE.DAT"}),
      dir.Names());
}
