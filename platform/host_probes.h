// The answers of the host tests that DetectHost runs in order, so that the
// order can be tested without the machines themselves. On this platform the
// DOS multitaskers never answer; see ProbeThisHost.
#pragma once

#include <cstdint>

#include "platform/host_info.h"

namespace platform {

struct HostProbes {
  std::uint8_t windowsEnhancedAl = 0x00;     // interrupt 2Fh AX=1600h: AL
  std::uint16_t windowsStandardAx = 0x4680;  // interrupt 2Fh AX=4680h: AX (0: answers)
  std::uint16_t dosMajor = 0;                // DOS get version: AL
  std::uint16_t dosMinor = 0;                //                  AH
  bool dosVersionTestable = true;            // false: the OS/2 test does not answer
  std::uint8_t desqviewAl = 0xFF;            // interrupt 21h AX=2B01h: AL
  std::uint8_t desqviewMajor = 0;            //                         BH
  std::uint8_t desqviewMinor = 0;            //                         BL
  std::uint16_t topViewBx = 0;               // interrupt 15h AX=1022h: BX
  std::uint16_t vector7FSegment = 0;         // word at 0000:01FEh
  std::uint16_t dosVersionAx = 0;            // get version, ordinary call: AX
  std::uint16_t dosVersionAx3000 = 0;        // get version, registers 3000h: AX
  std::uint8_t doubleDosAl = 0;              // interrupt 21h AX=F400h: AL
  std::uint8_t modelByte = 0xFE;             // FFFF:000Eh
};

// The first test that answers decides.
HostKind DetectHost(const HostProbes& probes);
HostInfo FillHostInfo(HostKind kind, const HostProbes& probes);

// This machine's answers: no multitasker answers; a Windows host seen
// through WSL answers as Windows in enhanced mode; the model byte stands for
// an AT-class machine on x86 processors; the version is the host system's
// release (uname: "6.1.0-18" gives 6 and 1).
HostProbes ProbeThisHost();

}  // namespace platform
