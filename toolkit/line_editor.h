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

// The combinations the screens edit with.
// Upper-case file and path names (paths, report names): 4Dh.
inline constexpr std::uint8_t NameFieldFlags =
    AllowUpper | AllowDigits | AllowNameChars | AllowCursorKeys;
// Numbers: 44h.
inline constexpr std::uint8_t NumberFieldFlags = AllowDigits | AllowCursorKeys;
// Everything (the command line): FFh.
inline constexpr std::uint8_t AnyTextFlags = AllowUpper | AllowLower | AllowDigits |
                                             AllowNameChars | AllowSpace | AllowOtherChars |
                                             AllowCursorKeys | AllowPathChars;

// Edits `buffer` (at least maxLen + 1 bytes) in a field of maxLen cells at
// (x, y). Returns 13 (Enter), 10 (Ctrl-Enter) or 27 (Esc).
std::uint8_t GetStringXY(Toolkit& tk, int x, int y, char* buffer, int maxLen, std::uint8_t flags,
                         std::uint8_t attr);

}  // namespace toolkit
