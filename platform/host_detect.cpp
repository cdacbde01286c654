/*
 * Sorts the host into one HostKind from a record of probe answers and picks the version reported
 * with it. ProbeThisHost builds the record from uname, traces of WSL and the processor the build
 * is for; DetectHost and FillHostInfo then work on that record alone. The overloads without a
 * record probe afresh at each call.
 */
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/host_info.h"
#include "platform/host_probes.h"
#include "records/ascii_case.h"

namespace platform {

namespace {

bool WindowsEnhancedAnswers(std::uint8_t al) { return al != 0x00 && al != 0x80 && al != 0x02; }

// "6.1.0-18-amd64" -> 6 and 1; anything unreadable stays 0.
void ReadRelease(const char* release, std::uint16_t& major, std::uint16_t& minor) {
  char* end = nullptr;
  unsigned long value = std::strtoul(release, &end, 10);
  // Capped before the cast, which would otherwise wrap: 65536 would become 0.
  major = static_cast<std::uint16_t>(value > 0xFFFF ? 0xFFFF : value);
  if (end != nullptr && *end == '.') {
    value = std::strtoul(end + 1, nullptr, 10);
    minor = static_cast<std::uint16_t>(value > 0xFFFF ? 0xFFFF : value);
  }
}

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  // Written as a sum because text.size() - word.size() would wrap round for a text shorter than
  // the word.
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (records::EqualIgnoringCase(text.substr(at, word.size()), word)) return true;
  }
  return false;
}

bool SeenThroughWsl(const char* release) {
  if (access("/proc/sys/fs/binfmt_misc/WSLInterop", F_OK) == 0) return true;
  if (ContainsIgnoringCase(release, "microsoft")) return true;
  char text[256] = {};
  if (std::FILE* f = std::fopen("/proc/sys/kernel/osrelease", "re")) {
    const std::size_t got = std::fread(text, 1, sizeof text - 1, f);
    text[got] = '\0';
    std::fclose(f);
  }
  // Where the file did not open, text is still all zeros, so the answer is false.
  return ContainsIgnoringCase(text, "microsoft");
}

}  // namespace

HostKind DetectHost(const HostProbes& p) {
  if (WindowsEnhancedAnswers(p.windowsEnhancedAl)) {
    return (p.windowsEnhancedAl == 0x01 || p.windowsEnhancedAl == 0xFF) ? HostWindows386
                                                                        : HostWindowsEnhanced;
  }
  if (p.windowsStandardAx == 0) return HostWindowsStandard;
  if (p.dosVersionTestable && (p.dosMajor == 10 || p.dosMajor == 20)) return HostOs2;
  if (p.desqviewAl != 0xFF) return HostDesqview;
  if (p.topViewBx != 0) return HostTopView;
  if (p.vector7FSegment != 0) return HostMultiLink;
  if (p.dosVersionAx != p.dosVersionAx3000) return HostPcMos;
  if (p.doubleDosAl == 1 || p.doubleDosAl == 2) return HostDoubleDos;
  // The byte is compared as signed: 0xFC is -4 and gives HostAtBios, 0xFE is -2 and gives
  // HostPlainDos.
  return static_cast<std::int8_t>(p.modelByte) <= -4 ? HostAtBios : HostPlainDos;
}

HostInfo FillHostInfo(HostKind kind, const HostProbes& p) {
  HostInfo info;
  info.kind = kind;
  if (kind == HostDesqview) {
    info.versionMinor = p.desqviewMinor;
    info.versionMajor = p.desqviewMajor;
    return info;
  }
  info.versionMinor = p.dosMinor;
  info.versionMajor = p.dosMajor;
  // OS/2 is recognised by major 10 or 20, so 20 becomes 2; the minor number stays as it is.
  if (kind == HostOs2) info.versionMajor = static_cast<std::uint16_t>(info.versionMajor / 10);
  return info;
}

// Fields not set here keep defaults that DetectHost takes as no answer, so only the enhanced-mode
// value and the model byte decide.
HostProbes ProbeThisHost() {
  HostProbes p;
  utsname names{};
  const char* release = "";
  if (uname(&names) == 0) release = names.release;
  ReadRelease(release, p.dosMajor, p.dosMinor);
  // The host's release is no DOS version: Darwin 20 is no OS/2.
  p.dosVersionTestable = false;
  if (SeenThroughWsl(release)) p.windowsEnhancedAl = 0x03;
#if defined(__i386__) || defined(__x86_64__)
  p.modelByte = 0xFC;
#else
  p.modelByte = 0xFE;
#endif
  return p;
}

HostKind DetectHost() { return DetectHost(ProbeThisHost()); }

HostInfo FillHostInfo(HostKind kind) { return FillHostInfo(kind, ProbeThisHost()); }

}  // namespace platform
