// The real terminal end to end: tty_key_echo in a pseudo-terminal, keys
// sent as terminals send them, and the terminal's modes checked afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/scratch_dir.h"
#include "tests/support/standin_terminal.h"

namespace {

struct Size {
  int cols, rows;
};

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// tty_key_echo on the slave side of a pseudo-terminal. Every wait is
// bounded; the child is killed if it outlives the test.
class EchoSession {
 public:
  // `fileFlags`: more file status flags on the terminal the program finds.
  explicit EchoSession(int cols = 80, int rows = 25, int fileFlags = 0) {
    log_ = (dir_ / "keys").string();
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    if (fileFlags != 0) fcntl(slave_, F_SETFL, fcntl(slave_, F_GETFL) | fileFlags);
    tcgetattr(slave_, &before_);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      close(slave_);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      const std::string exe = std::string(VARN_BUILD_DIR) + "/tests/tty_key_echo";
      execl(exe.c_str(), exe.c_str(), log_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~EchoSession() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  EchoSession(const EchoSession&) = delete;
  EchoSession& operator=(const EchoSession&) = delete;

  // Reads the program's output (so it never blocks on a full pty) until
  // `done` holds or three seconds pass.
  template <typename Done>
  bool PumpUntil(Done done, int limitMs = 5000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < deadline) {
      if (done()) return true;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) Shown(std::string_view(buf, static_cast<std::size_t>(n)));
      }
    }
    return done();
  }
  // From now on the output also goes to `terminal`, and what it answers
  // (when `answers`) goes back to the program.
  void Attach(standin::Terminal& terminal, bool answers) {
    terminal_ = &terminal;
    answers_ = answers;
  }
  bool WaitReady() {
    return PumpUntil([&] { return ReadFile(log_).rfind("ready\n", 0) == 0; });
  }
  void Resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The process's end: its wait status, or -1 if it did not end in time.
  int WaitExit() {
    int status = -1;
    PumpUntil([&] {
      if (waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
      return reaped_;
    });
    // What the program wrote before it ended may still wait in the pty.
    for (pollfd p{master_, POLLIN, 0}; poll(&p, 1, 0) > 0;) {
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      output_.append(buf, static_cast<std::size_t>(n));
    }
    return reaped_ ? status : -1;
  }
  std::string Keys() const {
    std::string keys = ReadFile(log_);
    return keys.rfind("ready\n", 0) == 0 ? keys.substr(6) : keys;
  }
  termios ModesNow() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  const termios& ModesBefore() const { return before_; }
  const std::string& Output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  void Shown(std::string_view bytes) {
    output_.append(bytes);
    if (terminal_ == nullptr) return;
    terminal_->Write(bytes);
    const std::string answers = terminal_->TakeAnswers();
    if (answers_ && !answers.empty()) Send(answers);
  }

  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  standin::Terminal* terminal_ = nullptr;
  bool answers_ = false;
  termios before_{};
  testing_support::ScratchDir dir_;  // before log_, which lies in it
  std::string log_;
  std::string output_;
};

TEST(RealTerminalPty, KeysArriveInTwoByteFormAndSignalKeysRaiseNothing) {
  EchoSession s;
  ASSERT_TRUE(s.WaitReady()) << s.Output();
  s.Send("\x1b[A\x1bOP\x1b[1~\x1b[6~");
  s.Send("a\x7f\r\n");
  s.Send("\x03\x1c\x1a\x13\x19");  // Ctrl-C, Ctrl-\, Ctrl-Z, Ctrl-S, Ctrl-Y
  s.Send("\xc3\xa9\x1bz\x1b[<0;3;4M");
  s.Send("q");
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(s.Keys(),
            "00\n48\n00\n3b\n00\n47\n00\n51\n"
            "61\n08\n0d\n0a\n"
            "1c\n1a\n13\n19\n"
            "82\n00\n2c\n71\n");
  EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore()));
  EXPECT_NE(s.Output().find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(s.Output().rfind("\x1b[?1049l"), std::string::npos);
}

