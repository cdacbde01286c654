// Finding what to run: the command processor, a program name resolved to a
// file (as written, then along PATH), and the path check behind both.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "shell/command_text.h"
#include "shell/exec.h"

namespace shell {

namespace {

std::optional<std::string> Lookup(const ExecState& state, const char* name) {
  if (state.lookup) return state.lookup(name);
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

int AttributesOf(const struct stat& st) {
  int attrs = 0;
  if (S_ISDIR(st.st_mode)) attrs |= AttrDirectory;
  if ((st.st_mode & 0222) == 0) attrs |= AttrReadOnly;
  return attrs;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
  return IsRegularFile(path) && access(path.c_str(), X_OK) == 0;
}

// What the extension of a name says it is: a batch file for ".B..." (DOS's
// .BAT, .BTM and any other) and ".sh", a program for any other extension.
int KindOfExtension(const std::string& ext) {
  if (ext.size() >= 2 && (ext[1] == 'B' || ext[1] == 'b')) return KindBatch;
  if (ext == ".sh") return KindBatch;
  return KindProgram;
}

// A found file: an executable one runs directly, whatever its name says.
int KindOfFoundFile(const std::string& path, const std::string& ext) {
  if (IsExecutableFile(path)) return KindProgram;
  return KindOfExtension(ext);
}

// A command processor must be a program the host can start itself: a batch
// file found in its place would need a command processor to run it.
bool IsRunnableProcessor(ExecState& state, std::string& path) {
  return FindProgram(state, path) == KindProgram && IsExecutableFile(path);
}

}  // namespace

void SplitComspec(const std::string& comspec, std::string& path, std::string& options) {
  path = comspec;
  options.clear();
  std::size_t pos = 0;
  while (pos < comspec.size() && IsWhite(comspec[pos])) ++pos;
  while (pos < comspec.size() && !IsNameSeparator(comspec[pos])) ++pos;
  if (pos == comspec.size()) return;
  std::size_t tail = pos;
  if (IsWhite(comspec[pos])) {
    // White space ends the path; a separator of another kind stays in it
    // (and so the path fails the check) and begins the options.
    path = comspec.substr(0, pos);
    while (tail < comspec.size() && IsWhite(comspec[tail])) ++tail;
  }
  if (tail == comspec.size()) return;
  options = comspec.substr(tail, 79) + " ";
}

int ExaminePath(ExecState& state, const std::string& path, bool wantFile, std::string& out) {
  std::size_t start = 0;
  while (start < path.size() && (path[start] == ' ' || path[start] == '\t')) ++start;
  const std::string text = path.substr(start);
  PathParts parts;
  int flags = 0;
  if (text.size() >= PATH_MAX) {
    out.clear();
    return PathTooLong;
  }

  std::string dirPart;
  std::string rest = text;
  const std::size_t slash = text.rfind('/');
  if (slash != std::string::npos) {
    flags |= PathHasDir;
    dirPart = text.substr(0, slash + 1);
    rest = text.substr(slash + 1);
  }
  if (rest == "." || rest == "..") {
    flags |= PathHasDir;
    dirPart += rest + "/";
    rest.clear();
  }
  if (!rest.empty()) {
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0) {
      parts.name = rest;  // ".profile" is a name, not an extension
    } else {
      parts.name = rest.substr(0, dot);
      parts.ext = rest.substr(dot);
      flags |= PathHasExt;
    }
    if (!parts.name.empty()) flags |= PathHasName;
    if (rest.find_first_of("?*") != std::string::npos) flags |= PathWild;
  }

  // The host's normalisation makes the directory part canonical.
  char resolved[PATH_MAX];
  const char* dir = (flags & PathHasDir) != 0 ? dirPart.c_str() : ".";
  if (realpath(dir, resolved) == nullptr) {
    out.clear();
    state.parts = PathParts{};
    return PathDirMissing;
  }
  parts.dir = resolved;
  if (parts.dir.back() != '/') parts.dir += '/';

