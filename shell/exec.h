// Running another program: finding the command processor, resolving a
// program name to a file, the redirection syntax, and the run itself.
//
// On this host the child is an ordinary process that VARNCFG waits for;
// nothing of VARNCFG is written out of memory meanwhile. Paths are host
// paths: "/" separates, PATH is split at ":", and the host's own path
// normalisation makes the directory part canonical.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class InheritedSignals;
}

namespace shell {

// ExaminePath's flags (a result >= 0); errors are negative.
inline constexpr int PathWild = 0x0001;
inline constexpr int PathHasExt = 0x0002;
inline constexpr int PathHasName = 0x0004;
inline constexpr int PathHasDir = 0x0008;
inline constexpr int PathHasDrive = 0x0010;  // never set: host paths have no drive
inline constexpr int PathFound = 0x0020;
// The found entry's attributes in the high byte, as DOS gives them.
inline constexpr int AttrReadOnly = 0x0100;
inline constexpr int AttrDirectory = 0x1000;

inline constexpr int PathDirMissing = -2;  // the directory part does not exist
inline constexpr int PathBadName = -3;     // wildcards, or no file name (FindProgram)
inline constexpr int PathTooLong = -5;     // longer than the host allows

// FindProgram's kinds (> 0); 0 not found; negative: an error.
inline constexpr int KindProgram = 1;
inline constexpr int KindBatch = 2;
inline constexpr int KindCommandProcessor = 3;
inline constexpr int NoProgramNoProcessor = -7;

// ExecSwapped's results (a run gives 00nnh, 0100h for Ctrl-C, 02ssh for
// another signal s).
inline constexpr std::uint16_t ResultNotFound = 0x0200;
inline constexpr std::uint16_t ResultNoCommandProcessor = 0x0207;
inline constexpr std::uint16_t ResultNotStarted = 0x0300;  // + errno
inline constexpr std::uint16_t ResultNoMemoryEnvironment = 0x0400;
inline constexpr std::uint16_t ResultBadRedirection = 0x0600;  // + errno when a file failed

// ExaminePath's parts of the path it last examined.
struct PathParts {
  std::string dir;   // canonical, ending with "/"
  std::string name;  // the whole last component, no extension
  std::string ext;   // from the last "." of the last component, or empty
};

// A value from VARNCFG's own environment (COMSPEC, PATH, SHELL).
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// Run-long state of command execution (one per program run).
struct ExecState {
  // Filled once by FindCommandProcessor and kept for the rest of the run.
  std::string commandProcessorPath;
  std::string commandProcessorOptions;  // "" or the options plus one blank
  std::string programPath;              // as requested, then as resolved
  PathParts parts;                      // as ExaminePath last produced them

  // Where COMSPEC, PATH and SHELL come from; unset: this process's own.
  EnvLookup lookup;
  // What stands in for COMMAND.COM when COMSPEC gives nothing, tried in
  // order; unset: the value of SHELL, then /bin/sh.
  std::optional<std::vector<std::string>> fallbackProcessors;
  // The signals VARNCFG was started with, for the child; unset: the child
  // gets SIG_DFL for every signal and an empty mask.
  const platform::InheritedSignals* signals = nullptr;
};

// Redirection names for standard input, output and error; an output or
// error name beginning with ">" appends to the file the rest names.
struct Redirections {
  std::optional<std::string> in;
  std::optional<std::string> out;
  std::optional<std::string> err;
};

// Runs `program` (empty: the command processor) with the parameter text and
// the child's environment ("NAME=value" strings). The child gets the
// descriptors 0, 1 and 2 (redirected as the command line says) and no other
// of VARNCFG's; while it runs VARNCFG ignores SIGINT and SIGQUIT.
std::uint16_t ExecSwapped(ExecState& state, const std::string& program,
                          const std::string& parameters,
                          const std::vector<std::string>& environment);

// Fills the command processor path and options when the path is empty.
void FindCommandProcessor(ExecState& state);

// Resolves `path` in place; a kind, 0 or an error as above.
int FindProgram(ExecState& state, std::string& path);

// Tries the name itself and then the extensions; 1, 2 or 0 (`path` then as
// given).
int ProbeExtensions(std::string& path);

// Checks and normalises `path` into `out` (may be the same string) and the
// parts; flags or an error.
int ExaminePath(ExecState& state, const std::string& path, bool wantFile, std::string& out);

// Parses the redirections of `commandLine` from the first "<" or ">", and
// cuts the command line there. True on success; false on an empty name or a
// handle named twice.
bool ParseRedirections(std::string& commandLine, Redirections& names);

// The COMSPEC value split into the path and the options text ("" or the
// options, at most 79 characters, plus one blank).
void SplitComspec(const std::string& comspec, std::string& path, std::string& options);

// A command line split into words at white space; double quotes group.
std::vector<std::string> SplitWords(const std::string& text);

}  // namespace shell
