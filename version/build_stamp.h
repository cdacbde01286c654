// When the programs were built, for the Information screen: the date in the
// fixed form "Mmm dd yyyy" with a day below 10 padded by a blank
// ("Dec  5 2026"), and the time as "hh:mm:ss". The build writes them
// (cmake/build_stamp.cmake) whenever the programs' sources changed since the
// last stamp, from SOURCE_DATE_EPOCH in UTC when that is set.
#pragma once

namespace version {

const char* BuildDate();
const char* BuildTime();

}  // namespace version
