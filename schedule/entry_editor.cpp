/*
 * Runs the window in which one schedule entry is made or changed. The field editors work on a
 * local copy, and the list is touched only when Store puts that copy back. Each turn of the loop
 * redraws the summary and the bar, then reads a key or a click; clicks are turned into keys and
 * read again, so both take the same path. F10 stores without asking, F9 leaves without storing,
 * and Esc asks first if the entry counts as changed.
 */
#include "schedule/entry_editor.h"

#include <cstring>

#include "schedule/groups.h"
#include "schedule/report_type.h"
#include "schedule/summary.h"
#include "schedule/text_fields.h"
#include "schedule/when_rule.h"
#include "toolkit/dialog_window.h"
#include "toolkit/keys.h"
#include "toolkit/pointer.h"
#include "toolkit/prompt.h"

namespace schedule {

using records::ScheduleList;
using records::ScheduleRecord;
using namespace toolkit;

namespace {

using FieldEditor = void (*)(Toolkit&, SchedulerState&, const MenuHeader&, ScheduleRecord&);

// An editor that needs nothing of the scheduler's state but the entry.
template <void (*Edit)(Toolkit&, const MenuHeader&, ScheduleRecord&)>
void EntryOnly(Toolkit& tk, SchedulerState&, const MenuHeader& window, ScheduleRecord& entry) {
  // Edit is a template argument, so each instance is a plain function whose address fits the
  // FieldEditor column of the table.
  Edit(tk, window, entry);
}

// The position in this table is the field number. FieldAtRow returns 3 and 4 for Options and When,
// and LastField is the last index, so moving or adding a row means changing those too.
constexpr struct {
  int row;
  FieldEditor editor;
  const char* help;
} Fields[] = {
    {NameRow, EntryOnly<EditReportName>, "Report name. Use @xxx macro's for your convenience."},
    {TypeRow, EntryOnly<ChooseReportType>,
     "Report type. Press <$Enter|> to step through alternatives."},
    {GroupsRow, SelectGroups, "Which groups to include in the report."},
    {OptionsRow, EntryOnly<EditReportOptions>, "Other group related options."},
    {WhenRow, EntryOnly<EditWhenRule>, "When to execute command for this schedule."},
    {ExecuteRow, EntryOnly<EditCommand>,
     "Which command to execute after report is created. (Emtpy means no command)."},
};
constexpr int LastField = 5;
// " Edit entry 07 " takes 15 cells, so clearing 16 covers it as well as the shorter title of a new
// entry.
constexpr int TitleCells = 16, LabelCells = 9;

void MarkField(Toolkit& tk, const MenuHeader& window, int field, toolkit::ColorRole role) {
  tk.screen.PaintBlock(window.x + 1, window.y + Fields[field].row, LabelCells, 1, tk.Attr(role));
}

// The field a click on window row `row` points at: its own row, and for
// Options and When the line below that belongs to them; -1 elsewhere.
int FieldAtRow(int row) {
  if (row == AreatagRow) return 3;
  if (row == NotBeforeRow) return 4;
  for (int field = 0; field <= LastField; ++field)
    if (Fields[field].row == row) return field;
  return -1;
}

// A click on a field moves the bar there (Up or Down); a second one on the
// same field soon after is Enter.
std::string KeysForClick(const MenuHeader& window, const KeyOrClick& in, int current,
                         ClickPairs& pairs) {
  const bool inside = ClickIn(in, window.x + 1, window.y, window.width - 2, window.height);
  const int field = inside ? FieldAtRow(in.row - window.y) : -1;
  // Asked before a miss is sorted out, so that pairs is told of clicks outside the fields too, as
  // field -1.
  const bool second = pairs.Second(field, in.timeMs);
  if (field < 0) return {};
  if (field == current) return second ? std::string(1, static_cast<char>(KeyEnter)) : "";
  return BarSteps(current, field);
}

void ClearTitle(Toolkit& tk, const MenuHeader& window) { ClearTopLeft(tk, window, TitleCells); }

// `current` counts from 1 and the array from 0. With three entries a new one goes to records[3],
// and count and current both become 4. A new entry needs a free slot at records[count]; an edit
// needs current to be from 1 to count.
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
  // Compares contents, not whether an editor was used: a value changed and then set back leaves
  // without a question.
  if (mode == EntryEdit && std::memcmp(&entry, &list.records[list.current - 1], sizeof entry) == 0)
    return Answer::Discard;
  // An answer that is neither yes nor no returns to the editor with the changes kept.
  const std::uint8_t key = AskSaveChanges(tk);
  if (IsYes(key)) return Answer::Store;
  if (IsNo(key)) return Answer::Discard;
  return Answer::Stay;
}

}  // namespace

void EditScheduleEntry(Toolkit& tk, SchedulerState& state, const MenuHeader& window,
                       std::uint8_t mode) {
  ScheduleList& list = state.list;
  ScheduleRecord entry;
  if (mode == EntryNew) {
    ClearTitle(tk, window);
    entry = records::DefaultScheduleRecord;
  } else {
    entry = list.records[list.current - 1];
  }

  int field = 0;
  ClickPairs pairs;
  for (;;) {
    if (mode == EntryNew)
      tk.screen.PutStringXY(window.x + 2, window.y, tk.Attr(toolkit::WindowTitle), " New entry ");
    else
      tk.screen.PrintXY(window.x + 2, window.y, tk.Attr(toolkit::WindowTitle), " Edit entry %02d ",
                        list.current);
    DrawScheduleSummary(tk, window, entry);
    MarkField(tk, window, field, toolkit::WindowSelected);
    ShowHelpLine(tk, Fields[field].help);

    const KeyOrClick in = ReadKeyOrClick(tk, Wheel::UpDown);
    if (in.click) {
      // The bar is not moved here: the pushed keys come back through ReadKeyOrClick and are
      // handled below. A first click on the current field yields no keys.
      tk.PushPointedKeys(KeysForClick(window, in, field, pairs));
      continue;
    }
    const KeyPress key = in.key;
    if (!key.extended) {
      // The editor changes only the local copy; the next turn redraws the summary from it.
      if (key.code == KeyEnter) Fields[field].editor(tk, state, window, entry);
      if (key.code != KeyEsc) continue;
      Answer answer = AskOnEsc(tk, list, mode, entry);
      if (answer == Answer::Stay) continue;
      if (answer == Answer::Store) Store(list, mode, entry);
      break;
    }

    const std::uint8_t scan = key.code;
    if (scan == ScanF10) {
      Store(list, mode, entry);
      break;
    }
    if (scan == ScanF9) break;
    int next = BarMove(scan, field, LastField);
    if (next < 0) continue;  // other extended keys
    // Only the old label is restored here, as the top of the loop marks the new one.
    MarkField(tk, window, field, toolkit::WindowText);
    field = next;
  }
  // All ways out of the loop arrive here, so the bar and the title are taken away whether or not
  // the entry was stored.
  MarkField(tk, window, field, toolkit::WindowText);
  ClearTitle(tk, window);
}

}  // namespace schedule
