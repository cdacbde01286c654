// The modes other programs may leave a terminal in, and the bytes that
// switch them off, in the order they must go out. The real terminal sends
// ForeignModesOff at every take-back and every hand-on, and
// ChildDrawingModesOff at every take-back, on the screen it is about to draw.
#pragma once

#include <string>

#include "platform/tty/capabilities.h"

namespace platform::tty {

// Modes that make keys arrive as sequences no key sends or garble every
// character: mouse reports (1000, 1002, 1003, 1006), bracketed paste,
// focus events, application cursor keys and keypad, a character set
// shifted in or designated into G0.
std::string ForeignModesOff(const TerminalCaps& caps);

// Modes that put the writer's cells in the wrong places: a scroll region
// (the bottom rows would never be reached), insert mode (every cell drawn
// pushes the rest of the row along), origin mode (every row counted from
// the region's top) and the reverse screen. The region goes back over all
// `rows`; autowrap is set as the writer counts on it (`am`). DECSTBM and
// DECOM home the cursor: the writer places it afresh after a take-back.
std::string ChildDrawingModesOff(const TerminalCaps& caps, int rows);

}  // namespace platform::tty
