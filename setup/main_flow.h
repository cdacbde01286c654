// VARNCFG from start to end: the palette, VARN.CFG, the backdrop, the main
// menu, the save question and the screen the user gets back.
#pragma once

#include "records/config_file.h"
#include "setup/setup_state.h"

namespace toolkit {
class Toolkit;
}

namespace setup {

// The header's first line is "VARN Setup 1.10 · <edition>."; the second
// line is below it.
inline constexpr const char* EditionText = "POSIX edition";
inline constexpr const char* HeaderSecondLine =
    "Configuration of the echomail statistics keeper for GEcho systems";

// Picks the palette in use: the monochrome one on a monochrome terminal,
// where "Setup colors" is also disabled. Runs before the toolkit starts.
void ChoosePalette(toolkit::Toolkit& tk, SetupState& state);

// Saves the screen from row 5 down and draws the header box, the work area
// and the separator.
void DrawBackdrop(toolkit::Toolkit& tk);

// Everything after the toolkit's start: returns the exit code of an orderly
// end (the screen below the header restored, the cursor placed). Fatal
// conditions end the program through tk.Terminate.
int RunSetup(toolkit::Toolkit& tk, SetupState& state, records::ConfigFile& file);

}  // namespace setup
