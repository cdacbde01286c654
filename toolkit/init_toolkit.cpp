// Kept apart from the rest of the Toolkit: only the program itself detects
// the host, so tests link the toolkit without the platform's detection.
#include "toolkit/toolkit.h"

namespace toolkit {

void Toolkit::InitToolkit() {
  // The keyboard filter's work (Ctrl-C, Ctrl-Break) is done by the terminal
  // backend's raw mode; nothing to install here.
  host = platform::FillHostInfo(platform::DetectHost());
  screen.InitScreen(host);
}

}  // namespace toolkit
