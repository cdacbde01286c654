// Running the command processor for the DOS shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// Runs the command processor with `environment` as its whole environment,
// and takes the terminal's foreground back afterwards if the child left it
// elsewhere. The result is ExecSwapped's.
std::uint16_t RunCommandProcessor(const std::vector<std::string>& environment);

}  // namespace shell
