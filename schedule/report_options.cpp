/*
 * Runs the box for the report options, where Enter flips one of the flags or opens the width for
 * typing. The flags are gathered in a local copy and stored when Esc ends the loop, while a width
 * goes into the record as soon as it is entered. The order of the rows is tied to the order of the
 * bits: row i stands for bit FirstOptionBit + i, and the width row comes after the flags.
 */
#include <cstdio>

#include "records/config_record.h"
#include "records/value_rules.h"
#include "schedule/number_field.h"
#include "schedule/report_type.h"
#include "toolkit/dialog_window.h"
#include "toolkit/keys.h"

namespace schedule {

using toolkit::WindowData;
using toolkit::WindowSelected;
using toolkit::WindowText;
using namespace toolkit;

namespace {

// WidthIndex also separates the two kinds of row: Enter on an index below it flips a flag, on the
// index itself it edits the width.
constexpr int FirstRow = 2, WidthIndex = 4, LastIndex = 4, BarWidth = 19, ValueColumn = 21;

constexpr struct {
  const char* label;
  const char* help;
} OptionRows[] = {
    {"Add groups footer", "If a per group totals footer should be added."},
    {"Include visible",
     "If $visible| areas from $excluded| groups should be included in the report."},
    {"Include hidden", "If hidden areas should be included."},
    {"Split per group", "If the report should be split per group."},
    {"Areatag width", "Width of the areatag in the reports [$18,50|]. Set to $0| for auto-adjust."},
};

// 0 is auto-adjust; anything else lies within 18 to 50, as the records say.
using records::ClampAreatagWidth;

// Writes no padding, so a shorter number leaves old digits behind: "0" over "50" would read "00".
// The caller blanks the cells first after an edit.
void WriteWidth(DialogWindow& box, int width) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", width);
  box.Text(ValueColumn, FirstRow + WidthIndex, WindowData, text);
}

}  // namespace

void EditReportOptions(Toolkit& tk, const MenuHeader& listWindow, records::ScheduleRecord& entry) {
  DialogWindow box(tk, {.x = 12, .y = 9, .width = 26, .height = 9, .title = " Options "},
                   &listWindow);
  std::uint16_t flags = entry.typeAndOptions;
  int width = entry.areatagWidth;
  for (int row = 0; row <= LastIndex; ++row)
    box.Text(2, FirstRow + row, WindowText, OptionRows[row].label);

  int current = 0;
  for (;;) {
    box.Bar(FirstRow + current, BarWidth, WindowSelected);
    ShowHelpLine(tk, OptionRows[current].help);
    for (int i = 0; i < records::OptionCount; ++i) {
      bool on = flags & (1u << (records::FirstOptionBit + i));
      // The blank in "No " wipes the last letter of an earlier "Yes".
      box.Text(ValueColumn, FirstRow + i, WindowData, on ? "Yes" : "No ");
    }
    WriteWidth(box, entry.areatagWidth);

    std::uint8_t key = box.ReadBarKey(current, LastIndex, FirstRow);
    if (key == KeyEsc) break;
    if (key == KeyEnter && current < WidthIndex) {
      // Exclusive or touches this one bit, so the type bits in the same word survive.
      flags ^= static_cast<std::uint16_t>(1u << (records::FirstOptionBit + current));
    } else if (key == KeyEnter) {
      int entered = 0;
      // A stored 200 starts the field at MaxAreatagWidth; Esc then returns false and 200 stays. A
      // stored 60 fits the field, so even Esc passes it on and it is clamped to 50.
      if (EditTwoDigits(tk, box.window.x + ValueColumn, box.window.y + FirstRow + WidthIndex, width,
                        records::MaxAreatagWidth, entered)) {
        width = ClampAreatagWidth(entered);
        entry.areatagWidth = static_cast<std::uint8_t>(width);
      }
      // Three cells: a width read from a file may have had three digits.
      tk.screen.FillBlock(box.window.x + ValueColumn, box.window.y + FirstRow + WidthIndex, 3, 1,
                          tk.Attr(WindowText), ' ');
      WriteWidth(box, entry.areatagWidth);
    } else {
      box.MoveBar(key, current, LastIndex, FirstRow, BarWidth);
    }
  }
  // Reached through Esc alone, so leaving the box keeps the flipped flags.
  entry.typeAndOptions = flags;
}

}  // namespace schedule
