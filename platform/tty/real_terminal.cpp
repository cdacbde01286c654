#include "platform/tty/real_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/ending.h"
#include "platform/foreground.h"
#include "platform/locale.h"
#include "platform/tty/control_sequences.h"
#include "platform/tty/signal_guard.h"
#include "platform/tty/terminal_modes.h"
#include "records/file_io.h"

namespace platform {

namespace {

constexpr int InputFd = STDIN_FILENO;
constexpr int OutputFd = STDOUT_FILENO;
constexpr int MinCols = 80;
constexpr int MinRows = 24;
// How long the first screen waits for the REP probe's answer.
constexpr int FirstScreenWaitMs = 25;
// How often a program sent on in the background looks for the foreground.
constexpr int BackgroundCheckMs = 100;

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Size QuerySize() {
  winsize ws{};
  if (ioctl(OutputFd, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_col, ws.ws_row};
}

// What a typed byte with the high bit set is. Only the locale's own
// character set can tell an 8-bit set (where it is a letter) from a 7-bit
// one (where it is the Meta key): the locale is loaded for the question
// and the program's own is back at once. A locale that is not installed
// still names the set it wants.
tty::InputCodeset InputCodesetOfLocale(bool utf8) {
  if (utf8) return tty::InputCodeset::Utf8;
  const std::string own = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const tty::InputCodeset codeset = tty::InputCodesetOf(nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, own.c_str());
    return codeset;
  }
  const char* name = ChosenLocale();
  const char* dot = name != nullptr ? std::strchr(name, '.') : nullptr;
  if (dot == nullptr) return tty::InputCodeset::SevenBit;
  return tty::InputCodesetOf(std::string(dot + 1, std::strcspn(dot + 1, "@")));
}

int EscapeDelayMs() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return 20;
  char* end = nullptr;
  const long ms = std::strtol(text, &end, 10);
  if (*end != '\0' || ms < 0 || ms > 10000) return 20;
  return static_cast<int>(ms);
}

// The keyboard as a PC program expects it: every key as typed, no signal
// keys, no flow control, no line discipline, Enter as CR and Ctrl-J as LF.
termios RawModes(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP |
                                        INPCK | PARMRK);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// VARN_MOUSE=0 keeps the terminal's mouse its own.
bool MouseRefused() {
  const char* v = std::getenv("VARN_MOUSE");
  return v != nullptr && std::strcmp(v, "0") == 0;
}

bool NoColourWanted() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && *v != '\0';
}

bool InForeground() { return tcgetpgrp(InputFd) == getpgrp(); }

}  // namespace

std::unique_ptr<RealTerminal> RealTerminal::Open(std::string& error) {
  if (!isatty(InputFd) || !isatty(OutputFd)) {
    error = "standard input and output must be a terminal.";
    return nullptr;
  }
  const char* termName = std::getenv("TERM");
  if (termName == nullptr || *termName == '\0') {
    error = "TERM is not set.";
    return nullptr;
  }
  const Size size = QuerySize();
  if (size.cols < MinCols || size.rows < MinRows) {
    error = "The terminal has " + std::to_string(size.cols) + " columns and " +
            std::to_string(size.rows) + " rows; at least 80 columns and 24 rows are needed.";
    return nullptr;
  }
  termios found{};
  if (tcgetattr(InputFd, &found) != 0) {
    error = std::string("Cannot read the terminal's modes: ") + std::strerror(errno);
    return nullptr;
  }
  tty::TerminalCaps caps;
  std::string why;
  if (!tty::LoadTerminalCaps(nullptr, LocaleIsUtf8(), NoColourWanted(), caps, why)) {
    const char* term = std::getenv("TERM");
    error =
        std::string("Cannot use the terminal type \"") + (term ? term : "") + "\": " + why + ".";
    return nullptr;
  }
  // REP only as far as the terminal shows it repeats: TERM alone cannot
  // tell xterm from tmux or screen passing for it.
  const bool probe = tty::RepeatProbe::Possible(caps);
  caps.repeatChar = caps.repeatWide = false;
  tty::KeyDecoderOptions keys;
  keys.codeset = InputCodesetOfLocale(caps.utf8);
  keys.escapeDelayMs = EscapeDelayMs();
  keys.terminalKeys = caps.keys;
  std::unique_ptr<RealTerminal> term(
      new RealTerminal(std::move(caps), std::move(keys), found, size));
  term->probeWanted_ = probe;
  term->mouseWanted_ = term->writer_.caps().reportsMouse && !MouseRefused();
  for (int fd = 0; fd < 3; ++fd) term->foundFlags_[fd] = isatty(fd) ? fcntl(fd, F_GETFL) : -1;
  term->TakeTerminal(true);
  return term;
}

