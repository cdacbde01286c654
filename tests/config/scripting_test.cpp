// What a script across many nodes does with varn-config: several changes
// in one write, entries added and removed, a dry run of an import, and
// rules stepped as VARNCFG's screens step them; each as a user sees it:
// exit status, output, and the bytes of the files afterwards.
#include <gtest/gtest.h>

#include "tests/config/run_config.h"

namespace {

using namespace testing_support;  // the runner and the record makers of run_config.h

constexpr std::size_t RuleAt = 22;  // whenRule within an entry

// A directory with a VARN.CFG and two entries, the second weekly on Monday
// and Friday.
struct Node {
  Node() {
    weekly[RuleAt] = 0x22;
    dir.Put("VARN.CFG", config);
    dir.Put("SCHEDULE.DAT", Schedule({daily, weekly}));
  }
  Bytes Entry(std::size_t n) {
    const Bytes file = dir.Get("SCHEDULE.DAT");
    const auto at = static_cast<long>(1 + (n - 1) * 115);
    return Bytes(file.begin() + at, file.begin() + at + 115);
  }
  ScratchDir dir;
  Bytes config = NewConfig();
  Bytes daily = NewEntry("DAY.TXT"), weekly = NewEntry("WEEK.TXT");
};

TEST(Set, StepsTheRuleAsTheWhenScreenStepsIt) {
  struct Case {
    std::vector<std::string> args;  // after "set"
    std::uint16_t rule;             // of entry 2 afterwards
  };
  const Case cases[] = {
      // The days go when the rule leaves weekly; the key typed is the only one named.
      {{"schedule.2.when", "Daily"}, 0x0080},
      {{"schedule.2.when", "Monthly"}, 0x0100},
      {{"schedule.2.when", "Yearly"}, 0x0200},
      // Weekly stays weekly, with its days.
      {{"schedule.2.when", "Weekly"}, 0x0022},
      // A rule stepped into weekly starts on Sunday, as the When screen starts it.
      {{"schedule.2.when", "Daily", "schedule.2.when", "Weekly"}, 0x0001},
      // Pairs apply in order, each to the result of the ones before.
      {{"schedule.2.when", "Monthly", "schedule.2.when", "Weekly", "schedule.2.days", "Mon"},
       0x0002},
      // Seven days are the daily rule, as the day window leaves them.
      {{"schedule.2.days", "Sun, Mon, Tue, Wed, Thu, Fri, Sat"}, 0x0080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Node node;
    std::vector<std::string> args{"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunConfig(node.dir, args);
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.out + run.err);
    Bytes expected = node.weekly;
    expected[RuleAt] = static_cast<std::uint8_t>(c.rule & 0xFF);
    expected[RuleAt + 1] = static_cast<std::uint8_t>(c.rule >> 8);
    EXPECT_EQ(expected, node.Entry(2));
    EXPECT_EQ(node.daily, node.Entry(1));
  }
}

TEST(Set, SeveralPairsMakeOneWriteOrNone) {
  Node node;
  auto run = RunConfig(node.dir, {"set", "logLevel", "Verbose", "schedule.1.reportName",
                                  "MONTH.@MNU", "schedule.1.groups", "AB"});
  ASSERT_EQ(0, run.status) << run.err;
  Bytes config = node.config;
  config[369] = 0x03;
  EXPECT_EQ(config, node.dir.Get("VARN.CFG"));
  Bytes first = node.daily;
  PutText(first, 0, "MONTH.@MNU");
  first[16] = 0x03, first[17] = 0, first[18] = 0, first[19] = 0;
  EXPECT_EQ(first, node.Entry(1));

  // Anything invalid changes nothing, and names the pair at fault.
  const Bytes schedule = node.dir.Get("SCHEDULE.DAT");
  run = RunConfig(node.dir, {"set", "logLevel", "Normal", "schedule.2.month", "13"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("schedule.2.month: must be 1 to 12\n", run.err);
  run = RunConfig(node.dir, {"set", "logLevel", "Normal", "schedule.3.month", "1"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("schedule.3.month: no such entry; SCHEDULE.DAT holds 2 entries\n", run.err);
  EXPECT_EQ(config, node.dir.Get("VARN.CFG"));
  EXPECT_EQ(schedule, node.dir.Get("SCHEDULE.DAT"));

  run = RunConfig(node.dir, {"set", "logLevel", "Normal", "logFileStyle"});
  EXPECT_EQ(2, run.status);
  EXPECT_EQ("varn-config: set takes a KEY and a VALUE\nTry 'varn-config --help'.\n", run.err);
}

TEST(NewSchedule, AppendsTheEntryInsMakesWithThePairsAndPrintsItsNumber) {
  Node node;
  auto run = RunConfig(node.dir, {"new-schedule", "reportName", "WEEK@WNU.TXT", "when", "Weekly",
                                  "days", "Mon", "notBefore", "06:00"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("3\n", run.out);
  EXPECT_EQ("", run.err);
  Bytes entry = NewEntry("WEEK@WNU.TXT");
  entry[RuleAt] = 0x02;
  entry[28] = 6;
  EXPECT_EQ(Schedule({node.daily, node.weekly, entry}), node.dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ(node.config, node.dir.Get("VARN.CFG"));

  // Without pairs: the new record as it is.
  run = RunConfig(node.dir, {"new-schedule"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("4\n", run.out);
  EXPECT_EQ(NewEntry("REPORT.@DNU"), node.Entry(4));

  // A pair that does not fit adds nothing.
  const Bytes four = node.dir.Get("SCHEDULE.DAT");
  run = RunConfig(node.dir, {"new-schedule", "groups", "a"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("schedule.5.groups: holds only the group letters A to Z and ? (autorequested areas)\n",
            run.err);
  EXPECT_EQ(four, node.dir.Get("SCHEDULE.DAT"));

  run = RunConfig(node.dir, {"new-schedule", "reportName"});
  EXPECT_EQ(2, run.status);
}

TEST(NewSchedule, MakesSchedulesDatWhenThereIsNoneAndRefusesAnEleventhEntry) {
  ScratchDir dir;
  dir.Put("VARN.CFG", NewConfig());
  auto run = RunConfig(dir, {"new-schedule", "reportName", "A.TXT"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("1\n", run.out);
  EXPECT_EQ(Schedule({NewEntry("A.TXT")}), dir.Get("SCHEDULE.DAT"));

  const std::vector<Bytes> ten(10, NewEntry("R.TXT"));
  dir.Put("SCHEDULE.DAT", Schedule(ten));
  run = RunConfig(dir, {"new-schedule"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("SCHEDULE.DAT holds ten entries, as many as VARNCFG's list takes\n", run.err);
  EXPECT_EQ(Schedule(ten), dir.Get("SCHEDULE.DAT"));
}

TEST(DeleteSchedule, RemovesTheEntryAndMovesTheLaterOnesUp) {
  Node node;
  const Bytes third = NewEntry("THIRD.TXT");
  node.dir.Put("SCHEDULE.DAT", Schedule({node.daily, node.weekly, third}));
  auto run = RunConfig(node.dir, {"delete-schedule", "2"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.out + run.err);
  EXPECT_EQ(Schedule({node.daily, third}), node.dir.Get("SCHEDULE.DAT"));

  for (const char* number : {"3", "0", "x"}) {
    run = RunConfig(node.dir, {"delete-schedule", number});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(std::string("delete-schedule ") + number +
                  ": no such entry; SCHEDULE.DAT holds 2 entries\n",
              run.err);
  }
  EXPECT_EQ(Schedule({node.daily, third}), node.dir.Get("SCHEDULE.DAT"));

  // The last entry gone, there is no SCHEDULE.DAT, as VARNCFG leaves an empty list.
  ASSERT_EQ(0, RunConfig(node.dir, {"delete-schedule", "1"}).status);
  ASSERT_EQ(0, RunConfig(node.dir, {"delete-schedule", "1"}).status);
  EXPECT_EQ((std::vector<std::string>{"VARN.CFG"}), node.dir.Names());
  EXPECT_EQ(node.config, node.dir.Get("VARN.CFG"));
}

TEST(DryRun, PrintsWhatImportWouldChangeAndWritesNothing) {
  Node node;
  const std::string text = RunConfig(node.dir, {"export"}).out;
  const Bytes schedule = node.dir.Get("SCHEDULE.DAT");
  const auto Edited = [&text](const std::string& from, const std::string& to) {
    std::string changed = text;
    const std::size_t at = changed.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return at == std::string::npos ? changed : changed.replace(at, from.size(), to);
  };
  const std::string secondEntry = text.substr(text.rfind("\n[[schedule]]\n") + 1);
  struct Case {
    std::string text;
    const char* out;
  };
  const Case cases[] = {
      {text, ""},
      {Edited("logLevel = \"Normal\"", "logLevel = \"Verbose\""), "logLevel: Normal -> Verbose\n"},
      {Edited("days = [\"Mon\", \"Fri\"]", "days = [\"Sat\"]") + "[[schedule]]\n",
       "schedule.2.days: Mon, Fri -> Sat\nschedule.3: added\n"},
      {text.substr(0, text.size() - secondEntry.size()), "schedule.2: removed\n"},
      {"[config]\nreportsPath = 'C:\\OUT\\'\n",
       "reportsPath:  -> C:\\OUT\\\nSCHEDULE.DAT: removed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    const auto run = RunConfig(node.dir, {"import", "--dry-run", "-"}, WithInput(c.text));
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(c.out, run.out);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(node.config, node.dir.Get("VARN.CFG"));
    EXPECT_EQ(schedule, node.dir.Get("SCHEDULE.DAT"));
  }
  // An invalid text: its errors, as import names them, and status 1.
  const auto run =
      RunConfig(node.dir, {"import", "--dry-run", "-"}, WithInput("[config]\nlogLevel = 1\n"));
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("<stdin>:2:12: logLevel: expects a string\n", run.err);
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), node.dir.Names());
}

}  // namespace

namespace {

TEST(DryRun, TellsOfFilesMadeOrWrittenOverAndOfRawBytes) {
  struct Case {
    bool config;
    std::optional<Bytes> schedule;
    const char* args;  // "force" for import --force
    const char* text;
    const char* out;
  };
  Bytes rawEntry = NewEntry("R.TXT");
  rawEntry[24] = 0;  // a day no field shows
  const Case cases[] = {
      {false, std::nullopt, "", "[config]\n[[schedule]]\n",
       "VARN.CFG: made\nSCHEDULE.DAT: made\nschedule.1: added\n"},
      {true, Schedule({rawEntry}), "", "[config]\n[[schedule]]\nreportName = 'R.TXT'\n",
       "schedule.1.dayOfMonth: (raw) -> 1\nschedule.1.raw.24: 00 -> (none)\n"},
      {true, Schedule({NewEntry("R.TXT")}), "",
       "[config]\n[config.raw]\n512 = '0D0A'\n[scheduleFile]\ntail = ['AB']\n",
       "raw.512: (none) -> 0D0A\nschedule.1: removed\nscheduleFile.tail: (none) -> AB\n"},
      {true, Bytes(115, 0), "force", "[config]\n[[schedule]]\n",
       "SCHEDULE.DAT: written over\nschedule.1: added\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    ScratchDir dir;
    if (c.config) dir.Put("VARN.CFG", NewConfig());
    if (c.schedule) dir.Put("SCHEDULE.DAT", *c.schedule);
    const std::vector<std::string> names = dir.Names();
    std::vector<std::string> args{"import", "--dry-run"};
    if (std::string(c.args) == "force") args.push_back("--force");
    args.push_back("-");
    const auto run = RunConfig(dir, args, WithInput(c.text));
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(c.out, run.out);
    EXPECT_EQ(names, dir.Names());
    if (c.schedule) {
      EXPECT_EQ(*c.schedule, dir.Get("SCHEDULE.DAT"));
    }
  }
}

}  // namespace
