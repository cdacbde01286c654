/*
 * Turns lines of text into a temporary menu record, one enabled item per line, and returns the key
 * PromptBox takes; the list overload copies its pointers into a vector and forwards.
 */
#include "setup/prompts.h"

#include "toolkit/prompt.h"

namespace setup {

std::uint8_t ShowPrompt(toolkit::Toolkit& tk, std::initializer_list<const char*> lines,
                        const char* help, const char* keys, std::uint8_t kind) {
  return ShowPrompt(tk, std::vector<const char*>(lines), help, keys, kind);
}

std::uint8_t ShowPrompt(toolkit::Toolkit& tk, const std::vector<const char*>& lines,
                        const char* help, const char* keys, std::uint8_t kind) {
  toolkit::MenuItem items[toolkit::MaxMenuItems + 1];
  int n = 0;
  for (const char* line : lines) {
    // Lines beyond MaxMenuItems are dropped.
    if (n == toolkit::MaxMenuItems) break;
    items[n].kind = kind;
    items[n].enabled = 1;
    items[n].text = line;
    ++n;
  }
  // Only the last line shown carries the help; without lines there is no item to hold it.
  if (n > 0) items[n - 1].help = help;
  toolkit::MenuHeader record;
  record.items = items;
  return toolkit::PromptBox(tk, record, keys);
}

}  // namespace setup
