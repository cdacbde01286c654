// Random terminal input, split at random points and fed at random times,
// must give only key bytes and answers: never a crash, never a read out of
// bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/tty/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  platform::tty::KeyDecoderOptions options;
  options.codeset = static_cast<platform::tty::InputCodeset>(data[0] % 3);
  options.escapeDelayMs = 20;
  platform::tty::KeyDecoder decoder(options);
  std::int64_t now = 0;
  std::size_t i = 1;
  while (i < size) {
    // One control byte: how many input bytes follow and how much time passes.
    std::size_t chunk = (data[i] & 0x0F) + 1;
    now += (data[i] >> 4) * 3;
    ++i;
    chunk = chunk < size - i ? chunk : size - i;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), chunk), now);
    i += chunk;
    platform::tty::TerminalAnswer answer;
    while (decoder.TakeAnswer(now, answer)) {
    }
    while (decoder.Poll(now) >= 0) {
    }
  }
  now += 1000;
  while (decoder.Poll(now) >= 0) {
  }
  if (decoder.Pending()) __builtin_trap();  // everything must be decided after the delay
  return 0;
}
