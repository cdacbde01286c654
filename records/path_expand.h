// Paths as VARN.CFG stores them may hold environment references written
// $[NAME]; these rewrite a copy with the references expanded, for checking
// and creating directories, as the Paths screen and varn-config's check do.
// The stored text never changes.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace records {

// Looks an environment variable up: its value, or null when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// The DOS form of a host path ("/srv/fido/gecho" with F: at /srv/fido:
// "F:\GECHO"), or none when no drive of the drive map holds it. The drive
// map is the caller's to give.
using HostToDos = std::function<std::optional<std::string>(const std::string& hostPath)>;

// A value in host form: an absolute host path. DOS paths start with a drive
// letter, a backslash or a name, never with a slash.
bool IsHostForm(std::string_view value);

// The working buffers hold 80 bytes with the NUL: a longer expansion is cut.
inline constexpr std::size_t PathBufferSize = 80;

// What an expansion came to: true when the result is whole and every value
// could stand in a DOS path.
struct Expansion {
  bool whole = true;          // false: the result was cut to the buffers
  std::string unmapped;       // the first variable whose value is a host path
                              // on no drive ("" when there is none)...
  std::string unmappedValue;  // ...and that host path
  explicit operator bool() const { return whole && unmapped.empty(); }
};

// Expands the $[NAME] references of one part of a path. In directory mode a
// backslash follows every expanded value. A value given in host form (an
// absolute host path, "/srv/fido/gecho") stands in its DOS form through
// `toDos`; where no drive holds it, it expands to nothing and the result
// names the variable. Without `toDos` values stand as they are.
Expansion ExpandEnvRefs(std::string& part, bool directoryMode, const EnvLookup& getEnv,
                        const HostToDos& toDos = nullptr);

// Rewrites the path from its drive, directory, name and extension with the
// references expanded as above; the directory part always ends with a
// backslash.
Expansion ExpandPath(std::string& path, const EnvLookup& getEnv, const HostToDos& toDos = nullptr);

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
