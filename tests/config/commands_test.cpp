// export, get, set and the command line, as a user sees them: exit status,
// output, and the bytes of the files afterwards.
#include <gtest/gtest.h>

#include "tests/config/run_config.h"

namespace {

using namespace testing_support;  // the runner and the record makers of run_config.h

// A directory with a VARN.CFG naming its paths and two schedules, the
// second weekly on Monday and Friday.
struct Sample {
  // The bytes written to the directory are also kept in config and schedule. Tests build their
  // expected files from these copies, or compare with them to show that nothing was written.
  Sample() {
    config = NewConfig();
    PutText(config, 90, "C:\\GECHO\\GECHO.LOG");
    PutText(config, 170, "C:\\GECHO\\");
    Bytes weekly = NewEntry("WEEK@WNU.TXT");
    // Byte 22 of an entry has one bit for each day, Sunday being 01h and Saturday 40h; Monday's
    // 02h and Friday's 20h make 22h.
    weekly[22] = 0x22;  // Mon, Fri
    weekly[28] = 6;     // not before 06:00
    schedule = Schedule({NewEntry("REPORT.@DNU"), weekly});
    dir.Put("VARN.CFG", config);
    dir.Put("SCHEDULE.DAT", schedule);
  }
  ScratchDir dir;
  Bytes config, schedule;
};

struct GetCase {
  const char* key;
  const char* out;
};

TEST(Get, PrintsOneValueAsItIsWithoutQuotes) {
  // One sample serves all keys, since get only reads.
  Sample s;
  // An empty value still prints its line end, so reportsPath gives an empty line with status 0.
  // Palette values come out in hexadecimal, other numbers in decimal. The second schedule answers
  // for dayOfMonth although its weekly rule does not use it.
  const GetCase cases[] = {
      {"logFilePath", "C:\\GECHO\\GECHO.LOG\n"},
      {"gechoPath", "C:\\GECHO\\\n"},
      {"reportsPath", "\n"},
      {"keepSummaryLog", "false\n"},
      {"logLevel", "Normal\n"},
      {"logFileStyle", "FrontDoor\n"},
      {"openedBySetup", "true\n"},
      {"configAreatagWidth", "0\n"},
      {"palette.Window.Frame", "0x0B\n"},
      {"palette.BG character", "0xB1\n"},
      {"palette.Input data", "0x21\n"},
      {"schedule.1.reportName", "REPORT.@DNU\n"},
      {"schedule.1.groups", "ABCDEFGHIJKLMNOPQRSTUVWXYZ?\n"},
      {"schedule.1.reportType", "Current day\n"},
      {"schedule.1.options", "Add groups footer, Split per group\n"},
      {"schedule.1.when", "Daily\n"},
      {"schedule.1.days", "\n"},
      {"schedule.1.lastRun", "never\n"},
      {"schedule.2.when", "Weekly\n"},
      {"schedule.2.days", "Mon, Fri\n"},
      {"schedule.2.notBefore", "06:00\n"},
      {"schedule.2.dayOfMonth", "1\n"},
      {"schedule.2.command", "\n"},
  };
  for (const GetCase& c : cases) {
    const auto run = RunConfig(s.dir, {"get", c.key});
    EXPECT_EQ(0, run.status) << c.key << ": " << run.err;
    EXPECT_EQ(c.out, run.out) << c.key;
  }
}

// The arguments and the exact error text. The command line test uses the same type with calls that
// lack a key, even with no arguments at all.
struct FailCase {
  std::vector<std::string> args;
  const char* err;
};

TEST(GetAndSet, RefuseKeysAndValuesThatNameNoFieldOrDoNotFitIt) {
  Sample s;
  // Keys are matched with their case, so logfilepath is unknown. Limits are tried just outside: 0
  // and 32 for a day, 100h for a byte, 16 characters for a name whose 16 bytes must also hold the
  // NUL. A command may have 68 characters although its field has 80 bytes. Days are refused for
  // schedule 1, which is daily, so the doubled day is tried on schedule 2.
  const FailCase cases[] = {
      {{"get", "logfilepath"}, "logfilepath: unknown key\n"},
      {{"get", "schedule.3.reportName"},
       "schedule.3.reportName: no such entry; SCHEDULE.DAT holds 2 entries\n"},
      {{"get", "schedule.0.reportName"},
       "schedule.0.reportName: unknown key; schedule fields are named schedule.N.FIELD, N from "
       "1\n"},
      {{"get", "schedule.1.colour"}, "schedule.1.colour: unknown key\n"},
      {{"set", "schedule.1.dayOfMonth", "0"}, "schedule.1.dayOfMonth: must be 1 to 31\n"},
      {{"set", "schedule.1.dayOfMonth", "32"}, "schedule.1.dayOfMonth: must be 1 to 31\n"},
      {{"set", "schedule.1.lastRun", "2024-01-32"}, "schedule.1.lastRun: day must be 1 to 31\n"},
      {{"set", "schedule.1.month", "13"}, "schedule.1.month: must be 1 to 12\n"},
      {{"set", "schedule.1.areatagWidth", "5"},
       "schedule.1.areatagWidth: must be 0 (auto-adjust) or 18 to 50\n"},
      {{"set", "schedule.1.notBefore", "24:00"}, "schedule.1.notBefore: hour must be 0 to 23\n"},
      {{"set", "schedule.1.notBefore", "6:00"},
       "schedule.1.notBefore: expects a time written \"HH:MM\"\n"},
      {{"set", "schedule.1.reportName", "SIXTEEN.CHARS.XX"},
       "schedule.1.reportName: is 16 characters long; at most 15 fit\n"},
      {{"set", "schedule.1.days", "Mon"},
       "schedule.1.days: applies only to a rule whose `when` is \"Weekly\"\n"},
      {{"set", "schedule.2.days", "Mon, Mon"}, "schedule.2.days: names \"Mon\" twice\n"},
      {{"set", "schedule.1.groups", "AAB"}, "schedule.1.groups: names group A twice\n"},
      {{"set", "schedule.1.reportType", "Weekly"},
       "schedule.1.reportType: must be \"Current day\", \"Current week\", \"Current month\", "
       "\"Yesterday\", \"Last 7 days\", \"Last 31 days\", \"Totals\" or \"Group totals\"\n"},
      // The code page's house (0x7F) is no character VARNCFG's editor types.
      {{"set", "schedule.1.command", "A\u2302B"},
       "schedule.1.command: holds \"\u2302\"; VARNCFG's editor takes ASCII only\n"},
      {{"set", "schedule.1.command", std::string(69, 'x')},
       "schedule.1.command: 69 characters; VARNCFG's editor takes 68\n"},
      {{"set", "keepSummaryLog", "yes"}, "keepSummaryLog: expects true or false\n"},
      {{"set", "logFileStyle", "Binkly"},
       "logFileStyle: must be \"FrontDoor\", \"Binkley\", \"QuickBBS\" or \"D'Bridge\"\n"},
      {{"set", "palette.Window.Frame", "0x100"}, "palette.Window.Frame: must be 0 to 255\n"},
      {{"set", "importPreset", "sixty"}, "importPreset: expects a number\n"},
      {{"set", "gechoPath", "C:\\€\\"}, "gechoPath: character U+20AC is not in code page 437\n"},
      {{"set", "gechoPath", "C:\\\tX"}, "gechoPath: character U+0009 is not in code page 437\n"},
  };
  for (const FailCase& c : cases) {
    const auto run = RunConfig(s.dir, c.args);
    // A refused key or value ends with 1, unlike a wrong command line, which ends with 2. Each
    // case here has a key in args[1], so it can be used to name the case.
    EXPECT_EQ(1, run.status) << c.args[1];
    EXPECT_EQ(c.err, run.err) << c.args[1];
    EXPECT_EQ("", run.out);
  }
  // All the refusals ran on the same sample, so one comparison at the end shows that none of them
  // wrote to either file.
  EXPECT_EQ(s.config, s.dir.Get("VARN.CFG"));
  EXPECT_EQ(s.schedule, s.dir.Get("SCHEDULE.DAT"));
}

// A stored date get cannot print as one is shown by export under raw.
TEST(Get, AStoredDateOutsideTheCalendarIsNoDate) {
  const struct {
    std::uint8_t day, month;
    std::uint16_t year;
    const char* out;
  } cases[] = {
      {31, 12, 2024, "2024-12-31\n"},
      {1, 1, 2024, "2024-01-01\n"},
      {32, 1, 2024, ""},
      {0, 1, 2024, ""},
      {1, 13, 2024, ""},
      {1, 0, 2024, ""},
      {31, 4, 2024, ""},
      // A leap day: every fourth year, but of the centuries only every fourth.
      {29, 2, 2024, "2024-02-29\n"},
      {29, 2, 2023, ""},
      {29, 2, 1900, ""},
      {29, 2, 2000, "2000-02-29\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + "." +
                 std::to_string(c.year));
    // Each date gets a directory of its own, because its schedule replaces the sample's.
    Sample s;
    Bytes entry = NewEntry("REPORT.@DNU");
    // The year is stored low byte first, then the day and the month: 2024 is 07E8h and becomes E8h
    // 07h at bytes 31 and 32.
    entry[31] = static_cast<std::uint8_t>(c.year),
    entry[32] = static_cast<std::uint8_t>(c.year >> 8);
    entry[33] = c.day, entry[34] = c.month;
    s.dir.Put("SCHEDULE.DAT", Schedule({entry}));
    const auto run = RunConfig(s.dir, {"get", "schedule.1.lastRun"});
    EXPECT_EQ(c.out, run.out);
    // An empty expected output marks a date that must be refused. A valid one prints at least its
    // line end.
    if (*c.out == '\0') {
      EXPECT_EQ(1, run.status);
      EXPECT_EQ(
          "schedule.1.lastRun: the stored bytes lie outside what the field can show; export shows "
          "them under raw\n",
          run.err);
    } else {
      EXPECT_EQ(0, run.status) << run.err;
    }
  }
}

// The offset counts from the start of the file. In SCHEDULE.DAT the revision byte comes first and
// an entry has 115 bytes, so the second entry begins at 116.
struct SetCase {
  std::vector<std::string> args;
  const char* file;
  std::size_t offset;
  Bytes bytes;  // what lies there afterwards
};

// 67 x, a tilde and the NUL behind them.
Bytes CommandBytes() {
  // 68 characters are the most the editor takes. The NUL is part of the expected bytes to show
  // that the text is closed behind the last one.
  Bytes bytes(67, 'x');
  bytes.push_back('~');
  bytes.push_back(0);
  return bytes;
}

TEST(Set, ChangesTheBytesOfOneFieldAndNothingElse) {
  // The new log path is 14 characters long and the old one 18, so zeros cover the rest of the old
  // text. Among the groups A is bit 0 and "?" bit 26, which is 04h in the fourth byte. Report type
  // and options share two bytes: changing the type keeps the 90h of the options, and clearing the
  // options keeps the 01h of the type. A time is stored minute first, so 23:59 gives 59, 23.
  const SetCase cases[] = {
      {{"logFilePath", "D:\\LOGS\\GE.LOG"},
       "VARN.CFG",
       90,
       {'D', ':', '\\', 'L', 'O', 'G', 'S', '\\', 'G', 'E', '.', 'L', 'O', 'G', 0, 0, 0, 0, 0}},
      {{"keepSummaryLog", "true"}, "VARN.CFG", 368, {1}},
      {{"logLevel", "Verbose"}, "VARN.CFG", 369, {0x03}},
      {{"logFileStyle", "D'Bridge"}, "VARN.CFG", 371, {3}},
      {{"palette.Window.Frame", "0x4F"}, "VARN.CFG", 385, {0x4F}},
      {{"palette.BG character", "32"}, "VARN.CFG", 372, {0x20}},
      {{"configAreatagWidth", "30"}, "VARN.CFG", 394, {30}},
      {{"schedule.2.reportName", "MAIL@@.TXT"},
       "SCHEDULE.DAT",
       116,
       {'M', 'A', 'I', 'L', '@', '@', '.', 'T', 'X', 'T', 0, 0, 0, 0, 0, 0}},
      // As long as a name may be.
      {{"schedule.2.reportName", "FIFTEEN.CHARS.X"},
       "SCHEDULE.DAT",
       116,
       {'F', 'I', 'F', 'T', 'E', 'E', 'N', '.', 'C', 'H', 'A', 'R', 'S', '.', 'X', 0}},
      // As long a command as the editor takes, its last character the tilde.
      {{"schedule.2.command", std::string(67, 'x') + "~"},
       "SCHEDULE.DAT",
       116 + 35,
       CommandBytes()},
      {{"schedule.1.groups", "A?"}, "SCHEDULE.DAT", 17, {0x01, 0, 0, 0x04}},
      {{"schedule.1.reportType", "Totals"}, "SCHEDULE.DAT", 21, {0x40, 0x90}},
      {{"schedule.1.options", ""}, "SCHEDULE.DAT", 21, {0x01, 0x00}},
      {{"schedule.1.options", "Include hidden,Include visible"}, "SCHEDULE.DAT", 21, {0x01, 0x60}},
      {{"schedule.1.when", "Yearly"}, "SCHEDULE.DAT", 23, {0x00, 0x02}},
      // Stepped into weekly as the When screen steps it: on Sunday.
      {{"schedule.1.when", "Weekly"}, "SCHEDULE.DAT", 23, {0x01, 0x00}},
      {{"schedule.2.days", "Sun, Sat"}, "SCHEDULE.DAT", 116 + 22, {0x41, 0x00}},
      {{"schedule.2.dayOfMonth", "31"}, "SCHEDULE.DAT", 116 + 24, {31}},
      {{"schedule.2.notBefore", "23:59"}, "SCHEDULE.DAT", 116 + 27, {59, 23, 0, 0}},
      {{"schedule.2.lastRun", "2024-03-15"}, "SCHEDULE.DAT", 116 + 31, {0xE8, 0x07, 15, 3}},
      {{"schedule.1.command", "C:\\BIN\\POST.BAT @DNU"},
       "SCHEDULE.DAT",
       36,
       {'C', ':', '\\', 'B', 'I', 'N', '\\', 'P', 'O', 'S', 'T',
        '.', 'B', 'A',  'T', ' ', '@', 'D',  'N', 'U', 0}},
  };
  for (const SetCase& c : cases) {
    // A set writes to its files, so each case starts from new ones; otherwise the changes of
    // earlier cases would be in the comparison.
    Sample s;
    std::vector<std::string> args{"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunConfig(s.dir, args);
    // After a failed set the comparisons below would say nothing more, so the test stops here.
    ASSERT_EQ(0, run.status) << c.args[0] << ": " << run.err;
    EXPECT_EQ("", run.out + run.err);
    // The expected file is the old one with the new bytes laid over it. Comparing it whole shows
    // that the field is right and that no byte around it or behind it moved.
    Bytes expected = std::string(c.file) == "VARN.CFG" ? s.config : s.schedule;
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + static_cast<long>(c.offset));
    EXPECT_EQ(expected, s.dir.Get(c.file)) << c.args[0];
    // The other file is left alone.
    const char* other = std::string(c.file) == "VARN.CFG" ? "SCHEDULE.DAT" : "VARN.CFG";
    EXPECT_EQ(std::string(c.file) == "VARN.CFG" ? s.schedule : s.config, s.dir.Get(other));
  }
}

TEST(Set, KeepsTheBytesBehindATextsEndThatItDoesNotCover) {
  Sample s;
  Bytes config = s.config;
  const std::string old = "C:\\GECHO\\GECHO.LOG";
  // The old path ends at 108 with its NUL, so this stray byte lies at 111, inside the field but
  // outside the text.
  config[90 + old.size() + 3] = 0x5A;  // behind the NUL
  s.dir.Put("VARN.CFG", config);
  ASSERT_EQ(0, RunConfig(s.dir, {"set", "logFilePath", "C:\\A.LOG"}).status);
  Bytes expected = config;
  PutText(expected, 90, "C:\\A.LOG");
  // The new text takes 90 to 97 and its NUL 98. What is left of the old path, 99 to 107, must be
  // cleared, while the stray byte at 111 stays.
  std::fill(expected.begin() + 99, expected.begin() + 90 + static_cast<long>(old.size()), 0);
  EXPECT_EQ(expected, s.dir.Get("VARN.CFG"));
}

// Files longer than one read takes: a VARN.CFG with 100000 bytes behind
// its record, a SCHEDULE.DAT of 700 entries. A set changes its field and
// every other byte stays.
TEST(Set, KeepsEveryOtherByteOfALongFile) {
  Bytes longConfig = NewConfig();
  // The factor 7 runs through all 256 byte values before it repeats, and i / 256 shifts each
  // following run by one. Neighbouring blocks therefore differ, and one that is lost, doubled or
  // swapped with the next shows in the comparison.
  for (int i = 0; i < 100000; ++i)
    longConfig.push_back(static_cast<unsigned char>(i * 7 + i / 256));
  std::vector<Bytes> entries;
  // Each entry has its own name, so an entry in the wrong place is noticed. With 115 bytes each
  // and the revision byte they make 80501 bytes.
  for (int i = 0; i < 700; ++i) entries.push_back(NewEntry("R" + std::to_string(i) + ".TXT"));
  const Bytes longSchedule = Schedule(entries);
  const struct {
    const char* file;
    std::vector<std::string> args;
    std::size_t offset;
    Bytes bytes;
  } cases[] = {
      {"VARN.CFG", {"set", "keepSummaryLog", "true"}, 368, {1}},
      {"SCHEDULE.DAT", {"set", "schedule.1.reportName", "NEW"}, 1, {'N', 'E', 'W', 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Both long files are written for each case, but only the one the case changes is compared.
    ScratchDir dir;
    dir.Put("VARN.CFG", longConfig);
    dir.Put("SCHEDULE.DAT", longSchedule);
    const auto run = RunConfig(dir, c.args);
    ASSERT_EQ(0, run.status) << run.err;
    Bytes expected = std::string(c.file) == "VARN.CFG" ? longConfig : longSchedule;
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + static_cast<long>(c.offset));
    EXPECT_EQ(expected, dir.Get(c.file));
  }
}

TEST(Export, WritesTheSampleText) {
  Sample s;
  const auto run = RunConfig(s.dir, {"export"});
  EXPECT_EQ(0, run.status);
  // The line ends on both sides of the searched text tie it to a whole line, so a longer line that
  // merely contains it does not count.
  EXPECT_NE(std::string::npos, run.out.find("\n[config]\n"));
  // In single quotes the backslashes of a path stand as they are, without being doubled.
  EXPECT_NE(std::string::npos, run.out.find("\nlogFilePath = 'C:\\GECHO\\GECHO.LOG'\n"));
  EXPECT_NE(std::string::npos, run.out.find("\n\"Window.Frame\" = 0x0B\n"));
  EXPECT_NE(std::string::npos, run.out.find("\nwhen = \"Weekly\"\n"));
  EXPECT_NE(std::string::npos, run.out.find("\ndays = [\"Mon\", \"Fri\"]\n"));
  // A file VARNCFG wrote has nothing to carry raw.
  EXPECT_EQ(std::string::npos, run.out.find(".raw]"));
  // A comment line above each field.
  std::size_t fields = 0, commented = 0;
  std::string previous;
  // The loop takes the text line by line and relies on a line end behind the last one, since the
  // next start is computed from it.
  for (std::size_t at = 0; at < run.out.size();) {
    const std::size_t end = run.out.find('\n', at);
    const std::string line = run.out.substr(at, end - at);
    // An equals sign between blanks marks a field, so the comment lines must not contain one, or
    // they would be counted too.
    if (line.find(" = ") != std::string::npos) {
      ++fields;
      // Searching backwards from position 0 can only match at the start, so this asks whether the
      // line above begins with the comment sign.
      if (previous.rfind("# ", 0) == 0) ++commented;
    }
    previous = line;
    at = end + 1;
  }
  EXPECT_EQ(fields, commented);
  // The sum is 55, 22 of them the palette's entries. A field that export gains or drops changes
  // it, and this line has to follow.
  EXPECT_EQ(9u + 22u + 1u + 2u * 11u + 1u, fields);
}

TEST(Export, RefusesFilesVarncfgRefuses) {
  struct Case {
    Bytes config;
    // No value means that no SCHEDULE.DAT is written, which is allowed. That is different from an
    // empty file, which lacks even the revision byte and is refused.
    std::optional<Bytes> schedule;
    const char* err;
  };
  Bytes outdated = NewConfig();
  outdated[0] = 3;
  const Bytes config = NewConfig();
  // Only the first 511 bytes are kept. The first byte is still right, so it is the length that
  // gets this file refused.
  const Bytes shortConfig(config.begin(), config.begin() + 511);
  const Case cases[] = {
      {outdated, std::nullopt, "VARN.CFG is outdated.. Delete or upgrade..\n"},
      {shortConfig, std::nullopt, "VARN.CFG is outdated.. Delete or upgrade..\n"},
      {NewConfig(), Bytes{}, "SCHEDULE.DAT has wrong revision number. Please delete or update.\n"},
      {NewConfig(), Bytes(114, 'R'),
       "SCHEDULE.DAT has wrong revision number. Please delete or update.\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Put("VARN.CFG", c.config);
    if (c.schedule) dir.Put("SCHEDULE.DAT", *c.schedule);
    // The key asked for lies in VARN.CFG, yet get refuses when only the schedule is wrong: both
    // files are checked before anything is printed.
    for (const char* command : {"export", "get"}) {
      std::vector<std::string> args{command};
      // Without a key get would end with a usage error and status 2 before it came to the files.
      if (std::string(command) == "get") args.push_back("logFilePath");
      const auto run = RunConfig(dir, args);
      EXPECT_EQ(1, run.status);
      EXPECT_EQ(c.err, run.err);
      EXPECT_EQ("", run.out);
    }
  }
  ScratchDir empty;
  const auto run = RunConfig(empty, {"export"});
  // A missing VARN.CFG gives 1 here, while check answers the same message with 2.
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("VARN.CFG: No such file or directory (run varncfg here first, or import a text)\n",
            run.err);
}

TEST(CommandLine, HelpVersionDirectoryAndUsageErrors) {
  Sample s;
  // This directory holds no files, so the value read below can only come from the one named with
  // -C.
  ScratchDir elsewhere;
  auto run = RunConfig(elsewhere, {"-C", s.dir.path(), "get", "schedule.2.reportName"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("WEEK@WNU.TXT\n", run.out);

  run = RunConfig(elsewhere, {"--version"});
  EXPECT_EQ(0, run.status);
  // Only the beginning is compared, so whatever follows the version number is free to change.
  EXPECT_EQ(0u, run.out.rfind("varn-config (VARN) 1.10", 0)) << run.out;

  run = RunConfig(elsewhere, {"--help"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(0u, run.out.rfind("Usage: varn-config [-C DIR] [--wait SECONDS] COMMAND\n", 0));
  EXPECT_EQ("", run.err);

  const FailCase usage[] = {
      {{}, "varn-config: no command given\n"},
      {{"frobnicate"}, "varn-config: unknown command frobnicate\n"},
      {{"-x", "export"}, "varn-config: unknown option -x\n"},
      {{"-C"}, "varn-config: -C needs a directory\n"},
      {{"export", "extra"}, "varn-config: export takes no arguments\n"},
      {{"get"}, "varn-config: get takes one KEY\n"},
      {{"set", "logLevel"}, "varn-config: set takes a KEY and a VALUE\n"},
      {{"import"}, "varn-config: import takes one FILE (- for standard input)\n"},
  };
  for (const FailCase& c : usage) {
    // The sample directory has both files in order, so an error can come only from the arguments.
    run = RunConfig(s.dir, c.args);
    EXPECT_EQ(2, run.status);
    // Every usage error ends with the same pointer to the help, which the table therefore leaves
    // out.
    EXPECT_EQ(std::string(c.err) + "Try 'varn-config --help'.\n", run.err);
  }
}

}  // namespace
