// A built program on the slave side of a pseudo-terminal, its output drawn
// by libvterm into a screen of cells: tests wait on what a user would see
// (the text of the rows, a cell's colours, the cursor), never on the bytes
// the program happened to write. The writer may find a shorter way to draw
// the same screen and no test notices.
//
//   testing_support::PtySession p({.program = VARN_BUILD_DIR "/varncfg", .dir = dir});
//   ASSERT_TRUE(p.WaitFor("Scheduler"));   // fails with the screen shown
//   p.Send(testing_support::term::Down + testing_support::term::Enter);
//   ASSERT_TRUE(p.WaitFor("Keep SUMMARY.LOG"));
//   EXPECT_EQ(p.At(4, 0).bg, 4);           // blue work area
//   p.Send(testing_support::term::Esc);    // a lone Esc: Send lets it settle
//   EXPECT_EQ(p.WaitExitCode(), 0);
//
// Every wait is bounded (20 s by default) and fails with the screen and the
// cursor in its message, so a broken program fails a test instead of
// hanging it. The program's output is read only while a wait or Settle()
// runs; the terminal's answers to the program's queries (cursor position,
// device attributes) go back to it as a terminal's would.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// What a terminal sends for the keys the tests press.
namespace term {
inline const std::string Up = "\x1b[A";
inline const std::string Down = "\x1b[B";
inline const std::string Right = "\x1b[C";
inline const std::string Left = "\x1b[D";
inline const std::string Insert = "\x1b[2~";
inline const std::string Delete = "\x1b[3~";
inline const std::string F10 = "\x1b[21~";
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";
inline const std::string Space = " ";
inline const std::string AltZ = "\x1bz";
inline const std::string CtrlC = "\x03";
}  // namespace term

struct PtyOptions {
  std::string program;            // path of the program to run
  std::vector<std::string> args;  // its arguments after argv[0]
  std::filesystem::path dir;      // its working directory
  std::filesystem::path errors;   // where its standard error goes; empty: dir/stderr
  bool errorsOnTerminal = false;  // standard error on the terminal instead
  // Its whole environment. Empty: TERM=xterm-256color, LANG=C.UTF-8,
  // PATH=/usr/bin:/bin, SHELL=/bin/sh and HOME=dir.
  std::vector<std::string> env;
  std::vector<std::string> moreEnv;  // NAME=value added to the above
  // Runs in the child before exec (false: the child gives up, exit 126):
  // dropping privileges, limits, ignored signals.
  std::function<bool()> inChild;
  int cols = 80, rows = 25;
  // false: a terminal without an alternate screen (the Linux console, GNU
  // screen with altscreen off), which ignores the requests for it.
  bool altScreen = true;
  // A slow line between the terminal and the program: the terminal's
  // answers to the program's questions set out `answerDelayMs` late and
  // arrive a byte every `answerByteGapMs`. Keys the test sends are not held.
  int answerDelayMs = 0;
  int answerByteGapMs = 0;
};

// A user's action the terminal answers with bytes to the program, as far
// as its present modes ask for them.
// MouseDrag: the left button pressed, moved three cells and let go there.
enum class TerminalAction { MouseClick, Paste, FocusIn, UpKey, KeypadOne, MouseDrag };

