// varn-config's import and set while each write step fails in turn, through
// the write steps the program is run with: what the user is told and the
// bytes both files hold afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/run.h"
#include "tests/config/run_config.h"
#include "tests/support/failing_steps.h"

namespace {

using namespace testing_support;

struct InProcessRun {
  int status = -1;
  std::string err;
};

std::string ReadBack(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}

InProcessRun RunWith(const ScratchDir& dir, std::vector<std::string> args, const std::string& input,
                     const records::WriteSteps& steps) {
  args.insert(args.begin(), {"-C", dir.path().string()});
  std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  InProcessRun run;
  run.status = config::Run(args, {in, out, err}, steps);
  std::fclose(in);
  std::fclose(out);
  run.err = ReadBack(err);
  return run;
}

const Bytes OldConfig = NewConfig();
const Bytes OldSchedule = Schedule({NewEntry("OLD")});
constexpr const char* BothChange =
    "[config]\nkeepSummaryLog = true\n[[schedule]]\nreportName = \"NEW\"\n";

struct FaultCase {
  const char* what;
  std::vector<std::string> args;  // after -C DIR
  Step step;
  int nth;  // which call of the step fails
  const char* told;
  bool newSchedule;  // else the old one
  bool newConfig;
};

TEST(WriteFaults, EachStepOfImportAndSetFailingLeavesTheFilesWhole) {
  const std::vector<std::string> import = {"import", "-"};
  const std::vector<std::string> setConfig = {"set", "keepSummaryLog", "true"};
  const std::vector<std::string> setSchedule = {"set", "schedule.1.reportName", "NEW"};
  const FaultCase cases[] = {
      {"import: the schedule's write", import, Step::Write, 1,
       "SCHEDULE.DAT: No space left on device\n", false, false},
      {"import: the schedule's flush", import, Step::SyncFile, 1,
       "SCHEDULE.DAT: Input/output error\n", false, false},
      {"import: the schedule's rename", import, Step::Rename, 1,
       "SCHEDULE.DAT: Input/output error\n", false, false},
      {"import: the directory's flush", import, Step::SyncDirectory, 1,
       "SCHEDULE.DAT: Input/output error\n", true, false},
      {"import: VARN.CFG's write", import, Step::Write, 2, "VARN.CFG: No space left on device\n",
       false, false},
      {"import: VARN.CFG's flush", import, Step::SyncFile, 2, "VARN.CFG: Input/output error\n",
       false, false},
      {"set: VARN.CFG's write", setConfig, Step::Write, 1, "VARN.CFG: No space left on device\n",
       false, false},
      {"set: VARN.CFG's flush", setConfig, Step::SyncFile, 1, "VARN.CFG: Input/output error\n",
       false, false},
      {"set: the schedule's write", setSchedule, Step::Write, 1,
       "SCHEDULE.DAT: No space left on device\n", false, false},
      {"set: the schedule's flush", setSchedule, Step::SyncFile, 1,
       "SCHEDULE.DAT: Input/output error\n", false, false},
      {"set: the schedule's rename", setSchedule, Step::Rename, 1,
       "SCHEDULE.DAT: Input/output error\n", false, false},
      {"set: the directory's flush", setSchedule, Step::SyncDirectory, 1,
       "SCHEDULE.DAT: Input/output error\n", true, false},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    // What the command makes of the files when nothing fails.
    ScratchDir clean;
    clean.Put("VARN.CFG", OldConfig);
    clean.Put("SCHEDULE.DAT", OldSchedule);
    ASSERT_EQ(0, RunWith(clean, c.args, BothChange, FailingSteps().steps()).status);

    ScratchDir dir;
    dir.Put("VARN.CFG", OldConfig);
    dir.Put("SCHEDULE.DAT", OldSchedule);
    const int error = c.step == Step::Write ? ENOSPC : EIO;
    const FailingSteps failing(c.step, c.nth, error);
    const InProcessRun run = RunWith(dir, c.args, BothChange, failing.steps());

    EXPECT_TRUE(failing.Failed());
    EXPECT_EQ(1, run.status);
    // Under -C the file is named with its directory.
    EXPECT_EQ(dir.path().string() + "/" + c.told, run.err);
    EXPECT_EQ(c.newSchedule ? clean.Get("SCHEDULE.DAT") : OldSchedule, dir.Get("SCHEDULE.DAT"));
    EXPECT_EQ(c.newConfig ? clean.Get("VARN.CFG") : OldConfig, dir.Get("VARN.CFG"));
    EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
  }
}

// An import that drops the bytes behind the record cuts VARN.CFG short; a
// failure of the cut or of a later step puts the bytes and the length back.
TEST(WriteFaults, ACutOfVarnCfgThatFailsLeavesItWhole) {
  Bytes longer = OldConfig;
  for (unsigned char c : {'T', 'A', 'I', 'L'}) longer.push_back(c);
  for (const Step step : {Step::Truncate, Step::Write, Step::SyncFile}) {
    SCOPED_TRACE(StepName(step));
    ScratchDir dir;
    dir.Put("VARN.CFG", longer);
    const FailingSteps failing(step, 1, EIO);
    const InProcessRun run = RunWith(dir, {"import", "-"}, "[config]\n", failing.steps());
    EXPECT_TRUE(failing.Failed());
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(dir.path().string() + "/VARN.CFG: Input/output error\n", run.err);
    EXPECT_EQ(longer, dir.Get("VARN.CFG"));
  }
}

// A VARN.CFG that import makes goes again when a step fails, and nothing
// of the failed write stays.
TEST(WriteFaults, ImportIntoAnEmptyDirectoryLeavesNothingWhenAStepFails) {
  for (const auto& [step, nth] : {std::pair{Step::Write, 1}, std::pair{Step::SyncFile, 1},
                                  std::pair{Step::Write, 2}, std::pair{Step::SyncFile, 2}}) {
    SCOPED_TRACE(std::string(StepName(step)) + " #" + std::to_string(nth));
    ScratchDir dir;
    const FailingSteps failing(step, nth, EIO);
    const InProcessRun run = RunWith(dir, {"import", "-"}, BothChange, failing.steps());
    EXPECT_TRUE(failing.Failed());
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(dir.path().string() + (nth == 1 ? "/SCHEDULE.DAT: Input/output error\n"
                                              : "/VARN.CFG: Input/output error\n"),
              run.err);
    EXPECT_EQ(std::vector<std::string>{}, dir.Names());
  }
}

// Another user's SCHEDULE.DAT that we may write: varn-config keeps its
// owner by rewriting it where it is, as VARNCFG does (varn-update refuses).
TEST(WriteFaults, AScheduleOfAnotherOwnerIsRewrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another owner";
  ScratchDir dir(0777);
  dir.Put("VARN.CFG", OldConfig);
  dir.Put("SCHEDULE.DAT", OldSchedule);
  ASSERT_EQ(0, chmod((dir / "VARN.CFG").c_str(), 0666));
  ASSERT_EQ(0, chmod((dir / "SCHEDULE.DAT").c_str(), 0666));
  struct stat before {};
  ASSERT_EQ(0, stat((dir / "SCHEDULE.DAT").c_str(), &before));

  const int status = RunAsNobody([&] {
    return RunWith(dir, {"set", "schedule.1.reportName", "NEW"}, "", FailingSteps().steps()).status;
  });

  EXPECT_EQ(0, status);
  struct stat after {};
  ASSERT_EQ(0, stat((dir / "SCHEDULE.DAT").c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(0u, after.st_uid);
  EXPECT_EQ(Schedule({NewEntry("NEW")}), dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

}  // namespace
