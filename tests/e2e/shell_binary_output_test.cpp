// Binary output in the Alt-Z shell under real tmux: random bytes leave
// tmux inside a string sequence one of them began, and whatever comes next
// would be taken for the string's text. VARNCFG's take-back ends the string
// first, so its screen comes back on the alternate screen, and at the end
// the user's screen is back too. tmux runs detached; the pane is read with
// capture-pane, as a user attached to it would see it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "shell_session.h"

namespace e2e {
namespace {

constexpr const char* Sentence = "Use the EXIT command to return to VARNCFG.";

// The output of a command, "" when it cannot run.
std::string Output(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0;)
      out.append(buffer.data(), n);
    ::pclose(p);
  }
  return out;
}

// One pane of a detached tmux server of its own, in `dir`.
class TmuxPane {
 public:
  explicit TmuxPane(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\nset -g remain-on-exit on\n";
    tmux_ = "tmux -f " + (dir_ / "tmux.conf").string() + " -S " + (dir_ / "sock").string() + " ";
  }
  ~TmuxPane() { Output(tmux_ + "kill-server"); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }

  bool Start(const std::string& program) {
    const std::string env =
        "env -i TERM=tmux-256color LANG=C.UTF-8 PATH=/usr/bin:/bin "
        "SHELL=/bin/sh HOME=" +
        Dir().string() + " ";
    return ::system((tmux_ + "new-session -d -x 80 -y 25 -c " + Dir().string() + " '" + env +
                     program + "' >/dev/null 2>&1")
                        .c_str()) == 0;
  }
  void Keys(const std::string& keys) { Output(tmux_ + "send-keys " + keys); }
  void Type(const std::string& text) { Output(tmux_ + "send-keys -l '" + text + "'"); }
  std::string Screen() const { return Output(tmux_ + "capture-pane -p"); }
  bool AlternateScreen() const {
    return Output(tmux_ + "display -p '#{alternate_on}'").starts_with("1");
  }
  // remain-on-exit keeps the pane, and its last screen, once its program
  // has ended. (tmux 3.3a does not always know the exit status by then.)
  bool Ended() const { return Output(tmux_ + "display -p '#{pane_dead}'").starts_with("1"); }

  // Bounded: a broken program fails the test instead of hanging it.
  ::testing::AssertionResult WaitUntil(const std::function<bool()>& condition,
                                       const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return ::testing::AssertionSuccess();
      ::usleep(20000);
    }
    if (condition()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "timed out waiting for " << what << "; the pane ("
           << (AlternateScreen() ? "alternate" : "normal") << " screen):\n"
           << Screen();
  }
  // The Alt-Z shell's prompt below the sentence: keys typed before the
  // shell has started are dropped.
  ::testing::AssertionResult WaitForPrompt() {
    return WaitUntil(
        [&] {
          const std::string screen = Screen();
          const std::size_t at = screen.find(Sentence);
          if (at == std::string::npos) return false;
          const std::string_view prompt =
              std::string_view(screen).substr(at + std::strlen(Sentence));
          return prompt.starts_with("\n$") || prompt.starts_with("\n#");
        },
        "the shell's prompt");
  }
  ::testing::AssertionResult WaitFor(const std::string& text) {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, '"' + text + '"');
  }

 private:
  std::filesystem::path dir_;
  std::string tmux_;
};

// 100000 bytes of a fixed seed, ending inside a string sequence that tmux
// is still reading when the shell exits.
void WriteNoise(const std::filesystem::path& path) {
  std::mt19937 random(19);
  std::string bytes(100000, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ShellBinaryOutputTmuxTest, TheTakeBackEndsTheStringARandomByteBegan) {
  VarncfgSession files;  // its directory and VARN.CFG; VARNCFG runs in tmux
  files.WriteConfig();
  TmuxPane pane(files.Dir());
  WriteNoise(pane.Dir() / "noise.bin");
  ASSERT_TRUE(pane.Start(std::string(VARN_BUILD_DIR) + "/varncfg"));
  ASSERT_TRUE(pane.WaitFor("Setup colors"));
  pane.Keys("M-z");
  ASSERT_TRUE(pane.WaitForPrompt());
  pane.Type("head -c 100000 noise.bin; exit");
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitUntil(
      [&] {
        return pane.AlternateScreen() && pane.Screen().find("Setup colors") != std::string::npos;
      },
      "VARNCFG's screen on the alternate screen"));
  // The menu answers keys as before.
  pane.Keys("Down");
  EXPECT_TRUE(pane.WaitFor("General behaviour of VARN."));
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitUntil([&] { return pane.Ended(); }, "the end of VARNCFG"));
  EXPECT_FALSE(pane.AlternateScreen());
  EXPECT_EQ(pane.Screen().find("Setup colors"), std::string::npos) << pane.Screen();
}

// Ended by a signal while the shell runs, VARNCFG ends the string before
// what it writes last, and the user's shell after it is shown again.
TEST(ShellBinaryOutputTmuxTest, AnEndDuringTheShellEndsTheStringFirstToo) {
  VarncfgSession files;
  files.WriteConfig();
  TmuxPane pane(files.Dir());
  WriteNoise(pane.Dir() / "noise.bin");
  ASSERT_TRUE(pane.Start(std::string(VARN_BUILD_DIR) + "/varncfg; echo after-$?"));
  ASSERT_TRUE(pane.WaitFor("Setup colors"));
  pane.Keys("M-z");
  ASSERT_TRUE(pane.WaitForPrompt());
  // The shell's parent is VARNCFG; the shell waits in its own read.
  pane.Type("head -c 100000 noise.bin; kill -TERM $PPID; read line");
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitFor("after-143"));
  EXPECT_FALSE(pane.AlternateScreen());
}

}  // namespace
}  // namespace e2e