RealTerminal::RealTerminal(tty::TerminalCaps caps, tty::KeyDecoderOptions keys, termios found,
                           Size size)
    : writer_(std::move(caps)),
      decoder_(std::move(keys)),
      found_(found),
      startSize_(size),
      visible_(size) {}

RealTerminal::~RealTerminal() { Shutdown(); }

// Taking the terminal covers whatever a continue or a resize asked for so
// far; one that comes while it is taken asks again.
void RealTerminal::WatchSignals() {
  tty::signal_guard::TakeContinued();
  tty::signal_guard::TakeStopAsked();
  tty::signal_guard::TakeResized();
  tty::signal_guard::InstallHandlers();
  ending::TerminalAsFound asFound;
  asFound.fd = OutputFd;
  asFound.modes = found_;
  std::copy(std::begin(foundFlags_), std::end(foundFlags_), asFound.flags);
  ending::TerminalTaken(asFound, std::string(tty::sequences::CutSequenceEnd) + LeaveSequence());
}

void RealTerminal::TakeTerminal(bool dropTypedKeys) {
  WatchSignals();
  PutBackFileFlags();
  const termios raw = RawModes(found_);
  tcsetattr(InputFd, dropTypedKeys ? TCSAFLUSH : TCSADRAIN, &raw);
  if (dropTypedKeys) decoder_.Clear();
  const Size now = QuerySize();
  if (now.cols > 0 && now.rows > 0) visible_ = now;
  Send(TakeBackSequence());
  writer_.Invalidate();
  owned_ = true;
  inBackground_ = false;
  // Asked once a run; the first screens go out without REP meanwhile.
  if (probeWanted_ && !probe_.Asked()) Send(probe_.Question(writer_.caps().utf8, NowMs()));
}

void RealTerminal::GiveBack() {
  if (!owned_) return;
  AwaitAnswers();
  owned_ = false;
  decoder_.Clear();
  // In the background the terminal, its modes and its input are the
  // shell's already; touching them would only stop the program. An ending
  // signal meanwhile gives the terminal back itself: nothing here holds it
  // off, so a terminal that takes no output cannot keep it waiting.
  if (!inBackground_) HandOn();
  // An end while the child runs writes after the child: any string its
  // output left open is ended first there too.
  ending::TerminalHandedOn(std::string(tty::sequences::StringEnd) +
                           tty::ForeignModesOff(writer_.caps()));
  tty::signal_guard::RestoreHandlers();
}

void RealTerminal::PutBackFileFlags() const {
  for (int fd = 0; fd < 3; ++fd) {
    if (foundFlags_[fd] >= 0) fcntl(fd, F_SETFL, foundFlags_[fd]);
  }
}

// In this order: the end of any string a child's output left open (until
// it ends the terminal takes every byte for the string's text), the modes
// other programs leave on, the alternate screen and, on it, the child's
// drawing modes off; then this program's mouse reports on. The drawing modes are reset on the
// alternate screen: DECSTBM and DECOM home the cursor, and on the normal screen the shell's cursor
// is the one saved on entering the alternate screen and put back at the end.
std::string RealTerminal::TakeBackSequence() {
  std::string out(tty::sequences::StringEnd);
  out += tty::ForeignModesOff(writer_.caps());
  out += writer_.EnterSequence();
  out += tty::ChildDrawingModesOff(writer_.caps(), visible_.rows);
  if (mouseWanted_) out += tty::sequences::MouseReportsOn;
  return out;
}

void RealTerminal::HandOn() {
  tcflush(InputFd, TCIFLUSH);
  Send(LeaveSequence());
  tcsetattr(InputFd, TCSADRAIN, &found_);
  PutBackFileFlags();
}

// What gives the terminal back, the one place it is made: every end writes
// it (Shutdown, a stop asked from outside, and platform/ending.h at exit
// and on an ending signal; while the terminal is handed on to the Alt-Z
// shell that writes the string end and ForeignModesOff alone). The
// character set is reset after the normal screen is back: leaving the
// alternate screen restores the one saved on entering it.
std::string RealTerminal::LeaveSequence() const {
  return writer_.LeaveSequence() + tty::ForeignModesOff(writer_.caps());
}

// A terminal that takes output slowly (non-blocking, EAGAIN) is waited
// for; one that takes nothing, or fails, is gone.
void RealTerminal::Send(const std::string& bytes) {
  if (lost_) return;
  std::size_t done = 0;
  const int error =
      records::TransferAll(bytes.size(), done, EIO, [&](std::size_t at, std::size_t left) {
        for (;;) {
          const ssize_t n = write(OutputFd, bytes.data() + at, left);
          if (n >= 0 || errno != EAGAIN) return n;
          pollfd p{OutputFd, POLLOUT, 0};
          poll(&p, 1, 100);
        }
      });
  if (error != 0) lost_ = true;
}

