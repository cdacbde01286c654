// The guards of varn-config's commands, at the command line with real
// files: files import must not write over, a text read with a limit and
// a byte order mark, bounded errors, names as the user finds them, the
// values VARNCFG's screens allow, and the lock told apart and waited for.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/config/run_config.h"
#include "tests/support/pty_session.h"

namespace {

using namespace testing_support;  // the runner and the record makers of run_config.h

// Each case breaks one of the two files and leaves the other good, so the message shows which file
// import looked at. Import must look at both before it writes either one, and --force is the only
// way past the refusal.
TEST(Import, RefusesFilesEveryOtherCommandRefusesUnlessForced) {
  Bytes outdated = NewConfig();
  // Byte 0 is the record version; 3 makes the record one that the commands call outdated.
  outdated[0] = 3;
  struct Case {
    Bytes config;
    Bytes schedule;
    const char* err;
  };
  const Case cases[] = {
      {outdated, Schedule({NewEntry("KEEP")}),
       "VARN.CFG is outdated.. Delete or upgrade.. (import --force writes over it)\n"},
      {NewConfig(), Bytes(1 + 114, 0),  // revision 0, which varn-update converts
       "SCHEDULE.DAT has wrong revision number. Please delete or update. (varn-update converts a "
       "file of revision 0; import --force writes over it)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    // The first text has no schedule, so importing it would remove SCHEDULE.DAT; the second would
    // replace it. Both lose the old file, so both must be refused.
    for (const char* text : {"[config]\n", "[config]\n[[schedule]]\n"}) {
      ScratchDir dir;
      dir.Put("VARN.CFG", c.config);
      dir.Put("SCHEDULE.DAT", c.schedule);
      // Neither a refusal nor a dry run changes a file, so both can use one directory. The forced
      // run has to come last because it replaces the files.
      for (bool dryRun : {false, true}) {
        const std::vector<std::string> args =
            dryRun ? std::vector<std::string>{"import", "--dry-run", "-"}
                   : std::vector<std::string>{"import", "-"};
        const auto run = RunConfig(dir, args, WithInput(text));
        EXPECT_EQ(1, run.status);
        EXPECT_EQ(c.err, run.err);
        EXPECT_EQ("", run.out);
        EXPECT_EQ(c.config, dir.Get("VARN.CFG"));
        EXPECT_EQ(c.schedule, dir.Get("SCHEDULE.DAT"));
      }
      const auto forced = RunConfig(dir, {"import", "--force", "-"}, WithInput(text));
      ASSERT_EQ(0, forced.status) << forced.err;
      EXPECT_EQ(NewConfig(), dir.Get("VARN.CFG"));
      // A forced import follows the text alone: "[config]" leaves no SCHEDULE.DAT at all, even
      // though one was there before, while a [[schedule]] table makes a new one.
      EXPECT_EQ(std::string(text).find("schedule") != std::string::npos, dir.Has("SCHEDULE.DAT"));
    }
  }
}

// /dev/zero never ends, so this run can finish only if the reader stops by itself at the limit
// instead of reading to the end first.
TEST(Import, ReadsAtMost64MiBAndTakesAByteOrderMark) {
  ScratchDir dir;
  const Bytes config = NewConfig(), schedule = Schedule({NewEntry("KEEP")});
  dir.Put("VARN.CFG", config);
  dir.Put("SCHEDULE.DAT", schedule);
  auto run = RunConfig(dir, {"import", "/dev/zero"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("/dev/zero: longer than 64 MiB\n", run.err);
  EXPECT_EQ(config, dir.Get("VARN.CFG"));
  EXPECT_EQ(schedule, dir.Get("SCHEDULE.DAT"));

  // 64 MiB of comment and blank lines are a text; one byte more is not.
  std::string text = "[config]\nimportPreset = 7\n";
  // Padding with newlines brings the text to exactly 2^26 = 67108864 bytes without changing its
  // meaning, since blank lines say nothing.
  text.resize(std::size_t{64} << 20, '\n');
  run = RunConfig(dir, {"import", "-"}, WithInput(text));
  ASSERT_EQ(0, run.status) << run.err;
  // importPreset is the single byte at offset 370. Finding 7 there shows that the long text was
  // really applied and not only accepted.
  EXPECT_EQ(7, dir.Get("VARN.CFG")[370]);
  // This is 67108865 bytes, one past the limit. The message names standard input as <stdin>, where
  // the run above named a path.
  run = RunConfig(dir, {"import", "-"}, WithInput(text + "\n"));
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("<stdin>: longer than 64 MiB\n", run.err);

  // EF BB BF is the byte order mark in UTF-8. The last hex escape ends at '[', which is no hex
  // digit. The value 9 differs from the 7 stored above, so the check below cannot pass on the old
  // file.
  run = RunConfig(dir, {"import", "-"}, WithInput("\xEF\xBB\xBF[config]\nimportPreset = 9\n"));
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ(9, dir.Get("VARN.CFG")[370]);
}

// Up to 100 errors are named one to a line. Beyond that a single closing line counts the rest, so
// the output never grows past 101 lines.
TEST(Import, NamesAHundredErrorsAndCountsTheRest) {
  struct Case {
    int errors;
    const char* last;
  };
  // The cases sit on both sides of the limit: 100 errors need no closing line, 101 leave 1 over
  // ("error"), and 150 leave 50 over ("errors").
  const Case cases[] = {{100, "<stdin>:101:1: key100: unknown key\n"},
                        {101, "<stdin>: 1 more error\n"},
                        {150, "<stdin>: 50 more errors\n"}};
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string text = "[config]\n";
    for (int i = 1; i <= c.errors; ++i) text += "key" + std::to_string(i) + " = 1\n";
    const auto run = RunConfig(dir, {"import", "-"}, WithInput(text));
    EXPECT_EQ(1, run.status);
    std::size_t lines = 0;
    for (char ch : run.err) lines += ch == '\n' ? 1 : 0;
    EXPECT_EQ(c.errors > 100 ? 101u : 100u, lines);
    EXPECT_EQ(0u, run.err.find("<stdin>:2:1: key1: unknown key\n"));
    // The output ends in a newline, so the search starts one character before it and finds the end
    // of the line above; what follows is the last line. With a single line, npos + 1 wraps to 0
    // and the whole text is taken.
    EXPECT_EQ(c.last, run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1));
    EXPECT_TRUE(dir.Names().empty());
  }
}

// Messages put the -C directory before the file name, so the user can open the named file from
// where the command was started.
TEST(Names, FilesAreNamedAsTheUserFindsThemFromTheStartingDirectory) {
  ScratchDir start;
  mkdir((start / "node7").c_str(), 0755);
  auto run = RunConfig(start, {"-C", "node7", "get", "logLevel"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(
      "node7/VARN.CFG: No such file or directory (run varncfg there first, or import a text)\n",
      run.err);
  Bytes outdated = NewConfig();
  outdated[0] = 3;
  start.Put("node7/VARN.CFG", outdated);
  // The slash after node7 must not be doubled: the message still says node7/VARN.CFG.
  run = RunConfig(start, {"-C", "node7/", "export"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("node7/VARN.CFG is outdated.. Delete or upgrade..\n", run.err);

  // A relative FILE is found from where varn-config was started, not in DIR.
  start.Put("node7/VARN.CFG", NewConfig());
  start.Put("node.toml", Bytes{'[', 'c', 'o', 'n', 'f', 'i', 'g', ']', '\n', 'i', 'm', 'p', 'o',
                               'r', 't', 'P', 'r', 'e', 's', 'e', 't', ' ',  '=', ' ', '5', '\n'});
  run = RunConfig(start, {"-C", "node7", "import", "node.toml"});
  ASSERT_EQ(0, run.status) << run.err;
  // node.toml lies only in the starting directory, while the record changed is the one in node7.
  // The two paths are therefore resolved from different places in one run.
  EXPECT_EQ(5, start.Get("node7/VARN.CFG")[370]);
  run = RunConfig(start, {"-C", "node7", "import", "none.toml"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("none.toml: No such file or directory\n", run.err);
}

// Each bad value is tried twice, by set on entry 1 and by new-schedule on an entry yet to be made,
// so that both commands keep the same rules.
TEST(ScreenRules, SetTakesOnlyValuesTheScreensCouldHaveMade) {
  ScratchDir dir;
  dir.Put("VARN.CFG", NewConfig());
  dir.Put("SCHEDULE.DAT", Schedule({NewEntry("KEEP.TXT")}));
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // Several values break more than one rule, which pins down the one reported: "a b*?.txt" is
  // refused for its lower case before its space or its wildcards, and "C:\R *\" for the space,
  // which comes before the asterisk. The lengths are one over the limit: 69 against 68, and 3 + 63
  // = 66 against 65. A character of two bytes is shown whole.
  const Case cases[] = {
      {{"schedule.1.reportName", "a b*?.txt"},
       "schedule.1.reportName: holds lower-case letters; VARNCFG types names in upper case\n"},
      {{"schedule.1.reportName", "A B.TXT"},
       "schedule.1.reportName: holds \" \"; a name takes the letters A to Z, digits and "
       "!#$%&'()-./:@[\\]^_`{}~\n"},
      {{"schedule.1.reportName", "A*.TXT"},
       "schedule.1.reportName: holds \"*\"; a name takes the letters A to Z, digits and "
       "!#$%&'()-./:@[\\]^_`{}~\n"},
      {{"schedule.1.reportName", "R@DAY.TXT"},
       "schedule.1.reportName: holds a macro VARNCFG refuses (valid: @@ @DNU @WNU @MNU @MNA @YR2 "
       "@YR4)\n"},
      {{"schedule.1.command", std::string(69, 'X')},
       "schedule.1.command: 69 characters; VARNCFG's editor takes 68\n"},
      {{"schedule.1.command", "POST \xC3\xBC"},
       "schedule.1.command: holds \"\xC3\xBC\"; VARNCFG's editor takes ASCII only\n"},
      {{"schedule.1.lastRun", "2024-02-30"}, "schedule.1.lastRun: is no day of the calendar\n"},
      {{"schedule.1.lastRun", "2023-02-29"}, "schedule.1.lastRun: is no day of the calendar\n"},
      {{"logFilePath", "C:\\" + std::string(63, 'G')},
       "logFilePath: 66 characters; VARNCFG's editor takes 65\n"},
      {{"reportsPath", "C:\\R *\\"},
       "reportsPath: holds \" \"; a name takes the letters A to Z, digits and "
       "!#$%&'()-./:@[\\]^_`{}~\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunConfig(dir, args);
    EXPECT_EQ(1, run.status) << c.args[1];
    EXPECT_EQ(c.err, run.err);
    // new-schedule takes bare field names, so "schedule.1.reportName" is cut to "reportName". A
    // key without a dot, such as logFilePath, stays whole because npos + 1 is 0; its result is not
    // looked at, but the comparison after the loop still covers the files.
    const auto added =
        RunConfig(dir, {"new-schedule", c.args[0].substr(c.args[0].rfind('.') + 1), c.args[1]});
    if (c.args[0].rfind("schedule.", 0) == 0) {
      EXPECT_EQ(1, added.status);
      // "schedule." is 9 characters long, so index 9 is the entry number. The file holds one
      // entry, so the new one would be the second, and its error says schedule.2 where set says
      // schedule.1.
      EXPECT_EQ(std::string(c.err).replace(9, 1, "2"), added.err);
    }
  }
  // Compared once after the loop, this shows that none of the refused commands changed a file.
  EXPECT_EQ(NewConfig(), dir.Get("VARN.CFG"));
  EXPECT_EQ(Schedule({NewEntry("KEEP.TXT")}), dir.Get("SCHEDULE.DAT"));

  // What the screens make goes in: a leap day, a directory given its
  // backslash as the Paths screen gives it, a lower-case path as the GEcho
  // import may take it from SETUP.GE.
  ASSERT_EQ(0, RunConfig(dir, {"set", "schedule.1.lastRun", "2024-02-29", "reportsPath", "C:\\OUT",
                               "gechoPath", "c:\\gecho\\"})
                   .status);
  EXPECT_EQ("2024-02-29\n", RunConfig(dir, {"get", "schedule.1.lastRun"}).out);
  EXPECT_EQ("C:\\OUT\\\n", RunConfig(dir, {"get", "reportsPath"}).out);
  EXPECT_EQ("c:\\gecho\\\n", RunConfig(dir, {"get", "gechoPath"}).out);
}

// A value the screens could not make may still be in a file. export and import must carry it
// through byte for byte, and only check complains about it.
TEST(ScreenRules, ImportKeepsWhatOtherToolsWroteAndCheckNamesIt) {
  ScratchDir dir;
  Bytes entry = NewEntry("a b*.txt");
  const std::string command(75, 'C');
  PutText(entry, 35, command);
  // The year is stored low byte first: 0xE8 + 0x07 * 256 = 232 + 1792 = 2024. The day comes next
  // and then the month.
  entry[31] = 0xE8, entry[32] = 0x07, entry[33] = 30, entry[34] = 2;  // 2024-02-30
  const Bytes schedule = Schedule({entry});
  dir.Put("VARN.CFG", NewConfig());
  dir.Put("SCHEDULE.DAT", schedule);
  const auto exported = RunConfig(dir, {"export"});
  ASSERT_EQ(0, exported.status);
  const auto run = RunConfig(dir, {"check"});
  // Findings give status 1 but go to standard output, since they are what check was asked for.
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(
      "schedule.1.reportName: a b*.txt holds lower-case letters; VARNCFG types names in upper "
      "case\n"
      "schedule.1.command: 75 characters; VARNCFG's editor takes 68\n"
      "schedule.1.lastRun: 2024-02-30 is no day of the calendar\n",
      run.out);
  // Cutting the file down to its revision byte, with no entries, makes sure that the bytes
  // compared below come from the import.
  dir.Put("SCHEDULE.DAT", Bytes{1});
  const auto back = RunConfig(dir, {"import", "-"}, WithInput(exported.out));
  ASSERT_EQ(0, back.status) << back.err;
  EXPECT_EQ(schedule, dir.Get("SCHEDULE.DAT"));
}

TEST(ScreenRules, ADateOrTimeWrittenBareAndARoleWithADotSayHowToWriteThem) {
  struct Case {
    const char* text;
    const char* err;  // after "<stdin>:"
  };
  // The value's column is counted from 1: "notBefore = " is 12 characters, so its value starts at
  // 13, and "lastRun = " puts its value at 11. 06:00 lacks seconds and a bare 2024-02-30 is no
  // real date, and their messages carry the bare key; the values that are well formed get the full
  // path, schedule.1 included. Window.Frame without quotes means a key Frame inside a table
  // Window.
  const Case cases[] = {
      {"[config]\n[[schedule]]\nnotBefore = 06:00\n",
       "3:13: notBefore: expects a string \"HH:MM\"\n"},
      {"[config]\n[[schedule]]\nnotBefore = 06:00:00\n",
       "3:13: schedule.1.notBefore: expects a string \"HH:MM\"\n"},
      {"[config]\n[[schedule]]\nlastRun = 2024-01-01\n",
       "3:11: schedule.1.lastRun: expects a string \"YYYY-MM-DD\" or \"never\"\n"},
      {"[config]\n[[schedule]]\nlastRun = 2024-02-30\n",
       "3:11: lastRun: expects a string \"YYYY-MM-DD\" or \"never\"\n"},
      {"[config]\n[[schedule]]\nlastRun = '2024-02-30'\n",
       "3:11: schedule.1.lastRun: is no day of the calendar\n"},
      {"[config]\n[config.palette]\nWindow.Frame = 0x0B\n",
       "3:1: palette.Window: unknown key; a name with a dot is written in quotes: \"Window.Frame\" "
       "= "
       "...\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const auto run = RunConfig(dir, {"import", "-"}, WithInput(c.text));
    EXPECT_EQ(1, run.status) << c.text;
    EXPECT_EQ(std::string("<stdin>:") + c.err, run.err);
    EXPECT_TRUE(dir.Names().empty());
  }
}

// Holds VARN.CFG in a child process, as another varn-config or VARNCFG
// holds it, until Release, or for `milliseconds` when they are given.
class LockHolder {
 public:
  // The child takes the lock and answers with one byte, and the constructor waits for that byte.
  // Once it returns, held() is final and a command started next is sure to meet the lock.
  explicit LockHolder(const std::string& path, int milliseconds = 0) {
    int ready[2];
    // The child answers through ready, and the parent ends it through release_. Close-on-exec
    // keeps programs started later from inheriting the write end of release_, which would hold
    // back the end of file that the child waits for.
    if (pipe2(release_, O_CLOEXEC) != 0 || pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child must drop its own copy of the write end, or its read below would never see the
      // end of file.
      close(release_[1]);
      close(ready[0]);
      // The file is opened after the fork, so the lock belongs to the child alone and goes when
      // the child exits.
      const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
      const char ok = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
      (void)!write(ready[1], &ok, 1);
      if (milliseconds > 0) {
        usleep(static_cast<useconds_t>(milliseconds) * 1000);
        _exit(0);
      }
      // Nothing is ever written to this pipe: the read returns when the parent closes its end, by
      // Release or by dying. _exit then leaves without running the test program's exit handlers.
      char byte;
      (void)!read(release_[0], &byte, 1);
      _exit(0);
    }
    // With this end still open in the parent, a child that died before answering would leave the
    // read below waiting for ever. The same goes for a failed fork: the read sees the end of file
    // and held_ stays false.
    close(ready[1]);
    close(release_[0]);
    char ok = 'n';
    held_ = read(ready[0], &ok, 1) == 1 && ok == 'y';
    close(ready[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool held() const { return held_; }
  pid_t pid() const { return pid_; }
  // Waiting for the child makes sure that the lock is gone on return. A timed holder ignores the
  // closed pipe, so this waits out its sleep. Clearing pid_ makes a second call, such as the
  // destructor's, do nothing.
  void Release() {
    if (pid_ <= 0) return;
    close(release_[1]);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  int release_[2] = {-1, -1};
  // Zero means no child and a failed fork leaves -1, so Release tests for both at once.
  pid_t pid_ = 0;
  bool held_ = false;
};

// Status 3 sets a busy lock apart from an error in the work, which is 1, and from wrong usage,
// which is 2.
TEST(Lock, ABusyLockIsStatusThreeAndIsWaitedForOnlyWhenAsked) {
  ScratchDir dir;
  const Bytes config = NewConfig();
  dir.Put("VARN.CFG", config);
  LockHolder holder(dir / "VARN.CFG");
  ASSERT_TRUE(holder.held());
  const std::string held = "VARN.CFG: Resource temporarily unavailable" + HeldByThisTest() + "\n";
  // The child runs under this test's name; its own process number is named.
  const std::string named =
      held.substr(0, held.rfind(' ') + 1) + std::to_string(holder.pid()) + ")\n";
  auto run = RunConfig(dir, {"set", "logLevel", "Verbose"});
  EXPECT_EQ(3, run.status);
  EXPECT_EQ(named, run.err);
  // The holder does not let go here, so the wait runs out after its second and ends with the same
  // status and message as no wait at all.
  run = RunConfig(dir, {"--wait", "1", "set", "logLevel", "Verbose"});
  EXPECT_EQ(3, run.status);
  EXPECT_EQ(named, run.err);
  EXPECT_EQ(config, dir.Get("VARN.CFG"));

  // The next holder asks for the lock without waiting, so it would fail if this one still had it.
  holder.Release();

  // Let go while a command waits for it: the command goes on and writes.
  // (Should the holder let go before the command starts, it does not wait.)
  LockHolder briefly(dir / "VARN.CFG", 300);
  ASSERT_TRUE(briefly.held());
  // 600 seconds is only an upper bound: the lock goes after about 300 ms, and the long limit keeps
  // a slow machine from failing the test.
  run = RunConfig(dir, {"--wait", "600", "set", "logLevel", "Verbose"});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ(0x03, dir.Get("VARN.CFG")[369]);

  const auto usage = RunConfig(dir, {"--wait", "soon", "export"});
  EXPECT_EQ(2, usage.status);
  EXPECT_EQ("varn-config: --wait needs a number of seconds\nTry 'varn-config --help'.\n",
            usage.err);
}

// The real VARNCFG on a terminal holds VARN.CFG for its whole run: every
// command is busy and names it; once it has ended, a waiting command goes on.
TEST(Lock, VarncfgIsNamedAsTheHolder) {
  ScratchDir dir;
  const Bytes config = NewConfig();
  dir.Put("VARN.CFG", config);
  testing_support::PtyOptions options;
  options.program = VARN_BUILD_DIR "/varncfg";
  options.dir = dir.path();
  testing_support::PtySession varncfg(options);
  // Once the main screen is up, varncfg has its lock. Without this wait the first command could
  // get in before it.
  ASSERT_TRUE(varncfg.WaitFor(" Main ")) << varncfg.Screen();
  const std::string held = "VARN.CFG: Resource temporarily unavailable (held by varncfg, process " +
                           std::to_string(varncfg.pid()) + ")\n";
  // check and export only read, yet they are refused too, since an exclusive lock shuts out
  // readers as well as writers.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check"}, std::vector<std::string>{"export"},
        std::vector<std::string>{"new-schedule"}}) {
    const auto run = RunConfig(dir, args);
    EXPECT_EQ(3, run.status) << args[0];
    EXPECT_EQ(held, run.err) << args[0];
    EXPECT_EQ("", run.out) << args[0];
  }
  varncfg.Send(testing_support::term::Esc);
  EXPECT_EQ(0, varncfg.WaitExitCode());
  const auto run = RunConfig(dir, {"--wait", "600", "new-schedule"});
  EXPECT_EQ(0, run.status) << run.err;
  // new-schedule prints the number of the entry it made. Had the refused run in the loop added
  // one, this would be 2.
  EXPECT_EQ("1\n", run.out);
}

}  // namespace
