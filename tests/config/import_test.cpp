// import: which files a text makes, its errors with line and column, the
// lock, and a write that fails half-way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/config/run_config.h"

namespace {

using namespace testing_support;  // the runner and the record makers of run_config.h

// The least text: every field its new record's value.
constexpr const char* ConfigOnly = "[config]\n";

// The result must depend on the text alone, so each text is imported over existing files and into
// an empty directory, and the same bytes are expected. A case without schedule bytes expects no
// SCHEDULE.DAT.
TEST(Import, MakesTheFilesTheTextDescribes) {
  struct Case {
    const char* text;
    std::optional<Bytes> schedule;
  };
  // An empty [scheduleFile] still makes a file, of the revision byte alone. An entry that sets
  // nothing gets the report name REPORT.@DNU. The tail strings are hex and are joined after the
  // revision: "0102" and "03" after 1 give 1, 1, 2, 3.
  const Case cases[] = {
      {ConfigOnly, std::nullopt},
      {"[config]\n[scheduleFile]\n", Bytes{1}},
      {"[config]\n[scheduleFile]\nrevision = 1\n", Bytes{1}},
      {"[config]\n[[schedule]]\nreportName = \"REPORT.@DNU\"\n",
       Schedule({NewEntry("REPORT.@DNU")})},
      {"[config]\n[[schedule]]\n[[schedule]]\nreportName = \"B\"\n",
       Schedule({NewEntry("REPORT.@DNU"), NewEntry("B")})},
      {"[config]\n[scheduleFile]\ntail = [\"0102\", \"03\"]\n", Bytes{1, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Over a directory that holds both files, and over an empty one.
    for (bool existing : {true, false}) {
      ScratchDir dir;
      if (existing) {
        Bytes config = NewConfig();
        // The changed byte makes the old record differ from a new one. It must be gone afterwards,
        // because import starts from a new record and not from the file it replaces.
        config[90] = 'X';
        dir.Put("VARN.CFG", config);
        dir.Put("SCHEDULE.DAT", Schedule({NewEntry("OLD"), NewEntry("OLDER")}));
      }
      const auto run = RunConfig(dir, {"import", "-"}, WithInput(c.text));
      ASSERT_EQ(0, run.status) << run.err;
      EXPECT_EQ("", run.out + run.err);
      EXPECT_EQ(NewConfig(), dir.Get("VARN.CFG"));
      // This has to be fatal: the lines below read the file only on the strength of it.
      ASSERT_EQ(c.schedule.has_value(), dir.Has("SCHEDULE.DAT"));
      if (c.schedule) {
        EXPECT_EQ(*c.schedule, dir.Get("SCHEDULE.DAT"));
      }
      // No temporary file stays behind.
      const std::vector<std::string> names =
          c.schedule ? std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}
                     : std::vector<std::string>{"VARN.CFG"};
      EXPECT_EQ(names, dir.Names());
    }
  }
}

// The files are found whatever the case of their names, and the existing spelling is kept:
// varn.cfg is rewritten under that name with no VARN.CFG beside it. The text has no schedule, so
// Schedule.Dat is removed under its own spelling too.
TEST(Import, ReadsAFileByItsNameAndWritesTheSpellingsThatExist) {
  ScratchDir dir, texts;
  dir.Put("varn.cfg", NewConfig());
  dir.Put("Schedule.Dat", Bytes{1});
  texts.Put("node.toml",
            Bytes{'[', 'c', 'o', 'n', 'f', 'i', 'g', ']', '\n', 'i', 'm', 'p', 'o', 'r',
                  't', 'P', 'r', 'e', 's', 'e', 't', ' ', '=',  ' ', '6', '0', '\n'});
  const auto run = RunConfig(dir, {"import", texts / "node.toml"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ((std::vector<std::string>{"varn.cfg"}), dir.Names());
  EXPECT_EQ(60, dir.Get("varn.cfg")[370]);

  const auto missing = RunConfig(dir, {"import", texts / "none.toml"});
  EXPECT_EQ(1, missing.status);
  // The path is repeated just as it was given on the command line, directory included.
  EXPECT_EQ((texts / "none.toml").string() + ": No such file or directory\n", missing.err);
}

struct ErrorCase {
  const char* text;
  // A case with two errors writes the second prefix out itself, since the test adds only the
  // first.
  const char* err;  // after "<stdin>:"
};

// Every text is tried in an empty directory, where no file may appear, and then over two good
// files, which must keep their bytes.
TEST(Import, NamesEveryErrorByLineAndColumnAndTouchesNoFile) {
  const ErrorCase cases[] = {
      {"[config\n", "1:8: Error while parsing table header: expected ']', saw '\\n'\n"},
      {"", "1:1: the text has no [config] table; VARN.CFG is always described\n"},
      // Characters outside ASCII where no string stands are named, whatever
      // they are.
      {"[config]\n\xc3\xbc = 1\n",
       "2:1: Error while parsing root table: expected keys, tables, whitespace or comments, saw "
       "'\xc3\xbc'\n"},
      {"[config]\nlogFilePath = 5667-\xca\x97\n",
       "2:20: Error while parsing date: expected 2-digit month, saw '\xca\x97'\n"},
      {"[config]\nlogFilePath = '\xc3\xbc\xe2\x82'\n", "2:17: the text is not valid UTF-8\n"},
      {"[config]\nlogfilepath = ''\n", "2:1: logfilepath: unknown key\n"},
      {"[config]\n[config.palette]\nWindow = 1\n", "3:1: palette.Window: unknown key\n"},
      {"[config]\n[colours]\n",
       "2:2: colours: unknown key; the text holds config, scheduleFile and schedule\n"},
      {"[config]\nkeepSummaryLog = 1\n", "2:18: keepSummaryLog: expects true or false\n"},
      {"[config]\nimportPreset = 1.5\n",
       "2:16: importPreset: has a value of a type no field takes\n"},
      {"[config]\nlogFilePath = 'C:\\\\€'\n",
       "2:15: logFilePath: character U+20AC is not in code page 437\n"},
      {"[config]\ngechoPath = "
       "'C:\\123456789012345678901234567890123456789012345678901234567890123'\n",
       "2:13: gechoPath: is 66 characters long; at most 65 fit\n"},
      {"[config]\nlogFileStyle = 'Opus'\n",
       "2:16: logFileStyle: must be \"FrontDoor\", \"Binkley\", \"QuickBBS\" or \"D'Bridge\"\n"},
      {"[config]\n[[schedule]]\nmonth = 13\n", "3:9: schedule.1.month: must be 1 to 12\n"},
      {"[config]\n[[schedule]]\nlastRun = '2024-01-32'\n",
       "3:11: schedule.1.lastRun: day must be 1 to 31\n"},
      {"[config]\n[[schedule]]\ndayOfMonth = 32\n",
       "3:14: schedule.1.dayOfMonth: must be 1 to 31\n"},
      {"[config]\n[[schedule]]\n[[schedule]]\nnotBefore = '24:00'\n",
       "4:13: schedule.2.notBefore: hour must be 0 to 23\n"},
      {"[config]\n[[schedule]]\noptions = ['Split per group', 3]\n",
       "3:31: schedule.1.options: a list holds only strings\n"},
      {"[config]\n[[schedule]]\nwhen = 'Weekly'\ndays = ['Mon', 'Mo']\n",
       "4:8: schedule.1.days: \"Mo\" is none of \"Sun\", \"Mon\", \"Tue\", \"Wed\", \"Thu\", "
       "\"Fri\" or "
       "\"Sat\"\n"},
      {"[config]\n[config.raw]\n1 = 'XY'\n",
       "3:5: raw.1: expects the bytes as a string of hex digit pairs\n"},
      {"[config]\n[config.raw]\nfirst = '00'\n",
       "3:1: raw.first: raw bytes are keyed by their offset in decimal\n"},
      {"[config]\n[config.raw]\n123456789012345678901234567890 = '00'\n",
       "3:1: raw.123456789012345678901234567890: raw bytes are keyed by their offset in "
       "decimal\n"},
      {"[config]\n[config.raw]\n1 = '0000'\n2 = '00'\n",
       "4:5: raw.2: overlaps other raw bytes at offset 2\n"},
      {"[config]\n[config.raw]\n0 = '05'\n", "3:5: raw.0: byte 0 is the record version\n"},
      {"[config]\n[config.raw]\n513 = '05'\n",
       "3:7: raw.513: leaves a gap: the bytes from 512 on must follow one another from offset "
       "512\n"},
      {"[config]\n[[schedule]]\n[schedule.raw]\n114 = '0000'\n",
       "4:7: schedule.1.raw.114: lies beyond the 115 bytes of the record\n"},
      {"[config]\n[scheduleFile]\nrevision = 0\n",
       "3:12: scheduleFile.revision: must be 1; other revisions are varn-update's business\n"},
      {"[config]\n[[schedule]]\n[[schedule]]\n[[schedule]]\n[[schedule]]\n[[schedule]]\n"
       "[[schedule]]\n[[schedule]]\n[[schedule]]\n[[schedule]]\n[[schedule]]\n[[schedule]]\n",
       "12:1: schedule: more than ten entries; VARNCFG reads only ten (bytes past them go in "
       "scheduleFile.tail)\n"},
      {"[config]\nlogLevel = 'verbose'\nfoo = 1\n",
       "2:12: logLevel: must be \"Normal\" or \"Verbose\"\n<stdin>:3:1: foo: unknown key\n"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchDir dir;
    const auto empty = RunConfig(dir, {"import", "-"}, WithInput(c.text));
    EXPECT_EQ(1, empty.status);
    EXPECT_EQ(std::string("<stdin>:") + c.err, empty.err);
    EXPECT_TRUE(dir.Names().empty()) << "a file was made";

    // The directory is still empty at this point, so the same one serves for the second half.
    const Bytes config = NewConfig(), schedule = Schedule({NewEntry("KEEP")});
    dir.Put("VARN.CFG", config);
    dir.Put("SCHEDULE.DAT", schedule);
    EXPECT_EQ(1, RunConfig(dir, {"import", "-"}, WithInput(c.text)).status);
    EXPECT_EQ(config, dir.Get("VARN.CFG"));
    EXPECT_EQ(schedule, dir.Get("SCHEDULE.DAT"));
  }
}

// Holds VARN.CFG as VARNCFG does while it runs: an exclusive flock.
class HeldLock {
 public:
  // An flock belongs to the open file and not to the process, so the command's own open of
  // VARN.CFG conflicts with this one although the test started it. LOCK_NB makes a lock that is
  // already taken show up as held() false instead of a hang.
  explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  // Closing the only descriptor gives the lock back. Close-on-exec matters for this: a started
  // program that inherited the descriptor would keep the lock alive.
  ~HeldLock() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor twice.
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

TEST(Lock, EveryCommandIsRefusedWhileVarncfgHoldsVarnCfg) {
  ScratchDir dir;
  const Bytes config = NewConfig(), schedule = Schedule({NewEntry("KEEP")});
  dir.Put("VARN.CFG", config);
  dir.Put("SCHEDULE.DAT", schedule);
  // The text has to be exported before the lock is taken, since export is itself refused
  // afterwards. It is a valid text, so the imports below have no reason to fail but the lock.
  const std::string text = RunConfig(dir, {"export"}).out;
  HeldLock lock(dir / "VARN.CFG");
  ASSERT_TRUE(lock.held());
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"export"}, 3},
      {{"get", "logFilePath"}, 3},
      {{"set", "logFileStyle", "Binkley"}, 3},
      {{"set", "logFileStyle", "Binkley", "logLevel", "Verbose"}, 3},
      {{"new-schedule"}, 3},
      {{"delete-schedule", "1"}, 3},
      {{"import", "-"}, 3},
      {{"import", "--dry-run", "-"}, 3},
      {{"check"}, 3},
  };
  for (const auto& c : cases) {
    // Every command is given the text as input, though only the imports are told by "-" to read
    // it.
    const auto run = RunConfig(dir, c.args, WithInput(text));
    EXPECT_EQ(c.status, run.status) << c.args[0];
    EXPECT_EQ("VARN.CFG: Resource temporarily unavailable" + HeldByThisTest() + "\n", run.err)
        << c.args[0];
    // A refused command prints nothing, so a script cannot take part of an export for a whole one.
    EXPECT_EQ("", run.out) << c.args[0];
  }
  EXPECT_EQ(config, dir.Get("VARN.CFG"));
  EXPECT_EQ(schedule, dir.Get("SCHEDULE.DAT"));
}

// get and check need only a shared lock, which goes together with the one held here. set needs the
// file to itself, so the same holder makes it busy.
TEST(Lock, ReadersShareTheLockWithOtherReaders) {
  ScratchDir dir;
  dir.Put("VARN.CFG", NewConfig());
  // Opening for reading is enough, since flock does not depend on how the file was opened.
  const int fd = open((dir / "VARN.CFG").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(0, flock(fd, LOCK_SH | LOCK_NB));  // as varn-update holds it
  EXPECT_EQ(0, RunConfig(dir, {"get", "logLevel"}).status);
  EXPECT_EQ(0, RunConfig(dir, {"check"}).status);
  const auto set = RunConfig(dir, {"set", "logLevel", "Verbose"});
  EXPECT_EQ(3, set.status);
  EXPECT_EQ("VARN.CFG: Resource temporarily unavailable" + HeldByThisTest() + "\n", set.err);
  close(fd);
}

TEST(SafeWrite, AFailedWriteLeavesBothFilesAsTheyWere) {
  // The new SCHEDULE.DAT (1 + 3 * 115 bytes) is written first, VARN.CFG
  // (512 bytes) after it: a file size limit below either makes that write
  // fail.
  std::string text = "[config]\nlogFileStyle = 'Binkley'\n";
  // Three entries make SCHEDULE.DAT 1 + 3 * 115 = 346 bytes, a size between the two limits used
  // below.
  for (int i = 0; i < 3; ++i) text += "[[schedule]]\n";
  struct Case {
    rlim_t limit;
    const char* err;
    bool configExists;
  };
  // At 200 the 346 bytes of SCHEDULE.DAT already fail. At 400 they fit and the 512 bytes of
  // VARN.CFG fail, so a new SCHEDULE.DAT that was written in full must still not take the old
  // one's place. The last case has no VARN.CFG, and the failed import must not leave one.
  const Case cases[] = {
      {200, "SCHEDULE.DAT: File too large\n", true},
      {400, "VARN.CFG: File too large\n", true},
      {200, "SCHEDULE.DAT: File too large\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    ScratchDir dir;
    const Bytes config = NewConfig(), schedule = Schedule({NewEntry("KEEP")});
    if (c.configExists) dir.Put("VARN.CFG", config);
    dir.Put("SCHEDULE.DAT", schedule);
    testing_support::ConfigOptions options = WithInput(text);
    options.fileSizeLimit = c.limit;
    const auto run = RunConfig(dir, {"import", "-"}, options);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(c.err, run.err);
    EXPECT_EQ(c.configExists, dir.Has("VARN.CFG"));
    if (c.configExists) {
      EXPECT_EQ(config, dir.Get("VARN.CFG"));
    }
    EXPECT_EQ(schedule, dir.Get("SCHEDULE.DAT"));
    // Only the files put there may remain: two, or SCHEDULE.DAT alone where the case began without
    // VARN.CFG.
    EXPECT_EQ(c.configExists ? 2u : 1u, dir.Names().size()) << "a temporary file stayed";
  }
}

// Replacing a file by a rename onto the link's own name would turn the link into a plain file. The
// save has to follow the link and work in the target's directory, which is also where the leftover
// is looked for.
TEST(SafeWrite, ALinkKeepsPointingAtItsReplacedTargetAndALeftOverTemporaryGoes) {
  ScratchDir dir, elsewhere;
  dir.Put("VARN.CFG", NewConfig());
  elsewhere.Put("SCHEDULE.DAT", Schedule({NewEntry("OLD")}));
  // A killed run's temporary: unlocked, and older than a save takes.
  elsewhere.Put(".SCHEDULE.DAT.k1LLed", Bytes{'x'});
  // The first entry leaves the access time alone, and the second sets the modification time two
  // minutes back. A fresh file could belong to a save still under way, so the age is what marks
  // this one as left over.
  const timespec longAgo[2] = {{0, UTIME_OMIT}, {time(nullptr) - 120, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, (elsewhere / ".SCHEDULE.DAT.k1LLed").c_str(), longAgo, 0));
  ASSERT_EQ(0, symlink((elsewhere / "SCHEDULE.DAT").c_str(), (dir / "SCHEDULE.DAT").c_str()));
  const auto run = RunConfig(dir, {"set", "schedule.1.reportName", "NEW"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ(Schedule({NewEntry("NEW")}), elsewhere.Get("SCHEDULE.DAT"));
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and report a plain file either way.
  EXPECT_EQ(0, lstat((dir / "SCHEDULE.DAT").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // One name left means that the old temporary was removed and that this run left none of its own.
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT"}), elsewhere.Names());
}

// A text without a schedule removes the file SCHEDULE.DAT's link names, as
// VARNCFG's save of an empty schedule does; the link stays.
TEST(SafeWrite, ATextWithoutAScheduleRemovesTheLinksTargetAndKeepsTheLink) {
  ScratchDir dir, elsewhere;
  dir.Put("VARN.CFG", NewConfig());
  elsewhere.Put("SCHEDULE.DAT", Schedule({NewEntry("OLD")}));
  ASSERT_EQ(0, symlink((elsewhere / "SCHEDULE.DAT").c_str(), (dir / "SCHEDULE.DAT").c_str()));
  const auto run = RunConfig(dir, {"import", "-"}, WithInput(ConfigOnly));
  ASSERT_EQ(0, run.status) << run.err;
  struct stat st {};
  // The link now points at nothing, so stat would fail here, while lstat still finds the link.
  EXPECT_EQ(0, lstat((dir / "SCHEDULE.DAT").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The target was the only file in this directory, so an empty listing shows that it was removed
  // and that no temporary took its place.
  EXPECT_TRUE(elsewhere.Names().empty());
}

// Comparing contents could not tell an untouched file from one rewritten with the same bytes, so
// the test compares inode numbers: a file replaced by a rename gets a new one.
TEST(SafeWrite, AFileWhoseBytesDoNotChangeIsNotWritten) {
  ScratchDir dir;
  dir.Put("VARN.CFG", NewConfig());
  dir.Put("SCHEDULE.DAT", Schedule({NewEntry("KEEP")}));
  // Importing a directory's own export describes the bytes already there, so nothing is left to
  // write.
  const std::string text = RunConfig(dir, {"export"}).out;
  const auto Inode = [&dir](const char* name) {
    struct stat st {};
    stat((dir / name).c_str(), &st);
    return st.st_ino;
  };
  const ino_t before = Inode("SCHEDULE.DAT");
  ASSERT_EQ(0, RunConfig(dir, {"import", "-"}, WithInput(text)).status);
  EXPECT_EQ(before, Inode("SCHEDULE.DAT"));  // not replaced
  ASSERT_EQ(0, RunConfig(dir, {"set", "schedule.1.reportName", "NEW"}).status);
  // The old file still exists while its replacement is being written, so the two cannot share a
  // number and the comparison does not depend on luck.
  EXPECT_NE(before, Inode("SCHEDULE.DAT"));  // replaced whole, by a rename
}

}  // namespace
