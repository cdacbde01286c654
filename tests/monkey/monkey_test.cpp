// Thousands of random key sequences through VARNCFG wired as the program
// wires it, on a virtual terminal and random starting files. Each run is a
// child process (fatal ends exit the process); under the sanitizers a report
// shows on its error output. Every file a run leaves must be well formed.
//
// A failing run prints its seed; VARN_MONKEY_SEED=<seed> repeats just it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "monkey_files.h"
#include "monkey_keys.h"
#include "platform/dos_view.h"
#include "platform/virtual/virtual_terminal.h"
#include "setup/program_states.h"
#include "toolkit/toolkit.h"

namespace monkey {
namespace {

constexpr int DefaultRuns = 2000;

// A virtual terminal whose size changes while the shell runs, as a window
// resized meanwhile does.
class MonkeyTerminal : public platform::VirtualTerminal {
 public:
  MonkeyTerminal(int cols, int rows) : VirtualTerminal(cols, rows), size_{cols, rows} {}
  platform::Size GetSize() const override { return size_; }
  void Resize(int cols, int rows) { size_ = {cols, rows}; }
  int ReadByte() override {
    ++reads_;
    return VirtualTerminal::ReadByte();
  }
  // How far the run got, for the report of a failing seed.
  void Shutdown() override {
    if (!ShutDown()) std::printf("%d key bytes read\n", reads_);
    VirtualTerminal::Shutdown();
  }

