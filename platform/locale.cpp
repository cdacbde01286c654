/*
 * Reads the user's locale choice from the environment and tests its codeset by name.
 */
#include "platform/locale.h"

#include <cstdlib>
#include <string>

#include "records/ascii_case.h"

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
  // "de_DE.UTF-8@euro" has its dot at 5 and "@" at 11, giving five characters; without "@" the
  // count is huge and substr stops at the end.
  codeset = codeset.substr(dot + 1, codeset.find('@', dot) - dot - 1);
  return records::EqualIgnoringCase(codeset, "utf-8") ||
         records::EqualIgnoringCase(codeset, "utf8");
}

}  // namespace platform
