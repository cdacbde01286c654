/*
 * Wraps short texts in temporary menu items and passes them to the toolkit's PromptBox, whose
 * returned key matters only to AskQuestion.
 */
#include "schedule/message_box.h"

#include <cstring>
#include <string>
#include <vector>

#include "records/file_io.h"
#include "toolkit/prompt.h"
#include "toolkit/window.h"

namespace schedule {

using toolkit::MenuHeader;
using toolkit::MenuItem;

void ShowNotice(toolkit::Toolkit& tk, std::initializer_list<const char*> lines) {
  std::vector<MenuItem> items;
  for (const char* line : lines) items.push_back({toolkit::ItemLeft, 1, line, nullptr, nullptr});
  // The header receives a pointer and no count, so an empty item closes the list. It is added
  // before data() is taken, since push_back may move the items.
  items.push_back({});
  MenuHeader record;
  record.items = items.data();
  toolkit::PromptBox(tk, record, AnyKey);
}

std::uint8_t AskQuestion(toolkit::Toolkit& tk, const char* line, const char* help,
                         const char* keys) {
  MenuItem items[] = {{toolkit::ItemCentre, 1, line, help, nullptr}, {}};
  MenuHeader record;
  record.items = items;
  return toolkit::PromptBox(tk, record, keys);
}

void ShowFileError(toolkit::Toolkit& tk, int error) {
  // The named string keeps the c_str() pointer valid while the box is shown.
  std::string line = std::string("SCHEDULE.DAT: ") + records::ErrorText(error);
  ShowNotice(tk, {line.c_str()});
}

}  // namespace schedule
