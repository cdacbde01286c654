// Running the command processor for the DOS shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

struct ExecState;

// Runs the command processor with `environment` as its whole environment,
// and takes the terminal's foreground back afterwards if the child left it
// elsewhere. The result is ExecSwapped's.
std::uint16_t RunCommandProcessor(ExecState& exec, const std::vector<std::string>& environment);

// Makes this process's group the terminal's foreground group again when a
// child left another group there (a shell with job control may) and that
// group has ended; never takes it from a live group (the shell that started
// this program, after stopping it).
void ReclaimForeground();

}  // namespace shell
