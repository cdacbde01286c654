#include "setup/path_field.h"

#include <cstring>
#include <string>
#include <vector>

#include "records/path_expand.h"
#include "setup/path_check.h"
#include "setup/setup_state.h"
#include "toolkit/keys.h"
#include "toolkit/line_editor.h"
#include "toolkit/menu_items.h"
#include "toolkit/prompt.h"
#include "toolkit/toolkit.h"

namespace setup {

using records::AddTrailingBackslash;
namespace {

// The text of a field, never read past its end (a full field has no NUL).
std::string FieldText(PathField field) {
  return std::string(field.text, strnlen(field.text, field.size));
}

// The value area: from the value's column to one blank before the frame.
int ValueWidth(int windowWidth, int labelWidth) { return windowWidth - labelWidth - 6; }

void DrawValue(toolkit::Toolkit& tk, int x, int y, int width, PathField field) {
  std::string text = FieldText(field);
  // A stored text longer than the value area would run over the frame.
  if (width >= 0 && text.size() > static_cast<std::size_t>(width)) text.resize(width);
  tk.screen.PutStringXY(x, y, tk.Attr(toolkit::WindowData), text.c_str());
}

PathField FieldByIndex(records::ConfigRecord& config, int index) {
  switch (index) {
    case 0:
      return {config.logFilePath, sizeof config.logFilePath};
    case 1:
      return {config.reportsPath, sizeof config.reportsPath};
    case 2:
      return {config.gechoPath, sizeof config.gechoPath};
    default:
      return {};
  }
}

// A text for a line of a box: at most `width` characters, a cut shown.
std::string BoxLine(std::string text, std::size_t width) {
  if (text.size() > width) text = text.substr(0, width - 3) + "...";
  return text;
}

// A reference whose value is a host path on no drive: which variable, its
// value and the two ways out.
void ShowUnmapped(toolkit::Toolkit& tk, const records::Expansion& expansion) {
  constexpr std::size_t Width = 70;
  const std::string lines[] = {
      BoxLine("$[" + expansion.unmapped + "] holds a host path that no drive of VARN_DRIVES maps:",
              Width),
      BoxLine(expansion.unmappedValue, Width),
      BoxLine("map a drive to it in VARN_DRIVES, or set " + expansion.unmapped + " to a DOS path.",
              Width),
  };
  const char* const texts[] = {lines[0].c_str(), lines[1].c_str(), lines[2].c_str()};
  toolkit::ShowPrompt(tk, texts, "Press a key to continue.", toolkit::AnyKey);
}

// One pass of checking an entered path. True when the path is accepted.
bool AcceptPath(toolkit::Toolkit& tk, SetupState& state, const std::string& path) {
  if (state.disk == nullptr) return true;
  records::Expansion expansion;
  switch (CheckPath(*state.disk, path, state.getEnv, &expansion)) {
    case PathNoDrive:
      toolkit::ShowPrompt(tk, {"Drive does not exist!"}, "Press a key to continue.",
                          toolkit::AnyKey);
      return false;
    case PathUnmapped:
      ShowUnmapped(tk, expansion);
      return false;
    case PathMissing: {
      const std::uint8_t key = toolkit::ShowPrompt(
          tk, {"Invalid or nonexisting path entered! Try to create? (Y/N)"},
          "Press '$Y|' if to create path, '$N|' or <$Esc|> to re-enter.", toolkit::YesNoEscKeys);
      // "N" and Esc take the path as it is, missing directory and all.
      if (!toolkit::IsYes(key)) return true;
      if (CreatePath(*state.disk, path, state.getEnv) != 0) {
        toolkit::ShowPrompt(tk,
                            {"Could not create path. If you used environment variables,",
                             "please check to see if they are SET correctly. (Alt-Z)"},
                            "", toolkit::AnyKey);
        return false;
      }
      toolkit::ShowPrompt(tk, {"Path created!"}, "", toolkit::AnyKey);
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

void EditPathField(toolkit::Toolkit& tk, SetupState& state, int x, int y, int windowWidth,
                   int labelWidth, PathField field, int maxLen, PathMode mode) {
  const std::vector<char> before(field.text, field.text + field.size);
  const std::string stored = FieldText(field);
  // The editor works on a buffer of its own length; a longer stored text
  // (a log file path of up to 79 characters, a full field without its NUL)
  // is offered cut to that length. Accepted as offered, it is the stored
  // text, whole; edited, the editor's text takes its place.
  const std::size_t editSize = static_cast<std::size_t>(maxLen) + 1;
  const std::string offered = stored.substr(0, static_cast<std::size_t>(maxLen));
  std::vector<char> buffer(editSize, '\0');
  std::memcpy(buffer.data(), offered.data(), offered.size());

  bool done = false;
  while (!done) {
    const std::uint8_t key = toolkit::GetStringXY(
        tk, x, y, buffer.data(), maxLen, toolkit::NameFieldFlags, tk.Attr(toolkit::InputData));
    if (key == toolkit::KeyEsc) {
      std::memcpy(field.text, before.data(), field.size);
      done = true;
    } else {
      if (mode == PathMode::Directory) AddTrailingBackslash(buffer.data(), maxLen);
      // An unchanged text leaves the field's bytes alone, those behind its
      // NUL included, so accepting it is no change to save; the check then
      // looks at the whole stored text.
      const std::string entered(buffer.data());
      const bool unchanged =
          entered == stored || (stored.size() > offered.size() && entered == offered);
      if (unchanged)
        std::memcpy(field.text, before.data(), field.size);
      else
        std::memcpy(field.text, buffer.data(), std::min(editSize, field.size));
      done = AcceptPath(tk, state, unchanged ? stored : entered);
    }
    const int width = ValueWidth(windowWidth, labelWidth);
    tk.screen.FillBlock(x, y, width, 1, toolkit::BackgroundOnly(tk.Attr(toolkit::WindowText)), ' ');
    DrawValue(tk, x, y, width, field);
  }
}

int PathFieldHandler(toolkit::Toolkit& tk, SetupState& state, toolkit::MenuHeader* /*table*/,
                     std::uint8_t action, std::uint8_t index, int labelWidth) {
  const PathField field = FieldByIndex(state.workingConfig, index);
  if (field.text == nullptr) return 0;
  const toolkit::MenuHeader& paths = state.menus.pathsMenu;
  const int x = toolkit::ValueColumn(paths, labelWidth);
  const int y = toolkit::ItemRow(paths, index);
  if (action == toolkit::MenuSelect) {
    const PathMode mode = index == 0 ? PathMode::File : PathMode::Directory;
    EditPathField(tk, state, x, y, paths.width, labelWidth, field, PathEditMaxLen, mode);
  } else {
    DrawValue(tk, x, y, ValueWidth(paths.width, labelWidth), field);
  }
  return 0;
}

}  // namespace setup