TEST(RealTerminalPty, LoneEscapeArrivesAlone) {
  EchoSession s;
  ASSERT_TRUE(s.WaitReady());
  s.Send("\x1b");
  ASSERT_TRUE(s.PumpUntil([&] { return s.Keys() == "1b\n"; })) << s.Keys();
  s.Send("q");
  EXPECT_TRUE(WIFEXITED(s.WaitExit()));
}

TEST(RealTerminalPty, EndingSignalsRestoreTheModesAndEndByTheSameSignal) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    EchoSession s;
    ASSERT_TRUE(s.WaitReady()) << strsignal(sig);
    EXPECT_FALSE(SameModes(s.ModesNow(), s.ModesBefore())) << "raw mode while running";
    kill(s.pid(), sig);
    const int status = s.WaitExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig) << " status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore())) << strsignal(sig);
    const std::size_t leave = s.Output().rfind("\x1b[?1049l");
    EXPECT_NE(leave, std::string::npos) << strsignal(sig);
  }
}

// A terminal that takes output slowly: non-blocking as found at the start,
// and nothing read for a while, so the writes meet EAGAIN once the pty is
// full. The first screen (60000 shades, more than a pty holds) still
// arrives whole, and the terminal is not taken for lost.
TEST(RealTerminalPty, ANonBlockingTerminalThatTakesOutputSlowlyGetsTheWholeScreen) {
  constexpr int Cols = 400, Rows = 150;
  EchoSession s(Cols, Rows, O_NONBLOCK);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // nobody reads meanwhile
  standin::Terminal screen(Rows, Cols, standin::Repeats::None);
  s.Attach(screen, false);
  ASSERT_TRUE(s.WaitReady()) << s.Keys();
  std::string shades;
  for (int c = 0; c < Cols; ++c) shades += "\u2592";
  EXPECT_TRUE(s.PumpUntil([&] { return screen.Row(Rows - 1) == shades; })) << screen.Row(Rows - 1);
  s.Send("q");
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << s.Keys();
}

TEST(RealTerminalPty, SuspendHandsTheTerminalBackAsFound) {
  EchoSession s;
  ASSERT_TRUE(s.WaitReady());
  s.Send("s");
  ASSERT_TRUE(s.PumpUntil([&] { return s.Keys().find("suspended") != std::string::npos; }));
  EXPECT_EQ(s.Keys(), "73\nsuspended term=dfl winch=dfl\n");
  EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore()));
  const std::size_t beforeResume = s.Output().size();
  s.Send("line\n");
  ASSERT_TRUE(s.PumpUntil([&] { return s.Keys().find("resumed") != std::string::npos; }));
  s.Send("\x1b[Bq");
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(s.Keys(), "73\nsuspended term=dfl winch=dfl\nresumed\n00\n50\n71\n");
  const std::string after = s.Output().substr(beforeResume);
  EXPECT_NE(after.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(after.find("\x1b[2J"), std::string::npos) << "a full repaint after Resume";
  EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore()));
}

// A stop from outside hands the terminal back first; once continued the
// program takes it again and draws the whole screen. (The test's process
// group is orphaned, so the stop itself is discarded by the system and the
// program goes on at once.)
TEST(RealTerminalPty, StopSignalGivesTheTerminalBackAndRetakesIt) {
  EchoSession s;
  ASSERT_TRUE(s.WaitReady());
  const std::size_t mark = s.Output().size();
  kill(s.pid(), SIGTSTP);
  ASSERT_TRUE(
      s.PumpUntil([&] { return s.Output().find("\x1b[?1049l", mark) != std::string::npos; }));
  kill(s.pid(), SIGCONT);  // sent only now, as it would discard a stop still pending
  ASSERT_TRUE(s.PumpUntil([&] {
    const std::size_t leave = s.Output().find("\x1b[?1049l", mark);
    return leave != std::string::npos &&
           s.Output().find("\x1b[2J", s.Output().find("\x1b[?1049h", leave)) != std::string::npos;
  })) << s.Output().substr(mark);
  EXPECT_FALSE(SameModes(s.ModesNow(), s.ModesBefore())) << "raw mode again";
  s.Send("\x1b[Bq");
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(s.Keys(), "00\n50\n71\n");
  EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore()));
}

