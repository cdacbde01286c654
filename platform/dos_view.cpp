#include "platform/dos_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/host_path.h"
#include "platform/locale.h"
#include "records/ascii_case.h"
#include "records/bare_name.h"
#include "records/cp437_text.h"
#include "records/file_io.h"
#include "records/regular_file.h"

namespace platform {

namespace {

int DriveOfLetter(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A root as written in the map or the working directory: lexically clean,
// and with symbolic links resolved where it exists, so that it compares
// with what getcwd reports.
std::string CleanRoot(std::string_view dir) {
  std::string clean = NormaliseAbsolute(std::string(dir));
  char resolved[PATH_MAX];
  // realpath fails for a directory that does not exist; its cleaned text is kept, so the drive
  // stays in the map and DriveExists decides later.
  if (realpath(clean.c_str(), resolved) != nullptr) return resolved;
  return clean;
}

// HostRoot returns a reference, so the empty answer needs an object that outlives the call.
const std::string& NoRoot() {
  static const std::string empty;
  return empty;
}

}  // namespace

DosView::DosView(std::string_view driveMap, std::string_view workingDir, HostNames names)
    : names_(names) {
  if (driveMap.empty()) driveMap = "C=/";
  while (!driveMap.empty()) {
    const std::size_t end = driveMap.find(';');
    std::string_view entry = driveMap.substr(0, end);
    driveMap = end == std::string_view::npos ? std::string_view() : driveMap.substr(end + 1);
    // The shortest usable entry is "C=/", three characters. Malformed entries are skipped, and a
    // later entry for the same letter replaces an earlier one.
    if (entry.size() < 3 || entry[1] != '=') continue;
    const int drive = DriveOfLetter(entry[0]);
    if (drive < 0) continue;
    std::string_view dir = entry.substr(2);
    if (dir.front() != '/') continue;  // only absolute host directories
    drives_[drive].root = CleanRoot(dir);
  }

  const std::string cwd = CleanRoot(workingDir.empty() ? std::string_view("/") : workingDir);
  std::vector<std::string> below;
  int drive = DriveOf(cwd, below);
  if (drive < 0) {
    // The working directory must have a DOS form: it becomes a drive itself.
    for (int d = 2; d < DriveCount && drive < 0; ++d) {
      // The search for a free letter starts at C:. The new drive's root is the working directory
      // itself, so `below`, emptied by DriveOf, correctly says that the view starts at the root.
      if (drives_[d].root.empty()) {
        drives_[d].root = cwd;
        drive = d;
      }
    }
  }
  if (drive >= 0) {
    drives_[drive].currentDir = below;
    current_ = drive;
  }
}

DosView DosView::FromEnvironment() {
  const char* map = std::getenv("VARN_DRIVES");
  char cwd[PATH_MAX];
  const char* dir = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
  return DosView(map != nullptr ? map : "", dir,
                 LocaleIsUtf8() ? HostNames::Utf8 : HostNames::Bytes);
}

bool DosView::DriveExists(int drive) const {
  if (drive < 0 || drive >= DriveCount || drives_[drive].root.empty()) return false;
  struct stat st {};
  // Asked of the host each time, since a mapped directory can vanish or appear while the view
  // lives.
  return stat(drives_[drive].root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

DosView::Place DosView::Remember() const {
  Place place;
  place.drive = current_;
  for (int d = 0; d < DriveCount; ++d) place.directories[d] = drives_[d].currentDir;
  return place;
}

void DosView::Restore(const Place& place) {
  current_ = place.drive;
  for (int d = 0; d < DriveCount; ++d) drives_[d].currentDir = place.directories[d];
}

bool DosView::SelectDrive(int drive) {
  if (!DriveExists(drive)) return false;
  // chdir comes before current_ is set, so a failure leaves view and process where they were.
  if (chdir(HostPathOf(drive, drives_[drive].currentDir).c_str()) != 0) return false;
  current_ = drive;
  return true;
}

std::optional<std::string> DosView::GetCurrentDir(int drive) const {
  if (!DriveExists(drive)) return std::nullopt;
  // A directory without a DOS form keeps its host bytes here: the current
  // directory is only shown and compared, never looked up by this text.
  const std::vector<std::string>& dir = drives_[drive].currentDir;
  if (std::optional<std::string> dos = JoinDos(dir)) return dos;
  std::string raw;
  for (const std::string& c : dir) raw += (raw.empty() ? "" : "\\") + records::UpperAscii(c);
  return raw;
}

std::string DosView::CurrentPath() const {
  std::string path(1, static_cast<char>('A' + current_));
  path += ":\\";
  path += GetCurrentDir(current_).value_or("");
  return path;
}

int DosView::ChangeDir(std::string_view dosPath) {
  std::string_view rest;
  const int drive = SplitDrive(dosPath, rest);
  if (!DriveExists(drive)) return ENODEV;
  std::vector<std::string> components = Resolve(drive, rest);
  const std::string host = HostPathOf(drive, components);
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  // For another drive the directory is only remembered, and SelectDrive enters it later. Here too
  // the host moves first, so that a failure leaves the stored directory unchanged.
  if (drive == current_ && chdir(host.c_str()) != 0) return errno;
  drives_[drive].currentDir = std::move(components);
  return 0;
}

FindResult DosView::FindFirst(std::string_view dosPath) const {
  FindResult result;
  const std::optional<std::string> host = ToHost(dosPath);
  if (!host) return result;
  struct stat st {};
  // stat follows links, so a link whose target is gone counts as not found, although Resolve
  // matches its name.
  if (stat(host->c_str(), &st) != 0) return result;
  result.found = true;
  result.isDirectory = S_ISDIR(st.st_mode);
  result.hostPath = *host;
  // For a drive mapped to "/" the path of its root has no last component, and the name is empty.
  result.name = std::filesystem::path(*host).filename().string();
  return result;
}

int DosView::MakeDir(std::string_view dosPath) const {
  const std::optional<std::string> host = ToHost(dosPath);
  if (!host) return ENODEV;
  return mkdir(host->c_str(), 0777) == 0 ? 0 : errno;
}

int DosView::OpenRegularForReading(std::string_view dosPath, records::FileDescriptor& file) const {
  const std::optional<std::string> host = ToHost(dosPath);
  if (!host) return ENODEV;
  return records::OpenRegularAt(AT_FDCWD, *host, O_RDONLY, file);
}

std::optional<std::string> DosView::ToHost(std::string_view dosPath) const {
  std::string_view rest;
  const int drive = SplitDrive(dosPath, rest);
  // Must precede Resolve and HostPathOf, which index drives_ unchecked and would go out of bounds
  // with the -1 of a bad letter.
  if (!DriveExists(drive)) return std::nullopt;
  return HostPathOf(drive, Resolve(drive, rest));
}

std::optional<std::string> DosView::ToDos(std::string_view hostPath) const {
  std::string absolute(hostPath);
  if (absolute.empty() || absolute.front() != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return std::nullopt;
    absolute = std::string(cwd) + "/" + absolute;
  }
  absolute = NormaliseAbsolute(absolute);
  std::vector<std::string> below;
  // The path is first compared as text, so one that does not exist yet can still have a DOS form:
  // with F=/srv/fido, /srv/fido/new gives F:\NEW.
  int drive = DriveOf(absolute, below);
  if (drive < 0) {
    // A symbolic link may lead into a drive.
    char resolved[PATH_MAX];
    if (realpath(absolute.c_str(), resolved) == nullptr) return std::nullopt;
    drive = DriveOf(resolved, below);
    if (drive < 0) return std::nullopt;
  }
  std::string dos(1, static_cast<char>('A' + drive));
  dos += ":\\";
  const std::optional<std::string> rest = JoinDos(below);
  if (!rest) return std::nullopt;
  dos += *rest;
  return dos;
}

const std::string& DosView::HostRoot(int drive) const {
  if (drive < 0 || drive >= DriveCount) return NoRoot();
  return drives_[drive].root;
}

std::string DosView::MapText() const {
  std::string text;
  for (int d = 0; d < DriveCount; ++d) {
    if (drives_[d].root.empty()) continue;
    if (!text.empty()) text += ';';
    text += static_cast<char>('A' + d);
    text += '=';
    text += drives_[d].root;
  }
  return text;
}

int DosView::SplitDrive(std::string_view dosPath, std::string_view& rest) const {
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    rest = dosPath.substr(2);
    // A path after the colon may be relative: "F:IN" gives drive 5 and "IN", which Resolve takes
    // from that drive's own current directory.
    return DriveOfLetter(dosPath[0]);
  }
  rest = dosPath;
  return current_;
}

std::vector<std::string> DosView::Resolve(int drive, std::string_view rest) const {
  std::vector<std::string> components;
  if (rest.empty() || !IsSeparator(rest.front())) components = drives_[drive].currentDir;
  bool missing = false;  // below a missing component nothing can be matched
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string piece(rest.substr(0, end));
    rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!components.empty()) components.pop_back();
      // The component just dropped may have been the missing one, so matching resumes: with NEW
      // absent, NEW\..\gecho can still find GECHO.
      missing = false;
      continue;
    }
    // In UTF-8 a name with bytes above 7Fh has two spellings: the locale's,
    // which new entries get, and the raw bytes another tool may have made.
    const std::string spelled = names_ == HostNames::Utf8 ? records::DosNameToUtf8(piece) : piece;
    if (missing) {
      components.push_back(spelled);
      continue;
    }
    const std::string dir = HostPathOf(drive, components);
    std::string found;
    // Both spellings are tried exactly before either is tried ignoring case, so an exact raw-byte
    // name beats a loose match of the UTF-8 one. lstat lets a dangling link count as an existing
    // name.
    for (const std::string* name : {&spelled, &piece}) {
      struct stat st {};
      if (found.empty() && lstat(((dir == "/" ? "" : dir) + "/" + *name).c_str(), &st) == 0)
        found = *name;
    }
    for (const std::string* name : {&spelled, &piece}) {
      if (found.empty()) found = records::MatchNameIgnoringCase(dir, *name);
    }
    missing = found.empty();
    // A component not found takes the locale's spelling, and those below it are then added without
    // looking at the disk.
    components.push_back(missing ? spelled : found);
  }
  return components;
}

