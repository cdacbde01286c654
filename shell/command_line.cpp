// The command line's redirections ("<", ">", ">>", ">&", ">&>") and its
// split into the words a host program receives.

#include "shell/command_text.h"
#include "shell/exec.h"

namespace shell {

namespace {

std::size_t SkipWhite(const std::string& text, std::size_t i) {
  while (i < text.size() && IsWhite(text[i])) ++i;
  return i;
}

}  // namespace

bool ParseRedirections(std::string& commandLine, Redirections& names) {
  std::size_t i = commandLine.find_first_of("<>");
  if (i == std::string::npos) return true;
  const std::string text = commandLine;
  // Parsing goes on in the copy: "sort <a >>b" leaves "sort " here and gives in "a", out ">b".
  commandLine.erase(i);
  while (true) {
    const char op = text[i++];
    std::optional<std::string>* slot = &names.in;
    bool append = false;
    if (op == '>') {
      slot = &names.out;
      if (i < text.size() && text[i] == '&') {
        slot = &names.err;
        ++i;
      }
      // Reached after ">" and ">&" alike, so ">&>log" stores ">log" in err.
      if (i < text.size() && text[i] == '>') {
        append = true;
        ++i;
      }
    }
    i = SkipWhite(text, i);
    std::size_t end = i;
    while (end < text.size() && !IsNameSeparator(text[end])) ++end;
    // Also taken when a separator stands where the name should begin, as in "> >a".
    if (end == i) return false;           // no file name
    if (slot->has_value()) return false;  // the same handle twice
    *slot = (append ? ">" : "") + text.substr(i, end - i);
    i = SkipWhite(text, end);
    // Other text after a name ends the parse and is dropped: "<a b >c" sets only in.
    if (i >= text.size() || (text[i] != '<' && text[i] != '>')) return true;
  }
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (true) {
    i = SkipWhite(text, i);
    if (i >= text.size()) return words;
    std::string word;
    bool quoted = false;
    // Quotes switch grouping on and off and are not kept: a"b c"d becomes the one word ab cd, and
    // "" gives an empty word. An unclosed quote runs to the end of the text.
    for (; i < text.size() && (quoted || !IsWhite(text[i])); ++i) {
      if (text[i] == '"') {
        quoted = !quoted;
      } else {
        word += text[i];
      }
    }
    words.push_back(std::move(word));
  }
}

}  // namespace shell
