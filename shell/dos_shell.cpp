// DosShell: the screen saved and blanked, the terminal handed back, the
// command processor run, and everything put back as it was.
#include "shell/dos_shell.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "records/file_io.h"
#include "shell/dos_shell_child.h"
#include "shell/dos_shell_directory.h"
#include "shell/exec.h"
#include "toolkit/screen.h"
#include "toolkit/toolkit.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX has no header declare it

namespace shell {
namespace {

constexpr const char* PromptName = "PROMPT=";

bool IsPromptEntry(const std::string& entry) { return entry.starts_with(PromptName); }

// putenv's rule: an existing PROMPT entry is replaced, otherwise it is added.
void SetPrompt(std::vector<std::string>& environment) {
  for (std::string& entry : environment) {
    if (IsPromptEntry(entry)) {
      entry = PromptEntry();
      return;
    }
  }
  environment.push_back(PromptEntry());
}

std::vector<std::string> ChildEnvironment(const ShellState& state) {
  if (state.childReadsPrompt) return state.environment;
  std::vector<std::string> list;
  for (const std::string& entry : state.environment) {
    if (!IsPromptEntry(entry)) list.push_back(entry);
  }
  return list;
}

[[noreturn]] void CannotComeBack(toolkit::Toolkit& tk) {
  const int error = errno;
  char message[160];
  std::snprintf(message, sizeof message, "%s: %s\n", "Error returning from DOS shell",
                error != 0 ? std::strerror(error) : "Unknown error");
  tk.Terminate(255, message, stderr);
}

}  // namespace

std::string PromptEntry() {
  return std::string(PromptName) + "\r\n" + ReturnSentence + "\n\r" + "$P$G";
}

std::vector<std::string> ProcessEnvironment() {
  std::vector<std::string> list;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    list.emplace_back(*entry);
  }
  return list;
}

void DosShell(toolkit::Toolkit& tk, ShellState& state) {
  toolkit::Screen& screen = tk.screen;
  // The whole screen needs a free entry on the saved-block stack; without
  // one there is nothing to come back to, so the key does nothing.
  if (screen.SavedBlockCount() >= toolkit::MaxSavedBlocks) return;

  const std::uint8_t cursorKind = screen.GetCursorKind();
  int cursorX = 1;
  int cursorY = 1;
  screen.GetCursorXY(cursorX, cursorY);
  // A failed save has ended the program through the toolkit already.
  if (!screen.SaveBlock(1, 1, screen.ScreenCols, screen.ScreenRows)) return;
  screen.FillBlock(1, 1, screen.ScreenCols, screen.ScreenRows, 0x07, ' ');
  screen.SetCursorXY(1, 1);
  screen.SetCursorKind(toolkit::CursorUnderline);
  screen.Present();

  // A terminal that cannot be handed over leaves nothing to run the shell in.
  if (tk.terminal.Suspend()) {
    RememberedDirectory remembered = RememberDirectory(state.dosView);
    SetPrompt(state.environment);
    // The terminal has handed over a blank screen; a POSIX shell shows no
    // PROMPT, so the sentence goes above its prompt first. Not written, it
    // is only missing: the shell runs all the same.
    if (!state.childReadsPrompt) {
      const std::string announce = std::string("\r\n") + ReturnSentence + "\r\n";
      if (state.console) {
        state.console(announce);
      } else {
        (void)records::WriteAll(STDOUT_FILENO, announce.data(), announce.size());
      }
    }
    const std::vector<std::string> environment = ChildEnvironment(state);
    if (state.runChild) {
      state.runChild(environment);
    } else {
      if (state.exec == nullptr) {
        if (!state.ownExec) state.ownExec = std::make_shared<ExecState>();
        state.exec = state.ownExec.get();
      }
      RunCommandProcessor(*state.exec, environment);
    }
    ReturnToDirectory(state.dosView, remembered);
    errno = 0;
    if (!tk.terminal.Resume()) CannotComeBack(tk);
  }

  screen.RestoreBlock();
  screen.SetCursorXY(cursorX, cursorY);
  screen.SetCursorKind(cursorKind);
  screen.Present();
}

}  // namespace shell
