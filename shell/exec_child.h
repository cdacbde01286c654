// Starting a child process and waiting for it: what the swap-out and the
// resident part did on DOS is, on this host, an ordinary fork and exec.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/exec.h"

namespace shell {

// Opens the redirection files, starts `path` with `argv` (argv[0] first) and
// the environment block `envp` (null-terminated; nullptr: this process's
// own), waits for it and returns ExecSwapped's result for the run. While
// it waits, stops go as a job-control shell above expects: the child's stop
// stops this process too, a stop asked of this process (SIGTSTP) stops the
// child's process group first, and continued in the foreground after
// either, this process hands the terminal to the child's group again.
std::uint16_t RunChild(const ExecState& state, const std::string& path,
                       const std::vector<std::string>& argv, char* const* envp,
                       const Redirections& names);

}  // namespace shell
