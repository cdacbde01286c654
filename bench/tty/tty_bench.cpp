// Measures VARNCFG against `dialog --menu` with the same six items, side by
// side in one run, each in an 80 x 25 pseudo-terminal in a UTF-8 locale,
// under TERM=xterm-256color, tmux-256color, screen-256color and linux:
// time and bytes to the first full main menu, bytes for one Down key
// against the least bytes that repaint exactly the changed cells, the time
// from a lone Esc to the reaction, and private dirty memory while the menu
// is up. The terminal on the other side is a stand-in (libvterm) that
// repeats every character and answers a cursor position request as xterm
// does (a bare pseudo-terminal answers nothing). It also checks that VARNCFG's menu
// shows the same characters under every TERM.
//
//   tty_bench VARNCFG-BINARY [RUNS]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/standin_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Cols = 80;
constexpr int Rows = 25;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct ScreenCell {
  std::uint32_t ch = ' ';
  int fg = -1, bg = -1;
  bool bold = false, reverse = false;
  bool operator==(const ScreenCell&) const = default;
};
using Snapshot = std::vector<ScreenCell>;

// A program in a pseudo-terminal, with its output interpreted by libvterm.
class Session {
 public:
  Session(const std::vector<std::string>& argv, const std::string& cwd, const char* term)
      : terminal_(Rows, Cols, standin::Repeats::Any) {
    winsize ws{};
    ws.ws_row = Rows;
    ws.ws_col = Cols;
    start_ = Clock::now();
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (chdir(cwd.c_str()) != 0) _exit(126);
      setenv("TERM", term, 1);
      unsetenv("TMUX");
      unsetenv("STY");
      setenv("LANG", "C.UTF-8", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("NO_COLOR");
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~Session() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Reads until `quietMs` pass without output (or `timeoutMs` in all).
  // Returns the time of the last byte read.
  Clock::time_point ReadUntilQuiet(int quietMs, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Clock::time_point last = Clock::now();
    while (Clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, quietMs) <= 0) break;
      char buf[65536];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      last = Clock::now();
      bytes_ += static_cast<std::size_t>(n);
      TrackCursorKeyMode(std::string_view(buf, static_cast<std::size_t>(n)));
      terminal_.Write(std::string_view(buf, static_cast<std::size_t>(n)));
      // What the terminal answers (position reports) goes back to the program.
      const std::string answers = terminal_.TakeAnswers();
      if (!answers.empty() && write(fd_, answers.data(), answers.size()) < 0) std::perror("answer");
    }
    return last;
  }
  // Waits for the first byte of output (or the end of the program);
  // returns its arrival time.
  Clock::time_point FirstByteAfter(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    poll(&p, 1, timeoutMs);
    return Clock::now();
  }
  // The Down key as the terminal sends it: ESC O B once the program has
  // switched the cursor keys to application mode, else ESC [ B.
  const char* DownKey() const { return applicationKeys_ ? "\x1bOB" : "\x1b[B"; }
  void Send(const char* keys) {
    if (write(fd_, keys, std::strlen(keys)) < 0) std::perror("write");
  }
  bool ScreenHas(const char* text) const {
    for (int r = 0; r < Rows; ++r) {
      std::string row;
      for (int c = 0; c < Cols; ++c) {
        const std::uint32_t ch = terminal_.CharAt(r, c);
        row.push_back(ch < 128 ? static_cast<char>(ch) : '?');
      }
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }
  Snapshot Snap() const {
    Snapshot s(Cols * Rows);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) {
        const VTermScreenCell cell = terminal_.At(r, c);
        ScreenCell& o = s[static_cast<std::size_t>(r * Cols + c)];
        o.ch = cell.chars[0] ? cell.chars[0] : ' ';
        o.fg = VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -1;
        o.bg = VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -1;
        o.bold = cell.attrs.bold;
        o.reverse = cell.attrs.reverse;
      }
    return s;
  }
  long PrivateDirtyKb() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("Private_Dirty:", 0) == 0) return std::atol(line.c_str() + 14);
    return -1;
  }
  void TrackCursorKeyMode(std::string_view out) {
    std::size_t on = out.rfind("\x1b[?1h"), off = out.rfind("\x1b[?1l");
    if (on != std::string_view::npos && (off == std::string_view::npos || on > off))
      applicationKeys_ = true;
    else if (off != std::string_view::npos)
      applicationKeys_ = false;
  }
  std::size_t bytes() const { return bytes_; }
  Clock::time_point start() const { return start_; }

 private:
  standin::Terminal terminal_;
  int fd_ = -1;
  pid_t pid_ = -1;
  std::size_t bytes_ = 0;
  bool applicationKeys_ = false;
  Clock::time_point start_;
};