// One cell as libvterm shows it. Colours are palette indexes (0-255), -1
// for the terminal's default.
struct Cell {
  std::string text;  // UTF-8, " " for an empty cell
  int fg = -1, bg = -1;
  bool bold = false, blink = false, reverse = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CursorPos {
  int row = 0, col = 0;
  friend bool operator==(const CursorPos&, const CursorPos&) = default;
};

class PtySession {
 public:
  explicit PtySession(PtyOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types `bytes` as one write. A lone Esc is followed by a pause longer
  // than any escape delay, so it is read as the Esc key and not as the
  // start of whatever is sent next.
  void Send(const std::string& bytes);

  // The text of a row (0-based), trailing blanks dropped.
  std::string Row(int row) const;
  // Every row, each ended by a newline.
  std::string Screen() const;
  Cell At(int row, int col) const;
  CursorPos Cursor() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AltScreen() const { return altScreen_; }
  // The parameter of the last cursor style request (DECSCUSR), -1 if none:
  // 0 is the user's own shape.
  int LastCursorStyle() const { return cursorStyle_; }

  // Waits for the screen to show `text` / no longer show it / for
  // `condition`; on time-out the failure names `what` and shows the screen.
  ::testing::AssertionResult WaitFor(const std::string& text);
  ::testing::AssertionResult WaitForGone(const std::string& text);
  ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                       const std::string& what);
  // Reads output until none has come for `quiet`: the screen is complete.
  void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));

  // Waits for the program to end and reads what it wrote last. The wait
  // status, or -1 on time-out (then the program is left running).
  int WaitExit();
  // As a shell reports it: the exit code, 128 + the signal, -1 on time-out.
  int WaitExitCode();

  // What the terminal would send the program for `action` now (nothing is
  // sent): empty where its modes ask for no report.
  std::string AnswerTo(TerminalAction action);
  // Bytes drawn on the screen as if another program had written them.
  void Show(const std::string& bytes) { Feed(bytes.data(), bytes.size()); }
  // Sets the terminal's modes, as a shell does when it takes the terminal.
  void SetModes(const termios& modes);
  // The window takes a new size (the program gets SIGWINCH); the screen
  // the test reads keeps its own.
  void Resize(int cols, int rows);

  // The terminal goes away, as when an ssh connection drops.
  void CloseMaster();
  // The terminal's output stops (as an XOFF from a terminal that flow
  // controls does) or goes on again: a program's writes then wait.
  void StopOutput(bool stopped);
  // Nobody reads the terminal's output any more (or again): waits read
  // nothing meanwhile. Fill: another writer first fills the terminal's
  // output queue, so the program's next write waits.
  void StopReading(bool stopped, bool fill = false);
  // The file status flags (F_GETFL) of the open file the program's
  // standard input, output and error share.
  int FileFlags() const;
  // Sets them, as another program on the same terminal may.
  void SetFileFlags(int flags);
  termios ModesNow() const;
  const termios& ModesBefore() const { return before_; }
  // Bytes typed but not yet read by anyone on the terminal.
  int PendingInput() const;
  // Every answer still on the line arrives now.
  void DeliverAnswers();
  // What the next reader of the terminal (the user's shell) would read now,
  // a line finished or not; it is read, so nobody else gets it. Only while
  // no program waits to read the terminal (it has ended or stopped): one
  // that waits holds the input, and nothing is taken.
  std::string TakeUnreadInput();
  // The program has not ended yet.
  bool Running();
  // No answer of the terminal is on the line any more.
  bool LineIdle() const;
  // The terminal stops taking output: its descriptor (one open file with
  // the program's) is made non-blocking, as a child may leave it, and the
  // line to the terminal is filled, so that every write of the program
  // fails with EAGAIN until the next wait or Settle() reads. The bytes
  // filled in (NULs, which draw nothing).
  std::size_t FillOutputLine();
  pid_t pid() const { return pid_; }

  std::chrono::milliseconds timeout{20000};

 private:
  struct Vt;
  bool Drain(int waitMs);
  // Whether `condition` holds once the output that came meanwhile is read.
  bool CameTrue(const std::function<bool()>& condition);
  // Writes the answers that are due by now; the milliseconds until the next
  // one is, -1 when none is on the line.
  int DeliverDueAnswers();
  void Feed(const char* bytes, std::size_t n);
  std::string Describe() const;

  std::unique_ptr<Vt> vt_;
  int master_ = -1, slave_ = -1;
  bool reading_ = true;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = -1;
  termios before_{};
  bool cursorVisible_ = true, altScreen_ = false;
  int cursorStyle_ = -1;
  int mouseMode_ = 0;  // VTERM_PROP_MOUSE: 0 none
  int rows_, cols_;

  friend struct VtCallbacks;
};

// Whether two sets of terminal modes are the same where a program may
// change them.
bool SameModes(const termios& a, const termios& b);

}  // namespace testing_support
