#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "records/cp437_text.h"

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

int ColourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // direct colour: no test expects one
}

// Whether `pid` sleeps until input comes, with no time-out: poll or ppoll
// without one, or a read of its standard input (Linux on x86-64; elsewhere
// never known).
bool WaitsForInput(pid_t pid) {
#if defined(__linux__) && defined(__x86_64__)
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string a0, a1, a2;
  if (!(in >> number >> a0 >> a1 >> a2)) return false;
  if (number == 7) return a2 == "0xffffffff" || a2 == "0xffffffffffffffff";  // poll
  if (number == 271) return a2 == "0x0";                                     // ppoll
  if (number == 0) return a0 == "0x0";                                       // read
  return false;
#else
  (void)pid;
  return false;
#endif
}

}  // namespace

// Two libvterm instances read the same output: one draws the screen, the
// other only parses, to see requests the screen layer keeps to itself.
struct PtySession::Vt {
  VTerm* screenVt = nullptr;
  VTermScreen* screen = nullptr;
  VTerm* parserVt = nullptr;
  VTermScreenCallbacks screenCallbacks{};
  VTermParserCallbacks parserCallbacks{};
  int master = -1;
  std::string* answer = nullptr;  // set: the terminal's answers land here instead
  // The slow line: each answer byte and when it reaches the program.
  int answerDelayMs = 0, answerByteGapMs = 0;
  std::deque<std::pair<Clock::time_point, char>> onTheLine;
  // This libvterm leaves the cursor one column too far after REP (repeat
  // the last character), so the parser takes REP off the screen's hands:
  // the last character drawn, as the parser saw its bytes, and a repeat
  // still to be drawn in place of the sequence's final byte.
  std::string lastChar;
  long repeat = 0;
  bool swallowFinal = false;
  ~Vt() {
    if (screenVt != nullptr) vterm_free(screenVt);
    if (parserVt != nullptr) vterm_free(parserVt);
  }
};

struct VtCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* session = static_cast<PtySession*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) session->altScreen_ = value->boolean != 0;
    if (prop == VTERM_PROP_MOUSE) session->mouseMode_ = value->number;
    return 1;
  }
  static int Csi(const char* leader, const long args[], int argcount, const char* intermed,
                 char command, void* user) {
    auto* session = static_cast<PtySession*>(user);
    if (leader == nullptr && intermed == nullptr && command == 'b') {
      session->vt_->repeat = argcount > 0 ? CSI_ARG_COUNT(args[0]) : 1;
      session->vt_->swallowFinal = true;
    }
    if (leader == nullptr && command == 'q' && intermed != nullptr &&
        std::strcmp(intermed, " ") == 0) {
      session->cursorStyle_ = argcount > 0 ? static_cast<int>(CSI_ARG_OR(args[0], 0)) : 0;
    }
    return 1;
  }
  static int Text(const char* bytes, std::size_t n, void* user) {
    auto* vt = static_cast<PtySession*>(user)->vt_.get();
    for (std::size_t i = 0; i < n; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if ((byte & 0xC0) != 0x80) vt->lastChar.clear();
      vt->lastChar += static_cast<char>(byte);
    }
    return static_cast<int>(n);
  }
  // The terminal's answers (cursor position reports and the like).
  static void Output(const char* bytes, std::size_t n, void* user) {
    auto* vt = static_cast<PtySession::Vt*>(user);
    if (vt->answer != nullptr) {
      vt->answer->append(bytes, n);
    } else if (vt->answerDelayMs > 0 || vt->answerByteGapMs > 0) {
      auto due = Clock::now() + std::chrono::milliseconds(vt->answerDelayMs);
      for (std::size_t i = 0; i < n; ++i) {
        if (!vt->onTheLine.empty())
          due = std::max(
              due, vt->onTheLine.back().first + std::chrono::milliseconds(vt->answerByteGapMs));
        vt->onTheLine.emplace_back(due, bytes[i]);
      }
    } else if (vt->master >= 0) {
      (void)!::write(vt->master, bytes, n);
    }
  }
};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