int Utf8Length(std::uint32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Bytes of the shortest SGR sequence that turns `from` into `to` (16 colours).
int SgrCost(const ScreenCell* from, const ScreenCell& to) {
  auto colourParam = [](int idx, bool bg) {
    if (idx < 0) return 2;  // 39 / 49
    return idx < 8 ? 2 : 2 + (bg ? 1 : 0);
  };
  int params = 0, length = 0;
  auto add = [&](int len) {
    ++params;
    length += len;
  };
  if (!from || from->fg != to.fg) add(colourParam(to.fg, false));
  if (!from || from->bg != to.bg) add(colourParam(to.bg, true));
  if (!from || from->bold != to.bold) add(to.bold ? 1 : 2);
  if (!from || from->reverse != to.reverse) add(to.reverse ? 1 : 2);
  return params ? 3 + length + (params - 1) : 0;
}

// The least bytes that repaint exactly the cells that differ between the
// two snapshots: per row, runs of changed cells, each reached by one cursor
// position sequence; a short gap of unchanged cells is written over when
// that is cheaper than a new cursor move.
std::size_t LeastRepaintBytes(const Snapshot& before, const Snapshot& after) {
  std::size_t total = 0;
  for (int r = 0; r < Rows; ++r) {
    const ScreenCell* pen = nullptr;
    int c = 0;
    while (c < Cols) {
      auto at = [&](int col) { return static_cast<std::size_t>(r * Cols + col); };
      if (before[at(c)] == after[at(c)]) {
        ++c;
        continue;
      }
      total += 4 + Digits(r + 1) + Digits(c + 1);  // ESC [ r ; c H
      while (c < Cols) {
        const ScreenCell& cell = after[at(c)];
        total += SgrCost(pen, cell) + Utf8Length(cell.ch);
        pen = &after[at(c)];
        ++c;
        // Bridge a gap of unchanged cells when rewriting them costs less.
        int gapEnd = c;
        while (gapEnd < Cols && before[at(gapEnd)] == after[at(gapEnd)]) ++gapEnd;
        if (gapEnd == Cols) break;
        int bridge = 0;
        const ScreenCell* p = pen;
        for (int g = c; g < gapEnd; ++g) {
          bridge += SgrCost(p, after[at(g)]) + Utf8Length(after[at(g)].ch);
          p = &after[at(g)];
        }
        if (bridge >= 4 + Digits(r + 1) + Digits(gapEnd + 1)) break;
        for (int g = c; g < gapEnd; ++g) {
          total += SgrCost(pen, after[at(g)]) + Utf8Length(after[at(g)].ch);
          pen = &after[at(g)];
        }
        c = gapEnd;
      }
      pen = nullptr;  // a cursor move does not keep the pen known to the reader
    }
  }
  return total;
}

struct Figures {
  double firstMenuMs = 0;
  double firstMenuBytes = 0;
  double downBytes = 0;
  double downLeast = 0;
  double escMs = 0;
  double dirtyKb = 0;
  std::u32string glyphs;  // the characters of the first menu, row by row
};

Figures Measure(const std::vector<std::string>& argv, const std::string& cwd, const char* marker,
                const char* term) {
  Figures f;
  Session s(argv, cwd, term);
  Clock::time_point last = s.start();
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    last = s.ReadUntilQuiet(200, 3000);
    if (s.ScreenHas(marker)) break;
  }
  f.firstMenuMs = Ms(last - s.start());
  f.firstMenuBytes = static_cast<double>(s.bytes());
  f.dirtyKb = static_cast<double>(s.PrivateDirtyKb());

  Snapshot before = s.Snap();
  for (const ScreenCell& cell : before) f.glyphs.push_back(cell.ch);
  std::size_t bytesBefore = s.bytes();
  s.Send(s.DownKey());
  s.ReadUntilQuiet(200, 3000);
  f.downBytes = static_cast<double>(s.bytes() - bytesBefore);
  f.downLeast = static_cast<double>(LeastRepaintBytes(before, s.Snap()));

  auto sent = Clock::now();
  s.Send("\x1b");
  f.escMs = Ms(s.FirstByteAfter(5000) - sent);
  s.ReadUntilQuiet(100, 2000);
  return f;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Summary {
  double firstMenuMs, firstMenuBytes, downBytes, downLeast, escMs, dirtyKb;
  std::u32string glyphs;  // of the last run
};

Summary Run(int runs, const std::function<Figures()>& once) {
  std::vector<double> a, b, c, d, e, g;
  std::u32string glyphs;
  for (int i = 0; i < runs; ++i) {
    Figures f = once();
    glyphs = f.glyphs;
    a.push_back(f.firstMenuMs);
    b.push_back(f.firstMenuBytes);
    c.push_back(f.downBytes);
    d.push_back(f.downLeast);
    e.push_back(f.escMs);
    g.push_back(f.dirtyKb);
  }
  return {Median(a), Median(b), Median(c), Median(d), Median(e), Median(g), glyphs};
}

// A valid VARN.CFG: record version 4 and the built-in colour palette.
void WriteConfig(const std::filesystem::path& dir) {
  std::array<unsigned char, 512> rec{};
  rec[0] = 4;
  rec[369] = 1;
  const unsigned char palette[22] = {0xB1, 0x07, 0x71, 0x71, 0x01, 0x07, 0x0E, 0x70,
                                     0x70, 0x1B, 0x8A, 0x17, 0x20, 0x0B, 0x1E, 0x03,
                                     0x07, 0x08, 0x0E, 0x03, 0x71, 0x21};
  std::memcpy(rec.data() + 372, palette, sizeof palette);
  std::ofstream(dir / "VARN.CFG", std::ios::binary)
      .write(reinterpret_cast<const char*>(rec.data()), rec.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VARNCFG-BINARY [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string varncfg = std::filesystem::absolute(argv[1]).string();
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  char tmpl[] = "/tmp/varn-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);

  std::printf("%-34s %12s %12s %8s\n", "figure (median of runs)", "VARNCFG", "dialog", "ratio");
  auto row = [](const char* name, double a, double b) {
    std::printf("%-34s %12.1f %12.1f %8.2f\n", name, a, b, b > 0 ? a / b : 0.0);
  };
  std::u32string reference;
  for (const char* term : {"xterm-256color", "tmux-256color", "screen-256color", "linux"}) {
    Summary ours = Run(runs, [&] {
      WriteConfig(dir);
      return Measure({varncfg}, dir, "Information", term);
    });
    Summary theirs = Run(runs, [&] {
      return Measure({"dialog", "--menu", "VARN Setup", "0", "0", "6", "1", "Paths", "2", "Options",
                      "3", "Scheduler", "4", "Setup colors", "5", "Information", "6", "Exit"},
                     dir, "Information", term);
    });
    if (reference.empty()) reference = ours.glyphs;
    std::printf("TERM=%s (VARNCFG's menu shows %s characters as under %s)\n", term,
                ours.glyphs == reference ? "the same" : "OTHER", "xterm-256color");
    row("first full menu, ms", ours.firstMenuMs, theirs.firstMenuMs);
    row("first full menu, bytes", ours.firstMenuBytes, theirs.firstMenuBytes);
    row("Down key, bytes", ours.downBytes, theirs.downBytes);
    row("Down key, least bytes", ours.downLeast, theirs.downLeast);
    std::printf("%-34s %12.2f %12.2f\n", "Down key, bytes / least",
                ours.downLeast > 0 ? ours.downBytes / ours.downLeast : 0.0,
                theirs.downLeast > 0 ? theirs.downBytes / theirs.downLeast : 0.0);
    row("lone Esc to reaction, ms", ours.escMs, theirs.escMs);
    row("private dirty memory, kB", ours.dirtyKb, theirs.dirtyKb);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
