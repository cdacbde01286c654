#include "schedule/schedule_screen.h"

#include <cstring>
#include <string>

#include "records/regular_file.h"
#include "schedule/entry_editor.h"
#include "schedule/summary.h"
#include "toolkit/dialog_window.h"
#include "toolkit/keys.h"
#include "toolkit/pointer.h"
#include "toolkit/prompt.h"

namespace schedule {

using records::ScheduleList;
using namespace toolkit;

namespace {

constexpr int CounterCells = 12;

records::LoadOutcome Load(SchedulerState& state) {
  if (state.load) return state.load(state.list);
  return records::LoadSchedule(state.list, state.directory);
}

int Save(SchedulerState& state) {
  if (state.save) return state.save(state.list);
  return records::SaveSchedule(state.list, state.directory);
}

void DrawCounter(Toolkit& tk, const MenuHeader& window, const ScheduleList& list) {
  if (list.count == 0)
    ClearTopLeft(tk, window, CounterCells);
  else
    tk.screen.PrintXY(window.x + 2, window.y, tk.Attr(toolkit::WindowTitle), " View %02d/%02d ",
                      list.current, list.count);
}

// "SCHEDULE.DAT: " and the system's text for `error`.
void ShowFileError(Toolkit& tk, int error) {
  const std::string line = std::string("SCHEDULE.DAT: ") + records::ErrorText(error);
  ShowNotice(tk, {line.c_str()});
}

void DeleteCurrent(Toolkit& tk, ScheduleList& list) {
  const std::uint8_t key =
      ShowPrompt(tk, {"Delete this record (Y/N)?"},
                 "Press '$Y|' to delete, '$N|' or <$Esc|> to cancel.", YesNoEscKeys);
  if (!IsYes(key)) return;
  for (int i = list.current; i < list.count; ++i) list.records[i - 1] = list.records[i];
  std::memset(&list.records[list.count - 1], 0, sizeof list.records[0]);
  --list.count;
  if (list.current > list.count && list.count != 0) list.current = list.count;
  list.modified = true;
}

// Writes the list; a failure is shown and the list stays marked as changed,
// so that leaving the list the next time tries again.
void SaveOnLeave(Toolkit& tk, SchedulerState& state) {
  int error = Save(state);
  if (error == 0) {
    state.list.modified = false;
    return;
  }
  ShowFileError(tk, error);
}

// The entry shown is opened, as Enter opens it, by a double click on its
// form; a single click does nothing.
void TakeClick(Toolkit& tk, const MenuHeader& window, const KeyOrClick& in, int current,
               ClickPairs& pairs) {
  const bool onForm =
      ClickIn(in, window.x + 1, window.y + NameRow, window.width - 2, LastRunRow - NameRow + 1);
  if (pairs.Second(onForm ? current : -1, in.timeMs) && onForm)
    tk.PushPointedKeys(std::string(1, static_cast<char>(KeyEnter)));
}

void RunList(Toolkit& tk, SchedulerState& state, const MenuHeader& window) {
  ScheduleList& list = state.list;
  ClickPairs pairs;
  for (;;) {
    ShowHelpLine(tk, "<$Ins|> add record, <$Del|> delete record, <$Esc|> return to main menu");
    DrawCounter(tk, window, list);
    DrawScheduleSummary(tk, window, list.records[list.current - 1]);
    const KeyOrClick in = ReadKeyOrClick(tk, Wheel::Ignored);
    if (in.click) {
      TakeClick(tk, window, in, list.current, pairs);
      continue;
    }
    switch (in.key.code) {
      case KeyEnter:
        if (list.count > 0) EditScheduleEntry(tk, state, window, EntryEdit);
        break;
      case KeyEsc:
        if (list.modified) SaveOnLeave(tk, state);
        return;
      case ScanLeft:
        if (list.count > 0 && list.current > 1) --list.current;
        break;
      case ScanRight:
        if (list.count > 0 && list.current < list.count) ++list.current;
        break;
      case ScanHome:
        list.current = 1;
        break;
      case ScanEnd:
        if (list.count > 0) list.current = list.count;
        break;
      case ScanIns:
        if (list.count < records::MaxScheduleRecords)
          EditScheduleEntry(tk, state, window, EntryNew);
        break;
      case ScanDel:
        if (list.count > 0) DeleteCurrent(tk, list);
        break;
      default:
        break;
    }
  }
}

// False when the list cannot be shown; the reason has been told. A list
// whose last save failed holds the user's work and is not read over, even
// when the file was absent then and has not been read yet.
bool EnsureLoaded(Toolkit& tk, SchedulerState& state) {
  if (state.list.loaded || state.list.modified) return true;
  records::LoadOutcome outcome = Load(state);
  switch (outcome.result) {
    case records::LoadResult::Failed:
      ShowFileError(tk, outcome.error);
      return false;
    case records::LoadResult::WrongRevision:
      ShowNotice(tk, {records::WrongRevisionText});
      return false;
    case records::LoadResult::Absent:
    case records::LoadResult::Loaded:
      break;
  }
  return true;
}

}  // namespace

int ScheduleScreen(Toolkit& tk, SchedulerState& state, MenuHeader* table, std::uint8_t,
                   std::uint8_t, int) {
  ScheduleList& list = state.list;
  const DialogWindow box(tk, {.width = 80, .height = 14, .title = " Scheduler "}, table);
  const MenuHeader& window = box.window;
  // `modified` is only still set here when the last save failed: it then
  // stays, so that this visit writes the file again.
  DrawScheduleLabels(tk, window);

  if (EnsureLoaded(tk, state)) {
    // A list that is not in range (it was never read) starts empty.
    if (list.count < 0 || list.count > records::MaxScheduleRecords) list.count = 0;
    if (list.current < 1 || list.current > (list.count > 0 ? list.count : 1)) list.current = 1;
    RunList(tk, state, window);
  }
  return 0;
}

}  // namespace schedule