bool RealTerminal::CheckScreen() {
  const bool stopped = tty::signal_guard::TakeStopAsked() && StopHandingBack();
  const bool continued = tty::signal_guard::TakeContinued() || stopped;
  if ((continued || inBackground_) && TakeBackAfterStop()) return true;
  if (!tty::signal_guard::TakeResized()) return false;
  const Size now = QuerySize();
  if (now.cols > 0 && now.rows > 0) visible_ = now;
  writer_.Invalidate();
  // In the background the screen is not ours to draw; the continue that
  // brings the program to the foreground repaints it.
  return InForeground();
}

// Asked to stop from outside: the terminal goes back as it was found, and
// the process stops; true once it is continued.
bool RealTerminal::StopHandingBack() {
  if (!owned_ || shut_) return false;
  // In the background, or still given back, the terminal is not ours.
  if (!lost_ && !inBackground_ && !handedBack_) {
    AwaitAnswers();
    HandOn();
    handedBack_ = true;
  }
  // Stopped, the terminal is the shell's: an end meanwhile leaves it so.
  ending::TerminalLeftForStop();
  tty::signal_guard::StopProcess();
  return true;
}

// Continued, after a stop of any kind: the shell has had the terminal and
// left it in its own modes and on its own screen. Only the foreground takes
// it back (raw modes, alternate screen, cursor, every cell). A program sent
// on in the background (bg) keeps off the terminal until it is in the
// foreground again; the shell's fg sends no continue to a running job.
bool RealTerminal::TakeBackAfterStop() {
  if (!owned_ || shut_ || lost_) return false;
  // Left with a group that has ended (the Alt-Z shell's) it is nobody's.
  ClaimForeground(InputFd);
  inBackground_ = !InForeground();
  if (inBackground_) return false;
  // The shell has had the terminal: the modes it left (the user may have
  // changed them, stty erase) are the ones to give back at the end. Where
  // this program's own raw modes are still in force (a stop nobody saw, or
  // a shell that puts a job's modes back at fg) the modes found stay.
  termios now{};
  if (tcgetattr(InputFd, &now) == 0 &&
      (handedBack_ || (now.c_lflag & (ICANON | ECHO | ISIG)) != 0)) {
    found_ = now;
  }
  handedBack_ = false;
  // Keys typed before the stop, and after the shell's fg, are this
  // program's: they stay.
  TakeTerminal(false);
  return true;
}

void RealTerminal::Present(const Frame& frame) {
  if (!owned_) return;
  CheckScreen();
  // A terminal nearby answers within a millisecond: the first screen waits
  // that long for it, so that it can go out with REP; one farther away
  // (ssh) gets it without REP, and REP from the answer on.
  if (!inBackground_) TakeAnswers(lastFrame_.cells == nullptr ? FirstScreenWaitMs : 0);
  const std::size_t count = static_cast<std::size_t>(frame.cols) * frame.rows;
  lastCells_.assign(frame.cells, frame.cells + count);
  lastFrame_ = frame;
  lastFrame_.cells = lastCells_.data();
  if (inBackground_) return;  // drawn whole once back in the foreground
  out_.clear();
  writer_.Render(lastFrame_, visible_, out_);
  if (!out_.empty()) Send(out_);
}

void RealTerminal::TakeAnswers(int waitMs) {
  const std::int64_t until = NowMs() + waitMs;
  for (bool first = true;; first = false) {
    tty::TerminalAnswer answer;
    while (decoder_.TakeAnswer(NowMs(), answer)) {
      const bool settled = answer.kind == tty::TerminalAnswer::Kind::Position
                               ? probe_.Answer(answer.row, answer.col, NowMs())
                               : probe_.Attributes(NowMs());
      if (settled) writer_.SetRepeats(probe_.RepeatsOneByte(), probe_.RepeatsWide());
    }
    if (waitMs < 0 || !probe_.Waiting(NowMs())) return;
    const std::int64_t left = until - NowMs();
    if (!first && left <= 0) return;
    if (!ReadTerminal(static_cast<int>(std::max<std::int64_t>(left, 0)))) return;
  }
}

void RealTerminal::AwaitAnswers() {
  if (lost_ || inBackground_) return;
  for (;;) {
    TakeAnswers(-1);
    const std::int64_t left = probe_.Deadline() - NowMs();
    if (!probe_.Outstanding(NowMs()) || !ReadTerminal(static_cast<int>(left))) return;
  }
}

