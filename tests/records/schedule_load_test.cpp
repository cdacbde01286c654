/*
 * Checks how LoadSchedule turns what it finds in a directory into a ScheduleList and an outcome.
 * Each test makes its own scratch directory, puts a file, a directory or nothing at the schedule's
 * name, and loads from there. The cases rest on one contrast: a load that succeeds or finds no
 * file sets the list, while a wrong revision or a directory in the file's place leaves it byte for
 * byte as it was. StaleList supplies lists with leftovers in them, so that both outcomes show.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "records/regular_file.h"
#include "records/schedule_file.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch_dir.h"

namespace {

using records::LoadResult;
using testing_support::Bytes;
using testing_support::ScratchDir;

// A revision-1 file: the revision byte, then `records` records whose bytes
// count up from the record's number, then `extra` bytes of a partial record.
Bytes ScheduleFile(int records, std::size_t extra = 0, unsigned char revision = 1) {
  // Braces give a vector holding this one byte; parentheses would give `revision` zero bytes
  // instead.
  Bytes bytes{revision};
  for (int r = 0; r < records; ++r) {
    for (std::size_t i = 0; i < records::ScheduleRecordSize; ++i) {
      // Record r starts at r * 7, so record 2 holds 14 to 128, and a record read from a wrong
      // offset compares unequal.
      bytes.push_back(static_cast<unsigned char>(r * 7 + i));
    }
  }
  bytes.insert(bytes.end(), extra, 0xEE);
  return bytes;
}

// A list with old contents: the 0x5A fill shows up stray writes in a memcmp, and current = 2
// differs from the 1 that a load sets.
records::ScheduleList StaleList() {
  records::ScheduleList list;
  std::memset(&list, 0x5A, sizeof list);
  list.count = 3;
  list.current = 2;
  list.loaded = false;
  return list;
}

struct LoadCase {
  const char* what;
  Bytes file;
  LoadResult result;
  int count;  // -1: the list is not touched
};

class LoadScheduleCases : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadScheduleCases, ReadsWholeRecordsOfRevisionOne) {
  const LoadCase& c = GetParam();
  ScratchDir dir;
  dir.Put("SCHEDULE.DAT", c.file);
  records::ScheduleList list = StaleList();
  const records::ScheduleList before = list;

  records::LoadOutcome outcome = records::LoadSchedule(list, dir.path());

  EXPECT_EQ(c.result, outcome.result);
  EXPECT_EQ(0, outcome.error);
  if (c.count < 0) {
    EXPECT_EQ(0, std::memcmp(&before, &list, sizeof list));
    return;
  }
  EXPECT_EQ(c.count, list.count);
  EXPECT_EQ(1, list.current);
  EXPECT_TRUE(list.loaded);
  // Skips the revision byte. With twelve records in the file this compares the first 1150 of 1380
  // record bytes.
  EXPECT_EQ(0, std::memcmp(c.file.data() + 1, list.records, records::ScheduleRecordSize * c.count));
}

// The partial case is 1 + 2 * 115 + 60 = 291 bytes: 290 behind the revision hold two whole records
// and 60 bytes that are dropped without an error.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadScheduleCases,
    ::testing::Values(LoadCase{"revision byte only", ScheduleFile(0), LoadResult::Loaded, 0},
                      LoadCase{"three records", ScheduleFile(3), LoadResult::Loaded, 3},
                      LoadCase{"partial record dropped", ScheduleFile(2, 60), LoadResult::Loaded,
                               2},
                      LoadCase{"only ten of twelve", ScheduleFile(12), LoadResult::Loaded, 10},
                      LoadCase{"empty file", Bytes{}, LoadResult::WrongRevision, -1},
                      LoadCase{"revision 0", ScheduleFile(3, 0, 0), LoadResult::WrongRevision, -1},
                      LoadCase{"revision 2", ScheduleFile(1, 0, 2), LoadResult::WrongRevision, -1}),
    testing_support::NameFrom(&LoadCase::what));

TEST(LoadSchedule, MissingFileIsAnEmptyScheduleNotYetLoaded) {
  ScratchDir dir;
  records::ScheduleList list = StaleList();
  records::LoadOutcome outcome = records::LoadSchedule(list, dir.path());
  EXPECT_EQ(LoadResult::Absent, outcome.result);
  EXPECT_EQ(0, list.count);
  EXPECT_EQ(1, list.current);
  EXPECT_FALSE(list.loaded);
}

TEST(LoadSchedule, FindsTheFileInAnyCase) {
  ScratchDir dir;
  dir.Put("Schedule.dat", ScheduleFile(4));
  records::ScheduleList list{};
  EXPECT_EQ(LoadResult::Loaded, records::LoadSchedule(list, dir.path()).result);
  EXPECT_EQ(4, list.count);
}

// The error here is the project's own code NotRegularFile, which shares the field with errno
// values.
TEST(LoadSchedule, ReadFailureIsFailedWithTheErrorAndLeavesTheList) {
  ScratchDir dir;
  ASSERT_EQ(0, mkdir((dir / "SCHEDULE.DAT").c_str(), 0755));
  records::ScheduleList list = StaleList();
  const records::ScheduleList before = list;
  records::LoadOutcome outcome = records::LoadSchedule(list, dir.path());
  EXPECT_EQ(LoadResult::Failed, outcome.result);
  EXPECT_EQ(records::NotRegularFile, outcome.error);
  EXPECT_EQ(0, std::memcmp(&before, &list, sizeof list));
}

TEST(LoadSchedule, FileLockedElsewhereIsFailed) {
  ScratchDir dir;
  dir.Put("SCHEDULE.DAT", ScheduleFile(1));
  int holder = open((dir / "SCHEDULE.DAT").c_str(), O_RDONLY);
  // flock belongs to the open file, not the process, so this second descriptor conflicts with the
  // load's own even within one process. The load must report EWOULDBLOCK instead of waiting, or
  // the test would hang.
  ASSERT_EQ(0, flock(holder, LOCK_EX));
  records::ScheduleList list{};
  records::LoadOutcome outcome = records::LoadSchedule(list, dir.path());
  close(holder);
  EXPECT_EQ(LoadResult::Failed, outcome.result);
  EXPECT_EQ(EWOULDBLOCK, outcome.error);
  EXPECT_FALSE(list.loaded);
}

TEST(LoadSchedule, UnreadableFileIsFailedWithEacces) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to become nobody";
  ScratchDir dir;
  dir.Put("SCHEDULE.DAT", ScheduleFile(1));
  chmod((dir / "SCHEDULE.DAT").c_str(), 0200);
  int status = testing_support::RunAsNobody([&] {
    records::ScheduleList list{};
    records::LoadOutcome outcome = records::LoadSchedule(list, dir.path());
    // The child can hand back just an exit status, so the errno travels in it and 200 marks a load
    // that did not fail.
    return outcome.result == LoadResult::Failed ? outcome.error : 200;
  });
  EXPECT_EQ(EACCES, status);
}

}  // namespace
