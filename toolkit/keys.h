// Key bytes as ReadKey hands them out. An extended key is the byte 0 followed
// by one of the scan codes below.
#pragma once

#include <cstdint>

namespace toolkit {

inline constexpr std::uint8_t KeyEnter = 0x0D;
inline constexpr std::uint8_t KeyCtrlEnter = 0x0A;
inline constexpr std::uint8_t KeyEsc = 0x1B;
inline constexpr std::uint8_t KeyBackspace = 0x08;
inline constexpr std::uint8_t KeyTab = 0x09;
inline constexpr std::uint8_t KeyCtrlS = 0x13;

// Scan codes (second byte of an extended key).
inline constexpr std::uint8_t ScanF1 = 0x3B;
inline constexpr std::uint8_t ScanF2 = 0x3C;
inline constexpr std::uint8_t ScanF9 = 0x43;
inline constexpr std::uint8_t ScanF10 = 0x44;
inline constexpr std::uint8_t ScanHome = 0x47;
inline constexpr std::uint8_t ScanUp = 0x48;
inline constexpr std::uint8_t ScanPgUp = 0x49;
inline constexpr std::uint8_t ScanLeft = 0x4B;
inline constexpr std::uint8_t ScanRight = 0x4D;
inline constexpr std::uint8_t ScanEnd = 0x4F;
inline constexpr std::uint8_t ScanDown = 0x50;
inline constexpr std::uint8_t ScanPgDn = 0x51;
inline constexpr std::uint8_t ScanIns = 0x52;
inline constexpr std::uint8_t ScanDel = 0x53;
inline constexpr std::uint8_t ScanAltR = 0x13;
inline constexpr std::uint8_t ScanAltD = 0x20;
inline constexpr std::uint8_t ScanAltZ = 0x2C;

}  // namespace toolkit
