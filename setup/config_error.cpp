/*
 * Puts the configuration file's name before an error's text and shows the result.
 */
#include "setup/config_error.h"

#include "records/bare_name.h"
#include "records/regular_file.h"
#include "toolkit/prompt.h"

namespace setup {

std::string ConfigFileError(int error) {
  return std::string(records::ConfigFileName) + ": " + records::ErrorText(error);
}

void ShowConfigFileError(toolkit::Toolkit& tk, int error) {
  // Owns the characters that the prompt's pointer refers to during the call.
  const std::string text = ConfigFileError(error);
  toolkit::ShowPrompt(tk, {text.c_str()}, "Press a key to continue.", toolkit::AnyKey);
}

}  // namespace setup
