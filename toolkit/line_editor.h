#pragma once

#include <cstdint>

namespace toolkit {

class Toolkit;

inline constexpr std::uint8_t AllowUpper = 0x01;
inline constexpr std::uint8_t AllowLower = 0x02;
inline constexpr std::uint8_t AllowDigits = 0x04;
inline constexpr std::uint8_t AllowNameChars = 0x08;
inline constexpr std::uint8_t AllowSpace = 0x10;
inline constexpr std::uint8_t AllowOtherChars = 0x20;
inline constexpr std::uint8_t AllowCursorKeys = 0x40;
inline constexpr std::uint8_t AllowPathChars = 0x80;

// Edits `buffer` (at least maxLen + 1 bytes) in a field of maxLen cells at
// (x, y). Returns 13 (Enter), 10 (Ctrl-Enter) or 27 (Esc).
std::uint8_t GetStringXY(Toolkit& tk, int x, int y, char* buffer, int maxLen, std::uint8_t flags,
                         std::uint8_t attr);

}  // namespace toolkit
