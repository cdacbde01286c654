// A program on the slave side of a pseudo-terminal whose output drives a
// libvterm screen: the test reads what a user would see (characters,
// colours, the cursor) and asks the screen what the terminal would send
// for a mouse click, a paste or a focus change. The screen answers the
// program's queries (cursor position, device attributes) as a terminal
// does. Every wait is bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace faults {

struct VtermOptions {
  std::vector<std::string> argv;         // empty: the built varncfg
  std::vector<std::string> environment;  // the whole environment, "NAME=value"
  std::filesystem::path dir;             // working directory; stderr goes to dir/stderr
  bool altScreen = true;                 // false: a terminal without an alternate screen
  bool errorsToFile = true;              // false: stderr on the terminal (a shell's prompt)
  int cols = 80;
  int rows = 25;
};

// The environment varncfg gets by default: xterm-256color, UTF-8, /bin/sh.
inline std::vector<std::string> PlainEnvironment(const std::filesystem::path& home) {
  return {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin", "SHELL=/bin/sh",
          "HOME=" + home.string()};
}

class VtermSession {
 public:
  explicit VtermSession(VtermOptions options) : options_(std::move(options)) {
    vt_ = vterm_new(options_.rows, options_.cols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &VtermSession::OnOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, options_.altScreen ? 1 : 0);
    callbacks_.settermprop = &VtermSession::OnProperty;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    if (options_.argv.empty()) options_.argv = {std::string(VARN_BUILD_DIR) + "/varncfg"};
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(options_.cols);
    ws.ws_row = static_cast<unsigned short>(options_.rows);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    ::tcgetattr(slave_, &before_);
    std::vector<char*> argv;
    for (std::string& a : options_.argv) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : options_.environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errors = (options_.dir / "stderr").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, 0);
      ::dup2(slave_, 1);
      const int err = options_.errorsToFile
                          ? ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666)
                          : slave_;
      ::dup2(err >= 0 ? err : slave_, 2);
      ::close(master_);
      ::close(slave_);
      if (!options_.dir.empty() && ::chdir(options_.dir.c_str()) != 0) ::_exit(126);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~VtermSession() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    vterm_free(vt_);
  }
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Reads the program's output into the screen until `done` holds; false
  // after a generous deadline.
  bool PumpUntil(const std::function<bool()>& done, int limitMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      Drain(10);
    }
    return done();
  }
  // Lets the program's output settle: nothing more arrives for `quietMs`.
  void Settle(int quietMs = 150) {
    while (Drain(quietMs)) {
    }
  }
  bool WaitForText(const std::string& text) {
    return PumpUntil([&] { return Text().find(text) != std::string::npos; });
  }
  bool WaitForGone(const std::string& text) {
    return PumpUntil([&] { return Text().find(text) == std::string::npos; });
  }
  void Send(const std::string& bytes) {
    if (master_ >= 0) (void)!::write(master_, bytes.data(), bytes.size());
  }
  // The wait status, or -1 when the program did not end in time.
  int WaitExit() {
    int status = -1;
    PumpUntil([&] {
      if (!reaped_ && ::waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
      return reaped_;
    });
    while (Drain(0)) {
    }
    return reaped_ ? status : -1;
  }

  // One row of the screen as UTF-8, trailing blanks kept; rows from 0.
  std::string Row(int row) const {
    std::string line;
    for (int col = 0; col < options_.cols; ++col) AppendUtf8(line, At(row, col).chars[0]);
    return line;
  }
  std::string Text() const {
    std::string text;
    for (int row = 0; row < options_.rows; ++row) text += Row(row) + "\n";
    return text;
  }
  VTermScreenCell At(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

  // What the terminal sends the program for a user's action in its present
  // modes (a mouse click, a paste, the window gaining focus, a key).
  std::string Answer(const std::function<void(VTerm*)>& action) {
    probing_ = true;
    probe_.clear();
    action(vt_);
    probing_ = false;
    return probe_;
  }
  // libvterm reports the click whatever the mode; a terminal only in a
  // mouse mode.
  std::string MouseClick() {
    if (mouseMode_ == VTERM_PROP_MOUSE_NONE) return {};
    return Answer([](VTerm* vt) {
      vterm_mouse_move(vt, 3, 3, VTERM_MOD_NONE);
      vterm_mouse_button(vt, 1, true, VTERM_MOD_NONE);
      vterm_mouse_button(vt, 1, false, VTERM_MOD_NONE);
    });
  }
  std::string Paste() {
    return Answer([](VTerm* vt) {
      vterm_keyboard_start_paste(vt);
      vterm_keyboard_end_paste(vt);
    });
  }
  std::string FocusIn() {
    return Answer([](VTerm* vt) { vterm_state_focus_in(vterm_obtain_state(vt)); });
  }
  std::string Key(VTermKey key) {
    return Answer([key](VTerm* vt) { vterm_keyboard_key(vt, key, VTERM_MOD_NONE); });
  }
  // Text written straight to the screen, as the next program would.
  void Show(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  termios ModesNow() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  const termios& ModesBefore() const { return before_; }
  // Sets the terminal's modes, as a shell does when it takes the terminal.
  void SetModes(const termios& modes) { ::tcsetattr(slave_, TCSANOW, &modes); }
  pid_t pid() const { return pid_; }
  std::string Stderr() const {
    std::ifstream in(options_.dir / "stderr");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  static void OnOutput(const char* bytes, std::size_t length, void* user) {
    auto* self = static_cast<VtermSession*>(user);
    if (self->probing_) {
      self->probe_.append(bytes, length);
    } else if (self->master_ >= 0) {
      (void)!::write(self->master_, bytes, length);
    }
  }
  static int OnProperty(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_MOUSE) static_cast<VtermSession*>(user)->mouseMode_ = value->number;
    return 1;
  }
  static void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c == 0) c = ' ';
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  bool Drain(int waitMs) {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
    return true;
  }

  VtermOptions options_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  termios before_{};
  VTermScreenCallbacks callbacks_{};
  int mouseMode_ = VTERM_PROP_MOUSE_NONE;
  bool probing_ = false;
  std::string probe_;
};

}  // namespace faults
