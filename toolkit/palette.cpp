#include "toolkit/palette.h"

#include "records/palette_roles.h"

namespace toolkit {

// The role names and the colour defaults are those of the record's palette
// bytes, which the text tool reads and writes without the toolkit.
static_assert(ColorRoleCount == records::PaletteSize);

const Palette DefaultColorPalette = std::to_array(records::ColourDefaultPalette);

const Palette DefaultMonoPalette = {0xB1, 0x70, 0x70, 0x70, 0x07, 0x07, 0x0D, 0x70,
                                    0x70, 0x70, 0x07, 0x70, 0x07, 0x0D, 0x70, 0x03,
                                    0x07, 0x00, 0x07, 0x07, 0x70, 0x70};

const char* ColorRoleName(int role) {
  return role >= 0 && role < ColorRoleCount ? records::PaletteRoleNames[role] : "";
}

}  // namespace toolkit
