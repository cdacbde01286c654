// Any text: varn-config's reader either names errors or gives two files,
// and the text of those files gives the same files again. Behind a NUL
// the input may hold a command's words, NUL-separated, that are applied to
// the files as the command applies them: "set" KEY VALUE ..., "new-schedule"
// FIELD VALUE ... or "delete-schedule" N. What they accept always builds,
// its text gives the same files again, and a dry run from the old files
// to the new names a change exactly when their bytes differ.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/document.h"
#include "config/dry_run.h"
#include "config/edits.h"
#include "config/text_reader.h"
#include "config/text_writer.h"

namespace {

// The files again from their own text, or a trap.
void RoundTrip(const config::Files& files) {
  const std::string again = config::WriteText(config::DescribeFiles(files.config, files.schedule));
  config::Files back;
  std::vector<config::TextError> errors;
  if (!config::FilesFromText(again, back, errors)) __builtin_trap();
  if (back.config != files.config || back.schedule != files.schedule) __builtin_trap();
}

std::vector<std::string> Words(std::string_view rest) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at <= rest.size();) {
    std::size_t end = rest.find('\0', at);
    if (end == std::string_view::npos) end = rest.size();
    words.emplace_back(rest.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Applies the command of `words` to the document; false when it refuses.
bool Apply(const std::vector<std::string>& words, config::Document& document) {
  if (words.empty()) return false;
  std::vector<config::Change> changes;
  for (std::size_t i = 1; i + 1 < words.size(); i += 2) changes.push_back({words[i], words[i + 1]});
  if (words[0] == "delete-schedule") {
    return words.size() == 2 &&
           config::RemoveEntry(document, std::strtoul(words[1].c_str(), nullptr, 10));
  }
  if (words[0] == "new-schedule") {
    const std::size_t number = config::AppendEntry(document);
    if (number == 0) return false;
    for (config::Change& change : changes) {
      change.key = "schedule." + std::to_string(number) + "." + change.key;
    }
  } else if (words[0] != "set") {
    return false;
  }
  const std::string error = config::ApplyChanges(document, changes);
  return error.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view text = input.substr(0, nul);
  config::Files files;
  std::vector<config::TextError> errors;
  if (!config::FilesFromText(text, files, errors)) {
    if (errors.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  RoundTrip(files);
  if (nul == std::string_view::npos) return 0;

  config::Document document = config::DescribeFiles(files.config, files.schedule);
  if (!Apply(Words(input.substr(nul + 1)), document)) return 0;
  config::Files changed;
  std::vector<config::BuildError> built;
  // What the command accepted is checked as a whole and always fits.
  if (!config::BuildFiles(document, changed, built)) __builtin_trap();
  RoundTrip(changed);
  // A dry run tells of a change exactly when the bytes change.
  const bool same = changed.config == files.config && changed.schedule == files.schedule;
  if (config::DescribeChanges(files, true, changed).empty() != same) __builtin_trap();
  return 0;
}