std::string DosView::HostPathOf(int drive, const std::vector<std::string>& components) const {
  std::string path = drives_[drive].root;
  // Avoids a doubled slash: root "/" with component A gives "/A", while without components the
  // root stays "/".
  if (path == "/" && !components.empty()) path.clear();
  for (const std::string& c : components) {
    path += '/';
    path += c;
  }
  return path;
}

std::optional<std::string> DosView::DosName(const std::string& hostName) const {
  // Bytes that are not UTF-8 were written by a tool that spoke code page
  // 437: they are the DOS name already.
  if (names_ == HostNames::Bytes || !records::IsUtf8(hostName))
    return records::UpperAscii(hostName);
  std::optional<std::string> dos = records::Utf8NameToDos(hostName);
  if (dos) *dos = records::UpperAscii(*dos);
  return dos;
}

std::optional<std::string> DosView::JoinDos(const std::vector<std::string>& components) const {
  std::string out;
  for (const std::string& c : components) {
    const std::optional<std::string> name = DosName(c);
    // One component without a DOS form voids the whole path, since leaving it out would name
    // another directory.
    if (!name) return std::nullopt;
    if (!out.empty()) out += '\\';
    out += *name;
  }
  return out;
}

int DosView::DriveOf(const std::string& absolute, std::vector<std::string>& below) const {
  int best = -1;
  std::size_t bestLength = 0;
  for (int d = 0; d < DriveCount; ++d) {
    const std::string& root = drives_[d].root;
    if (root.empty()) continue;
    // The character after the root must be a slash: /srv/fido holds /srv/fido/in but not
    // /srv/fidonet.
    const bool inside =
        root == "/" || absolute == root ||
        (absolute.size() > root.size() && absolute.compare(0, root.size(), root) == 0 &&
         absolute[root.size()] == '/');
    // Strictly longer wins, so of two drives with the same root the earlier letter is chosen.
    if (inside && (best < 0 || root.size() > bestLength)) {
      best = d;
      bestLength = root.size();
    }
  }
  below.clear();
  if (best < 0) return best;
  std::size_t pos = drives_[best].root == "/" ? 0 : bestLength;
  while (pos < absolute.size()) {
    while (pos < absolute.size() && absolute[pos] == '/') ++pos;
    const std::size_t end = absolute.find('/', pos);
    const std::size_t stop = end == std::string::npos ? absolute.size() : end;
    // The test drops the empty piece that a trailing slash would otherwise add.
    if (stop > pos) below.push_back(absolute.substr(pos, stop - pos));
    pos = stop;
  }
  return best;
}

}  // namespace platform
