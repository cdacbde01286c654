// The mouse reports terminals send: the SGR form (ESC [ < button ; column ;
// row, then M for a press or m for a release) that VARNCFG asks for, and
// the classic form (ESC [ M and three bytes, each a value plus 32) of
// terminals that know no other.
#pragma once

#include <string_view>

#include "platform/mouse_event.h"

namespace platform::tty {

enum class MouseReport {
  NotMouse,  // some other sequence
  Dropped,   // a mouse report nothing acts on (motion, a place off the grid)
  Event,     // `event` holds it; its time is left to the caller
};

// Reads the whole sequence `seq`, ESC included.
MouseReport ReadMouseReport(std::string_view seq, MouseEvent& event);

}  // namespace platform::tty