PtySession::PtySession(PtyOptions options)
    : vt_(std::make_unique<Vt>()), rows_(options.rows), cols_(options.cols) {
  vt_->screenVt = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_->screenVt, 1);
  vt_->screen = vterm_obtain_screen(vt_->screenVt);
  vterm_screen_enable_altscreen(vt_->screen, options.altScreen ? 1 : 0);
  vt_->screenCallbacks.settermprop = &VtCallbacks::SetTermProp;
  vterm_screen_set_callbacks(vt_->screen, &vt_->screenCallbacks, this);
  vterm_screen_reset(vt_->screen, 1);
  vterm_output_set_callback(vt_->screenVt, &VtCallbacks::Output, vt_.get());
  vt_->parserVt = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_->parserVt, 1);
  vt_->parserCallbacks.csi = &VtCallbacks::Csi;
  vt_->parserCallbacks.text = &VtCallbacks::Text;
  vterm_parser_set_callbacks(vt_->parserVt, &vt_->parserCallbacks, this);

  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols_);
  ws.ws_row = static_cast<unsigned short>(rows_);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  vt_->master = master_;
  vt_->answerDelayMs = options.answerDelayMs;
  vt_->answerByteGapMs = options.answerByteGapMs;
  ::tcgetattr(slave_, &before_);

  std::vector<std::string> env = options.env;
  if (env.empty()) {
    env = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin", "SHELL=/bin/sh",
           "HOME=" + options.dir.string()};
  }
  env.insert(env.end(), options.moreEnv.begin(), options.moreEnv.end());
  // The sanitizers' settings of the test run hold for the program too.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  std::vector<std::string> args{options.program};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string errors =
      (options.errors.empty() ? options.dir / "stderr" : options.errors).string();
  // Opened before `inChild` may drop privileges: the build tree can lie
  // where an unprivileged user may not look (a checkout in root's home).
  const int image = ::open(options.program.c_str(), O_RDONLY | O_CLOEXEC);

  pid_ = ::fork();
  if (pid_ == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(slave_, 0);
    ::dup2(slave_, 1);
    if (options.errorsOnTerminal) {
      ::dup2(slave_, 2);
    } else {
      ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
    }
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::chdir(options.dir.c_str()) != 0 || (options.inChild && !options.inChild())) {
      ::_exit(126);
    }
    ::fexecve(image, argv.data(), envp.data());
    ::_exit(127);
  }
  if (image >= 0) ::close(image);
}

PtySession::~PtySession() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  CloseMaster();
  if (slave_ >= 0) ::close(slave_);
}

void PtySession::Send(const std::string& bytes) {
  if (master_ < 0) return;
  (void)!::write(master_, bytes.data(), bytes.size());
  if (bytes == term::Esc) {
    const auto until = Clock::now() + std::chrono::milliseconds(120);
    while (Clock::now() < until) Drain(10);
  }
}

// A byte at a time, so that a repeat is drawn before what follows it.
void PtySession::Feed(const char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    vterm_input_write(vt_->parserVt, bytes + i, 1);
    // An unassigned final byte ends the screen's copy of a REP unheard.
    vterm_input_write(vt_->screenVt, vt_->swallowFinal ? "}" : bytes + i, 1);
    vt_->swallowFinal = false;
    for (; vt_->repeat > 0; --vt_->repeat) {
      vterm_input_write(vt_->screenVt, vt_->lastChar.data(), vt_->lastChar.size());
    }
  }
}

int PtySession::DeliverDueAnswers() {
  auto& line = vt_->onTheLine;
  const auto now = Clock::now();
  for (; !line.empty() && line.front().first <= now; line.pop_front()) {
    if (master_ >= 0) (void)!::write(master_, &line.front().second, 1);
  }
  if (line.empty()) return -1;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(line.front().first - now).count();
  return static_cast<int>(left) + 1;
}

void PtySession::DeliverAnswers() {
  for (auto& [due, byte] : vt_->onTheLine) {
    if (master_ >= 0) (void)!::write(master_, &byte, 1);
  }
  vt_->onTheLine.clear();
}

std::string PtySession::TakeUnreadInput() {
  // A descriptor of its own, non-blocking: a reader that waits on the
  // terminal holds its input, and the test must not wait behind it.
  const char* name = ::ttyname(slave_);
  const int fd = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (fd < 0) return "(the terminal cannot be opened)";
  termios modes{};
  ::tcgetattr(fd, &modes);
  termios raw = modes;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(fd, TCSANOW, &raw);
  std::string unread;
  char buf[256];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    unread.append(buf, static_cast<std::size_t>(n));
  ::tcsetattr(fd, TCSANOW, &modes);
  ::close(fd);
  return unread;
}

