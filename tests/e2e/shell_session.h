// VARNCFG in a tmux pane of 80 x 25, in a scratch directory of its own:
// keys are sent as a user types them, the pane is read back as text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "records/config_record.h"
#include "toolkit/palette.h"

namespace e2e {

namespace fs = std::filesystem;

inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class VarncfgSession {
 public:
  explicit VarncfgSession(const std::string& name) {
    static int counter = 0;
    socket_ = "varn-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    dir_ = fs::temp_directory_path() / socket_;
    fs::create_directories(dir_);
  }
  ~VarncfgSession() {
    Tmux("kill-server");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  const fs::path& Dir() const { return dir_; }

  // More NAME=value words for VARNCFG's environment (already quoted).
  std::string environment;
  // Shell commands run before VARNCFG starts, in the shell that starts it
  // ("trap '' USR1; " starts it with SIGUSR1 ignored).
  std::string before;

  // A VARN.CFG of the current version with the built-in colours.
  void WriteConfig() {
    records::ConfigRecord config;
    std::memset(&config, 0, sizeof config);
    config.recordVersion = records::ConfigVersion;
    std::memcpy(config.palette, toolkit::DefaultColorPalette.data(), toolkit::ColorRoleCount);
    std::ofstream(dir_ / "VARN.CFG", std::ios::binary)
        .write(reinterpret_cast<const char*>(&config), sizeof config);
  }
  records::ConfigRecord ReadConfig() const {
    records::ConfigRecord config;
    std::memset(&config, 0, sizeof config);
    std::ifstream(dir_ / "VARN.CFG", std::ios::binary)
        .read(reinterpret_cast<char*>(&config), sizeof config);
    return config;
  }

  // Starts VARNCFG with a plain environment; its exit status lands in a file.
  void Start() {
    fs::remove(dir_ / "status");
    const std::string program = std::string(VARN_BUILD_DIR) + "/varncfg";
    const std::string inner = before + "cd " + Quote(dir_.string()) +
                              " && env -i HOME=" + Quote(dir_.string()) +
                              " PATH=/usr/bin:/bin TERM=screen SHELL=/bin/sh LANG=C.UTF-8 " +
                              environment + " " + Quote(program) + " 2>stderr; echo $? > status";
    if (started_) {
      Tmux("respawn-pane -k -t main " + Quote(inner));
    } else {
      Tmux("-f /dev/null new-session -d -x 80 -y 25 -s main " + Quote(inner) +
           " \\; set-option -g remain-on-exit on");
      started_ = true;
    }
  }

  // Keys in tmux's names ("M-z", "Enter", "Escape") or literal text.
  void Keys(const std::string& keys) { Tmux("send-keys -t main " + keys); }
  void Type(const std::string& text) { Tmux("send-keys -t main -l " + Quote(text)); }

  std::string Screen() { return Tmux("capture-pane -p -t main"); }
  std::string StyledScreen() { return Tmux("capture-pane -p -e -t main"); }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::string screen = Screen();
    std::size_t start = 0;
    for (std::size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(screen.substr(start, end - start));
    return lines;
  }
  std::string Cursor() { return Tmux("display-message -p -t main '#{cursor_x},#{cursor_y}'"); }

  // Waits until the pane shows `text` (false after a generous deadline, so
  // that a broken program fails the test instead of hanging it).
  bool WaitFor(const std::string& text) {
    return Poll([&] { return Screen().find(text) != std::string::npos; });
  }
  bool WaitForGone(const std::string& text) {
    return Poll([&] { return Screen().find(text) == std::string::npos; });
  }
  // Waits for VARNCFG to end; its exit status, or -1.
  int WaitForExit() {
    int status = -1;
    Poll([&] {
      std::ifstream in(dir_ / "status");
      return static_cast<bool>(in >> status);
    });
    return status;
  }

 private:
  template <class Condition>
  static bool Poll(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
  }

  std::string Tmux(const std::string& args) {
    return Run("tmux -L " + socket_ + " " + args + " 2>/dev/null");
  }

  std::string socket_;
  fs::path dir_;
  bool started_ = false;
};

}  // namespace e2e
