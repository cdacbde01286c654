// What start-up found out about the machine the program runs on.
#pragma once

#include <cstdint>

namespace platform {

enum HostKind : std::uint16_t {
  HostPlainDos = 0,
  HostAtBios = 1,
  HostDesqview = 2,
  HostDoubleDos = 3,
  HostTopView = 4,
  HostMultiLink = 5,
  HostPcMos = 6,
  HostWindows386 = 7,
  HostWindowsStandard = 8,
  HostWindowsEnhanced = 9,
  HostOs2 = 10,
};

struct HostInfo {
  std::uint16_t kind = HostPlainDos;
  std::uint16_t versionMinor = 0;
  std::uint16_t versionMajor = 0;
};

// The host's answer; no other effect.
HostKind DetectHost();
// HostInfo as the toolkit's start-up fills it from DetectHost's answer.
HostInfo FillHostInfo(HostKind kind);

}  // namespace platform
