/*
 * Turns a schedule record into the lines of a form and paints them into a window. Small formatters
 * each build one text from the record's bit fields and numbers; a painter then blanks the value
 * row and writes the text cut to fit, so a shorter value leaves nothing of the previous one
 * behind. The labels are drawn by a separate call and stay put when the values are repainted.
 */
#include "schedule/summary.h"

#include <cstdio>
#include <string>

#include "schedule/field_text.h"

namespace schedule {

using records::ScheduleRecord;
using toolkit::WindowData;
using toolkit::WindowText;

const char* MonthName(int month) {
  // A month outside 1..12 can only come from a foreign file.
  return month >= 1 && month <= 12 ? records::MonthNames[month - 1] : "???";
}

// Text beyond 63 characters is cut by snprintf. A format with one conversion still gets `b`, which
// is ignored as a surplus argument.
std::string FormatNumbers(const char* format, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Reads only bits 0 to 6, so callers can pass a whole rule with its higher bits set; 0x05 gives
// names 0 and 2 with a comma between them, and no weekday bit gives an empty text.
std::string WeekdayList(unsigned whenRule) {
  std::string days;
  for (int day = 0; day < 7; ++day) {
    if (whenRule & (1u << day)) {
      if (!days.empty()) days += ", ";
      days += records::WeekdayNames[day];
    }
  }
  return days;
}

void ClearTopLeft(toolkit::Toolkit& tk, const toolkit::MenuHeader& window, int cells) {
  tk.screen.PutHLine(window.x + 2, window.y, cells, tk.Attr(toolkit::WindowFrame),
                     toolkit::FrameHorizontal);
}

void DrawScheduleLabels(toolkit::Toolkit& tk, const toolkit::MenuHeader& window) {
  static constexpr struct {
    int row;
    const char* text;
  } labels[] = {{NameRow, "Name"},       {TypeRow, "Type"}, {GroupsRow, "Groups"},
                {OptionsRow, "Options"}, {WhenRow, "When"}, {ExecuteRow, "Execute"}};
  for (const auto& label : labels)
    tk.screen.PutStringXY(window.x + 2, window.y + label.row, tk.Attr(WindowText), label.text);
}

namespace {

std::string GroupLetters(std::uint32_t groupSet) {
  std::string letters;
  for (int i = 0; i < records::GroupCount; ++i)
    if (groupSet & (1u << i)) letters += static_cast<char>('A' + i);
  if (groupSet & records::GroupAutorequested) letters += '?';
  return letters;
}

std::string OptionList(std::uint16_t typeAndOptions) {
  std::string options;
  for (int i = 0; i < records::OptionCount; ++i) {
    // Options share the word with the report type, so option i is tested at bit FirstOptionBit +
    // i.
    if (typeAndOptions & (1u << (records::FirstOptionBit + i))) {
      if (!options.empty()) options += ", ";
      options += records::OptionNames[i];
    }
  }
  return options;
}

// The type must be exactly one bit: with none or several set, no comparison matches and the text
// is empty.
const char* TypeName(std::uint16_t typeAndOptions) {
  unsigned type = typeAndOptions & records::TypeMask;
  for (int bit = 0; bit < records::ReportTypeCount; ++bit)
    if (type == (1u << bit)) return records::ReportTypeNames[bit];
  return "";
}

class SummaryPainter {
 public:
  // Values start at column 11 and the right frame is the last column, hence the 12: a window 50
  // wide leaves 38 cells, columns 11 to 48.
  SummaryPainter(toolkit::Toolkit& tk, const toolkit::MenuHeader& window)
      : tk_(tk), x_(window.x), y_(window.y), width_(window.width - 12) {}

  void Blank(int row) const {
    tk_.screen.FillBlock(x_ + ValueColumn, y_ + row, width_, 1, tk_.Attr(WindowData), ' ');
  }
  // Never wider than the blanked row, so the right frame stays.
  void Put(int row, const std::string& text, int offset = 0) const {
    int room = width_ - offset;
    // A negative room would become a huge size_t below and cut nothing.
    if (room <= 0) return;
    std::string shown = text.substr(0, static_cast<std::size_t>(room));
    tk_.screen.PutStringXY(x_ + ValueColumn + offset, y_ + row, tk_.Attr(WindowData),
                           shown.c_str());
  }

 private:
  toolkit::Toolkit& tk_;
  int x_, y_, width_;
};

std::string WhenLine(const ScheduleRecord& record) {
  unsigned when = record.whenRule;
  std::string line;
  if (when & records::WhenDaily) {
    line = "Daily";
  } else if (when != 0) {
    line = "Weekly on " + WeekdayList(when);
  }
  // The monthly and yearly texts are written over the start of that line:
  // they cover the "Weekly on " these rules leave; a record that also names
  // weekdays shows the rest of its longer day list behind them.
  std::string over;
  // The high part must be exactly 1 or 2; with 3, neither text is made and the line above stands.
  if ((when >> 8) == 1) {
    over = FormatNumbers("Every month, on day %d", record.dayOfMonth);
  } else if ((when >> 8) == 2) {
    over = FormatNumbers("Every year, on %d ", record.dayOfMonth) + MonthName(record.month);
  }
  // With 21 characters in `over` and 30 in `line`, the last 9 of `line` stay visible.
  if (over.size() < line.size()) return over + line.substr(over.size());
  return over.empty() ? line : over;
}

}  // namespace

void DrawScheduleSummary(toolkit::Toolkit& tk, const toolkit::MenuHeader& window,
                         ScheduleRecord record) {
  SummaryPainter form(tk, window);
  std::string name = FieldText(record.reportName, sizeof record.reportName, 16);

  form.Blank(NameRow);
  form.Put(NameRow, name);
  form.Blank(TypeRow);
  form.Put(TypeRow, TypeName(record.typeAndOptions));
  form.Blank(GroupsRow);
  form.Put(GroupsRow, GroupLetters(record.groupSet));

  form.Blank(OptionsRow);
  form.Blank(AreatagRow);
  form.Put(OptionsRow, OptionList(record.typeAndOptions));
  if (record.typeAndOptions != 0) {
    form.Put(AreatagRow, "Areatag width: ");
    // The offset 15 is the length of "Areatag width: ".
    form.Put(
        AreatagRow,
        record.areatagWidth == 0 ? std::string("auto-adjust") : std::to_string(record.areatagWidth),
        15);
  }

  form.Blank(WhenRow);
  form.Put(WhenRow, WhenLine(record));
  form.Blank(NotBeforeRow);
  if (record.notBefore.hour != 0 || record.notBefore.minute != 0)
    form.Put(NotBeforeRow,
             FormatNumbers("Not before %02d:%02d", record.notBefore.hour, record.notBefore.minute));

  form.Blank(ExecuteRow);
  std::string command = FieldText(record.command, sizeof record.command, sizeof record.command);
  // An empty command shows as "Nothing" only when the entry has a name; an unnamed one leaves the
  // row blank.
  if (!command.empty())
    form.Put(ExecuteRow, command);
  else if (!name.empty())
    form.Put(ExecuteRow, "Nothing");

  form.Blank(LastRunRow);
  if (record.lastRun.year != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Last run on %02d %s %04d", record.lastRun.day,
                  MonthName(record.lastRun.month), record.lastRun.year);
    form.Put(LastRunRow, text);
  }
}

}  // namespace schedule
