// Paths as VARN.CFG stores them may hold environment references written
// $[NAME]; these rewrite a copy with the references expanded, for checking
// and creating directories, as the Paths screen and varn-config's check do.
// The stored text never changes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace records {

// Looks an environment variable up: its value, or null when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// The working buffers hold 80 bytes with the NUL: a longer expansion is cut,
// and the expansions say so by returning false.
inline constexpr std::size_t PathBufferSize = 80;

// Expands the $[NAME] references of one part of a path. In directory mode a
// backslash follows every expanded value. False when the result was cut.
bool ExpandEnvRefs(std::string& part, bool directoryMode, const EnvLookup& getEnv);

// Rewrites the path from its drive, directory, name and extension with the
// references expanded; the directory part always ends with a backslash.
// False when the result was cut.
bool ExpandPath(std::string& path, const EnvLookup& getEnv);

// Appends a backslash to a non-empty text shorter than maxLen that does not
// end with one. `field` holds at least maxLen + 1 bytes.
void AddTrailingBackslash(char* field, int maxLen);

// A path cut into its drive ("C:" or empty), its directory part (up to and
// including the last backslash) and the rest.
struct PathParts {
  std::string drive;
  std::string directory;
  std::string name;
};
PathParts SplitPath(const std::string& path);

}  // namespace records
