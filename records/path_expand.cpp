/*
 * Expands environment references in DOS paths. ExpandPath cuts a path into drive, directory, base
 * and extension, runs ExpandEnvRefs on the last three and joins the results, because only values
 * in the directory part get a backslash added. Each piece reports its own Expansion, and these are
 * folded into one for the caller. AddTrailingBackslash and SplitPath work on plain text and expand
 * nothing.
 */
#include "records/path_expand.h"

#include <cstring>

#include "records/ascii_case.h"

namespace records {
namespace {

// False when the text had to be cut.
bool CutToBuffer(std::string& text) {
  // 79 characters and the NUL fill the 80 bytes.
  if (text.size() <= PathBufferSize - 1) return true;
  text.resize(PathBufferSize - 1);
  return false;
}

}  // namespace

bool IsHostForm(std::string_view value) { return !value.empty() && value.front() == '/'; }

Expansion ExpandEnvRefs(std::string& part, bool directoryMode, const EnvLookup& getEnv,
                        const HostToDos& toDos) {
  Expansion expansion;
  std::size_t ref = part.find("$[");
  // Without a reference `ref` is npos, so this copies the whole part and the loop is skipped.
  std::string out = part.substr(0, ref);
  while (ref != std::string::npos) {
    const std::size_t nameStart = ref + 2;
    const std::size_t close = part.find(']', nameStart);
    // An unclosed reference takes the rest of the part as its name: "$[GE" looks up GE.
    const std::size_t nameEnd = close == std::string::npos ? part.size() : close;
    const std::string name = UpperAscii(part.substr(nameStart, nameEnd - nameStart));
    const char* value = getEnv ? getEnv(name.c_str()) : nullptr;
    std::optional<std::string> dosForm;
    if (value != nullptr && toDos && IsHostForm(value)) {
      // As with GE at the import, the host path ends at its first blank.
      const std::string host(value, std::strcspn(value, " "));
      dosForm = toDos(host);
      if (!dosForm) {
        if (expansion.unmapped.empty()) {
          expansion.unmapped = name;
          expansion.unmappedValue = host;
        }
        // From here on an unmapped value is treated like an unset variable: the reference vanishes
        // and adds no backslash.
        value = nullptr;
      } else {
        value = dosForm->c_str();
      }
    }
    if (value != nullptr) {
      out += value;
      // A trailing blank of a SET command goes, and whatever follows a blank.
      const std::size_t blank = out.rfind(' ');
      if (blank != std::string::npos) out.resize(blank);
      if (directoryMode && (out.empty() || out.back() != '\\')) out += '\\';
    }
    std::size_t next = close == std::string::npos ? part.size() : close + 1;
    // The backslash after a reference is dropped, since directory mode has already added one: with
    // GE set to C:\GE, "$[GE]\LOG\" becomes "C:\GE\LOG\" and not "C:\GE\\LOG\". For an unset
    // variable this keeps a stray separator out.
    if (next < part.size() && part[next] == '\\') ++next;
    ref = part.find("$[", next);
    out += part.substr(next, ref == std::string::npos ? std::string::npos : ref - next);
  }
  expansion.whole = CutToBuffer(out);
  part = out;
  return expansion;
}

Expansion ExpandPath(std::string& path, const EnvLookup& getEnv, const HostToDos& toDos) {
  std::string w = path;
  std::string drive;
  if (w.size() >= 2 && w[1] == ':') {
    drive = w.substr(0, 2);
    w.erase(0, 2);
  }
  std::string directory;
  const std::size_t lastSlash = w.rfind('\\');
  if (lastSlash != std::string::npos) {
    directory = w.substr(0, lastSlash + 1);
    w.erase(0, lastSlash + 1);
  }
  std::string base;
  // The first dot counts, so "A.B.C" gives the base "A" and the extension ".B.C".
  const std::size_t dot = w.find('.');
  if (dot != std::string::npos) {
    base = w.substr(0, dot);
    w.erase(0, dot);
  } else if (!directory.empty() && !w.empty()) {
    // A last part without a dot is one more directory.
    directory += w;
    w.clear();
  }
  std::string extension = w;

  Expansion expansion;
  // The first variable no drive maps is the one told about.
  const auto take = [&expansion](const Expansion& part) {
    expansion.whole = expansion.whole && part.whole;
    if (expansion.unmapped.empty()) {
      expansion.unmapped = part.unmapped;
      expansion.unmappedValue = part.unmappedValue;
    }
  };
  std::string result = drive;
  take(ExpandEnvRefs(directory, true, getEnv, toDos));
  // "C:GECHO\" becomes "C:\GECHO\": a path relative to the drive is made to start at its root.
  if (!drive.empty() && !directory.empty() && directory.front() != '\\') result += '\\';
  result += directory;
  // Closes a directory that came from a last part without a dot: "C:\GECHO" ends as "C:\GECHO\".
  if (result.empty() || result.back() != '\\') result += '\\';
  take(ExpandEnvRefs(base, false, getEnv, toDos));
  result += base;
  take(ExpandEnvRefs(extension, false, getEnv, toDos));
  result += extension;
  // The cut stands on the left of && so that it runs even when a part was already cut; three parts
  // that fit singly can still be too long together.
  expansion.whole = CutToBuffer(result) && expansion.whole;
  path = result;
  return expansion;
}

void AddTrailingBackslash(char* field, int maxLen) {
  const int n = static_cast<int>(strnlen(field, static_cast<std::size_t>(maxLen) + 1));
  // With maxLen 10, a text of 9 gets its backslash at index 9 and the NUL at index 10, the last
  // byte the field must have; a text of 10 is left alone.
  if (n > 0 && n < maxLen && field[n - 1] != '\\') {
    field[n] = '\\';
    field[n + 1] = '\0';
  }
}

// "C:\GE\LOG" gives "C:", "\GE\" and "LOG"; unlike in ExpandPath, a last part without a dot stays
// the name.
PathParts SplitPath(const std::string& path) {
  PathParts parts;
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = path.substr(0, 2);
    start = 2;
  }
  const std::size_t lastSlash = path.rfind('\\');
  if (lastSlash != std::string::npos && lastSlash >= start) {
    parts.directory = path.substr(start, lastSlash + 1 - start);
    parts.name = path.substr(lastSlash + 1);
  } else {
    parts.name = path.substr(start);
  }
  return parts;
}

}  // namespace records
