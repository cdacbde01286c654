#include "toolkit/palette.h"

#include <algorithm>

#include "records/palette_roles.h"

namespace toolkit {

static_assert(ColorRoleCount == records::PaletteSize);

namespace {
// The palette a new VARN.CFG stores, as the records layer defines it.
constexpr Palette FromRecord(const std::uint8_t (&bytes)[records::PaletteSize]) {
  Palette palette{};
  std::copy(std::begin(bytes), std::end(bytes), palette.begin());
  return palette;
}
}  // namespace

constinit const Palette DefaultColorPalette = FromRecord(records::ColourDefaultPalette);

const Palette DefaultMonoPalette = {0xB1, 0x70, 0x70, 0x70, 0x07, 0x07, 0x0D, 0x70,
                                    0x70, 0x70, 0x07, 0x70, 0x07, 0x0D, 0x70, 0x03,
                                    0x07, 0x00, 0x07, 0x07, 0x70, 0x70};

const char* ColorRoleName(int role) {
  return role >= 0 && role < ColorRoleCount ? records::PaletteRoleNames[role] : "";
}

}  // namespace toolkit