bool RealTerminal::ReadTerminal(int waitMs) {
  pollfd p{InputFd, POLLIN, 0};
  const int ready = poll(&p, 1, waitMs);
  // A signal (a resize, say) cut the wait short: the caller waits on.
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return false;
  char buffer[256];
  const ssize_t n = read(InputFd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;  // ReadByte sees the end of input
  decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMs());
  return true;
}

void RealTerminal::Repaint() {
  if (lastFrame_.cells == nullptr) return;
  out_.clear();
  writer_.Render(lastFrame_, visible_, out_);
  if (!out_.empty()) Send(out_);
}

int RealTerminal::ReadByte() {
  char buffer[256];
  for (;;) {
    if (decoder_.TakeMouse(NowMs(), mouse_)) return MouseInput;
    if (const int key = decoder_.Poll(NowMs()); key >= 0) return key;
    if (lost_ || !owned_) return NoMoreInput;
    // A continue or a resize is let in only while waiting: one that came
    // after the check and before the wait would be slept through.
    const tty::signal_guard::WakeSignalsHeld held;
    if (CheckScreen()) Repaint();
    if (inBackground_) {
      // Reading now would stop the program again (SIGTTIN); look for the
      // foreground now and then instead.
      const timespec pause{0, BackgroundCheckMs * 1000000L};
      ppoll(nullptr, 0, &pause, held.Unheld());
      continue;
    }
    pollfd p{InputFd, POLLIN, 0};
    const int timeoutMs = decoder_.TimeoutMs(NowMs());
    const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    const int ready = ppoll(&p, 1, timeoutMs < 0 ? nullptr : &timeout, held.Unheld());
    if (ready < 0) {
      if (errno == EINTR) continue;
      lost_ = true;
      continue;
    }
    if (ready == 0) continue;  // the escape delay ran out
    const ssize_t n = read(InputFd, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), NowMs());
      TakeAnswers(-1);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      lost_ = true;  // hung up: end of file or EIO
    }
  }
}

// The child starts on a blank screen, as the command processor did on the
// PC: the normal screen still shows what was there before this program.
bool RealTerminal::Suspend() {
  if (shut_ || !owned_) return false;
  const bool shown = !inBackground_;
  GiveBack();
  if (shown) {
    const std::string& clear = writer_.caps().clearScreen;
    Send(clear.empty() ? std::string(tty::sequences::ClearScreen) : clear);
  }
  return true;
}

bool RealTerminal::Resume() {
  if (shut_ || owned_) return false;
  // The child may have left its own process group in the foreground. Any
  // other is the shell's that took the terminal while this program was
  // stopped and continued it in the background: kept off the terminal, as
  // after bg, until the shell's fg.
  if (!ClaimForeground(InputFd)) {
    WatchSignals();
    owned_ = true;
    inBackground_ = true;
    return true;
  }
  TakeTerminal(true);
  return true;
}

void RealTerminal::Shutdown() {
  if (shut_) return;
  shut_ = true;
  // In the background the terminal is the shell's: nothing is drawn on it.
  if (owned_ && !inBackground_) BlankUserRows();
  GiveBack();
  ending::TerminalReleased();
}

// What stays on a terminal without an alternate screen (or with it turned
// off, as GNU screen allows) is the last frame. Its blank rows at the bottom
// in 07h are the user's own screen, which the program never saw: on the PC
// 07h was the console's colour, so here they are the terminal's own colours,
// not grey on black (a black block on a light background).
void RealTerminal::BlankUserRows() {
  if (lastFrame_.cells == nullptr) return;
  const int rows = std::min(lastFrame_.rows, visible_.rows);
  const int cols = std::min(lastFrame_.cols, visible_.cols);
  auto blank = [&](int row) {
    const Cell* cells = lastFrame_.cells + static_cast<std::size_t>(row) * lastFrame_.cols;
    return std::all_of(cells, cells + cols,
                       [](Cell c) { return (c.ch == ' ' || c.ch == 0) && c.attr == 0x07; });
  };
  int first = rows;
  while (first > 0 && blank(first - 1)) --first;
  if (first == rows || cols <= 0) return;
  std::string out(tty::sequences::NormalRendition);
  out += tty::sequences::CursorTo(first + 1, 1);
  out += tty::sequences::EraseBelow;
  out += tty::sequences::CursorTo(std::clamp(lastFrame_.cursorRow, 1, std::max(1, rows)),
                                  std::clamp(lastFrame_.cursorCol, 1, std::max(1, cols)));
  Send(out);
}

}  // namespace platform
