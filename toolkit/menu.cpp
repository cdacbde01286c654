/*
 * Shows a menu table as a window and works it until Esc, or Enter on an exit entry, closes it.
 * Run() counts and measures the items, saves and paints the screen, and draws the rows, which also
 * fills selectable_; that array then decides between the bar loop and a plain wait for a key. In
 * the bar loop, clicks come back as queued keys, and handlers act on Enter. The saved block is
 * restored at the end.
 */
#include "toolkit/menu.h"

#include <algorithm>

#include "toolkit/keys.h"
#include "toolkit/menu_items.h"
#include "toolkit/pointer.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

// A table at a fixed place measures only the texts of its enabled items.
int EnabledLabelWidth(const MenuHeader& table, int count) {
  int longest = 0;
  for (int i = 0; i < count; ++i)
    if (table.items[i].enabled != 0) longest = std::max(longest, ItemTextLength(table.items[i]));
  return longest;
}

// One call of RunMenu: the table, its label width and which rows the bar visits.
class MenuRun {
 public:
  MenuRun(Toolkit& tk, MenuHeader& table) : tk_(tk), table_(table) {}

  std::uint8_t Run() {
    count_ = CountItems(table_);
    labelWidth_ = table_.x == 0 ? FitWindow(tk_, table_) : EnabledLabelWidth(table_, count_);
    Open();
    Draw(count_);
    const std::uint8_t key = AnySelectable() ? Select() : WaitForAnyKey(count_);
    tk_.screen.RestoreBlock();
    HideHelpLine(tk_);
    return key;
  }

 private:
  void Open() {
    Screen& s = tk_.screen;
    const MenuHeader& t = table_;
    // One column and one row more than the window, to take in the shadow; Run() restores this
    // block.
    s.SaveBlock(t.x, t.y, t.width + 1, t.height + 1);
    s.FillBlock(t.x, t.y, t.width, t.height, tk_.Attr(WindowText), ' ');
    // A menu touching either edge of the screen has no shadow at all.
    if (t.x + t.width <= s.ScreenCols && t.y + t.height <= s.ScreenRows) {
      // With x 10 and width 20 the bottom shadow runs from column 12 to 30 and meets the right
      // one, which stands in column 30.
      s.PaintBlock(t.x + 2, t.y + t.height, t.width - 1, 1, ShadowAttr);
      s.PaintBlock(t.x + t.width, t.y + 1, 1, t.height, ShadowAttr);
    }
    DrawFrame(tk_, t, tk_.Attr(WindowFrame));
  }

  void Draw(int count) {
    Screen& s = tk_.screen;
    const MenuHeader& t = table_;
    const std::uint8_t text = tk_.Attr(WindowText);
    // Every entry is drawn through the handler of the table's first item.
    const MenuHandler* drawer = count > 0 && t.items[0].handler ? &t.items[0].handler : nullptr;
    // Noted before the handlers run, so a change of data made while drawing still shows as a
    // difference in Select() and draws the rows again.
    drawnGeneration_ = tk_.dataGeneration;
    for (int i = 0; i < count; ++i) {
      const MenuItem& item = t.items[i];
      const int row = ItemRow(t, i);
      switch (item.kind) {
        case ItemLeft:
        case ItemRight:
        case ItemCentre:
          s.PutStringXY(LabelColumn(t, item), row, text, ItemText(item));
          break;
        case ItemEntry:
        case ItemExit:
          selectable_[i] = item.enabled != 0;
          s.PutStringXY(t.x + 2, row, selectable_[i] ? text : tk_.Attr(WindowDisabled),
                        ItemText(item));
          if (drawer != nullptr)
            (*drawer)(tk_, &table_, MenuDraw, static_cast<std::uint8_t>(i), labelWidth_);
          break;
        default:
          break;
      }
    }
  }

  bool AnySelectable() const {
    return std::any_of(std::begin(selectable_), std::end(selectable_), [](bool b) { return b; });
  }

  // Both ends are found by starting just outside the array, so labels and disabled entries are
  // skipped there too; -1 means nothing is selectable.
  int First() const { return Next(-1); }
  int Last() const { return Previous(MaxMenuItems); }
  int Next(int from) const {
    for (int i = from + 1; i < MaxMenuItems; ++i)
      if (selectable_[i]) return i;
    return -1;
  }
  int Previous(int from) const {
    for (int i = from - 1; i >= 0; --i)
      if (selectable_[i]) return i;
    return -1;
  }

