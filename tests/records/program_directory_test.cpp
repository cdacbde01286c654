// The run's directory: one that cannot be opened is said to be so, and the
// working directory never stands in for it.
#include "records/program_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "records/schedule_file.h"
#include "tests/support/scratch_dir.h"

namespace {

using testing_support::Bytes;
using testing_support::ScratchDir;

TEST(ProgramDirectory, OneThatCannotBeOpenedIsToldAndNotReplacedByTheWorkingOne) {
  ScratchDir work;
  work.Put("SCHEDULE.DAT", Bytes{1});
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work.path());

  const records::ProgramDirectory missing("no-such-directory");
  records::ScheduleList list{};
  const records::LoadOutcome load = records::LoadSchedule(list, missing.fd());
  const int saved = records::SaveSchedule(list, missing.fd());
  std::filesystem::current_path(before);

  EXPECT_EQ(ENOENT, missing.error());
  EXPECT_EQ(records::LoadResult::Failed, load.result);
  EXPECT_NE(0, saved);
  EXPECT_EQ(Bytes{1}, work.Get("SCHEDULE.DAT"));  // the working one's file, untouched
}

}  // namespace