// The largest row any cursor position sequence in `bytes` names.
int HighestRow(const std::string& bytes) {
  int highest = 0;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
      ++end;
    if (end < bytes.size() && bytes[end] == 'H' && end > at + 2)
      highest = std::max(highest, std::atoi(bytes.c_str() + at + 2));
  }
  return highest;
}

TEST(RealTerminalPty, ResizeRepaintsClippedAtOnce) {
  EchoSession s;
  ASSERT_TRUE(s.WaitReady());
  for (Size size : {Size{40, 12}, Size{100, 30}, Size{1, 1}}) {
    const std::size_t mark = s.Output().size();
    s.Resize(size.cols, size.rows);
    ASSERT_TRUE(s.PumpUntil([&] { return s.Output().find("\x1b[2J", mark) != std::string::npos; }));
    s.PumpUntil([] { return false; }, 50);
    EXPECT_LE(HighestRow(s.Output().substr(mark)), size.rows);
  }
  s.Send("q");
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RealTerminalPty, TooSmallTerminalIsRefusedUntouched) {
  EchoSession s(60, 20);
  const int status = s.WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(s.Output().find("at least 80 columns and 24 rows"), std::string::npos) << s.Output();
  EXPECT_EQ(s.Output().find("\x1b["), std::string::npos);
  EXPECT_TRUE(SameModes(s.ModesNow(), s.ModesBefore()));
}

// The terminal is asked whether it repeats, and REP goes out only as far as
// it showed it does: every screen shows whole on a terminal that repeats
// everything (xterm), only one-byte characters (tmux, whatever TERM says),
// nothing (GNU screen), or does not answer at all. The answers never
// arrive as keys.
TEST(RealTerminalPty, RepeatOnlyWhereTheTerminalShowsIt) {
  struct Row {
    const char* name;
    standin::Repeats repeats;
    bool answers;
    bool oneByte, wide;  // what REP the program is to use
  };
  const Row rows[] = {
      {"repeating everything", standin::Repeats::Any, true, true, true},
      {"repeating one-byte characters", standin::Repeats::OneByte, true, true, false},
      {"repeating nothing", standin::Repeats::None, true, false, false},
      {"not answering", standin::Repeats::Any, false, false, false},
  };
  const auto whole = [](const standin::Terminal& t, bool pattern) {
    static const char* const Lines[] = {"x", "\u2592", "\u2500", "\u2550"};
    for (int r = 0; r < 25; ++r) {
      std::string want;
      for (int c = 0; c < 80; ++c) want += pattern ? Lines[r % 4] : "\u2592";
      if (t.Row(r) != want) return false;
    }
    return true;
  };
  for (const Row& row : rows) {
    standin::Terminal terminal(25, 80, row.repeats);
    EchoSession s;
    s.Attach(terminal, row.answers);
    ASSERT_TRUE(s.WaitReady()) << row.name;
    EXPECT_TRUE(s.PumpUntil([&] { return whole(terminal, false); }, 2000))
        << row.name << ": " << terminal.Row(1);
    const std::size_t mark = s.Output().size();
    s.Send("p");
    EXPECT_TRUE(s.PumpUntil([&] { return whole(terminal, true); }, 2000))
        << row.name << ": " << terminal.Row(0) << "\n"
        << terminal.Row(1);
    const std::string repaint = s.Output().substr(mark);
    EXPECT_EQ(repaint.find("x\x1b[79b") != std::string::npos, row.oneByte) << row.name;
    EXPECT_EQ(repaint.find("\u2592\x1b[79b") != std::string::npos, row.wide) << row.name;
    if (!row.oneByte && !row.wide) {
      EXPECT_EQ(terminal.RepeatsSeen(), 2) << row.name << ": the question's only";
    }
    s.Send("q");
    EXPECT_TRUE(WIFEXITED(s.WaitExit())) << row.name;
    EXPECT_EQ(s.Keys(), "70\n71\n") << row.name;
  }
}

}  // namespace
