// ExecSwapped: what to run, its command line and environment, and the run.
#include <cstdlib>
#include <cstring>

#include "shell/exec.h"
#include "shell/exec_child.h"

namespace shell {

namespace {

// One block for the child's environment: the pointers, then the strings.
// nullptr when memory runs out.
char** MakeEnvironmentBlock(const std::vector<std::string>& environment) {
  std::size_t bytes = (environment.size() + 1) * sizeof(char*);
  for (const std::string& entry : environment) bytes += entry.size() + 1;
  char** block = static_cast<char**>(std::malloc(bytes));
  if (block == nullptr) return nullptr;
  char* text = reinterpret_cast<char*>(block + environment.size() + 1);
  for (std::size_t i = 0; i < environment.size(); ++i) {
    block[i] = text;
    std::memcpy(text, environment[i].c_str(), environment[i].size() + 1);
    text += environment[i].size() + 1;
  }
  block[environment.size()] = nullptr;
  return block;
}

// A word the command line must keep whole although it holds white space.
std::string QuotedIfNeeded(const std::string& word) {
  if (word.find_first_of(" \t") == std::string::npos) return word;
  return "\"" + word + "\"";
}

}  // namespace

std::uint16_t ExecSwapped(ExecState& state, const std::string& program,
                          const std::string& parameters,
                          const std::vector<std::string>& environment) {
  state.programPath = program;
  FindCommandProcessor(state);
  const int kind = FindProgram(state, state.programPath);
  if (kind <= 0) return static_cast<std::uint16_t>(ResultNotFound + (-kind & 0xFF));

  // The command line as text, as the redirections are written in it. A
  // batch file is handed to the command processor as the script to read
  // ("sh FILE ARGS"): "-c" would make it execute the file itself, which a
  // batch file without execute permission does not allow.
  std::string commandLine;
  std::string path = state.programPath;
  if (kind == KindBatch || kind == KindCommandProcessor) {
    if (state.commandProcessorPath.empty()) return ResultNoCommandProcessor;
    commandLine = state.commandProcessorOptions;
    if (kind == KindBatch) commandLine += QuotedIfNeeded(state.programPath) + " ";
    path = state.commandProcessorPath;
  }
  commandLine += parameters;

  Redirections names;
  if (commandLine.find_first_of("<>") != std::string::npos &&
      !ParseRedirections(commandLine, names)) {
    return ResultBadRedirection;
  }

  std::vector<std::string> argv = SplitWords(commandLine);
  argv.insert(argv.begin(), path);

  // No entries: the child gets a copy of VARNCFG's own environment.
  char** block = nullptr;
  if (!environment.empty()) {
    block = MakeEnvironmentBlock(environment);
    if (block == nullptr) return ResultNoMemoryEnvironment;
  }
  const std::uint16_t result = RunChild(state, path, argv, block, names);
  std::free(block);
  return result;
}

}  // namespace shell
