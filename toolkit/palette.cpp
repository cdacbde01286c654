#include "toolkit/palette.h"

namespace toolkit {

const Palette DefaultColorPalette = {0xB1, 0x07, 0x71, 0x71, 0x01, 0x07, 0x0E, 0x70,
                                     0x70, 0x1B, 0x8A, 0x17, 0x20, 0x0B, 0x1E, 0x03,
                                     0x07, 0x08, 0x0E, 0x03, 0x71, 0x21};

const Palette DefaultMonoPalette = {0xB1, 0x70, 0x70, 0x70, 0x07, 0x07, 0x0D, 0x70,
                                    0x70, 0x70, 0x07, 0x70, 0x07, 0x0D, 0x70, 0x03,
                                    0x07, 0x00, 0x07, 0x07, 0x70, 0x70};

namespace {
constexpr const char* RoleNames[ColorRoleCount] = {
    "BG character",    "Background",  "Header.Frame",    "Header.Text",  "Bottom.Line",
    "Bottom.Text",     "Bottom.Key",  "Error.Frame",     "Error.Text",   "Help.Frame",
    "Help.Title",      "Help.Text",   "Help.Found",      "Window.Frame", "Window.Title",
    "Window.Line",     "Window.Text", "Window.Disabled", "Window.Key",   "Window.Data",
    "Window.Selected", "Input data"};
}  // namespace

const char* ColorRoleName(int role) {
  return role >= 0 && role < ColorRoleCount ? RoleNames[role] : "";
}

}  // namespace toolkit
