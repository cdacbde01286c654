// ColorSetup: the list of the 22 colour roles in two columns of 11.
#include "colours/colour_setup.h"

#include <cstring>

#include "colours/picker_grid.h"
#include "records/config_record.h"
#include "toolkit/dialog_window.h"
#include "toolkit/keys.h"
#include "toolkit/pointer.h"
#include "toolkit/toolkit.h"

namespace colours {
namespace {

// A role's number is RowsPerColumn * column + row, so column 1, row 3 is role 14.
constexpr int RowsPerColumn = 11;
constexpr int ColumnWidth = 17;
constexpr const char* SetupHelpLine =
    "Colors take effect upon next run. $Alt-R| = reset to default.";

// Alt-R copies ColorRoleCount bytes into the palette and role numbers index it directly, so the
// two sizes must agree.
static_assert(sizeof(records::ConfigRecord::palette) == toolkit::ColorRoleCount);

// The left name is padded to 17 characters, the same as ColumnWidth. The right name therefore
// starts at window.x + 19, one cell inside its bar, which begins at window.x + 18. A change to one
// width needs the other changed too.
void DrawRoleList(toolkit::Toolkit& tk, const toolkit::MenuHeader& window) {
  for (int r = 0; r < RowsPerColumn; ++r) {
    tk.screen.PrintXY(window.x + 2, window.y + 2 + r, tk.Attr(toolkit::WindowText), "%-17s%s",
                      toolkit::ColorRoleName(r), toolkit::ColorRoleName(RowsPerColumn + r));
  }
}

// Passes an attribute but no text: the names are drawn once by DrawRoleList and have to survive
// every move of the bar.
void PaintBar(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, int column, int row,
              std::uint8_t attr) {
  tk.screen.PaintBlock(window.x + 1 + ColumnWidth * column, window.y + 2 + row, ColumnWidth, 1,
                       attr);
}

// The bar's moves. Left and Right go through the roles in reading order
// (left before right on each row); Up and Down run down one column and on
// into the other.
bool MoveBar(std::uint8_t byte, int& column, int& row) {
  constexpr int Last = RowsPerColumn - 1;
  switch (byte) {
    case toolkit::ScanLeft:
      column = 1 - column;
      // Only the step from the left column to the right one changes the row: Left from column 0,
      // row 3 goes to column 1, row 2, and from row 0 to row 10.
      if (column == 1) row = row == 0 ? Last : row - 1;
      return true;
    case toolkit::ScanRight:
      column = 1 - column;
      if (column == 0) row = row == Last ? 0 : row + 1;
      return true;
    case toolkit::ScanUp:
      // Leaving the top enters the other column at its bottom row. Up and Down thus step the role
      // number by one, with 0 and 21 adjoining, and KeysForClick relies on this.
      if (--row < 0) {
        row = Last;
        column = 1 - column;
      }
      return true;
    case toolkit::ScanDown:
      if (++row > Last) {
        row = 0;
        column = 1 - column;
      }
      return true;
    default:
      return false;
  }
}

// A click on a role: Up or Down to it (they run through both columns),
// then Enter.
std::string KeysForClick(const toolkit::MenuHeader& window, const toolkit::KeyOrClick& in,
                         int column, int row) {
  for (int c = 0; c < 2; ++c) {
    if (!toolkit::ClickIn(in, window.x + 1 + ColumnWidth * c, window.y + 2, ColumnWidth,
                          RowsPerColumn))
      continue;
    // A click at window.x + 20, window.y + 5 falls in column 1 and gives 11 + 3 = 14. With the bar
    // on role 4, the target lies ten steps further down.
    const int target = RowsPerColumn * c + (in.row - window.y - 2);
    return toolkit::MoveThenEnter(RowsPerColumn * column + row, target);
  }
  return {};
}

void EditRole(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, std::uint8_t* stored,
              int role) {
  {
    // The inner block ends this object's life as soon as the picker returns, before the help line
    // is written.
    const toolkit::InactiveFrame inactive(tk, &window);
    if (role == toolkit::BgCharacter) {
      stored[role] = PickCharacter(tk, stored[role]);
    } else {
      // A palette byte holds the foreground in its low four bits and the background in its high
      // four: 0x1E is passed as 14 and 1.
      stored[role] = PickColor(tk, stored[role] & 0x0F, stored[role] >> 4);
    }
  }
  // Both pickers put their own text on the help line, so this screen's text has to be written
  // again.
  toolkit::ShowHelpLine(tk, SetupHelpLine);
}

}  // namespace

// Edits go straight into the working record, so Esc leaves this screen but keeps the colours
// already chosen.
int ColorSetup(toolkit::Toolkit& tk, records::ConfigRecord& working, toolkit::MenuHeader* table,
               std::uint8_t /*action*/, std::uint8_t /*index*/, int /*labelWidth*/) {
  std::uint8_t* stored = working.palette;

  const toolkit::DialogWindow box(
      tk, {.x = 3, .y = 4, .width = 36, .height = 15, .title = " Color configuration "}, table);
  const toolkit::MenuHeader& window = box.window;
  toolkit::ShowHelpLine(tk, SetupHelpLine);
  DrawRoleList(tk, window);

  int column = 0;
  int row = 0;
  std::uint8_t byte = 0;
  for (;;) {
    PaintBar(tk, window, column, row, tk.Attr(toolkit::WindowSelected));
    const toolkit::KeyOrClick in = toolkit::ReadKeyOrClick(tk, toolkit::Wheel::UpDown);
    if (in.click) {
      // A click outside both columns yields an empty string, and the loop just paints the bar
      // again and waits.
      tk.PushPointedKeys(KeysForClick(window, in, column, row));
      continue;
    }
    byte = in.key.code;
    if (byte == toolkit::KeyEsc) break;
    if (byte == toolkit::ScanAltR) {  // Ctrl-S is the same byte
      std::memcpy(stored, toolkit::DefaultColorPalette.data(), toolkit::ColorRoleCount);
      break;
    }
    if (byte == toolkit::KeyEnter) {
      EditRole(tk, window, stored, RowsPerColumn * column + row);
      continue;
    }
    // MoveBar overwrites column and row, so the old position is kept to take the bar off it. The
    // top of the loop paints the new one.
    const int oldColumn = column;
    const int oldRow = row;
    if (MoveBar(byte, column, row))
      PaintBar(tk, window, oldColumn, oldRow, tk.Attr(toolkit::WindowText));
  }
  return byte;
}

}  // namespace colours
