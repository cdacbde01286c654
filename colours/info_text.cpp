/*
 * Turns the detected host kind and version into one line of text for display, with the version
 * numbers used only for DOS, DESQview and OS/2.
 */
#include "colours/info_text.h"

#include <cstdio>

namespace colours {

std::string HostLine(const platform::HostInfo& host) {
  // Returning this buffer builds a std::string from it, so the text outlives the local array.
  char line[80];
  const int major = host.versionMajor;
  const int minor = host.versionMinor;
  switch (host.kind) {
    case platform::HostPlainDos:
      // The minor number is printed without padding: 6 and 22 give "6.22", 3 and 0 give "3.0".
      std::snprintf(line, sizeof line, "Running under DOS version %d.%d detected.", major, minor);
      return line;
    case platform::HostAtBios:
      return "AT-BIOS detected.";
    case platform::HostDesqview:
      std::snprintf(line, sizeof line, "Running under DESQview version %d.%d.", major, minor);
      return line;
    case platform::HostDoubleDos:
      return "Running under DoubleDOS.";
    case platform::HostTopView:
      return "TopView detected.";
    case platform::HostMultiLink:
      return "MultiLink detected.";
    case platform::HostPcMos:
      return "PC-MOS detected.";
    case platform::HostWindows386:
    case platform::HostWindowsStandard:
    case platform::HostWindowsEnhanced:
      return "Running under MS-Windows.";
    case platform::HostOs2:
      std::snprintf(line, sizeof line, "Running in an OS/2 %d.%d Virtual Dos Machine.", major,
                    minor);
      return line;
    // Any other kind gives an empty line.
    default:
      return "";
  }
}

}  // namespace colours
