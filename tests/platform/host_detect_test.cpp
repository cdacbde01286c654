/*
 * Checks host detection on made-up probe answers and once on the real machine. Each table row
 * starts from the same DOS 6.22 answers, changes a few fields or none, and goes through DetectHost
 * and then FillHostInfo, which takes the detected kind together with the probes. Rows where two
 * hosts answer at once pin down the order of the checks.
 */
#include <gtest/gtest.h>

#include "platform/host_info.h"
#include "platform/host_probes.h"

namespace platform {
namespace {

// Plain DOS 6.22 on an XT, nothing else answering.
HostProbes Dos622() {
  HostProbes p;
  p.dosMajor = 6;
  p.dosMinor = 22;
  // The low byte holds the major version and the high byte the minor: 0x06 is 6 and 0x16 is 22.
  // The PC-MOS row changes only the second field, so the two then differ.
  p.dosVersionAx = p.dosVersionAx3000 = 0x1606;
  p.modelByte = 0xFE;
  return p;
}

struct DetectCase {
  const char* what;
  // A plain function pointer, so a row's lambda can't capture anything.
  void (*set)(HostProbes&);
  HostKind kind;
  std::uint16_t major;
  std::uint16_t minor;
};

const DetectCase kCases[] = {
    {"nothing answers, XT", [](HostProbes&) {}, HostPlainDos, 6, 22},
    {"Windows 3.1 enhanced (03h): DOS version kept",
     [](HostProbes& p) { p.windowsEnhancedAl = 0x03; }, HostWindowsEnhanced, 6, 22},
    {"enhanced check 01h", [](HostProbes& p) { p.windowsEnhancedAl = 0x01; }, HostWindows386, 6,
     22},
    {"enhanced check FFh", [](HostProbes& p) { p.windowsEnhancedAl = 0xFF; }, HostWindows386, 6,
     22},
    {"enhanced check 80h is no answer", [](HostProbes& p) { p.windowsEnhancedAl = 0x80; },
     HostPlainDos, 6, 22},
    {"enhanced check 02h is no answer", [](HostProbes& p) { p.windowsEnhancedAl = 0x02; },
     HostPlainDos, 6, 22},
    {"standard mode", [](HostProbes& p) { p.windowsStandardAx = 0; }, HostWindowsStandard, 6, 22},
    {"OS/2 2.30",
     [](HostProbes& p) {
       // OS/2 shows its major version times ten: 20 becomes 2 and the minor 30 is kept. The next
       // row changes only the major, so 10.22 comes out as 1.22.
       p.dosMajor = 20;
       p.dosMinor = 30;
     },
     HostOs2, 2, 30},
    {"OS/2 1.x", [](HostProbes& p) { p.dosMajor = 10; }, HostOs2, 1, 22},
    {"DESQview 2.26 answers TopView too",
     [](HostProbes& p) {
       p.desqviewAl = 0x02;
       p.desqviewMajor = 2;
       p.desqviewMinor = 26;
       // DESQview has to win over TopView here, though both answer. The version comes from the
       // DESQview fields, not from DOS.
       p.topViewBx = 0x0201;
     },
     HostDesqview, 2, 26},
    {"DESQview inside Windows enhanced: Windows first",
     [](HostProbes& p) {
       p.windowsEnhancedAl = 0x03;
       p.desqviewAl = 0x02;
       p.desqviewMajor = 2;
     },
     HostWindowsEnhanced, 6, 22},
    {"TopView", [](HostProbes& p) { p.topViewBx = 0x0100; }, HostTopView, 6, 22},
    {"vector 7Fh claimed", [](HostProbes& p) { p.vector7FSegment = 0x1234; }, HostMultiLink, 6, 22},
    {"PC-MOS", [](HostProbes& p) { p.dosVersionAx3000 = 0x0A04; }, HostPcMos, 6, 22},
    {"DoubleDOS visible", [](HostProbes& p) { p.doubleDosAl = 1; }, HostDoubleDos, 6, 22},
    {"DoubleDOS invisible", [](HostProbes& p) { p.doubleDosAl = 2; }, HostDoubleDos, 6, 22},
    {"DoubleDOS check 3 is no answer", [](HostProbes& p) { p.doubleDosAl = 3; }, HostPlainDos, 6,
     22},
    {"model FCh (AT)", [](HostProbes& p) { p.modelByte = 0xFC; }, HostAtBios, 6, 22},
    {"model F8h (PS/2 80)", [](HostProbes& p) { p.modelByte = 0xF8; }, HostAtBios, 6, 22},
    {"model 80h", [](HostProbes& p) { p.modelByte = 0x80; }, HostAtBios, 6, 22},
    {"model FDh", [](HostProbes& p) { p.modelByte = 0xFD; }, HostPlainDos, 6, 22},
    {"model FFh", [](HostProbes& p) { p.modelByte = 0xFF; }, HostPlainDos, 6, 22},
    {"model 00h", [](HostProbes& p) { p.modelByte = 0x00; }, HostPlainDos, 6, 22},
    {"model 7Fh", [](HostProbes& p) { p.modelByte = 0x7F; }, HostPlainDos, 6, 22},
};

TEST(HostDetect, TestsRunInOrderAndTheFirstAnswerDecides) {
  for (const DetectCase& c : kCases) {
    // A fresh copy for each row, so no change leaks into the next one.
    HostProbes p = Dos622();
    c.set(p);
    const HostKind kind = DetectHost(p);
    EXPECT_EQ(kind, c.kind) << c.what;
    const HostInfo info = FillHostInfo(kind, p);
    EXPECT_EQ(info.kind, c.kind) << c.what;
    EXPECT_EQ(info.versionMajor, c.major) << c.what;
    EXPECT_EQ(info.versionMinor, c.minor) << c.what;
  }
}

TEST(HostDetect, HostReleaseIsNeverTakenForOs2) {
  HostProbes p = Dos622();
  p.dosMajor = 20;  // Darwin 20, say
  // With the flag left as in the OS/2 rows, 20 would read as OS/2 2.x; cleared, the same number
  // stays plain DOS and is reported undivided.
  p.dosVersionTestable = false;
  EXPECT_EQ(DetectHost(p), HostPlainDos);
  EXPECT_EQ(FillHostInfo(HostPlainDos, p).versionMajor, 20);
}

TEST(HostDetect, ThisMachineAnswersNoMultitasker) {
  const HostProbes p = ProbeThisHost();
  EXPECT_EQ(p.desqviewAl, 0xFF);
  EXPECT_EQ(p.topViewBx, 0);
  EXPECT_EQ(p.vector7FSegment, 0);
  const HostKind kind = DetectHost();
  // The answer depends on the machine running the test, so three kinds are accepted.
  EXPECT_TRUE(kind == HostAtBios || kind == HostPlainDos || kind == HostWindowsEnhanced);
  EXPECT_EQ(kind, DetectHost(p));
  EXPECT_GT(FillHostInfo(kind).versionMajor, 0);
}

}  // namespace
}  // namespace platform
