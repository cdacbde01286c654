// check: one line for each thing VARN or VARNCFG would stumble over, exit
// status 0 when there is none, 1 when there is, 2 when a file cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "tests/config/run_config.h"

namespace {

using namespace testing_support;  // the runner and the record makers of run_config.h

// The two files a case starts from, both without a problem. A case changes only what it is about;
// resetting the schedule means that no SCHEDULE.DAT is written.
struct Files {
  Bytes config = NewConfig();
  std::optional<Bytes> schedule = Schedule({NewEntry("REPORT.@DNU")});
};

// One change to the sound files and the complete output expected for it, so an additional line
// fails the case just as a missing one does.
struct CheckCase {
  const char* what;
  std::function<void(Files&)> change;
  std::string out;  // "{root}" stands for drive C:'s host directory
  int status;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text. If it went back to the start, a replacement that
  // contains the searched text would be found again without end. The searched text must not be
  // empty.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

TEST(Check, ReportsEachProblemOnALineOfItsOwn) {
  // A schedule of the single byte 1 has a revision and no entries, and passes. A VARN.CFG cut to
  // 400 bytes gets the same line as one of an old revision. In the long path case 9 + 60 + 4
  // characters make 73, and since C:\GECHO exists the length is its only problem.
  const CheckCase cases[] = {
      {"clean", [](Files&) {}, "", 0},
      {"no schedule", [](Files& f) { f.schedule.reset(); }, "", 0},
      {"empty schedule", [](Files& f) { f.schedule = Bytes{1}; }, "", 0},
      {"outdated", [](Files& f) { f.config[0] = 3; },
       "VARN.CFG is outdated.. Delete or upgrade..\n", 1},
      {"short", [](Files& f) { f.config.resize(400); },
       "VARN.CFG is outdated.. Delete or upgrade..\n", 1},
      {"revision 0", [](Files& f) { f.schedule = Bytes(114, 'R'); },
       "SCHEDULE.DAT has wrong revision number. Please delete or update. (varn-update converts a "
       "file of revision 0)\n",
       1},
      {"paths",
       [](Files& f) {
         // These offsets hold logFilePath, gechoPath and reportsPath. Of a log file only the
         // directory has to exist. The lower-case gecho draws no line although the host directory
         // is GECHO, so case does not matter in the lookup. The reference becomes C:\VARN, where
         // REPORTS is missing.
         PutText(f.config, 90, "C:\\LOGS\\GECHO.LOG");
         PutText(f.config, 170, "C:\\gecho\\");
         PutText(f.config, 236, "$[HOME_OF_REPORTS]\\REPORTS\\");
       },
       "logFilePath: directory C:\\LOGS does not exist (drive C: is {root} in the drive map "
       "C={root}; tried {root}/LOGS)\n"
       "reportsPath: directory C:\\VARN\\REPORTS does not exist (drive C: is {root} in the drive "
       "map C={root}; tried {root}/VARN/REPORTS)\n",
       1},
      // Expanded by VARNCFG's own rules: names in upper case, a backslash
      // behind each value in a directory.
      {"references", [](Files& f) { PutText(f.config, 236, "$[home_of_reports]\\GONE\\"); },
       "reportsPath: directory C:\\VARN\\GONE does not exist (drive C: is {root} in the drive map "
       "C={root}; tried {root}/VARN/GONE)\n",
       1},
      {"no drive", [](Files& f) { PutText(f.config, 236, "Q:\\REPORTS\\"); },
       "reportsPath: directory Q:\\REPORTS does not exist (drive Q: is not in the drive map "
       "C={root})\n",
       1},
      // GE as a host directory stands in its DOS form, C:\GECHO here.
      {"host-form reference",
       [](Files& f) {
         // The first two paths lead to the existing GECHO directory and give no line; only REPORTS
         // below it is missing.
         PutText(f.config, 90, "$[GE]\\GECHO.LOG");
         PutText(f.config, 170, "$[GE]\\");
         PutText(f.config, 236, "$[GE]\\REPORTS\\");
       },
       "reportsPath: directory C:\\GECHO\\REPORTS does not exist (drive C: is {root} in the "
       "drive map C={root}; tried {root}/GECHO/REPORTS)\n",
       1},
      {"host-form reference on no drive", [](Files& f) { PutText(f.config, 170, "$[AWAY]\\"); },
       "gechoPath: $[AWAY] holds the host path /nowhere/gecho, which no drive of the drive map "
       "C={root} holds\n",
       1},
      {"long path",
       [](Files& f) { PutText(f.config, 90, "C:\\GECHO\\" + std::string(60, 'A') + ".LOG"); },
       "logFilePath: 73 characters; VARNCFG's editor takes 65\n", 1},
      {"config values",
       [](Files& f) {
         f.config[371] = 7;
         f.config[394] = 5;
       },
       "logFileStyle: 7 names no log file style (0 FrontDoor to 3 D'Bridge)\n"
       "configAreatagWidth: 5 is neither 0 (auto-adjust) nor 18 to 50\n",
       1},
      {"entry values",
       [](Files& f) {
         // The entry begins behind the revision byte, hence the 1 in each index. Clearing the low
         // byte of typeAndOptions leaves the option bits, 9000h. The minute is stored before the
         // hour, but the hour is reported first. Every bad field gets its line, so one problem
         // does not hide the next.
         Bytes& s = *f.schedule;
         PutText(s, 1, "REPORT.@D");
         s[1 + 20] = 0x00;  // no report type
         s[1 + 22] = 0x00;  // weekly, no day
         s[1 + 24] = 0;
         s[1 + 25] = 13;
         s[1 + 26] = 5;
         s[1 + 27] = 60;
         s[1 + 28] = 24;
       },
       "schedule.1.reportName: REPORT.@D holds a macro VARNCFG refuses (valid: @@ @DNU @WNU @MNU "
       "@MNA @YR2 @YR4)\n"
       "schedule.1.reportType: typeAndOptions 9000h names no single report type\n"
       "schedule.1.days: a weekly rule with no day is never due\n"
       "schedule.1.dayOfMonth: 0 is outside 1 to 31\n"
       "schedule.1.month: 13 is outside 1 to 12\n"
       "schedule.1.areatagWidth: 5 is neither 0 (auto-adjust) nor 18 to 50\n"
       "schedule.1.notBefore: hour 24 is outside 0 to 23\n"
       "schedule.1.notBefore: minute 60 is outside 0 to 59\n",
       1},
      {"no ends",
       [](Files& f) {
         // A text needs a NUL within its field. These fills cover the whole of each: 66 bytes up
         // to offset 236, 16 bytes for the name and 80 for the command, whose field ends at 116.
         std::fill(f.config.begin() + 170, f.config.begin() + 236, 'G');
         Bytes& s = *f.schedule;
         std::fill(s.begin() + 1, s.begin() + 17, 'N');
         std::fill(s.begin() + 36, s.begin() + 116, 'C');
       },
       "gechoPath: no end of text in its 66 bytes\n"
       "schedule.1.reportName: no end of text in its 16 bytes\n"
       "schedule.1.command: no end of text in its 80 bytes\n",
       1},
      {"past the tenth and partial",
       [](Files& f) {
         // Twelve entries are two more than ten. The 50 bytes added behind them are less than the
         // 115 of an entry and are therefore reported separately.
         std::vector<Bytes> entries(12, NewEntry("R.TXT"));
         f.schedule = Schedule(entries);
         f.schedule->resize(f.schedule->size() + 50);
       },
       "SCHEDULE.DAT: 2 entries past the tenth; VARNCFG drops them at its next save\n"
       "SCHEDULE.DAT: a partial entry of 50 bytes at the end; VARNCFG and VARN ignore it\n",
       1},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir root;
    // GECHO and VARN are the only directories made, so LOGS, REPORTS and GONE are missing wherever
    // a case names them.
    mkdir((root / "GECHO").c_str(), 0755);
    mkdir((root / "VARN").c_str(), 0755);
    Files files;
    c.change(files);
    root.Put("VARN/VARN.CFG", files.config);
    if (files.schedule) root.Put("VARN/SCHEDULE.DAT", *files.schedule);
    testing_support::ConfigOptions options;
    // GE and AWAY hold host paths. The first lies below drive C: and can be turned into a DOS
    // path, while no drive covers the second.
    options.environment = {{"VARN_DRIVES", "C=" + root.path().string()},
                           {"HOME_OF_REPORTS", "C:\\VARN"},
                           {"GE", (root / "GECHO").string()},
                           {"AWAY", "/nowhere/gecho"}};
    const auto run = RunConfig(root / "VARN", {"check"}, options);
    EXPECT_EQ(c.status, run.status);
    // The scratch directory has a new path in each run, so it is put into the expected text only
    // here.
    EXPECT_EQ(Replace(c.out, "{root}", root.path().string()), run.out);
    // Problems are the result of the command and go to standard output; standard error stays empty
    // even when the status is 1.
    EXPECT_EQ("", run.err);
  }
}

TEST(Check, ReadsRelativePathsFromTheDirectoryOfTheFiles) {
  ScratchDir root, elsewhere;
  mkdir((root / "VARN").c_str(), 0755);
  // REPORTS exists beside VARN.CFG, but not in the directory the command is started from. Were
  // paths looked up there, reportsPath would get a line as well.
  mkdir((root / "VARN" / "REPORTS").c_str(), 0755);
  Bytes config = NewConfig();
  PutText(config, 236, "REPORTS\\");
  PutText(config, 90, "LOGS\\GECHO.LOG");
  root.Put("VARN/VARN.CFG", config);
  testing_support::ConfigOptions options;
  options.environment = {{"VARN_DRIVES", "C=" + root.path().string()}};
  const auto run = RunConfig(elsewhere, {"-C", (root / "VARN").string(), "check"}, options);
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("logFilePath: directory LOGS does not exist (drive C: is " + root.path().string() +
                " in the drive map C=" + root.path().string() + "; tried " +
                (root / "VARN").string() + "/LOGS)\n",
            run.out);
}

// A drive the map names whose host directory is gone is named as mapped,
// with the directory that is missing.
TEST(Check, NamesAMappedDriveWhoseDirectoryIsMissing) {
  ScratchDir root;
  Bytes config = NewConfig();
  PutText(config, 236, "F:\\REPORTS\\");
  root.Put("VARN.CFG", config);
  // This directory is only named and not made. The map knows the drive, so the message has to
  // differ both from the one for an unmapped drive and from the one that gives a tried path.
  const std::string gone = (root / "GONE").string();
  testing_support::ConfigOptions options;
  options.environment = {{"VARN_DRIVES", "C=" + root.path().string() + ";F=" + gone}};
  const auto run = RunConfig(root, {"check"}, options);
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("reportsPath: directory F:\\REPORTS does not exist (drive F: is " + gone +
                " in the drive map C=" + root.path().string() + ";F=" + gone + "; " + gone +
                " is missing)\n",
            run.out);
}

TEST(Check, ExitsWithTwoWhenAFileCannotBeRead) {
  // An empty directory: VARN.CFG is required, while a missing SCHEDULE.DAT is accepted, as the "no
  // schedule" case shows.
  ScratchDir dir;
  auto run = RunConfig(dir, {"check"});
  EXPECT_EQ(2, run.status);
  EXPECT_EQ("VARN.CFG: No such file or directory (run varncfg here first, or import a text)\n",
            run.err);

  dir.Put("VARN.CFG", NewConfig());
  // A directory in the file's place exists but cannot be read as a file, so it counts as a failure
  // with status 2 and not as a missing schedule.
  mkdir((dir / "SCHEDULE.DAT").c_str(), 0755);
  run = RunConfig(dir, {"check"});
  EXPECT_EQ(2, run.status);
  EXPECT_EQ("SCHEDULE.DAT: not a regular file\n", run.err);
}

}  // namespace
