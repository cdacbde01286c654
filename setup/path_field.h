// The three items of the Paths screen: each path is shown, edited, checked
// and, on request, its directory created.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/config_record.h"
#include "toolkit/window.h"

namespace setup {

// The editor takes at most this many characters.
inline constexpr int PathEditMaxLen = records::PathMaxLength;

enum class PathMode : std::uint8_t { File, Directory };

// A path field inside the working record and its size in bytes.
struct PathField {
  char* text = nullptr;
  std::size_t size = 0;
};

struct SetupState;

// Handler of the Paths items, bound to the setup core's state: 0 log file
// (file mode), 1 reports and 2 GEcho (directory mode).
int PathFieldHandler(toolkit::Toolkit& tk, SetupState& state, toolkit::MenuHeader* table,
                     std::uint8_t action, std::uint8_t index, int labelWidth);

// Edits the field at (x, y) until the path is accepted or Esc brings the
// value from before editing back, byte for byte. Paths are checked and
// created through state.disk.
void EditPathField(toolkit::Toolkit& tk, SetupState& state, int x, int y, int windowWidth,
                   int labelWidth, PathField field, int maxLen, PathMode mode);

}  // namespace setup
