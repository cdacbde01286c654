#include "schedule/text_fields.h"

#include <cstring>

#include "schedule/blank_cells.h"
#include "schedule/field_text.h"
#include "schedule/summary.h"
#include "toolkit/keys.h"
#include "toolkit/line_editor.h"
#include "toolkit/prompt.h"

namespace schedule {

using records::ScheduleRecord;

namespace {

void ShowMacroHelp(toolkit::Toolkit& tk) {
  toolkit::ShowNotice(
      tk, {"Invalid macro entered. Valid macro's are:", "  \"@@\"   - real @ character",
           "  \"@DNU\" - day number", "  \"@WNU\" - week number", "  \"@MNU\" - month number",
           "  \"@MNA\" - month name", "  \"@YR2\" - year, last 2 digits",
           "  \"@YR4\" - year, 4 digits"});
}

}  // namespace

void EditReportName(toolkit::Toolkit& tk, const toolkit::MenuHeader& window,
                    ScheduleRecord& entry) {
  // A name that fills all 16 bytes has no NUL; the editor gets its first 15.
  std::string stored =
      FieldText(entry.reportName, sizeof entry.reportName, records::ReportNameMaxLength);
  const std::string whole =
      FieldText(entry.reportName, sizeof entry.reportName, sizeof entry.reportName);
  char buffer[records::ReportNameSize] = {};
  std::memcpy(buffer, stored.data(), stored.size());
  const int shownLength = static_cast<int>(FieldLength(entry.reportName, sizeof entry.reportName));
  if (shownLength > records::ReportNameMaxLength)
    BlankCells(tk, window.x + ValueColumn + records::ReportNameMaxLength, window.y + NameRow,
               shownLength - records::ReportNameMaxLength);
  for (;;) {
    std::uint8_t key = toolkit::GetStringXY(tk, window.x + ValueColumn, window.y + NameRow, buffer,
                                            records::ReportNameMaxLength, toolkit::NameFieldFlags,
                                            tk.Attr(toolkit::InputData));
    if (key == toolkit::KeyEsc) return;
    // A name accepted as offered is the stored one, whole: its macros are
    // checked there, not in the cut the editor held.
    if (CheckReportMacros(stored == buffer ? whole.c_str() : buffer)) break;
    ShowMacroHelp(tk);
  }
  // The edit buffer goes back whole, NUL-padded as the line editor leaves
  // it; leaving the text as it was keeps the field's bytes as they were.
  if (stored != buffer) std::memcpy(entry.reportName, buffer, sizeof buffer);
}

void EditCommand(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, ScheduleRecord& entry) {
  toolkit::ShowHelpLine(tk, "Enter command to execute when report created. No checking done.");
  const int x = window.x + ValueColumn, y = window.y + ExecuteRow;
  const std::uint8_t attr = tk.Attr(toolkit::InputData);
  if (FieldLength(entry.command, sizeof entry.command) <= records::CommandMaxInput) {
    toolkit::GetStringXY(tk, x, y, entry.command, records::CommandMaxInput, toolkit::AnyTextFlags,
                         attr);
    return;
  }
  // A longer command from the file does not fit the field: its first 68
  // characters are edited on a copy, and the command changes only when the
  // user changed that text; the copy then goes back as the line editor
  // leaves a field it edits in place, NUL-padded over MaxLen + 1 bytes.
  std::string stored = FieldText(entry.command, sizeof entry.command, records::CommandMaxInput);
  char buffer[records::CommandMaxInput + 1] = {};
  std::memcpy(buffer, stored.data(), stored.size());
  std::uint8_t key =
      toolkit::GetStringXY(tk, x, y, buffer, records::CommandMaxInput, toolkit::AnyTextFlags, attr);
  if (key != toolkit::KeyEsc && stored != buffer) std::memcpy(entry.command, buffer, sizeof buffer);
}

}  // namespace schedule