 private:
  platform::Size size_;
  int reads_ = 0;
};

// What a run starts from; made in the parent so the result can be judged.
struct Start {
  std::uint32_t seed = 0;
  fs::path dir;  // <dir>/c is drive C: and the working directory
  bool hadConfig = false, hadSchedule = false;
  Bytes config, schedule;
  std::string keys;
  std::string flood;  // handed out once the keys are used up
  int cols = 80, rows = 25;
  bool geSet = false;
};

Start MakeStart(std::uint32_t seed) {
  Start s;
  s.seed = seed;
  char pattern[] = "/tmp/varn-monkey-XXXXXX";
  s.dir = ::mkdtemp(pattern);
  fs::create_directories(s.dir / "c" / "GECHO");
  KeyMonkey keys(seed);
  FileMonkey files(keys.random());
  if ((s.hadConfig = files.Config(s.config))) WriteBytes(s.dir / "c" / "VARN.CFG", s.config);
  if ((s.hadSchedule = files.Schedule(s.schedule)))
    WriteBytes(s.dir / "c" / "SCHEDULE.DAT", s.schedule);
  Bytes ge;
  if (files.SetupGe(ge)) WriteBytes(s.dir / "c" / "GECHO" / "SETUP.GE", ge);
  s.geSet = files.Pick(4) != 0;
  static const platform::Size sizes[] = {{80, 25}, {80, 25},  {80, 43},
                                         {80, 50}, {132, 60}, {100, 30}};
  const platform::Size size = sizes[files.Pick(6)];
  s.cols = size.cols;
  s.rows = size.rows;
  // Mostly past the start: Space creates a missing VARN.CFG, Enter closes
  // the import's box (on a usable file they open the Paths screen).
  if (files.Pick(4) != 0) s.keys = " \r";
  // A third of the runs head for the Scheduler (Down, Down, Enter) and
  // often a new entry (Ins) or F10, so SCHEDULE.DAT gets written too.
  if (files.Pick(3) == 0) {
    s.keys += std::string("\0P\0P\r", 5);
    if (files.Pick(2) == 0) s.keys += std::string("\0R", 2);
  }
  s.keys += keys.KeyBytes(static_cast<int>(20 + files.Pick(400)));
  if (files.Pick(3) == 0) s.keys += std::string("\0D", 2);
  const char* floods[] = {"", "\x1b", "\x1by", "\x1bn", "\x1b\r"};
  const std::string unit = floods[files.Pick(5)];
  for (int i = 0; i < 30 && !unit.empty(); ++i) s.flood += unit;
  return s;
}

// The child: VARNCFG's wiring with drive C: in the scratch directory.
[[noreturn]] void RunVarncfg(const Start& s) {
  const int out = ::open((s.dir / "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(out, 1);
  ::dup2(out, 2);
  const std::string c = (s.dir / "c").string();
  fs::current_path(c);

  MonkeyTerminal terminal(s.cols, s.rows);
  terminal.PushKeys(s.keys);
  std::size_t flooded = 0;
  terminal.onExhausted = [&]() -> int {
    if (flooded < s.flood.size()) return static_cast<std::uint8_t>(s.flood[flooded++]);
    return platform::NoMoreInput;
  };
  toolkit::Toolkit tk(terminal);

  platform::DosView view("C=" + c, c);
  std::map<std::string, std::string> env = {{"LONG", std::string(300, 'L')}, {"HOME", c}};
  if (s.geSet) env["GE"] = "C:\\GECHO";
  auto getEnv = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };

  setup::ProgramStates states(tk, view, getEnv, c);
  // The stub shell: the terminal comes back at another size.
  states.shell.environment = {"PATH=/usr/bin:/bin", "HOME=" + c};
  states.shell.runChild = [&terminal, resizes = 0](const std::vector<std::string>&) mutable {
    ++resizes;
    std::printf("shell %d\n", resizes);
    terminal.Resize(80 + resizes % 3 * 20, 25 + resizes % 2 * 25);
    return std::uint16_t{0};
  };
  states.shell.console = [](const std::string&) {};

  const int code = setup::RunVarncfg(tk, states);
  terminal.Shutdown();
  std::exit(code);
}

// How many runs wrote each file: the monkey must get as far as the saves.
struct Reach {
  int configWrites = 0, scheduleWrites = 0, shells = 0;
};

// Empty when the run ended well and left only well formed files.
std::string Judge(const Start& s, int status, Reach& reach) {
  const std::string output = [&] {
    const Bytes b = FileBytes(s.dir / "output");
    return std::string(b.begin(), b.end());
  }();
  for (const char* bad : {"Sanitizer", "runtime error", "virtual terminal:"})
    if (output.find(bad) != std::string::npos) return output;
  if (!WIFEXITED(status))
    return "ended by signal " + std::to_string(WTERMSIG(status)) + "\n" + output;
  const int code = WEXITSTATUS(status);
  if (std::getenv("VARN_MONKEY_VERBOSE"))
    std::printf("seed %u: exit %d, %zu keys, output %s\n", s.seed, code, s.keys.size(),
                output.c_str());
  if (code != 0 && code != 1 && code != 2)
    return "exit code " + std::to_string(code) + "\n" + output;

  const fs::path c = s.dir / "c";
  const bool hasConfig = fs::exists(c / "VARN.CFG"), hasSchedule = fs::exists(c / "SCHEDULE.DAT");
  const Bytes config = FileBytes(c / "VARN.CFG"), schedule = FileBytes(c / "SCHEDULE.DAT");
  reach.configWrites += hasConfig && config.size() >= records::ConfigSize && config != s.config;
  reach.scheduleWrites += hasSchedule && schedule != s.schedule;
  reach.shells += output.find("shell") != std::string::npos;
  std::string problem = CheckConfig(s.hadConfig, s.config, hasConfig, config);
  if (problem.empty()) problem = CheckSchedule(s.hadSchedule, s.schedule, hasSchedule, schedule);
  for (const auto& entry : fs::recursive_directory_iterator(c)) {
    const fs::path rel = fs::relative(entry.path(), c);
    if (entry.is_regular_file() && rel != "VARN.CFG" && rel != "SCHEDULE.DAT" &&
        rel != "GECHO/SETUP.GE")
      problem += " stray file " + rel.string();
  }
  return problem;
}

// The runs are dealt out to shards, separate tests that ctest runs side by
// side: shard k takes every Shards-th seed from k + 1 on.
constexpr int Shards = 4;

std::vector<std::uint32_t> Seeds(int shard) {
  if (const char* one = std::getenv("VARN_MONKEY_SEED")) {
    if (shard != 0) return {};
    return {static_cast<std::uint32_t>(std::atol(one))};
  }
  std::vector<std::uint32_t> seeds;
  for (std::uint32_t seed = static_cast<std::uint32_t>(shard) + 1; seed <= DefaultRuns;
       seed += Shards)
    seeds.push_back(seed);
  return seeds;
}

// The processors this test may use, at most 8.
unsigned Parallel() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int usable = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  return std::clamp(static_cast<unsigned>(usable), 1u, 8u);
}

class Monkey : public ::testing::TestWithParam<int> {};

TEST_P(Monkey, RandomKeysOnRandomFilesLeaveWellFormedFiles) {
  const std::vector<std::uint32_t> seeds = Seeds(GetParam());
  if (seeds.empty()) GTEST_SKIP() << "VARN_MONKEY_SEED runs in the first shard";
  const unsigned parallel = Parallel();
  std::map<pid_t, Start> running;
  std::size_t next = 0, failures = 0;
  Reach reach;
  while (next < seeds.size() || !running.empty()) {
    while (next < seeds.size() && running.size() < parallel) {
      Start s = MakeStart(seeds[next++]);
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) RunVarncfg(s);
      running.emplace(pid, std::move(s));
    }
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    ASSERT_GT(pid, 0);
    auto it = running.find(pid);
    ASSERT_NE(it, running.end());
    const std::string problem = Judge(it->second, status, reach);
    if (!problem.empty() && ++failures <= 5)
      ADD_FAILURE() << "seed " << it->second.seed << " (VARN_MONKEY_SEED=" << it->second.seed
                    << "): " << problem;
    std::error_code ignored;
    fs::remove_all(it->second.dir, ignored);
    running.erase(it);
  }
  EXPECT_EQ(failures, 0u);
  if (seeds.size() > 1) {
    EXPECT_GT(reach.configWrites, 0);
    EXPECT_GT(reach.scheduleWrites, 0);
    EXPECT_GT(reach.shells, 0);
  }
  std::printf("%zu runs: %d wrote VARN.CFG, %d SCHEDULE.DAT, %d opened the shell\n", seeds.size(),
              reach.configWrites, reach.scheduleWrites, reach.shells);
}

INSTANTIATE_TEST_SUITE_P(Shards, Monkey, ::testing::Range(0, Shards),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "shard_" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace monkey
