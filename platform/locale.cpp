#include "platform/locale.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace platform {

const char* ChosenLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

bool LocaleIsUtf8() {
  const char* chosen = ChosenLocale();
  if (chosen == nullptr) return false;
  std::string codeset = chosen;
  const std::size_t dot = codeset.find('.');
  if (dot == std::string::npos) return false;
  codeset = codeset.substr(dot + 1, codeset.find('@', dot) - dot - 1);
  for (char& c : codeset) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return codeset == "utf-8" || codeset == "utf8";
}

}  // namespace platform
