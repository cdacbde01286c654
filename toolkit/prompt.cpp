/*
 * Shows lines of text in a box, waits for one of the allowed keys and returns it after restoring
 * the screen. The ShowPrompt() forms build a temporary record from plain strings and end in
 * PromptBox(), which opens, draws, waits and closes in that order.
 */
#include "toolkit/prompt.h"

#include <cstring>

#include "toolkit/keys.h"
#include "toolkit/menu_items.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

bool KeyAllowed(const char* keys, std::uint8_t key) {
  // A null set lets no key through, so PromptBox() would go on waiting; '@' stands for any key
  // only in first place.
  if (keys == nullptr) return false;
  if (keys[0] == '@') return true;
  return std::memchr(keys, key, std::strlen(keys)) != nullptr;
}

void DrawLines(Toolkit& tk, const MenuHeader& record, int count) {
  const std::uint8_t attr = tk.Attr(ErrorText);
  for (int i = 0; i < count; ++i) {
    const MenuItem& line = record.items[i];
    if (!IsLabel(line)) continue;  // the row stays empty
    tk.screen.PutStringXY(LabelColumn(record, line), ItemRow(record, i), attr, ItemText(line));
  }
}

}  // namespace

std::uint8_t PromptBox(Toolkit& tk, MenuHeader& record, const char* keys) {
  OpenBox(tk, record, tk.Attr(ErrorText), tk.Attr(ErrorFrame));

  const int count = CountItems(record);
  DrawLines(tk, record, count);
  ShowHelpLine(tk, count > 0 ? record.items[count - 1].help : nullptr);

  std::uint8_t key;
  do {
    key = ReadKeyCode(tk);  // an extended key answers with its scan code
  } while (!KeyAllowed(keys, key));

  tk.screen.RestoreBlock();
  HideHelpLine(tk);
  return key;
}

std::uint8_t ShowPrompt(Toolkit& tk, std::span<const char* const> lines, const char* help,
                        const char* keys, std::uint8_t kind) {
  // No end mark is written behind the lines, so a default MenuItem has to be of kind ItemEnd for
  // CountItems() to stop there.
  MenuItem items[MaxMenuItems + 1];
  int n = 0;
  for (const char* line : lines) {
    if (n == MaxMenuItems) break;
    items[n].kind = kind;
    items[n].enabled = 1;
    items[n].text = line;
    ++n;
  }
  // PromptBox() takes the help from the last line; without lines it is dropped.
  if (n > 0) items[n - 1].help = help;
  MenuHeader record;
  record.items = items;
  return PromptBox(tk, record, keys);
}

std::uint8_t ShowPrompt(Toolkit& tk, std::initializer_list<const char*> lines, const char* help,
                        const char* keys, std::uint8_t kind) {
  return ShowPrompt(tk, std::span<const char* const>(lines.begin(), lines.size()), help, keys,
                    kind);
}

void ShowNotice(Toolkit& tk, std::initializer_list<const char*> lines) {
  // The help line becomes an empty bar, and the key that closed the box is not passed on.
  ShowPrompt(tk, lines, nullptr, AnyKey, ItemLeft);
}

std::uint8_t AskSaveChanges(Toolkit& tk) {
  return ShowPrompt(tk, {"Save changes (Y/N)?"},
                    "Press '$Y|' to save changes, '$N|' to discard them, or <$Esc|> to continue.",
                    YesNoEscKeys);
}

}  // namespace toolkit
