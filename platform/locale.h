// The locale the user chose, read from the environment as setlocale would
// pick it (LC_ALL, then LC_CTYPE, then LANG), without loading it: the
// program's own locale stays "C".
#pragma once

namespace platform {

// The chosen locale's name, or null when none is set.
const char* ChosenLocale();
// True when the chosen locale's character set is UTF-8.
bool LocaleIsUtf8();

}  // namespace platform
