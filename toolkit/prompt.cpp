#include "toolkit/prompt.h"

#include <cstring>

#include "toolkit/menu_items.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

bool KeyAllowed(const char* keys, std::uint8_t key) {
  if (keys == nullptr) return false;
  if (keys[0] == '@') return true;
  return std::memchr(keys, key, std::strlen(keys)) != nullptr;
}

void DrawLines(Toolkit& tk, const MenuHeader& record, int count) {
  const std::uint8_t attr = tk.Attr(ErrorText);
  for (int i = 0; i < count; ++i) {
    const MenuItem& line = record.items[i];
    const int length = ItemTextLength(line);
    const int row = record.y + 2 + i;
    int col;
    switch (line.kind) {
      case ItemLeft:
        col = record.x + 2;
        break;
      case ItemRight:
        col = record.x + record.width - 1 - length;
        break;
      case ItemCentre:
        col = record.x + (record.width - length) / 2;
        break;
      default:
        continue;  // the row stays empty
    }
    tk.screen.PutStringXY(col, row, attr, ItemText(line));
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
    key = tk.ReadKey();
    if (key == 0) key = tk.ReadKey();  // an extended key answers with its scan code
  } while (!KeyAllowed(keys, key));

  tk.screen.RestoreBlock();
  HideHelpLine(tk);
  return key;
}

}  // namespace toolkit
