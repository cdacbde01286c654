// VARNCFG's two saves, through its whole wiring on a virtual terminal,
// while each write step fails in turn: the message the user sees, and the
// bytes VARN.CFG and SCHEDULE.DAT hold while it shows and at the end.
#include <string>

#include "records/schedule_record.h"
#include "setup/program_states.h"
#include "setup_fixture.h"
#include "tests/support/failing_steps.h"
#include "tests/support/patterned_config.h"

namespace setup::testing {
namespace {

using Bytes = std::vector<unsigned char>;
using testing_support::FailingSteps;
using testing_support::PatternedConfig;
using testing_support::Step;

const std::string Del = Ext(0x53);
// Options, "Keep SUMMARY.LOG" switched on; leaves the Options window open.
const std::string KeepSummaryLog = Down + Enter + Enter;

Bytes ScheduleOf(int count) {
  Bytes bytes{records::ScheduleRevision};
  for (int i = 0; i < count; ++i) {
    records::ScheduleRecord record = records::DefaultScheduleRecord;
    record.reportName[6] = static_cast<char>('0' + i);
    const auto* raw = reinterpret_cast<const unsigned char*>(&record);
    bytes.insert(bytes.end(), raw, raw + sizeof record);
  }
  return bytes;
}

class SaveFaultsTest : public SetupTest {
 protected:
  SaveFaultsTest() { fs::create_directories(Home()); }

  fs::path Home(const std::string& rest = "") const { return C("varn") / rest; }

  int RunProgram(const records::WriteSteps& steps) {
    fs::current_path(Home());
    platform::DosView view(DriveMap(), Home().string());
    ProgramStates states(tk, view, state.getEnv, Home().string());
    states.writeSteps = &steps;
    const int code = RunVarncfg(tk, states);
    EXPECT_TRUE(StagesDone());
    return code;
  }

  std::vector<std::string> Names() const { return testing_support::ScratchDir::Names(Home()); }
};

TEST_F(SaveFaultsTest, AFailedScheduleSaveIsShownAndLeavesNoTemporary) {
  const struct {
    Step step;
    int error;
    const char* shown;
    bool newFileStands;
  } cases[] = {
      {Step::Write, ENOSPC, "SCHEDULE.DAT: No space left on device", false},
      {Step::SyncFile, EIO, "SCHEDULE.DAT: Input/output error", false},
      {Step::Rename, EIO, "SCHEDULE.DAT: Input/output error", false},
      {Step::SyncDirectory, EIO, "SCHEDULE.DAT: Input/output error", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing_support::StepName(c.step));
    const Bytes config = PatternedConfig(512);
    WriteBytes(Home("VARN.CFG"), config);
    WriteBytes(Home("SCHEDULE.DAT"), ScheduleOf(2));
    const FailingSteps failing(c.step, 1, c.error);
    // The Scheduler: delete the first entry and leave the list.
    Keys(Down + Down + Enter + Del + "y" + Esc);
    Then(
        [&] {
          EXPECT_TRUE(Shows(c.shown)) << ScreenText();
          EXPECT_TRUE(failing.Failed());
          Bytes expected = ScheduleOf(2);
          if (c.newFileStands) expected.erase(expected.begin() + 1, expected.begin() + 1 + 115);
          EXPECT_EQ(FileBytes(Home("SCHEDULE.DAT")), expected);
          EXPECT_EQ(Names(), (std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}));
        },
        " " + Esc);
    EXPECT_EQ(RunProgram(failing.steps()), 0);
    EXPECT_EQ(FileBytes(Home("VARN.CFG")), config);
  }
}

// The last entry deleted: SCHEDULE.DAT is removed, and a failure of the
// removal or of the directory's flush after it is shown the same way.
TEST_F(SaveFaultsTest, AFailedRemovalOfTheScheduleIsShown) {
  for (const Step step : {Step::Remove, Step::SyncDirectory}) {
    SCOPED_TRACE(testing_support::StepName(step));
    WriteBytes(Home("VARN.CFG"), PatternedConfig(512));
    WriteBytes(Home("SCHEDULE.DAT"), ScheduleOf(1));
    const FailingSteps failing(step, 1, EIO);
    Keys(Down + Down + Enter + Del + "y" + Esc);
    Then(
        [&] {
          EXPECT_TRUE(Shows("SCHEDULE.DAT: Input/output error")) << ScreenText();
          EXPECT_TRUE(failing.Failed());
          EXPECT_EQ(fs::exists(Home("SCHEDULE.DAT")), step == Step::Remove);
        },
        " " + Esc);
    EXPECT_EQ(RunProgram(failing.steps()), 0);
    fs::remove(Home("SCHEDULE.DAT"));
  }
}

// VARN.CFG's own write in place: the changed record is put back out of the
// file when a later step fails, the user is back in the main menu with the
// changes, and dropping them at the end leaves the file as it was.
TEST_F(SaveFaultsTest, AFailedConfigSaveIsShownAndPutsTheOldRecordBack) {
  const struct {
    Step step;
    int error;
    const char* shown;
  } cases[] = {
      {Step::Write, ENOSPC, "VARN.CFG: No space left on device"},
      {Step::SyncFile, EIO, "VARN.CFG: Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing_support::StepName(c.step));
    const Bytes config = PatternedConfig(600);
    WriteBytes(Home("VARN.CFG"), config);
    const FailingSteps failing(c.step, 1, c.error);
    Keys(KeepSummaryLog + Esc + Esc + "y");
    Then(
        [&] {
          EXPECT_TRUE(Shows(c.shown)) << ScreenText();
          EXPECT_TRUE(failing.Failed());
          EXPECT_EQ(FileBytes(Home("VARN.CFG")), config);
          EXPECT_EQ(Names(), std::vector<std::string>{"VARN.CFG"});
        },
        " " + Esc);
    Then([&] { EXPECT_TRUE(Shows("Save changes (Y/N)?")) << ScreenText(); }, "n");
    EXPECT_EQ(RunProgram(failing.steps()), 0);
    EXPECT_EQ(FileBytes(Home("VARN.CFG")), config);
  }
}

// A VARN.CFG this run created: a failed first save leaves it empty again,
// so that however the run ends it is not taken for a saved file.
TEST_F(SaveFaultsTest, AFailedFirstSaveOfANewVarnCfgLeavesItEmpty) {
  for (const Step step : {Step::Write, Step::SyncFile}) {
    SCOPED_TRACE(testing_support::StepName(step));
    const FailingSteps failing(step, 1, EIO);
    // Space creates it, any key closes the import's box, Esc asks to save.
    Keys(" ");
    Then([&] { EXPECT_TRUE(Shows("GE environment variable not set")) << ScreenText(); },
         " " + Esc + "y");
    Then(
        [&] {
          EXPECT_TRUE(Shows("VARN.CFG: Input/output error")) << ScreenText();
          EXPECT_TRUE(failing.Failed());
          EXPECT_EQ(FileBytes(Home("VARN.CFG")), Bytes{});
        },
        " " + Esc + "n");
    EXPECT_EQ(RunProgram(failing.steps()), 0);
    EXPECT_FALSE(fs::exists(Home("VARN.CFG")));
  }
}

}  // namespace
}  // namespace setup::testing
