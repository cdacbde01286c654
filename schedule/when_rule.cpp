/*
 * Runs two nested windows that edit the timing fields of one schedule record in place. The outer
 * loop redraws the values, reads a key and, on Enter, steps the rule to its next kind or edits the
 * date or the time; a weekly rule opens the weekday window instead of a number field. Esc closes a
 * window but undoes nothing, because the edits made in it are already in the record.
 */
#include "schedule/when_rule.h"

#include <algorithm>
#include <string>

#include "schedule/choice_mark.h"
#include "schedule/number_field.h"
#include "schedule/summary.h"
#include "toolkit/dialog_window.h"
#include "toolkit/keys.h"

namespace schedule {

using toolkit::WindowData;
using toolkit::WindowSelected;
using toolkit::WindowText;
using namespace toolkit;

namespace {

// Within this unnamed namespace ValueColumn is 14 and hides the 11 of the summary form; after the
// namespace ends, the plain name would be ambiguous.
constexpr int FirstRow = 2, LastIndex = 2, LabelColumn = 2, ValueColumn = 14;
constexpr int MaxDay = records::MaxDayOfMonth, MaxMonth = records::MaxMonth,
              MaxHour = records::MaxHour, MaxMinute = records::MaxMinute;

constexpr const char* Labels[] = {"How often", "     \xC0 on", "Not before"};
constexpr const char* Helps[] = {
    "Press <$Enter|> to toggle between daily, weekly, monthly and yearly",
    "On which day(s), which day of the month or which date to execute the command.",
    "Time before which the command is NOT executed. Enter 00:00 if you don't care."};
// Indexed by the value of WhenKind, so the order must follow that enum.
constexpr const char* KindNames[] = {"Daily", "Weekly", "Monthly", "Yearly"};

// Both numeric forms put their second part at column 18 (14 plus four characters), which is where
// EditDate places the monthly day field and the yearly month field.
std::string DayText(const records::ScheduleRecord& entry) {
  switch (KindOf(entry.whenRule)) {
    case WhenKind::Monthly:
      return FormatNumbers("day %02d", entry.dayOfMonth);
    case WhenKind::Yearly:
      return FormatNumbers("%02d  ", entry.dayOfMonth) + MonthName(entry.month);
    case WhenKind::Weekly:
      return WeekdayList(entry.whenRule);
    case WhenKind::Daily:
      break;
  }
  return "";
}

void DrawValues(Toolkit& tk, DialogWindow& box, const records::ScheduleRecord& entry) {
  // The weekday list varies in length, so the two upper rows are cleared first; the time is simply
  // overwritten, two digits, a colon and two digits.
  tk.screen.FillBlock(box.window.x + ValueColumn, box.window.y + FirstRow, 33, 2,
                      tk.Attr(WindowData), ' ');
  box.Text(ValueColumn, FirstRow, WindowData, KindNames[static_cast<int>(KindOf(entry.whenRule))]);
  box.Text(ValueColumn, FirstRow + 1, WindowData, DayText(entry).c_str());
  box.Text(ValueColumn, FirstRow + 2, WindowData,
           FormatNumbers("%02d:%02d", entry.notBefore.hour, entry.notBefore.minute).c_str());
}

// Edits a byte of the record in a two-cell field and clamps what it holds.
void EditByte(Toolkit& tk, int x, int y, std::uint8_t& field, int low, int high) {
  int entered = 0;
  // When EditTwoDigits returns false the byte stays as it was. With `low` at 1, an entered 0 is
  // stored as 1.
  if (EditTwoDigits(tk, x, y, field, high, entered))
    field = static_cast<std::uint8_t>(std::clamp(entered, low, high));
}

void EditDate(Toolkit& tk, DialogWindow& box, records::ScheduleRecord& entry) {
  const int x = box.window.x, row = box.window.y + FirstRow + 1;
  WhenKind kind = KindOf(entry.whenRule);
  if (kind == WhenKind::Daily) return;
  if (kind == WhenKind::Weekly) {
    ChooseWeekdays(tk, box.window, entry.whenRule);
    return;
  }
  ShowHelpLine(tk,
               "Enter day number (31 will mean \"actual last day of month\" in shorter months.");
  EditByte(tk, x + (kind == WhenKind::Monthly ? 18 : 14), row, entry.dayOfMonth, 1, MaxDay);
  if (kind == WhenKind::Monthly) return;
  ShowHelpLine(tk, "Enter month number.");
  // A two-cell field would leave the third cell of the month name visible.
  tk.screen.FillBlock(x + 18, row, 3, 1, tk.Attr(WindowData), ' ');
  EditByte(tk, x + 18, row, entry.month, 1, MaxMonth);
}

void EditTime(Toolkit& tk, DialogWindow& box, records::ScheduleRecord& entry) {
  const int x = box.window.x, row = box.window.y + FirstRow + 2;
  // The minute sits at column 17, behind two hour digits and the colon at 16; it is asked for even
  // when the hour was left unchanged.
  EditByte(tk, x + 14, row, entry.notBefore.hour, 0, MaxHour);
  EditByte(tk, x + 17, row, entry.notBefore.minute, 0, MaxMinute);
}

}  // namespace

void EditWhenRule(Toolkit& tk, const MenuHeader& listWindow, records::ScheduleRecord& entry) {
  DialogWindow box(tk,
                   {.x = 12, .y = 11, .width = 50, .height = 7, .title = " When to create report "},
                   &listWindow);
  for (int row = 0; row <= LastIndex; ++row)
    box.Text(LabelColumn, FirstRow + row, WindowText, Labels[row]);

  int current = 0;
  for (;;) {
    DrawValues(tk, box, entry);
    box.Bar(FirstRow + current, 12, WindowSelected);
    ShowHelpLine(tk, Helps[current]);
    std::uint8_t key = box.ReadBarKey(current, LastIndex, FirstRow);
    if (key == KeyEsc) break;
    if (key == KeyEnter) {
      if (current == 0) entry.whenRule = NextKind(entry.whenRule);
      if (current == 1) EditDate(tk, box, entry);
      if (current == 2) EditTime(tk, box, entry);
      continue;
    }
    box.MoveBar(key, current, LastIndex, FirstRow, 12);
  }
}

void ChooseWeekdays(Toolkit& tk, const MenuHeader& whenWindow, std::uint16_t& whenRule) {
  constexpr int firstRow = 2, lastDay = 6;
  DialogWindow box(tk, {.x = 0, .y = 0, .width = 10, .height = 11, .title = ""}, &whenWindow);
  for (int day = 0; day <= lastDay; ++day)
    box.Text(2, firstRow + day, WindowText, records::WeekdayNames[day]);

  int current = 0;
  for (;;) {
    for (int day = 0; day <= lastDay; ++day) {
      DrawChoiceMark(tk, box.window.x + 7, box.window.y + firstRow + day,
                     (whenRule & (1u << day)) != 0);
    }
    box.Bar(firstRow + current, 5, WindowSelected);
    std::uint8_t key = box.ReadBarKey(current, lastDay, firstRow);
    if (key == KeyEsc) break;
    if (key == KeyEnter) {
      // Flips one weekday and leaves the other bits alone: 0x05 with `current` at 2 becomes 0x01.
      // Seven marked days stay seven separate bits until Esc, so one can still be unmarked.
      whenRule ^= static_cast<std::uint16_t>(1u << current);
    } else if (key == ScanUp || key == ScanDown) {  // Home and End do nothing here
      box.MoveBar(key, current, lastDay, firstRow, 5);
    }
  }
  // Every day of the week is the daily rule.
  whenRule = records::SettleWeekdays(whenRule);
}

}  // namespace schedule
