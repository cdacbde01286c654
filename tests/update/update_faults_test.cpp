// varn-update while each write step fails in turn, through the write steps
// the conversion is run with: what it reports, its exit status, and the
// files it leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/failing_steps.h"
#include "tests/support/scratch_dir.h"
#include "update/update_run.h"

namespace {

using testing_support::Bytes;
using testing_support::FailingSteps;
using testing_support::ScratchDir;
using testing_support::Step;

std::string ReadBack(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}

// Two revision-0 records, and the VARN.CFG whose width goes into them.
Bytes OldSchedule() {
  Bytes bytes(2 * 114, 0);
  bytes[0] = 'A';
  bytes[114] = 'B';
  return bytes;
}

Bytes Config() {
  Bytes cfg(512, 0);
  cfg[0] = 4;
  cfg[394] = 20;
  return cfg;
}

struct UpdateRun {
  int status;
  std::string err;
};

UpdateRun Update(const ScratchDir& dir, const records::WriteSteps& steps) {
  const int dirFd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = update::RunUpdate(dirFd, {out, err, false, false, false}, steps);
  close(dirFd);
  std::fclose(out);
  return {status, ReadBack(err)};
}

TEST(UpdateFaults, EachWriteStepFailingIsReportedAndLeavesNoScheduleNew) {
  const struct {
    Step step;
    int nth;
    int error;
    const char* told;
    bool converted;  // the new SCHEDULE.DAT stands, else the old one
  } cases[] = {
      {Step::Write, 1, ENOSPC, "SCHEDULE.NEW: No space left on device\n", false},
      {Step::Write, 2, ENOSPC, "SCHEDULE.NEW: No space left on device\n", false},
      {Step::SyncFile, 1, EIO, "SCHEDULE.NEW: Input/output error\n", false},
      {Step::Rename, 1, EIO, "SCHEDULE.DAT: Input/output error\n", false},
      {Step::SyncDirectory, 1, EIO, "SCHEDULE.DAT: Input/output error\n", true},
  };
  ScratchDir clean;
  clean.Put("VARN.CFG", Config());
  clean.Put("SCHEDULE.DAT", OldSchedule());
  const FailingSteps counting;
  ASSERT_EQ(0, Update(clean, counting.steps()).status);
  // The converted file is flushed once before its rename.
  EXPECT_EQ(1, counting.Calls(Step::SyncFile));
  const Bytes converted = clean.Get("SCHEDULE.DAT");

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(testing_support::StepName(c.step)) + " #" + std::to_string(c.nth));
    ScratchDir dir;
    dir.Put("VARN.CFG", Config());
    dir.Put("SCHEDULE.DAT", OldSchedule());
    const FailingSteps failing(c.step, c.nth, c.error);
    const UpdateRun run = Update(dir, failing.steps());
    EXPECT_TRUE(failing.Failed());
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(c.told, run.err);
    EXPECT_EQ(c.converted ? converted : OldSchedule(), dir.Get("SCHEDULE.DAT"));
    EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
  }
}

// SCHEDULE.DAT grows by a part of a record while it is converted (another
// program appends to it): the converted file is not put in place, the old
// one stays with what was appended, and the part is told.
TEST(UpdateFaults, AFileThatGrowsByAPartOfARecordMeanwhileIsNotReplaced) {
  struct Growing {
    std::string path;
    bool grown = false;
    static int Write(void* context, int fd, const void* data, std::size_t size, off_t offset) {
      auto& self = *static_cast<Growing*>(context);
      if (!self.grown) {
        self.grown = true;
        const int file = open(self.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const char part[3] = {'x', 'y', 'z'};
        if (file < 0 || write(file, part, sizeof part) != 3) return EIO;
        close(file);
      }
      return records::SystemWriteSteps().write(nullptr, fd, data, size, offset);
    }
  };
  ScratchDir dir;
  dir.Put("VARN.CFG", Config());
  dir.Put("SCHEDULE.DAT", OldSchedule());
  Growing growing{(dir / "SCHEDULE.DAT").string()};
  records::WriteSteps steps = records::SystemWriteSteps();
  steps.context = &growing;
  steps.write = Growing::Write;
  const UpdateRun run = Update(dir, steps);
  EXPECT_TRUE(growing.grown);
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("SCHEDULE.DAT: 3 bytes after the last whole record\n", run.err);
  Bytes grown = OldSchedule();
  grown.insert(grown.end(), {'x', 'y', 'z'});
  EXPECT_EQ(grown, dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

}  // namespace