bool PtySession::Running() {
  if (reaped_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  reaped_ = true;
  status_ = status;
  return false;
}

bool PtySession::LineIdle() const { return vt_->onTheLine.empty(); }

std::size_t PtySession::FillOutputLine() {
  ::fcntl(slave_, F_SETFL, ::fcntl(slave_, F_GETFL) | O_NONBLOCK);
  const std::string nuls(1024, '\0');
  std::size_t filled = 0;
  // The kernel passes what was written on to the master's side a little
  // later, which makes room again: full is when a few waits make none.
  for (int refused = 0; refused < 3;) {
    const ssize_t n = ::write(slave_, nuls.data(), nuls.size());
    if (n > 0) {
      filled += static_cast<std::size_t>(n);
      refused = 0;
    } else {
      ++refused;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return filled;
}

bool PtySession::Drain(int waitMs) {
  if (const int next = DeliverDueAnswers(); next >= 0 && next < waitMs) waitMs = next;
  if (master_ < 0 || !reading_) {
    if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, waitMs) <= 0) return false;
  char buf[4096];
  const ssize_t n = ::read(master_, buf, sizeof buf);
  if (n <= 0) {
    // A hung-up master polls readable for ever: do not spin on it.
    if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    return false;
  }
  Feed(buf, static_cast<std::size_t>(n));
  return true;
}

std::string PtySession::Row(int row) const {
  std::string text;
  std::size_t kept = 0;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vt_->screen, VTermPos{row, col}, &cell);
    if (cell.width == 0) continue;  // the right half of a wide character
    if (cell.chars[0] == 0) {
      text += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      records::AppendUtf8(static_cast<char32_t>(cell.chars[i]), text);
    kept = text.size();
  }
  text.resize(kept);
  return text;
}

std::string PtySession::Screen() const {
  std::string screen;
  for (int row = 0; row < rows_; ++row) screen += Row(row) + "\n";
  return screen;
}

Cell PtySession::At(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(vt_->screen, VTermPos{row, col}, &cell);
  Cell result;
  if (cell.chars[0] == 0) {
    result.text = " ";
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      records::AppendUtf8(static_cast<char32_t>(cell.chars[i]), result.text);
  }
  result.fg = ColourIndex(cell.fg, true);
  result.bg = ColourIndex(cell.bg, false);
  result.bold = cell.attrs.bold != 0;
  result.blink = cell.attrs.blink != 0;
  result.reverse = cell.attrs.reverse != 0;
  return result;
}

CursorPos PtySession::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_->screenVt), &pos);
  return {pos.row, pos.col};
}

std::string PtySession::Describe() const {
  std::ostringstream out;
  out << "the screen (cursor at row " << Cursor().row << ", column " << Cursor().col
      << (cursorVisible_ ? "" : ", hidden") << (altScreen_ ? ", alternate screen" : "") << "):\n";
  for (int row = 0; row < rows_; ++row) out << "|" << Row(row) << "\n";
  return out.str();
}

// The program can read the last of its input and go to sleep between the
// look at the condition and the look at the program: the condition is
// looked at again, after what it wrote last.
bool PtySession::CameTrue(const std::function<bool()>& condition) {
  while (Drain(0)) {
  }
  return condition();
}

::testing::AssertionResult PtySession::WaitUntil(const std::function<bool()>& condition,
                                                 const std::string& what) {
  const auto deadline = Clock::now() + timeout;
  auto lastOutput = Clock::now();
  while (true) {
    while (Drain(0)) lastOutput = Clock::now();
    if (condition()) return ::testing::AssertionSuccess();
    if (Clock::now() >= deadline) break;
    // Nothing more will come: every key typed and every answer on the line
    // is read, the screen is still, and the program sleeps until the next
    // key. Keys written to the master reach the slave's read queue (what
    // PendingInput counts) only when the kernel flushes its pty buffer,
    // which a loaded machine can put off for a few hundred milliseconds:
    // give it a second.
    if (Clock::now() - lastOutput > std::chrono::milliseconds(1000) && PendingInput() == 0 &&
        vt_->onTheLine.empty() && !reaped_ && WaitsForInput(pid_) && !CameTrue(condition)) {
      return ::testing::AssertionFailure()
             << "the program waits for a key the test does not give, while the test waits for "
             << what << "; " << Describe();
    }
    if (Drain(10)) lastOutput = Clock::now();
  }
  return ::testing::AssertionFailure() << "timed out after " << timeout.count()
                                       << " ms waiting for " << what << "; " << Describe();
}

