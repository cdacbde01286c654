/*
 * Edits a 27-bit set of groups in a box over the list window, on a local copy that goes into the
 * record when Esc ends the loop. An entry's index is both its place in the box and its bit in the
 * set, so drawing, clicks and keys have to agree on that numbering. Clicks and Enter are first
 * turned into the entry's letter, which leaves one toggle path for them and for typed letters. The
 * group names are loaded before the box opens, because they are printed just once, ahead of the
 * key loop.
 */
#include "schedule/groups.h"

#include "records/ascii_case.h"
#include "schedule/choice_mark.h"
#include "schedule/group_names.h"
#include "toolkit/dialog_window.h"
#include "toolkit/keys.h"
#include "toolkit/pointer.h"

namespace schedule {

using toolkit::WindowSelected;
using toolkit::WindowText;
using namespace toolkit;

int NextInColumnOrder(int entry) { return entry == GroupEntries - 1 ? 0 : entry + 1; }
int PreviousInColumnOrder(int entry) { return entry == 0 ? GroupEntries - 1 : entry - 1; }

// The left column has 14 entries and the right 13, so N has no neighbour and wraps to A. From the
// right column the step goes one row down on the left: O (14) gives 14 - 14 + 1 = 1, which is B.
int NextInRowOrder(int entry) {
  if (entry >= LeftColumnEntries) return entry - LeftColumnEntries + 1;
  return entry == LeftColumnEntries - 1 ? 0 : entry + LeftColumnEntries;
}

// Exact inverse of NextInRowOrder: B (1) gives 1 - 1 + 14 = 14, which is O, and A wraps to N (13).
int PreviousInRowOrder(int entry) {
  if (entry >= LeftColumnEntries) return entry - LeftColumnEntries;
  return entry == 0 ? LeftColumnEntries - 1 : entry - 1 + LeftColumnEntries;
}

namespace {

// The bar's three cells are the letter and the cell on either side of it; the mark, three cells
// in, stays outside.
constexpr int GroupsX = 12, GroupsY = 5, BarWidth = 3;
// An entry's cells for a click: its bar, letter, mark and name.
constexpr int EntryCells = 25;

struct EntryPlace {
  int column;  // of the bar, from the window's left column; letter one further
  int row;     // from the window's top row
};

// N (13) lands on row 14 and O (14) on row 1 of the right column. The columns start 25 cells
// apart, equal to EntryCells, so the click areas meet without overlapping.
EntryPlace PlaceOf(int entry) {
  if (entry < LeftColumnEntries) return {1, 1 + entry};
  return {26, 1 + entry - LeftColumnEntries};
}

char LetterOf(int entry) {
  return entry == GroupEntries - 1 ? '?' : static_cast<char>('A' + entry);
}

void WriteMarks(Toolkit& tk, const MenuHeader& window, std::uint32_t set) {
  for (int entry = 0; entry < GroupEntries; ++entry) {
    EntryPlace place = PlaceOf(entry);
    DrawChoiceMark(tk, window.x + place.column + 3, window.y + place.row,
                   (set & (1u << entry)) != 0);
  }
}

void PaintBar(Toolkit& tk, const MenuHeader& window, int entry, toolkit::ColorRole role) {
  EntryPlace place = PlaceOf(entry);
  tk.screen.PaintBlock(window.x + place.column, window.y + place.row, BarWidth, 1, tk.Attr(role));
}

// The bit a typed character toggles, or -1.
int BitOfKey(std::uint8_t key) {
  // '[' follows 'Z' in ASCII, so it continues the letter arithmetic to bit 26, the same bit as
  // '?'.
  if (key == '?' || key == '[') return GroupEntries - 1;
  if (key >= 'A' && key <= 'Z') return key - 'A';
  return -1;
}

// A click on an entry is its letter typed; anywhere else, nothing.
std::string KeysForClick(const MenuHeader& window, const KeyOrClick& in) {
  for (int entry = 0; entry < GroupEntries; ++entry) {
    const EntryPlace place = PlaceOf(entry);
    if (ClickIn(in, window.x + place.column, window.y + place.row, EntryCells))
      return std::string(1, LetterOf(entry));
  }
  return {};
}

}  // namespace

void SelectGroups(Toolkit& tk, SchedulerState& state, const MenuHeader& listWindow,
                  records::ScheduleRecord& entry) {
  LoadGroupNames(tk, state);

  DialogWindow box(
      tk, {.x = GroupsX, .y = GroupsY, .width = 52, .height = 16, .title = " Groups to include "},
      &listWindow);
  const MenuHeader& window = box.window;
  for (int group = 0; group < GroupEntries; ++group) {
    EntryPlace place = PlaceOf(group);
    tk.screen.PutCell(window.x + place.column + 1, window.y + place.row, tk.Attr(WindowText),
                      static_cast<std::uint8_t>(LetterOf(group)));
    // Names that could not be loaded are empty strings in the table, and the entry then shows its
    // letter alone.
    tk.screen.PutStringXY(window.x + place.column + 4, window.y + place.row,
                          tk.Attr(toolkit::WindowData),
                          state.groupNames[static_cast<std::size_t>(group)].data());
  }
  ShowHelpLine(tk, "Use '$+|' to select all, '$-|' to deselect all.");

  std::uint32_t set = entry.groupSet;
  int cursor = 0;
  for (;;) {
    WriteMarks(tk, window, set);
    PaintBar(tk, window, cursor, WindowSelected);
    const KeyOrClick in = ReadKeyOrClick(tk, Wheel::UpDown);
    if (in.click) {
      // The click only queues a letter; a later pass toggles the entry, and the cursor stays where
      // it was.
      tk.PushPointedKeys(KeysForClick(window, in));
      continue;
    }
    const KeyPress press = in.key;
    if (press.extended) {
      int next = cursor;
      switch (press.code) {
        case ScanHome:
          next = 0;
          break;
        case ScanEnd:
          // End goes to N, which is last in row order, not to index 26.
          next = LeftColumnEntries - 1;
          break;
        case ScanDown:
          next = NextInColumnOrder(cursor);
          break;
        case ScanUp:
          next = PreviousInColumnOrder(cursor);
          break;
        case ScanRight:
          next = NextInRowOrder(cursor);
          break;
        case ScanLeft:
          next = PreviousInRowOrder(cursor);
          break;
        default:
          // This continues the outer loop, so an unknown extended key skips the cursor repaint
          // below.
          continue;
      }
      // The old bar must be repainted before `cursor` changes; the top of the loop paints the new
      // one.
      PaintBar(tk, window, cursor, WindowText);
      cursor = next;
      continue;
    }
    if (press.code == KeyEsc) break;
    std::uint8_t key =
        static_cast<std::uint8_t>(records::UpperAscii(static_cast<char>(press.code)));
    if (key == KeyEnter) key = static_cast<std::uint8_t>(LetterOf(cursor));
    if (key == '+') {
      set = records::AllGroups;
    } else if (key == '-') {
      set = 0;
    } else if (int bit = BitOfKey(key); bit >= 0) {
      // Flips one bit and leaves the rest: with A and C set (binary 101), typing C gives 001.
      set ^= 1u << bit;
    }
  }
  // Esc is the sole way out of the loop and it stores the set, so changes made here cannot be
  // dropped in this box.
  entry.groupSet = set;
}

}  // namespace schedule
