// The form that shows one schedule: used by the list screen and by the entry
// editor, so that both look the same.
#pragma once

#include <string>

#include "records/schedule_record.h"
#include "toolkit/toolkit.h"
#include "toolkit/window.h"

namespace schedule {

// Rows of the form, counted from the window's top frame row.
inline constexpr int NameRow = 2;
inline constexpr int TypeRow = 3;
inline constexpr int GroupsRow = 5;
inline constexpr int OptionsRow = 6;
inline constexpr int AreatagRow = 7;
inline constexpr int WhenRow = 9;
inline constexpr int NotBeforeRow = 10;
inline constexpr int ExecuteRow = 11;
inline constexpr int LastRunRow = 12;
// Column of the values, counted from the window's left column.
inline constexpr int ValueColumn = 11;

// The list's counter and the entry editor's title stand on the window's top
// line from column x + 2; this puts `cells` cells of the frame line back
// there.
void ClearTopLeft(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, int cells);

// Writes the six labels in Window.Text.
void DrawScheduleLabels(toolkit::Toolkit& tk, const toolkit::MenuHeader& window);

// Writes the values of `record` into the form, each value row blanked first.
void DrawScheduleSummary(toolkit::Toolkit& tk, const toolkit::MenuHeader& window,
                         records::ScheduleRecord record);

// Shared by the summary and the When window.
const char* MonthName(int month);
std::string WeekdayList(unsigned whenRule);
// `format` with one or two int conversions, filled in.
std::string FormatNumbers(const char* format, int a, int b = 0);

}  // namespace schedule
