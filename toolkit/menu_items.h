// Reading the items of a menu table or prompt record.
#pragma once

#include <cstring>

#include "toolkit/window.h"

namespace toolkit {

// A null text counts as empty.
inline const char* ItemText(const MenuItem& item) { return item.text != nullptr ? item.text : ""; }

inline int ItemTextLength(const MenuItem& item) {
  return static_cast<int>(std::strlen(ItemText(item)));
}

// The screen row of item `index` (counted from 0): one empty row under the
// top frame, then one row per item.
inline int ItemRow(const MenuHeader& table, int index) { return table.y + index + 2; }

// Where a handler shows an item's value: two blanks after the labels of a
// table whose label width is `labelWidth`.
inline int ValueColumn(const MenuHeader& table, int labelWidth) { return table.x + labelWidth + 4; }

// Where a text of `length` cells starts when centred in `window` (the
// fraction dropped).
inline int CentredColumn(const MenuHeader& window, int length) {
  return window.x + (window.width - length) / 2;
}

// A label of one of the three alignments (a prompt record's lines are all labels).
inline bool IsLabel(const MenuItem& item) {
  return item.kind == ItemLeft || item.kind == ItemRight || item.kind == ItemCentre;
}

// Where a label starts: ItemLeft at x + 2, ItemRight ending next to the
// right frame, ItemCentre centred.
inline int LabelColumn(const MenuHeader& table, const MenuItem& item) {
  if (item.kind == ItemRight) return table.x + table.width - 1 - ItemTextLength(item);
  if (item.kind == ItemCentre) return CentredColumn(table, ItemTextLength(item));
  return table.x + 2;
}

// Items up to the one of kind ItemEnd; a table holds at most MaxMenuItems.
inline int CountItems(const MenuHeader& table) {
  int n = 0;
  if (table.items == nullptr) return 0;
  while (n < MaxMenuItems && table.items[n].kind != ItemEnd) ++n;
  return n;
}

}  // namespace toolkit