  void PaintBar(std::uint8_t attr) {
    // Starts one cell left of the labels and ends one past the widest: x 5 and labelWidth_ 12
    // paint columns 6 to 19, short of the values from column 21.
    tk_.screen.PaintBlock(table_.x + 1, ItemRow(table_, current_), labelWidth_ + 2, 1, attr);
  }
  void ShowCurrentHelp() { ShowHelpLine(tk_, table_.items[current_].help); }

  // The new current item for a movement key, or -1 when the key moves nothing.
  int MoveFor(std::uint8_t scan) const {
    switch (scan) {
      case ScanHome:
      case ScanPgUp:
        return First();
      case ScanUp:
      case ScanLeft: {
        const int previous = Previous(current_);
        return previous >= 0 ? previous : Last();
      }
      case ScanDown:
      case ScanRight: {
        const int next = Next(current_);
        return next >= 0 ? next : First();
      }
      case ScanEnd:
      case ScanPgDn:
        return Last();
      default:
        return -1;
    }
  }

  // A click on a selectable item's row inside the frame: the moves to it
  // and Enter. Anywhere else, nothing.
  std::string KeysForClick(const KeyOrClick& in) const {
    int target = -1;
    for (int i = 0; i < MaxMenuItems; ++i)
      if (selectable_[i] && ClickIn(in, table_.x + 1, ItemRow(table_, i), table_.width - 2))
        target = i;
    if (target < 0) return {};
    const bool down = target >= current_;
    // Counts the items the bar visits, not rows: with 0, 2 and 3 selectable, a click on 3 from 0
    // gives two Downs and Enter. A click on the current item gives Enter alone.
    int steps = 0;
    for (int at = current_; at != target && steps < MaxMenuItems; ++steps)
      at = down ? Next(at) : Previous(at);
    return ExtendedKeys(down ? ScanDown : ScanUp, steps) + static_cast<char>(KeyEnter);
  }

  // Needs at least one selectable item, as Run() checks: First() would otherwise give -1, and the
  // table would be indexed with it.
  std::uint8_t Select() {
    current_ = First();
    ShowCurrentHelp();
    for (;;) {
      // Draw() writes the rows in their plain attributes, so the bar is painted after it on every
      // turn.
      if (drawnGeneration_ != tk_.dataGeneration) Draw(count_);
      PaintBar(tk_.Attr(WindowSelected));
      const KeyOrClick in = ReadKeyOrClick(tk_, Wheel::UpDown);
      if (in.click) {
        tk_.PushPointedKeys(KeysForClick(in));
        continue;
      }
      const KeyPress key = in.key;
      if (key.extended) {
        const int target = MoveFor(key.code);
        if (target < 0) continue;
        // The old row loses the bar before current_ moves, as PaintBar() works on current_.
        PaintBar(tk_.Attr(WindowText));
        current_ = target;
        ShowCurrentHelp();
      } else if (key.code == KeyEsc) {
        return KeyEsc;
      } else if (key.code == KeyEnter) {
        const MenuItem& item = table_.items[current_];
        if (item.kind == ItemExit) return KeyEnter;
        if (item.handler != nullptr) {
          item.handler(tk_, &table_, MenuSelect, static_cast<std::uint8_t>(current_), labelWidth_);
          // A prompt or another menu run by the handler leaves the help line hidden.
          ShowCurrentHelp();
        }
      }
    }
  }

  // A message screen: any key byte closes it; a scan code stays unread.
  std::uint8_t WaitForAnyKey(int count) {
    ShowHelpLine(tk_, count > 0 ? table_.items[0].help : nullptr);
    return tk_.ReadKey();
  }

  Toolkit& tk_;
  MenuHeader& table_;
  int count_ = 0;
  int labelWidth_ = 0;
  int drawnGeneration_ = 0;
  bool selectable_[MaxMenuItems] = {};
  int current_ = 0;
};

}  // namespace

std::uint8_t RunMenu(Toolkit& tk, MenuHeader& table) { return MenuRun(tk, table).Run(); }

}  // namespace toolkit
