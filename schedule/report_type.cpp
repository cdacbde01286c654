/*
 * Offers the report types as a pick list and puts the chosen one into the type bits of a word it
 * shares with the option flags. The bar's row number is also the number of the type's bit.
 */
#include "schedule/report_type.h"

#include "toolkit/dialog_window.h"
#include "toolkit/keys.h"

namespace schedule {

using toolkit::WindowSelected;
using toolkit::WindowText;
using namespace toolkit;

// Bits 1 and 2 both set (value 6) give row 1, as the scan runs upward and stops at the first hit.
int StartingTypeRow(std::uint16_t typeAndOptions) {
  for (int row = 0; row < records::ReportTypeCount; ++row)
    if (typeAndOptions & (1u << row)) return row;
  return 0;
}

void ChooseReportType(Toolkit& tk, const MenuHeader& listWindow, records::ScheduleRecord& entry) {
  constexpr int firstRow = 2, lastIndex = records::ReportTypeCount - 1, barWidth = 14;
  int current = StartingTypeRow(entry.typeAndOptions);
  std::uint16_t value = entry.typeAndOptions;

  DialogWindow box(tk, {.x = 12, .y = 5, .width = 17, .height = 12, .title = " Type "},
                   &listWindow);
  for (int row = 0; row <= lastIndex; ++row)
    box.Text(2, firstRow + row, WindowText, records::ReportTypeNames[row]);
  ShowHelpLine(tk, "Select the report type for this schedule.");

  for (;;) {
    box.Bar(firstRow + current, barWidth, WindowSelected);
    const std::uint8_t key = box.ReadBarKey(current, lastIndex, firstRow);
    // MoveBar gets the key first; the checks below see just the keys it did not take.
    if (box.MoveBar(key, current, lastIndex, firstRow, barWidth)) continue;
    // Row 3 clears the type field and sets bit 3 (value 8), so a record with several type bits
    // ends up with one.
    if (key == KeyEnter) {
      // The option flags stay; the type field (bits 0 to 8) takes the one bit.
      value = static_cast<std::uint16_t>((value & ~records::TypeMask) | (1u << current));
      break;
    }
    if (key == KeyEsc) break;
  }
  // After Esc `value` still holds the word read at the start, so this store changes nothing.
  entry.typeAndOptions = value;
}

}  // namespace schedule