::testing::AssertionResult PtySession::WaitFor(const std::string& text) {
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; },
                   "\"" + text + "\" on the screen");
}

::testing::AssertionResult PtySession::WaitForGone(const std::string& text) {
  return WaitUntil([&] { return Screen().find(text) == std::string::npos; },
                   "\"" + text + "\" to leave the screen");
}

void PtySession::Settle(std::chrono::milliseconds quiet) {
  const auto deadline = Clock::now() + timeout;
  auto lastOutput = Clock::now();
  while (Clock::now() < deadline && Clock::now() - lastOutput < quiet) {
    if (Drain(10)) lastOutput = Clock::now();
  }
}

int PtySession::WaitExit() {
  if (reaped_) return status_;
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      status_ = status;
      break;
    }
    Drain(10);
  }
  // What the program wrote before it ended may still wait in the pty.
  while (Drain(0)) {
  }
  return reaped_ ? status_ : -1;
}

int PtySession::WaitExitCode() {
  const int status = WaitExit();
  if (status == -1) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

std::string PtySession::AnswerTo(TerminalAction action) {
  std::string answer;
  vt_->answer = &answer;
  VTerm* vt = vt_->screenVt;
  switch (action) {
    case TerminalAction::MouseClick:
      // This libvterm reports a click whatever the mode; a terminal only in
      // one of the mouse modes.
      if (mouseMode_ != 0) {
        vterm_mouse_move(vt, 3, 3, VTERM_MOD_NONE);
        vterm_mouse_button(vt, 1, true, VTERM_MOD_NONE);
        vterm_mouse_button(vt, 1, false, VTERM_MOD_NONE);
      }
      break;
    case TerminalAction::MouseDrag:
      if (mouseMode_ != 0) {
        vterm_mouse_move(vt, 3, 3, VTERM_MOD_NONE);
        vterm_mouse_button(vt, 1, true, VTERM_MOD_NONE);
        vterm_mouse_move(vt, 3, 6, VTERM_MOD_NONE);
        vterm_mouse_button(vt, 1, false, VTERM_MOD_NONE);
      }
      break;
    case TerminalAction::Paste:
      vterm_keyboard_start_paste(vt);
      vterm_keyboard_end_paste(vt);
      break;
    case TerminalAction::FocusIn:
      vterm_state_focus_in(vterm_obtain_state(vt));
      break;
    case TerminalAction::UpKey:
      vterm_keyboard_key(vt, VTERM_KEY_UP, VTERM_MOD_NONE);
      break;
    case TerminalAction::KeypadOne:
      vterm_keyboard_key(vt, VTERM_KEY_KP_1, VTERM_MOD_NONE);
      break;
  }
  vt_->answer = nullptr;
  return answer;
}

void PtySession::SetModes(const termios& modes) { ::tcsetattr(slave_, TCSANOW, &modes); }

void PtySession::Resize(int cols, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &ws);
}

void PtySession::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
  vt_->master = -1;
}

void PtySession::StopOutput(bool stopped) { ::tcflow(slave_, stopped ? TCOOFF : TCOON); }

void PtySession::StopReading(bool stopped, bool fill) {
  reading_ = !stopped;
  if (!fill) return;
  // A file of its own on the terminal, so that O_NONBLOCK stays off the
  // program's.
  const char* name = ::ttyname(slave_);
  const int writer = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK) : -1;
  if (writer < 0) return;
  // Until the queue takes nothing more even after a while: the system
  // moves part of it on to the reading side's own buffer meanwhile.
  const std::string spaces(4096, ' ');
  pollfd room{writer, POLLOUT, 0};
  do {
    while (::write(writer, spaces.data(), spaces.size()) > 0) {
    }
  } while (::poll(&room, 1, 200) > 0);
  ::close(writer);
}

int PtySession::FileFlags() const { return ::fcntl(slave_, F_GETFL); }

void PtySession::SetFileFlags(int flags) { ::fcntl(slave_, F_SETFL, flags); }

termios PtySession::ModesNow() const {
  termios t{};
  ::tcgetattr(slave_, &t);
  return t;
}

int PtySession::PendingInput() const {
  int n = -1;
  ::ioctl(slave_, FIONREAD, &n);
  return n;
}

}  // namespace testing_support
