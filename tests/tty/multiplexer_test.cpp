// The real terminal inside real tmux and GNU screen, as a user sees it:
// tty_key_echo runs in a window of theirs, with TERM as they set it or as
// xterm-256color with TMUX or STY dropped (as after `su -`), and a client
// attached in a pseudo-terminal draws the window on a stand-in xterm. Every
// row must show whole: rows of 'x', of the shade, of single and of double
// lines.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/standin_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Cols = 80;
constexpr int Rows = 24;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A program run to its end, its output thrown away; false unless it ended
// with status 0.
bool RunCommand(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A multiplexer client in a pseudo-terminal, drawn on a stand-in xterm that
// answers what it is asked.
class Client {
 public:
  explicit Client(const std::string& command) : terminal_(Rows, Cols, standin::Repeats::Any) {
    winsize ws{};
    ws.ws_col = Cols;
    ws.ws_row = Rows;
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Client() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  template <typename Done>
  bool PumpUntil(Done done, int limitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < deadline) {
      if (done()) return true;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      terminal_.Write(std::string_view(buf, static_cast<std::size_t>(n)));
      Send(terminal_.TakeAnswers());
    }
    return done();
  }
  void Send(const std::string& bytes) {
    if (!bytes.empty() && write(fd_, bytes.data(), bytes.size()) < 0) ADD_FAILURE() << "write";
  }
  const standin::Terminal& screen() const { return terminal_; }

 private:
  standin::Terminal terminal_;
  int fd_ = -1;
  pid_t pid_ = -1;
};

bool ShowsPattern(const standin::Terminal& t) {
  static const char* const Lines[] = {"x", "\u2592", "\u2500", "\u2550"};
  for (int r = 0; r < Rows; ++r) {
    std::string want;
    for (int c = 0; c < Cols; ++c) want += Lines[r % 4];
    if (t.Row(r) != want) return false;
  }
  return true;
}

std::string ScreenText(const standin::Terminal& t) {
  std::string out;
  for (int r = 0; r < Rows; ++r) out += t.Row(r) + "\n";
  return out;
}

struct Case {
  const char* name;
  bool tmux;         // else GNU screen
  const char* term;  // TERM inside the window
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class InsideAMultiplexer : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override {
    if (GetParam().tmux)
      RunCommand("tmux -S " + dir_ + "/sock kill-server");
    else
      RunCommand(Env() + "screen -S varn-test -X quit");
  }
  std::string Env() const { return "env SCREENDIR=" + dir_ + " LC_ALL=C.UTF-8 "; }
  testing_support::ScratchDir scratch_{0700};  // screen wants its socket directory private
  const std::string dir_ = scratch_.path().string();
};

TEST_P(InsideAMultiplexer, EveryRowShowsWhole) {
  const Case& c = GetParam();
  const std::string log = dir_ + "/keys";
  const std::string echo = std::string(VARN_BUILD_DIR) + "/tests/tty_key_echo " + log;
  // What the window runs: the multiplexer's own variable dropped, as su,
  // sudo and ssh drop it.
  const std::string inner =
      std::string("env -u TMUX -u STY TERM=") + c.term + " LC_ALL=C.UTF-8 " + echo;
  std::string attach;
  if (c.tmux) {
    const std::string tmux = Env() + "tmux -f /dev/null -S " + dir_ + "/sock ";
    ASSERT_TRUE(RunCommand(tmux + "new-session -d -x 80 -y 24 '" + inner + "'"));
    ASSERT_TRUE(RunCommand(tmux + "set -g status off"));
    attach = tmux + "attach";
  } else {
    ASSERT_TRUE(
        RunCommand(Env() + "screen -U -c /dev/null -d -m -S varn-test sh -c '" + inner + "'"));
    attach = Env() + "screen -U -c /dev/null -r varn-test";
  }
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (ReadFile(log).rfind("ready\n", 0) != 0 && Clock::now() < deadline) usleep(10000);
  ASSERT_EQ(ReadFile(log).rfind("ready\n", 0), 0U) << "tty_key_echo did not start";

  Client client(attach);
  ASSERT_TRUE(client.PumpUntil(
      [&] { return client.screen().Row(Rows - 1).find("\u2592\u2592\u2592") != std::string::npos; },
      5000))
      << ScreenText(client.screen());
  client.Send("p");
  EXPECT_TRUE(client.PumpUntil([&] { return ShowsPattern(client.screen()); }, 5000))
      << c.name << "\n"
      << ScreenText(client.screen());
  client.Send("q");
  client.PumpUntil([&] { return ReadFile(log).find("71\n") != std::string::npos; }, 3000);
  EXPECT_EQ(ReadFile(log), "ready\n70\n71\n") << "the terminal's answers arrived as keys";
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, InsideAMultiplexer,
                         ::testing::Values(Case{"tmux_as_xterm", true, "xterm-256color"},
                                           Case{"tmux", true, "tmux-256color"},
                                           Case{"screen_as_xterm", false, "xterm-256color"},
                                           Case{"screen", false, "screen-256color"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
