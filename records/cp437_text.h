// Texts of the records (code page 437) as UTF-8 and back, for the text form
// of the files and for host file names in a UTF-8 locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// The UTF-8 form of the bytes; every byte has a character of its own.
std::string Cp437ToUtf8(const std::uint8_t* bytes, std::size_t size);

struct Cp437Result {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty when every character has a code page 437 byte
};

// The code page 437 bytes of a UTF-8 text. NUL and the other control
// characters have none: in the records they would end or garble a text.
Cp437Result Utf8ToCp437(std::string_view text);

// True when the text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// One code point from `text` at `at`, strictly: no overlong forms, no
// surrogates, nothing above U+10FFFF. Moves `at` past it; -1 for a malformed
// sequence, `at` left where it was.
long DecodeUtf8(std::string_view text, std::size_t& at);

// The UTF-8 form of `unicode` on the end of `out`.
void AppendUtf8(char32_t unicode, std::string& out);

// A name from a DOS path as the host spells it in a UTF-8 locale: bytes of
// 80h and above become their characters, the rest stay as they are.
std::string DosNameToUtf8(std::string_view name);
// The DOS spelling of a host name in a UTF-8 locale; none when the name is
// not UTF-8 or holds a character code page 437 does not have.
std::optional<std::string> Utf8NameToDos(std::string_view name);

}  // namespace records
