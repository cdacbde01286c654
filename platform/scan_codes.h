// The PC's scan codes of the extended keys: the second byte of an extended
// key, after the 0 that announces it. The terminal backends turn escape
// sequences into these and the toolkit dispatches on them, so both sides
// name them alike.
#pragma once

#include <cstdint>

namespace platform {
inline namespace scan_codes {

inline constexpr std::uint8_t ScanF1 = 0x3B;
inline constexpr std::uint8_t ScanF2 = 0x3C;
inline constexpr std::uint8_t ScanF3 = 0x3D;
inline constexpr std::uint8_t ScanF4 = 0x3E;
inline constexpr std::uint8_t ScanF5 = 0x3F;
inline constexpr std::uint8_t ScanF6 = 0x40;
inline constexpr std::uint8_t ScanF7 = 0x41;
inline constexpr std::uint8_t ScanF8 = 0x42;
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
// Alt with the digits of the top row: 1 to 9 are consecutive, 0 follows 9.
inline constexpr std::uint8_t ScanAlt1 = 0x78;
inline constexpr std::uint8_t ScanAlt0 = 0x81;

}  // namespace scan_codes
}  // namespace platform
