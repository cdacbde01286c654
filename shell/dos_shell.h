// Alt-Z: a command processor on a blank screen, and VARNCFG exactly as it
// was afterwards (screen, cursor, current drive and directory).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DosView;
}

namespace toolkit {
class Toolkit;
}

namespace shell {

struct ExecState;

// The sentence the shell shows above its prompt.
inline constexpr const char* ReturnSentence = "Use the EXIT command to return to VARNCFG.";

// The PROMPT entry as VARNCFG puts it into its own environment.
std::string PromptEntry();

// Runs the command processor with the given environment ("NAME=value"
// strings); the result is ExecSwapped's and is not looked at.
using ChildRunner = std::function<std::uint16_t(const std::vector<std::string>& environment)>;

// Writes text to the console the child will use (after the terminal has
// been handed back).
using ConsoleWriter = std::function<void(const std::string& text)>;

struct ShellState {
  // Current drive and directory, remembered and restored around the child.
  platform::DosView* dosView = nullptr;
  // VARNCFG's own environment list; the PROMPT entry is set in it and the
  // list (less PROMPT where the child does not read it) is the child's.
  std::vector<std::string> environment;
  // True when the command processor shows PROMPT itself (a DOS command
  // processor); a POSIX shell would print "$P$G" literally, so for it the
  // sentence is written before it starts and PROMPT is left out.
  bool childReadsPrompt = false;
  // Command execution's run-long state (the command processor, once found,
  // is kept for the run); unset: one made by the first shell and kept.
  ExecState* exec = nullptr;
  std::shared_ptr<ExecState> ownExec;
  ChildRunner runChild;   // unset: ExecSwapped with the command processor
  ConsoleWriter console;  // unset: the standard output (screen control only on a terminal)
};

// The environment list of this process, as start-up hands it to ShellState.
std::vector<std::string> ProcessEnvironment();

// What the toolkit's Alt-Z hook runs, on the run's ShellState.
void DosShell(toolkit::Toolkit& tk, ShellState& state);

}  // namespace shell
