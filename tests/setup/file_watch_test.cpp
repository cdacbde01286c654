// VARNCFG's whole wiring on a virtual terminal while other programs change
// its files and its directory: from the Alt-Z shell (a stub child that
// acts on the disk) and from outside between two keys. What the user is
// asked, and the bytes each answer leaves in VARN.CFG and SCHEDULE.DAT.
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>

#include "records/schedule_record.h"
#include "setup/program_states.h"
#include "setup_fixture.h"
#include "tests/support/patterned_config.h"

namespace setup::testing {
namespace {

using Bytes = std::vector<unsigned char>;
using testing_support::PatternedConfig;

const std::string AltZ = Ext(0x2C);
const std::string Del = Ext(0x53);
// Options, "Keep SUMMARY.LOG" switched on; leaves the Options window open.
const std::string KeepSummaryLog = Down + Enter + Enter;

constexpr const char* ReplacedLine = "VARN.CFG has been replaced by another file!";
constexpr const char* ReplacedQuestion =
    "Write the changes into it, or keep it and drop the changes?";
constexpr const char* ReplacedHelp =
    "Press 'Y' to write the changes into the new VARN.CFG, 'N' to keep it as it is.";
constexpr const char* DeletedLine =
    "VARN.CFG has been deleted! Create it again with the changes? (Y/N)";
constexpr const char* ChangedLine = "VARN.CFG has been changed by another program!";
constexpr const char* ChangedHelp =
    "Press 'Y' to write the changes into VARN.CFG, 'N' to keep it as it is.";
constexpr const char* MovedLine = "The directory of VARN.CFG has been renamed or removed!";

// Another program's VARN.CFG: usable, longer than a record, other values.
Bytes OtherConfig() {
  Bytes bytes = PatternedConfig(600);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (i < 90 || i >= 395) bytes[i] = static_cast<unsigned char>(i * 11 + 5);
  bytes[0] = records::ConfigVersion;
  bytes[371] = 3;
  return bytes;
}

// PatternedConfig after "Keep SUMMARY.LOG" was switched on.
Bytes WithSummaryLog(Bytes bytes) {
  bytes[368] = 1;
  bytes[369] |= records::OpenedBySetup;
  return bytes;
}

Bytes ScheduleOf(int count) {
  Bytes bytes{records::ScheduleRevision};
  for (int i = 0; i < count; ++i) {
    records::ScheduleRecord record = records::DefaultScheduleRecord;
    const std::string name = "REPORT" + std::to_string(i);  // with its NUL, as it fits
    std::memcpy(record.reportName, name.c_str(), name.size() + 1);
    const auto* raw = reinterpret_cast<const unsigned char*>(&record);
    bytes.insert(bytes.end(), raw, raw + sizeof record);
  }
  return bytes;
}

// The first `n` bytes of `a`, then `b` from there on.
Bytes Spliced(const Bytes& a, const Bytes& b, std::size_t n) {
  Bytes out = b.size() > n ? b : Bytes(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = a[i];
  return out;
}

class FileWatchTest : public SetupTest {
 protected:
  FileWatchTest() { fs::create_directories(Home()); }

  fs::path Home(const std::string& rest = "") const { return C("varn") / rest; }

  // VARNCFG as the program wires it, started in `start`.
  int RunProgram(const fs::path& start) {
    fs::current_path(start);
    platform::DosView view(DriveMap(), start.string());
    ProgramStates states(tk, view, state.getEnv, start.string());
    states.shell.environment = {"PATH=/usr/bin:/bin"};
    states.shell.runChild = [this](const std::vector<std::string>&) {
      if (inShell) inShell();
      return std::uint16_t{0};
    };
    states.shell.console = [](const std::string&) {};
    const int code = RunVarncfg(tk, states);
    tk.screen.Present();
    EXPECT_TRUE(StagesDone());
    return code;
  }
  int RunProgram() { return RunProgram(Home()); }

  void ReplaceConfig(const fs::path& dir) {
    WriteBytes(dir / "NEW.CFG", OtherConfig());
    fs::rename(dir / "NEW.CFG", dir / "VARN.CFG");
  }

  std::function<void()> inShell;
};

// After the shell: the box, each answer, and what VARN.CFG holds at the end
// (the run is left with Esc Esc; a stage of its own where it still asks).
TEST_F(FileWatchTest, AfterTheShellAReplacedOrDeletedVarnCfgIsAskedAbout) {
  const Bytes mine = PatternedConfig(512);
  const struct {
    const char* name;
    bool replace;  // else delete
    const char* answer;
    const char* atTheEnd;             // keys for the save question, "" when none comes
    std::function<Bytes()> expected;  // empty: no file
  } cases[] = {
      {"replaced, changes written", true, "y", "",
       [&] { return Spliced(WithSummaryLog(mine), OtherConfig(), 512); }},
      {"replaced, other file kept", true, "n", "", [] { return OtherConfig(); }},
      {"deleted, made again", false, "Y", "", [&] { return WithSummaryLog(mine); }},
      {"deleted, left missing, then saved", false, "N", "y", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Home("VARN.CFG"), mine);
    inShell = [&] {
      if (c.replace)
        ReplaceConfig(Home());
      else
        fs::remove(Home("VARN.CFG"));
    };
    Keys(KeepSummaryLog + AltZ);
    Then(
        [&] {
          if (c.replace) {
            EXPECT_TRUE(Shows(ReplacedLine));
            EXPECT_TRUE(Shows(ReplacedQuestion));
            EXPECT_EQ(terminal.Row(25).find(ReplacedHelp), 0u) << terminal.Row(25);
            EXPECT_EQ(FileBytes(Home("VARN.CFG")), OtherConfig());  // nothing written yet
          } else {
            EXPECT_TRUE(Shows(DeletedLine));
            EXPECT_FALSE(fs::exists(Home("VARN.CFG")));
          }
        },
        std::string(c.answer) + Esc + Esc);
    if (*c.atTheEnd != '\0') {
      Then([&] { EXPECT_TRUE(Shows("Save changes (Y/N)?")); }, c.atTheEnd);
      // Still missing when the record is to be written: asked again; "N"
      // now drops the changes.
      Then([&] { EXPECT_TRUE(Shows(DeletedLine)); }, "n");
    }
    EXPECT_EQ(RunProgram(), 0);
    if (c.expected)
      EXPECT_EQ(FileBytes(Home("VARN.CFG")), c.expected());
    else
      EXPECT_FALSE(fs::exists(Home("VARN.CFG")));
    fs::remove(Home("VARN.CFG"));
  }
}

// A VARN.CFG this run made, replaced or deleted in the shell: the file held
// after the answer is no longer the run's unsaved new file, so the end of
// the run leaves it standing.
TEST_F(FileWatchTest, TheFileHeldInPlaceOfANewVarnCfgStaysAtTheEnd) {
  const struct {
    const char* name;
    bool replace;  // else delete
    const char* answer;
    std::size_t size;  // of VARN.CFG at the end
  } cases[] = {
      {"replaced, other file kept", true, "n", OtherConfig().size()},
      {"replaced, changes written", true, "y", OtherConfig().size()},
      {"deleted, made again", false, "y", records::ConfigSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(Home("VARN.CFG"));
    inShell = [&] {
      if (c.replace)
        ReplaceConfig(Home());
      else
        fs::remove(Home("VARN.CFG"));
    };
    Keys(" ");  // "VARN.CFG not found!": create it
    Then([&] { EXPECT_TRUE(Shows("GE environment variable not set")); }, Enter + AltZ);
    Then([&] { EXPECT_TRUE(Shows(c.replace ? ReplacedLine : DeletedLine)); }, c.answer + Esc);
    EXPECT_EQ(RunProgram(), 0);
    ASSERT_TRUE(fs::exists(Home("VARN.CFG")));
    EXPECT_EQ(fs::file_size(Home("VARN.CFG")), c.size);
    if (*c.answer == 'n') {
      EXPECT_EQ(FileBytes(Home("VARN.CFG")), OtherConfig());
    }
  }
}

// "Save changes? Y" while another file stands at the name: never into the
// old, unlinked file, never over the other one unasked.
TEST_F(FileWatchTest, SavingIntoAReplacedVarnCfgAsksFirst) {
  const Bytes mine = PatternedConfig(512);
  const struct {
    const char* answer;
    Bytes expected;
  } cases[] = {
      {"Y", Spliced(WithSummaryLog(mine), OtherConfig(), 512)},
      {"N", OtherConfig()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    WriteBytes(Home("VARN.CFG"), mine);
    Keys(KeepSummaryLog + Esc + Esc);
    Then([&] { ReplaceConfig(Home()); }, "y");
    Then([&] { EXPECT_TRUE(Shows(ReplacedLine)); }, c.answer);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(FileBytes(Home("VARN.CFG")), c.expected);
  }
}

// The scheduler's save waits for the answer while another VARN.CFG stands
// at the name; afterwards that file is the one held, and the record goes
// where the answer said.
TEST_F(FileWatchTest, AScheduleSaveWaitsUntilTheReplacedVarnCfgIsSettled) {
  const Bytes mine = PatternedConfig(512);
  const struct {
    const char* answer;
    Bytes config;
  } cases[] = {
      {"y", Spliced(WithSummaryLog(mine), OtherConfig(), 512)},
      {"n", OtherConfig()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    WriteBytes(Home("VARN.CFG"), mine);
    WriteBytes(Home("SCHEDULE.DAT"), ScheduleOf(2));
    // The summary log switched on, then the Scheduler: delete one entry.
    Keys(KeepSummaryLog + Esc + Down + Enter + Del);
    Then([&] { ReplaceConfig(Home()); }, "y" + Esc);
    Then(
        [&] {
          EXPECT_TRUE(Shows(ReplacedLine));
          EXPECT_EQ(FileBytes(Home("SCHEDULE.DAT")), ScheduleOf(2));
        },
        c.answer);
    Then([&] { EXPECT_EQ(FileBytes(Home("SCHEDULE.DAT")).size(), ScheduleOf(1).size()); }, Esc);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(FileBytes(Home("VARN.CFG")), c.config);
    fs::remove(Home("SCHEDULE.DAT"));
  }
}

// Another program copies its file over VARN.CFG: the same file (inode),
// new bytes. Asked about as a replaced file, at each moment VARNCFG would
// write; the record goes where the answer says, the bytes behind it stay
// the other program's, and SCHEDULE.DAT waits for the answer.
TEST_F(FileWatchTest, AVarnCfgWrittenIntoInPlaceIsAskedAbout) {
  const Bytes mine = PatternedConfig(512);
  const Bytes theirs = OtherConfig();
  const Bytes merged = Spliced(WithSummaryLog(mine), theirs, 512);
  enum Moment { AfterShell, AtSave, AtScheduleSave };
  const struct {
    const char* name;
    Moment moment;
    const char* answer;
    Bytes expected;
  } cases[] = {
      {"after the shell, changes written", AfterShell, "y", merged},
      {"after the shell, other record kept", AfterShell, "n", theirs},
      {"at the save, changes written", AtSave, "Y", merged},
      {"at the save, other record kept", AtSave, "N", theirs},
      {"at a schedule save, changes written", AtScheduleSave, "y", merged},
      {"at a schedule save, other record kept", AtScheduleSave, "n", theirs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Home("VARN.CFG"), mine);
    WriteBytes(Home("SCHEDULE.DAT"), ScheduleOf(2));
    struct stat before {};
    ASSERT_EQ(::stat(Home("VARN.CFG").c_str(), &before), 0);
    const auto copyOver = [&] { WriteBytes(Home("VARN.CFG"), theirs); };
    const auto asked = [&] {
      EXPECT_TRUE(Shows(ChangedLine));
      EXPECT_TRUE(Shows(ReplacedQuestion));
      EXPECT_EQ(terminal.Row(25).find(ChangedHelp), 0u) << terminal.Row(25);
      EXPECT_FALSE(Shows(ReplacedLine));
      EXPECT_EQ(FileBytes(Home("VARN.CFG")), theirs);  // nothing written yet
      EXPECT_EQ(FileBytes(Home("SCHEDULE.DAT")), ScheduleOf(2));
    };
    inShell = c.moment == AfterShell ? std::function<void()>(copyOver) : nullptr;
    switch (c.moment) {
      case AfterShell:
        Keys(KeepSummaryLog + AltZ);
        Then(asked, std::string(c.answer) + Esc + Esc);
        break;
      case AtSave:
        Keys(KeepSummaryLog + Esc + Esc);
        Then(copyOver, "y");
        Then(asked, c.answer);
        break;
      case AtScheduleSave:
        Keys(KeepSummaryLog + Esc + Down + Enter + Del);
        Then(copyOver, "y" + Esc);
        Then(asked, c.answer);
        Then([&] { EXPECT_EQ(FileBytes(Home("SCHEDULE.DAT")).size(), ScheduleOf(1).size()); }, Esc);
        break;
    }
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(FileBytes(Home("VARN.CFG")), c.expected);
    struct stat after {};
    ASSERT_EQ(::stat(Home("VARN.CFG").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    fs::remove(Home("SCHEDULE.DAT"));
  }
}

// Once answered, a VARN.CFG written into in place is the file as it is now:
// a later change of this run meets no box at the next shell, nor at the
// save, and goes into the bytes the other program left.
TEST_F(FileWatchTest, AnAnsweredChangeIsNotAskedAboutAgain) {
  const Bytes theirs = OtherConfig();
  WriteBytes(Home("VARN.CFG"), PatternedConfig(512));
  int shells = 0;
  inShell = [&] {
    if (++shells == 1) WriteBytes(Home("VARN.CFG"), theirs);
  };
  Keys(KeepSummaryLog + AltZ);
  Then([&] { EXPECT_TRUE(Shows(ChangedLine)); }, "n" + Enter + AltZ);
  Then([&] { EXPECT_FALSE(Shows(ChangedLine)); }, Esc + Esc);
  Then([&] { EXPECT_TRUE(Shows("Save changes (Y/N)?")); }, "y");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(shells, 2);
  const Bytes after = FileBytes(Home("VARN.CFG"));
  ASSERT_EQ(after.size(), theirs.size());
  EXPECT_NE(after[368], theirs[368]);  // the change of this run
  EXPECT_TRUE(std::equal(after.begin() + 512, after.end(), theirs.begin() + 512));
}

// Nothing changed in this run when another program copies over VARN.CFG
// or renames its file onto the name: no box, the other file is taken as it
// is and is what the run edits from then on (a later change is saved into
// it, without asking). The opened-by-VARNCFG mark alone is no change.
TEST_F(FileWatchTest, WithoutUnsavedChangesAnotherVarnCfgIsTakenSilently) {
  const Bytes mine = PatternedConfig(512);
  const Bytes theirs = OtherConfig();
  const struct {
    const char* name;
    bool inPlace;     // copied over the held file; else renamed onto the name
    bool thenChange;  // "Keep SUMMARY.LOG" switched on afterwards and saved
    Bytes expected;
  } cases[] = {
      {"copied over, left alone", true, false, theirs},
      {"renamed onto, left alone", false, false, theirs},
      {"copied over, then changed", true, true, Spliced(WithSummaryLog(theirs), theirs, 512)},
      {"renamed onto, then changed", false, true, Spliced(WithSummaryLog(theirs), theirs, 512)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Home("VARN.CFG"), mine);
    inShell = [&] {
      if (c.inPlace)
        WriteBytes(Home("VARN.CFG"), theirs);
      else
        ReplaceConfig(Home());
    };
    const auto noBox = [&] {
      EXPECT_FALSE(Shows(ChangedLine)) << ScreenText();
      EXPECT_FALSE(Shows(ReplacedLine)) << ScreenText();
      EXPECT_TRUE(Shows(" Main ")) << ScreenText();
    };
    Keys(AltZ);
    if (c.thenChange) {
      Then(noBox, KeepSummaryLog + Esc + Esc);
      Then([&] { EXPECT_TRUE(Shows("Save changes (Y/N)?")); }, "y");
    } else {
      Then(noBox, Esc);
    }
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(FileBytes(Home("VARN.CFG")), c.expected);
    fs::remove(Home("VARN.CFG"));
  }
}

// Nothing changed in this run, and what another program leaves at the name
// holds no usable record (shorter than a record, or of another version: a
// file the start would call outdated). It is not taken silently, since the
// screens would then show values no file holds: the box comes as for a
// real change, nothing is written before the answer, and each answer
// leaves its bytes.
TEST_F(FileWatchTest, WithoutUnsavedChangesAVarnCfgWithoutAUsableRecordIsAskedAbout) {
  const Bytes mine = PatternedConfig(512);
  Bytes marked = mine;
  marked[369] |= records::OpenedBySetup;
  Bytes outdated = OtherConfig();
  outdated[0] = records::ConfigVersion - 1;
  const struct {
    const char* name;
    std::function<void()> change;  // run in the Alt-Z shell
    const char* boxLine;
    Bytes left;  // what the other program left at the name
    const char* answer;
    Bytes expected;
  } cases[] = {
      {"cut to 0 bytes, record written back", [&] { fs::resize_file(Home("VARN.CFG"), 0); },
       ChangedLine, Bytes{}, "y", marked},
      {"cut to 0 bytes, kept", [&] { fs::resize_file(Home("VARN.CFG"), 0); }, ChangedLine, Bytes{},
       "n", Bytes{}},
      {"cut to 100 bytes, record written back", [&] { fs::resize_file(Home("VARN.CFG"), 100); },
       ChangedLine, Bytes(mine.begin(), mine.begin() + 100), "y", marked},
      {"cut to 100 bytes, kept", [&] { fs::resize_file(Home("VARN.CFG"), 100); }, ChangedLine,
       Bytes(mine.begin(), mine.begin() + 100), "n", Bytes(mine.begin(), mine.begin() + 100)},
      {"an outdated record copied over, record written",
       [&] { WriteBytes(Home("VARN.CFG"), outdated); }, ChangedLine, outdated, "y",
       Spliced(marked, outdated, 512)},
      {"an outdated record copied over, kept", [&] { WriteBytes(Home("VARN.CFG"), outdated); },
       ChangedLine, outdated, "n", outdated},
      {"an outdated record renamed onto the name, record written",
       [&] {
         WriteBytes(Home("NEW.CFG"), outdated);
         fs::rename(Home("NEW.CFG"), Home("VARN.CFG"));
       },
       ReplacedLine, outdated, "y", Spliced(marked, outdated, 512)},
      {"an outdated record renamed onto the name, kept",
       [&] {
         WriteBytes(Home("NEW.CFG"), outdated);
         fs::rename(Home("NEW.CFG"), Home("VARN.CFG"));
       },
       ReplacedLine, outdated, "n", outdated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Home("VARN.CFG"), mine);
    inShell = c.change;
    Keys(AltZ);
    Then(
        [&] {
          EXPECT_TRUE(Shows(c.boxLine)) << ScreenText();
          EXPECT_TRUE(Shows(ReplacedQuestion)) << ScreenText();
          EXPECT_EQ(FileBytes(Home("VARN.CFG")), c.left);  // nothing written yet
        },
        std::string(c.answer) + Esc);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(FileBytes(Home("VARN.CFG")), c.expected);
    fs::remove(Home("VARN.CFG"));
  }
}

// The Options window stays open over the Alt-Z shell while another file is
// taken (silently, or with N at the box): the values it shows are those of
// the file taken, at once, without the window being opened again.
TEST_F(FileWatchTest, TheOpenWindowShowsTheValuesOfTheFileTaken) {
  const Bytes mine = PatternedConfig(512);
  Bytes verbose = OtherConfig();
  verbose[368] = 1;                     // Keep SUMMARY.LOG: Yes
  verbose[369] |= records::VerboseLog;  // Log level: Verbose
  // No usable record: kept with N, it leaves the values read at the start.
  Bytes outdated = verbose;
  outdated[0] = records::ConfigVersion - 1;
  const struct {
    const char* name;
    std::string keys;  // from the main menu to the Alt-Z shell
    Bytes theirs;
    std::string answer;  // to the box, if one comes
    const char* summaryRow;
    const char* levelRow;
  } cases[] = {
      {"taken silently", Down + Enter + AltZ, verbose, "", "Keep SUMMARY.LOG  Yes",
       "Log level         Verbose"},
      {"kept with N", KeepSummaryLog + AltZ, OtherConfig(), "n", "Keep SUMMARY.LOG  No",
       "Log level         Normal"},
      {"an outdated file kept with N", Down + Enter + AltZ, outdated, "n", "Keep SUMMARY.LOG  No",
       "Log level         Normal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Home("VARN.CFG"), mine);
    inShell = [&] { WriteBytes(Home("VARN.CFG"), c.theirs); };
    const auto shown = [&] {
      EXPECT_TRUE(Shows(c.summaryRow)) << ScreenText();
      EXPECT_TRUE(Shows(c.levelRow)) << ScreenText();
    };
    Keys(c.keys);
    if (!c.answer.empty()) {
      Then([&] { EXPECT_TRUE(Shows(ChangedLine)) << ScreenText(); }, c.answer);
    }
    Then(shown, Esc + Esc);
    EXPECT_EQ(RunProgram(), 0);
    fs::remove(Home("VARN.CFG"));
  }
}

// A VARN.CFG cut short by another program (its head still this run's
// bytes) is a changed file, not the one held: the box comes, and each
// answer leaves its bytes.
TEST_F(FileWatchTest, AVarnCfgCutShortIsAskedAboutAsChanged) {
  const Bytes mine = PatternedConfig(512);
  const struct {
    const char* answer;
    Bytes expected;
  } cases[] = {
      {"y", WithSummaryLog(mine)},
      {"n", Bytes(mine.begin(), mine.begin() + 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    WriteBytes(Home("VARN.CFG"), mine);
    inShell = [&] { fs::resize_file(Home("VARN.CFG"), 100); };
    Keys(KeepSummaryLog + AltZ);
    Then(
        [&] {
          EXPECT_TRUE(Shows(ChangedLine)) << ScreenText();
          EXPECT_EQ(FileBytes(Home("VARN.CFG")).size(), 100u);  // nothing written yet
        },
        std::string(c.answer) + Esc + Esc);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(FileBytes(Home("VARN.CFG")), c.expected);
  }
}

// The record kept from another program's file, whose opened-by-VARNCFG
// mark is clear, gets the mark when it is next saved, as the record read
// at start does.
TEST_F(FileWatchTest, ARecordKeptFromAnotherVarnCfgIsMarkedOnItsNextSave) {
  Bytes theirs = OtherConfig();
  theirs[369] &= static_cast<unsigned char>(~records::OpenedBySetup);
  WriteBytes(Home("VARN.CFG"), PatternedConfig(512));
  inShell = [&] {
    WriteBytes(Home("NEW.CFG"), theirs);
    fs::rename(Home("NEW.CFG"), Home("VARN.CFG"));
  };
  // The other file kept with N, then "Keep SUMMARY.LOG" switched on in it
  // and saved.
  Keys(KeepSummaryLog + AltZ);
  Then([&] { EXPECT_TRUE(Shows(ReplacedLine)) << ScreenText(); }, "n" + Enter + Esc + Esc);
  Then([&] { EXPECT_TRUE(Shows("Save changes (Y/N)?")) << ScreenText(); }, "y");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(FileBytes(Home("VARN.CFG")), Spliced(WithSummaryLog(theirs), theirs, 512));
}

// The directory stays the one VARNCFG was started in: not its sibling of
// another case after the shell, not the drive's root after it was renamed
// (in the shell, or from outside before a drive check on the Paths screen),
// not a new directory made at its old name.
TEST_F(FileWatchTest, TheScheduleIsSavedInTheProgramsDirectoryWhateverHappensToIt) {
  const struct {
    const char* name;
    bool renameInShell;
    bool renameBeforeDriveCheck;
    bool newAtTheOldName = false;  // after the rename in the shell
  } cases[] = {
      {"a sibling VARN beside varn", false, false},
      {"renamed in the shell", true, false},
      {"renamed, then a drive checked", false, true},
      {"renamed in the shell, a new one made at its name", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(C());
    fs::create_directories(Home());
    fs::create_directories(C("VARN"));
    fs::create_directories(scratch.path() / "d");
    Bytes config = PatternedConfig(512);
    std::memcpy(config.data() + 236, "D:\\", 4);  // the reports path, on drive D:
    WriteBytes(Home("VARN.CFG"), config);
    WriteBytes(Home("SCHEDULE.DAT"), ScheduleOf(2));
    const fs::path moved = C("moved");
    const fs::path where = c.renameInShell || c.renameBeforeDriveCheck ? moved : Home();
    inShell = [&] {
      if (c.renameInShell) fs::rename(Home(), moved);
      if (c.newAtTheOldName) fs::create_directories(Home());
    };
    // Alt-Z in the main menu, then the Reports path accepted as it is
    // (drive D: checked), then the Scheduler: delete one entry and leave.
    Keys(AltZ);
    if (c.renameInShell) Then([&] { EXPECT_TRUE(Shows(MovedLine)); }, " ");
    Then(
        [&] {
          if (c.renameBeforeDriveCheck) fs::rename(Home(), moved);
        },
        Enter + Down + Enter + Enter + Esc + Down + Down + Enter + Del + "y" + Esc);
    if (c.renameBeforeDriveCheck) Then([&] { EXPECT_TRUE(Shows(MovedLine)); }, " ");
    Then([] {}, Esc);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(FileBytes(where / "SCHEDULE.DAT").size(), ScheduleOf(1).size());
    EXPECT_FALSE(fs::exists(C("VARN/SCHEDULE.DAT")));
    EXPECT_FALSE(fs::exists(C("SCHEDULE.DAT")));
    if (c.newAtTheOldName) {
      EXPECT_FALSE(fs::exists(Home("SCHEDULE.DAT")));
    }
  }
}

}  // namespace
}  // namespace setup::testing
