// Reads a text as export writes it into a document, strictly: an unknown
// key, a value of the wrong type, raw bytes that are not hex, more than ten
// entries are errors, each with its line and column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/document.h"

namespace config {

struct TextError {
  Position at;
  std::string message;  // "KEY: reason", or the reason alone
};

// Reads the text and builds both files from it; false with the errors.
bool FilesFromText(std::string_view text, Files& files, std::vector<TextError>& errors);

}  // namespace config
