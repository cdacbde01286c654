// --help and --version of the real programs, run without a terminal in a
// directory of VARN's files that must stay exactly as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tests/support/file_bytes.h"
#include "tests/support/patterned_config.h"
#include "version/version.h"

namespace {

using testing_support::Bytes;
using testing_support::ScratchDir;

struct Outcome {
  int status = -1;  // exit status, -1 when the program did not exit
  std::string out;
  std::string err;
};

std::string ReadFile(const std::string& path) {
  const Bytes bytes = testing_support::FileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Runs PROGRAM with ARGS in DIR: in a session of its own (no controlling
// terminal), stdin from /dev/null, TERM unset, stdout and stderr to files
// outside DIR (stdout to OUT_PATH when given, /dev/full say).
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& dir, const std::string& outPath = "") {
  const ScratchDir outputs;
  const std::string out = outPath.empty() ? (outputs / "out").string() : outPath;
  const std::string err = (outputs / "err").string();
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
        chdir(dir.c_str()) != 0)
      _exit(127);
    unsetenv("TERM");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Outcome run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (outPath.empty()) run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

// Names, bytes, modes and modification times of a directory's files.
struct Entry {
  Bytes bytes;
  mode_t mode = 0;
  long long mtime = 0;
  bool operator==(const Entry&) const = default;
};
std::map<std::string, Entry> Snapshot(const ScratchDir& dir) {
  std::map<std::string, Entry> entries;
  for (const std::string& name : dir.Names()) {
    struct stat st {};
    lstat((dir / name).c_str(), &st);
    entries[name] = {dir.Get(name), st.st_mode,
                     st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  }
  return entries;
}

// A directory a converter run or a set-up run would change: a usable
// VARN.CFG and a SCHEDULE.DAT of record revision 0 (one 114-byte record).
void PutVarnFiles(const ScratchDir& dir) {
  dir.Put("VARN.CFG", testing_support::PatternedConfig(512));
  Bytes schedule(114, 0);
  schedule[0] = 'R';
  dir.Put("SCHEDULE.DAT", schedule);
}

struct Program {
  const char* name;  // as the user calls it, and as it names itself
  const char* path;  // in the build tree
};
const Program Varncfg = {"varncfg", VARN_BUILD_DIR "/varncfg"};
const Program VarnUpdate = {"varn-update", VARN_BUILD_DIR "/varn-update"};

enum class Expect { Usage, Version, BadOption };

struct Case {
  Program program;
  const char* label;
  std::vector<std::string> args;
  Expect expect;
};
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.program.name;
  for (const std::string& arg : c.args) *out << " " << arg;
}

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, AnswersWithoutTouchingAnyFile) {
  const Case& c = GetParam();
  const ScratchDir dir;
  PutVarnFiles(dir);
  const auto before = Snapshot(dir);
  const Outcome run = RunProgram(c.program.path, c.args, dir.path());
  EXPECT_EQ(Snapshot(dir), before);

  const std::string usageStart =
      std::string("Usage: ") + c.program.name + " [--help] [--version]\n";
  const std::string manual = std::string("See ") + c.program.name + "(1).\n";
  switch (c.expect) {
    case Expect::Usage:
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out.substr(0, usageStart.size()), usageStart);
      EXPECT_TRUE(run.out.ends_with(manual)) << run.out;
      EXPECT_EQ(run.err, "");
      break;
    case Expect::Version: {
      EXPECT_EQ(run.status, 0);
      std::string first = std::string(c.program.name) + " (VARN) " + version::Text();
      if (*version::VcsId() != '\0') first += std::string(" (git ") + version::VcsId() + ")";
      EXPECT_EQ(run.out.substr(0, run.out.find('\n')), first);
      EXPECT_NE(run.out.find("Copyright (c) 2026 The VARN authors."), std::string::npos);
      EXPECT_EQ(run.err, "");
      break;
    }
    case Expect::BadOption:
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.substr(0, usageStart.size()), usageStart);
      EXPECT_TRUE(run.err.ends_with(manual)) << run.err;
      break;
  }
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Program& p : {Varncfg, VarnUpdate}) {
    cases.push_back({p, "Help", {"--help"}, Expect::Usage});
    cases.push_back({p, "Version", {"--version"}, Expect::Version});
    // Arguments that are no options are ignored; the first option decides.
    cases.push_back({p, "FileThenHelp", {"SCHEDULE.DAT", "--help"}, Expect::Usage});
    cases.push_back({p, "VersionThenHelp", {"--version", "--help"}, Expect::Version});
    cases.push_back({p, "HelpThenUnknown", {"--help", "--bogus"}, Expect::Usage});
    cases.push_back({p, "ShortH", {"-h"}, Expect::BadOption});
    cases.push_back({p, "LongerThanHelp", {"--helpme"}, Expect::BadOption});
    cases.push_back({p, "Dash", {"-"}, Expect::BadOption});
    cases.push_back({p, "DashDash", {"--"}, Expect::BadOption});
    cases.push_back({p, "UnknownThenHelp", {"VARN.CFG", "-x", "--help"}, Expect::BadOption});
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.program.name) + "_" + info.param.label;
  for (char& ch : name)
    if (ch == '-') ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLineTest, ::testing::ValuesIn(Cases()), CaseName);

TEST(CommandLineTest, UsageOnStdoutAndStderrIsTheSame) {
  for (const Program& p : {Varncfg, VarnUpdate}) {
    const ScratchDir dir;
    EXPECT_EQ(RunProgram(p.path, {"--help"}, dir.path()).out,
              RunProgram(p.path, {"--wrong"}, dir.path()).err)
        << p.name;
  }
}

TEST(CommandLineTest, AFullStdoutIsAFailure) {
  for (const Program& p : {Varncfg, VarnUpdate}) {
    for (const char* option : {"--help", "--version"}) {
      const ScratchDir dir;
      EXPECT_EQ(RunProgram(p.path, {option}, dir.path(), "/dev/full").status, 1)
          << p.name << " " << option;
    }
  }
}

// Without an option the converter still does its work; arguments that are no
// options are ignored.
TEST(CommandLineTest, TheConverterIgnoresOtherArguments) {
  const ScratchDir dir;
  PutVarnFiles(dir);
  const Outcome run = RunProgram(VarnUpdate.path, {"SCHEDULE.DAT", "now"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Get("SCHEDULE.DAT").size(), 1u + 115u);
}

// The build tree's old name for the converter leads to the same program.
TEST(CommandLineTest, BuildUpdateIsTheConverter) {
  const ScratchDir dir;
  const Outcome run = RunProgram(VARN_BUILD_DIR "/update", {"--version"}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.substr(0, run.out.find(' ')), "varn-update");
}

}  // namespace
