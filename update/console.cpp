/*
 * Builds the Console from the process's streams, environment and locale.
 */
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "update/update_run.h"

namespace update {
namespace {

bool LocaleIsUtf8() {
  // nl_langinfo reads the current locale, which stays "C" until setlocale adopts the user's.
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool ColourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  // A set but empty NO_COLOR still allows colour.
  return noColour == nullptr || *noColour == '\0';
}

}  // namespace

Console ProcessConsole() {
  return {stdout, stderr, isatty(STDOUT_FILENO) == 1, ColourWanted(), LocaleIsUtf8()};
}

}  // namespace update