  if ((flags & PathWild) == 0) {
    struct stat st {};
    if (rest.empty()) {
      flags |= AttrDirectory;
      if (stat(parts.dir.c_str(), &st) != 0) {
        out.clear();
        state.parts = PathParts{};
        return PathDirMissing;
      }
      flags |= AttributesOf(st);
    } else if (stat((parts.dir + rest).c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        flags |= PathFound | AttributesOf(st);
      } else if (!wantFile) {
        // A directory named like a file is the path's last directory.
        parts.dir += rest + "/";
        parts.name.clear();
        parts.ext.clear();
        flags = (flags & ~(PathHasName | PathHasExt)) | PathHasDir | AttributesOf(st);
      }
    }
  }
  out = parts.dir + parts.name + parts.ext;
  state.parts = std::move(parts);
  return flags;
}

int ProbeExtensions(std::string& path) {
  // A host program has no extension of its own.
  if (IsExecutableFile(path)) return KindProgram;
  static constexpr struct {
    const char* ext;
    int kind;
  } kProbes[] = {{".COM", KindProgram}, {".EXE", KindProgram}, {".BAT", KindBatch},
                 {".BTM", KindBatch},   {".bat", KindBatch},   {".sh", KindBatch}};
  for (const auto& probe : kProbes) {
    const std::string candidate = path + probe.ext;
    if (IsRegularFile(candidate)) {
      path = candidate;
      return probe.kind == KindProgram || !IsExecutableFile(candidate) ? probe.kind : KindProgram;
    }
  }
  return 0;
}

int FindProgram(ExecState& state, std::string& path) {
  if (path.empty()) {
    return state.commandProcessorPath.empty() ? NoProgramNoProcessor : KindCommandProcessor;
  }
  const int flags = ExaminePath(state, path, true, path);
  if (flags < 0) return flags;
  if ((flags & PathWild) != 0 || (flags & PathHasName) == 0) return PathBadName;

  const bool hasExt = (flags & PathHasExt) != 0;
  const std::string nameAndExt = state.parts.name + state.parts.ext;
  const std::string ext = state.parts.ext;
  int kind = 0;
  if (hasExt) {
    kind = (flags & PathFound) != 0 ? KindOfFoundFile(path, ext) : 0;
  } else {
    kind = ProbeExtensions(path);
  }
  if (kind != 0 || (flags & (PathHasDir | PathHasDrive)) != 0) return kind;

  const std::optional<std::string> searchPath = Lookup(state, "PATH");
  if (!searchPath) return 0;
  std::size_t pos = 0;
  while (kind == 0 && pos <= searchPath->size()) {
    std::size_t end = searchPath->find(':', pos);
    if (end == std::string::npos) end = searchPath->size();
    std::string element = searchPath->substr(pos, end - pos);
    pos = end + 1;
    const std::size_t first = element.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos) continue;  // empty elements are skipped
    element.erase(0, first);
    if (element.back() != '/') element += '/';
    std::string candidate = element + nameAndExt;
    const int f = ExaminePath(state, candidate, true, candidate);
    if (f <= 0 || (f & PathHasName) == 0) continue;
    if (hasExt) {
      kind = (f & PathFound) != 0 ? KindOfFoundFile(candidate, ext) : 0;
    } else {
      kind = ProbeExtensions(candidate);
    }
    if (kind != 0) path = candidate;
  }
  return kind;
}

void FindCommandProcessor(ExecState& state) {
  if (!state.commandProcessorPath.empty()) return;
  if (const std::optional<std::string> comspec = Lookup(state, "COMSPEC")) {
    std::string path;
    SplitComspec(*comspec, path, state.commandProcessorOptions);
    if (IsRunnableProcessor(state, path)) {
      state.commandProcessorPath = path;
      return;
    }
  }
  // What stands in for COMMAND.COM: the user's shell, then the system's.
  state.commandProcessorOptions.clear();
  std::vector<std::string> fallbacks;
  if (state.fallbackProcessors) {
    fallbacks = *state.fallbackProcessors;
  } else {
    if (const std::optional<std::string> shell = Lookup(state, "SHELL"))
      fallbacks.push_back(*shell);
    fallbacks.push_back("/bin/sh");
  }
  for (std::string path : fallbacks) {
    if (path.empty()) continue;
    if (IsRunnableProcessor(state, path)) {
      state.commandProcessorPath = path;
      return;
    }
  }
}

}  // namespace shell
