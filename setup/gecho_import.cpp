#include "setup/gecho_import.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "records/ascii_case.h"
#include "records/config_file.h"
#include "records/file_io.h"
#include "records/gecho_setup.h"
#include "records/path_expand.h"
#include "toolkit/prompt.h"
#include "toolkit/toolkit.h"

namespace setup {
namespace {

constexpr const char* NoMemoryMessage = "Can't allocate memory for GEcho setup structure..\n";
constexpr const char* RevisionMessage = "GEcho setup revision mismatch!\n\n";

// Copies a text into a fixed field, cut to leave room for its NUL.
template <std::size_t N>
void SetText(char (&field)[N], const std::string& text) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// GEcho's directory: the SETUP.GE path cut behind its last backslash. That
// backslash may be the first character: an empty GE names the root of the
// current drive, and the directory is then the root itself.
std::string DirectoryOf(const std::string& setupGePath) {
  return setupGePath.substr(0, setupGePath.rfind('\\') + 1);
}

// The text, or empty when it is longer than `maxLength`: cut, a path would
// name another file or directory.
std::string WholeOrEmpty(const std::string& text, std::size_t maxLength) {
  return text.size() <= maxLength ? text : std::string();
}

// The fatal ends of the import leave the new VARN.CFG behind, empty: the
// next start then says it is outdated, and the message said why.
[[noreturn]] void EndFatally(toolkit::Toolkit& tk, SetupState& state, const char* message) {
  if (state.configFile != nullptr) state.configFile->KeepAsItIs();
  tk.screen.Clear();
  tk.Terminate(1, message, stdout);
}

constexpr std::size_t EditorLength = static_cast<std::size_t>(records::PathMaxLength);

void ShowGeMissing(toolkit::Toolkit& tk) {
  toolkit::ShowNotice(tk,
                      {"GE environment variable not set or invalid, can't pull data from SETUP.GE!",
                       "You can exit, and correctly SET GE=. Or continue and enter by hand."});
}

}  // namespace

std::string GEchoSetupPath(const std::string& geValue) {
  std::string path;
  for (char c : geValue) {
    if (c == ' ') break;
    path += records::UpperAscii(c);
  }
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + records::GEchoSetupFileName;
}

void ImportGEchoSetup(toolkit::Toolkit& tk, SetupState& state) {
  std::unique_ptr<records::GEchoSetup> setup(new (std::nothrow) records::GEchoSetup);
  if (!setup) EndFatally(tk, state, NoMemoryMessage);
  const char* ge = state.getEnv ? state.getEnv("GE") : nullptr;
  if (ge == nullptr || state.disk == nullptr) {
    ShowGeMissing(tk);
    return;
  }
  std::string value = ge;
  // A host directory stands for its DOS form, which the record keeps.
  if (records::IsHostForm(value)) {
    value = state.disk->ToDos(value.substr(0, value.find(' ')));
    if (value.empty()) {
      ShowGeMissing(tk);
      return;
    }
  }
  const std::string path = GEchoSetupPath(value);
  records::FileDescriptor fd;
  // A SETUP.GE that cannot be read is as good as a missing one (a FIFO, a
  // device or a directory of that name never gets this far).
  if (state.disk->OpenForReading(path, fd) != 0 || records::ReadGEchoSetup(fd.get(), *setup) != 0) {
    ShowGeMissing(tk);
    return;
  }
  if (setup->Revision() != records::GEchoSetupRevision) EndFatally(tk, state, RevisionMessage);

  records::ConfigRecord& config = state.workingConfig;
  config.recordVersion = records::ConfigVersion;
  // A log file path the record cannot hold, or a directory the editor
  // could not hold, is left out, and the box says so.
  const std::string logFile = setup->LogFile();
  const std::string gechoDir = DirectoryOf(path);
  std::vector<std::string> lines = {
      "GEcho configuration has been succesfully imported! Please check!"};
  const auto leftOut = [&lines](const std::string& text, std::size_t max, const char* what) {
    if (text.size() <= max) return;
    lines.push_back(std::string(what) + " left empty: longer than " + std::to_string(max) +
                    " characters.");
  };
  leftOut(logFile, sizeof config.logFilePath - 1, "Log file");
  leftOut(gechoDir, EditorLength, "GEcho directory");
  leftOut(state.startDirectory, EditorLength, "Reports directory");
  if (state.startDirectory.empty())
    lines.emplace_back("Reports directory left empty: the start directory has no DOS name.");
  SetText(config.logFilePath, WholeOrEmpty(logFile, sizeof config.logFilePath - 1));
  SetText(config.gechoPath, WholeOrEmpty(gechoDir, EditorLength));
  SetText(config.reportsPath, WholeOrEmpty(state.startDirectory, EditorLength));
  config.logFileStyle = setup->LogStyle();
  config.logFlags = records::OpenedBySetup;
  config.importPreset = records::ImportPresetAfterImport;
  std::vector<const char*> texts;
  for (const std::string& line : lines) texts.push_back(line.c_str());
  toolkit::ShowPrompt(tk, texts, "", toolkit::AnyKey);
}

}  // namespace setup
