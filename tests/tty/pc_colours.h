// The terminal colour each of the PC's sixteen colours shows as, written out
// by hand: the PC numbers blue as 1 and red as 4, a terminal the other way.
#pragma once

#include <array>

namespace platform::tty {

inline constexpr std::array<int, 16> TerminalColourOfPc = {
    0,   // black
    4,   // blue
    2,   // green
    6,   // cyan
    1,   // red
    5,   // magenta
    3,   // brown
    7,   // light grey
    8,   // dark grey
    12,  // light blue
    10,  // light green
    14,  // light cyan
    9,   // light red
    13,  // light magenta
    11,  // yellow
    15,  // white
};

}  // namespace platform::tty
