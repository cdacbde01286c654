// Turns the bytes a terminal sends into the PC's key bytes: an ordinary key
// is its code page 437 byte, an extended key 0 followed by its scan code.
//
// Pure: bytes and the time they arrived go in, key bytes come out; the
// caller reads the terminal and keeps the clock. A lone ESC is only known to
// be the Esc key once the escape delay has passed without a following byte,
// so the caller waits at most TimeoutMs() and then calls Poll() again. The
// delay runs from the last byte that came, not from the ESC: on a slow line
// the bytes of one sequence come a few milliseconds apart, and a sequence
// whose bytes keep coming within the delay of each other is still arriving.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/mouse_event.h"
#include "platform/tty/key_table.h"

namespace platform::tty {

// What a byte with the high bit set is: part of a UTF-8 character, a
// character of an 8-bit set (ISO 8859-1 and its kin), or, where the locale's
// character set has 7 bits only, the Meta key held with the low 7 bits.
enum class InputCodeset : std::uint8_t { Utf8, EightBit, SevenBit };

// The class of a character set by its name as nl_langinfo(CODESET) gives it
// ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968", ...); no name counts as 7-bit.
InputCodeset InputCodesetOf(std::string_view codeset);

struct KeyDecoderOptions {
  InputCodeset codeset = InputCodeset::Utf8;
  int escapeDelayMs = 20;  // how long a lone ESC waits for what may follow
  // Sequences of the terminal in use (from its terminfo), tried first.
  std::vector<std::pair<std::string, std::uint8_t>> terminalKeys;
};

// An answer of the terminal to a question the program sent it, taken out
// from among the keys.
struct TerminalAnswer {
  enum class Kind : std::uint8_t {
    Position,          // a cursor position report: CSI row ; col R
    DeviceAttributes,  // the answer to CSI c: CSI ? ... c
  };
  Kind kind = Kind::Position;
  int row = 0, col = 0;  // a position report's, counted from 1
  friend bool operator==(const TerminalAnswer&, const TerminalAnswer&) = default;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {});

  // Bytes read from the terminal at time `nowMs` (any monotonic clock).
  void Feed(std::string_view bytes, std::int64_t nowMs);
  // The next key byte, or -1 when none is ready yet at time `nowMs`.
  int Poll(std::int64_t nowMs);
  // Milliseconds to wait before calling Poll again when it gave -1 and no
  // new bytes arrive: -1 means wait as long as it takes.
  int TimeoutMs(std::int64_t nowMs) const;
  // True while bytes of an unfinished sequence are held back.
  bool Pending() const { return !input_.empty(); }
  // The oldest answer that came in among the keys, decoding ahead of the
  // keys as far as the input allows; false when there is none. An answer
  // never becomes keys. A position report from row 1 is left to the keys:
  // CSI 1 ; 2 R is also Shift-F3.
  bool TakeAnswer(std::int64_t nowMs, TerminalAnswer& answer);
  // The oldest mouse report that came before every key not yet taken,
  // decoding ahead of the keys as far as the input allows; false when there
  // is none. A report never becomes keys; one that keys were taken past
  // (a reader that asks for keys only) is dropped.
  bool TakeMouse(std::int64_t nowMs, MouseEvent& event);
  // Forgets every byte read and every key not yet taken: the terminal goes
  // to another program, or comes back from one, and what was typed before
  // must not act afterwards.
  void Clear();

 private:
  // Whether the escape delay has passed since the last byte came.
  bool Expired(std::int64_t nowMs) const;
  // Decodes from the front of input_; returns false when it needs more bytes.
  bool DecodeOne(bool expired);
  // Length of a complete CSI or SS3 sequence at the front, 0 if unfinished.
  std::size_t SequenceLength() const;
  void EmitSequence(std::string_view seq);
  // Queues `seq` as an answer if it is one.
  bool SwallowAnswer(std::string_view seq);
  // Queues `seq` as a mouse event if it is a mouse report (or drops it
  // whole if it is one nothing acts on).
  bool SwallowMouseReport(std::string_view seq);
  bool DecodeUtf8(bool expired);
  void EmitExtended(std::uint8_t scan);
  void Drop(std::size_t n);
  // Drops what is left of an over-long sequence, up to its final byte.
  void DiscardRest();

  KeyDecoderOptions options_;
  std::vector<KeySequence> table_;
  std::string input_;
  std::int64_t lastFeedMs_ = 0;  // when the last byte came
  bool discarding_ = false;      // inside an over-long sequence whose start is gone
  std::deque<std::uint8_t> keys_;
  std::deque<TerminalAnswer> answers_;
  struct HeldMouse {
    MouseEvent event;
    std::uint64_t keysBefore;  // key bytes decoded before it, counted from the start
  };
  std::deque<HeldMouse> mice_;
  std::uint64_t keysTaken_ = 0;
};

}  // namespace platform::tty
