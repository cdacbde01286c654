#include "schedule/entry_editor.h"

#include <cstring>

#include "schedule/groups.h"
#include "schedule/message_box.h"
#include "schedule/report_type.h"
#include "schedule/sub_window.h"
#include "schedule/summary.h"
#include "schedule/text_fields.h"
#include "schedule/when_rule.h"
#include "toolkit/keys.h"

namespace schedule {

using records::ScheduleList;
using records::ScheduleRecord;
using namespace toolkit;

namespace {

using FieldEditor = void (*)(Toolkit&, const MenuHeader&, ScheduleRecord&);

constexpr struct {
  int row;
  FieldEditor editor;
  const char* help;
} Fields[] = {
    {NameRow, EditReportName, "Report name. Use @xxx macro's for your convenience."},
    {TypeRow, ChooseReportType, "Report type. Press <$Enter|> to step through alternatives."},
    {GroupsRow, SelectGroups, "Which groups to include in the report."},
    {OptionsRow, EditReportOptions, "Other group related options."},
    {WhenRow, EditWhenRule, "When to execute command for this schedule."},
    {ExecuteRow, EditCommand,
     "Which command to execute after report is created. (Emtpy means no command)."},
};
constexpr int LastField = 5;
constexpr int TitleCells = 16, LabelCells = 9;

void MarkField(Toolkit& tk, const MenuHeader& window, int field, toolkit::ColorRole role) {
  tk.screen.PaintBlock(window.x + 1, window.y + Fields[field].row, LabelCells, 1, tk.Attr(role));
}

void ClearTitle(Toolkit& tk, const MenuHeader& window) {
  tk.screen.PutHLine(window.x + 2, window.y, TitleCells, tk.Attr(toolkit::WindowFrame),
                     FrameHorizontal);
}

void Store(ScheduleList& list, std::uint8_t mode, const ScheduleRecord& entry) {
  list.modified = true;
  if (mode == EntryNew) {
    list.records[list.count] = entry;
    ++list.count;
    list.current = list.count;
  } else {
    list.records[list.current - 1] = entry;
  }
}

enum class Answer : std::uint8_t { Store, Discard, Stay };

// Esc: an unchanged entry is left at once, a changed one asks first. A new
// entry has nothing to compare with and always counts as changed.
Answer AskOnEsc(Toolkit& tk, const ScheduleList& list, std::uint8_t mode,
                const ScheduleRecord& entry) {
  if (mode == EntryEdit && std::memcmp(&entry, &list.records[list.current - 1], sizeof entry) == 0)
    return Answer::Discard;
  std::uint8_t key = AskQuestion(
      tk, "Save changes (Y/N)?",
      "Press '$Y|' to save changes, '$N|' to discard them, or <$Esc|> to continue.", YesNoKeys);
  if (key == 'Y' || key == 'y') return Answer::Store;
  if (key == 'N' || key == 'n') return Answer::Discard;
  return Answer::Stay;
}

}  // namespace

void EditScheduleEntry(Toolkit& tk, const MenuHeader& window, ScheduleList& list,
                       std::uint8_t mode) {
  ScheduleRecord entry;
  if (mode == EntryNew) {
    ClearTitle(tk, window);
    entry = records::DefaultScheduleRecord;
  } else {
    entry = list.records[list.current - 1];
  }

  int field = 0;
  for (;;) {
    if (mode == EntryNew)
      tk.screen.PutStringXY(window.x + 2, window.y, tk.Attr(toolkit::WindowTitle), " New entry ");
    else
      tk.screen.PrintXY(window.x + 2, window.y, tk.Attr(toolkit::WindowTitle), " Edit entry %02d ",
                        list.current);
    DrawScheduleSummary(tk, window, entry);
    MarkField(tk, window, field, toolkit::WindowSelected);
    ShowHelpLine(tk, Fields[field].help);

    std::uint8_t key = tk.ReadKey();
    if (key == KeyEnter) {
      Fields[field].editor(tk, window, entry);
      continue;
    }
    if (key == KeyEsc) {
      Answer answer = AskOnEsc(tk, list, mode, entry);
      if (answer == Answer::Stay) continue;
      if (answer == Answer::Store) Store(list, mode, entry);
      break;
    }
    if (key != 0) continue;

    std::uint8_t scan = tk.ReadKey();
    if (scan == ScanF10) {
      Store(list, mode, entry);
      break;
    }
    if (scan == ScanF9) break;
    int next = BarMove(scan, field, LastField);
    if (next < 0) continue;  // other extended keys
    MarkField(tk, window, field, toolkit::WindowText);
    field = next;
  }
  MarkField(tk, window, field, toolkit::WindowText);
  ClearTitle(tk, window);
}

}  // namespace schedule
