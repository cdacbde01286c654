// Any text: varn-config's reader either names errors or gives two files,
// and the text of those files gives the same files again.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "config/document.h"
#include "config/text_reader.h"
#include "config/text_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  config::Files files;
  std::vector<config::TextError> errors;
  if (!config::FilesFromText(text, files, errors)) {
    if (errors.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  const std::string again = config::WriteText(config::DescribeFiles(files.config, files.schedule));
  config::Files back;
  if (!config::FilesFromText(again, back, errors)) __builtin_trap();
  if (back.config != files.config || back.schedule != files.schedule) __builtin_trap();
  return 0;
}
