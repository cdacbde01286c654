#include "records/path_expand.h"

#include <cstring>

#include "records/ascii_case.h"

namespace records {
namespace {

// False when the text had to be cut.
bool CutToBuffer(std::string& text) {
  if (text.size() <= PathBufferSize - 1) return true;
  text.resize(PathBufferSize - 1);
  return false;
}

}  // namespace

bool ExpandEnvRefs(std::string& part, bool directoryMode, const EnvLookup& getEnv) {
  std::size_t ref = part.find("$[");
  std::string out = part.substr(0, ref);
  while (ref != std::string::npos) {
    const std::size_t nameStart = ref + 2;
    const std::size_t close = part.find(']', nameStart);
    const std::size_t nameEnd = close == std::string::npos ? part.size() : close;
    const std::string name = UpperAscii(part.substr(nameStart, nameEnd - nameStart));
    const char* value = getEnv ? getEnv(name.c_str()) : nullptr;
    if (value != nullptr) {
      out += value;
      // A trailing blank of a SET command goes, and whatever follows a blank.
      const std::size_t blank = out.rfind(' ');
      if (blank != std::string::npos) out.resize(blank);
      if (directoryMode && (out.empty() || out.back() != '\\')) out += '\\';
    }
    std::size_t next = close == std::string::npos ? part.size() : close + 1;
    if (next < part.size() && part[next] == '\\') ++next;
    ref = part.find("$[", next);
    out += part.substr(next, ref == std::string::npos ? std::string::npos : ref - next);
  }
  const bool whole = CutToBuffer(out);
  part = out;
  return whole;
}

bool ExpandPath(std::string& path, const EnvLookup& getEnv) {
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

  std::string result = drive;
  bool whole = ExpandEnvRefs(directory, true, getEnv);
  if (!drive.empty() && !directory.empty() && directory.front() != '\\') result += '\\';
  result += directory;
  if (result.empty() || result.back() != '\\') result += '\\';
  whole = ExpandEnvRefs(base, false, getEnv) && whole;
  result += base;
  whole = ExpandEnvRefs(extension, false, getEnv) && whole;
  result += extension;
  whole = CutToBuffer(result) && whole;
  path = result;
  return whole;
}

void AddTrailingBackslash(char* field, int maxLen) {
  const int n = static_cast<int>(strnlen(field, static_cast<std::size_t>(maxLen) + 1));
  if (n > 0 && n < maxLen && field[n - 1] != '\\') {
    field[n] = '\\';
    field[n + 1] = '\0';
  }
}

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
