#include "platform/tty/key_decoder.h"

#include "platform/tty/mouse_report.h"
#include "records/ascii_case.h"
#include "records/cp437.h"

namespace platform::tty {

namespace {

constexpr char Esc = 0x1B;
// No key sends a longer sequence; anything beyond is noise that must not
// pile up while it lasts.
constexpr std::size_t MaxSequenceLength = 64;
// Mouse reports nobody takes (a reader of keys only) are not kept on end.
constexpr std::size_t MaxHeldMice = 32;

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// The plain form of a modified key: "ESC[1;5A" -> "ESC[A", "ESC[3;2~" ->
// "ESC[3~", "ESC O5P" -> "ESC OP". Other sequences come back unchanged.
std::string PlainForm(std::string_view seq) {
  std::string out(seq.substr(0, 2));
  std::string_view params = seq.substr(2, seq.size() - 3);
  const char final = seq.back();
  if (seq[1] == 'O') {
    while (!params.empty() && params.front() >= '0' && params.front() <= '9')
      params.remove_prefix(1);
  } else if (auto semi = params.find(';'); semi != std::string_view::npos) {
    params = params.substr(0, semi);
    if (params == "1" && final != '~') params = {};
  }
  out.append(params);
  out.push_back(final);
  return out;
}

}  // namespace

InputCodeset InputCodesetOf(std::string_view codeset) {
  std::string name;
  for (char c : codeset)
    if (c != '-' && c != '_') name.push_back(records::UpperAscii(c));
  if (name == "UTF8") return InputCodeset::Utf8;
  for (std::string_view seven : {"", "ANSIX3.41968", "ASCII", "USASCII", "ISO646US", "646"})
    if (name == seven) return InputCodeset::SevenBit;
  return InputCodeset::EightBit;
}

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(std::move(options)) {
  for (const auto& [bytes, scan] : options_.terminalKeys)
    if (bytes.size() > 1 && bytes[0] == Esc) table_.push_back({bytes, scan});
  for (const KeySequence& k : CommonKeySequences()) table_.push_back(k);
}

bool KeyDecoder::Expired(std::int64_t nowMs) const {
  return nowMs - lastFeedMs_ >= options_.escapeDelayMs;
}

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  if (bytes.empty()) return;
  if (Expired(nowMs)) {
    // An over-long sequence that stopped coming is over, and so is whatever
    // waited for more (a lone Esc read late): these bytes come after it.
    discarding_ = false;
    while (!input_.empty() && DecodeOne(true)) {
    }
  }
  lastFeedMs_ = nowMs;
  input_.append(bytes);
}

void KeyDecoder::Clear() {
  input_.clear();
  keys_.clear();
  mice_.clear();
  discarding_ = false;
}

int KeyDecoder::Poll(std::int64_t nowMs) {
  const bool expired = Expired(nowMs);
  while (keys_.empty() && !input_.empty() && DecodeOne(expired)) {
  }
  if (keys_.empty()) return -1;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  ++keysTaken_;
  return key;
}

int KeyDecoder::TimeoutMs(std::int64_t nowMs) const {
  if (!keys_.empty()) return 0;
  if (input_.empty()) return -1;
  const std::int64_t left = lastFeedMs_ + options_.escapeDelayMs - nowMs;
  return left < 0 ? 0 : static_cast<int>(left);
}

void KeyDecoder::EmitExtended(std::uint8_t scan) {
  keys_.push_back(0);
  keys_.push_back(scan);
}

void KeyDecoder::Drop(std::size_t n) { input_.erase(0, n); }

std::size_t KeyDecoder::SequenceLength() const {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(input_[i]); };
  std::size_t i = 2;
  if (input_[1] == 'O') {
    while (i < input_.size() && IsParameterByte(at(i))) ++i;
    if (i < input_.size()) return i + 1;  // any byte ends it
    return 0;
  }
  // CSI: the Linux console's function keys are "ESC [ [ letter".
  if (input_.size() > 2 && input_[2] == '[') return input_.size() > 3 ? 4 : 0;
  while (i < input_.size() && IsParameterByte(at(i))) ++i;
  while (i < input_.size() && IsIntermediateByte(at(i))) ++i;
  if (i >= input_.size()) return 0;
  if (!IsFinalByte(at(i))) return i;  // malformed: drop up to the odd byte
  // An X10 mouse report carries three raw bytes after "ESC [ M".
  if (at(i) == 'M' && i == 2) return input_.size() >= 6 ? 6 : 0;
  return i + 1;
}

void KeyDecoder::EmitSequence(std::string_view seq) {
  if (SwallowAnswer(seq) || SwallowMouseReport(seq)) return;
  const std::string plain = PlainForm(seq);
  for (const KeySequence& k : table_) {
    if (k.bytes == seq || k.bytes == plain) {
      EmitExtended(k.scanCode);
      return;
    }
  }
  // Anything else (focus events, answers) is dropped whole.
}

bool KeyDecoder::SwallowAnswer(std::string_view seq) {
  if (seq.size() < 4 || seq[1] != '[') return false;
  std::string_view params = seq.substr(2, seq.size() - 3);
  if (seq.back() == 'c' && params.front() == '?') {
    // Keys send no '?': rxvt's Shift-Right is a plain CSI c.
    answers_.push_back({TerminalAnswer::Kind::DeviceAttributes});
    return true;
  }
  if (seq.size() < 6 || seq.back() != 'R') return false;
  int numbers[2] = {0, 0};
  int which = 0;
  for (const char c : params) {
    if (c == ';' && which == 0) {
      which = 1;
    } else if (c >= '0' && c <= '9' && numbers[which] < 10000) {
      numbers[which] = numbers[which] * 10 + (c - '0');
    } else {
      return false;
    }
  }
  if (which != 1 || numbers[0] < 2 || numbers[1] < 1) return false;
  answers_.push_back({TerminalAnswer::Kind::Position, numbers[0], numbers[1]});
  return true;
}

bool KeyDecoder::TakeAnswer(std::int64_t nowMs, TerminalAnswer& answer) {
  const bool expired = Expired(nowMs);
  while (!input_.empty() && DecodeOne(expired)) {
  }
  if (answers_.empty()) return false;
  answer = answers_.front();
  answers_.pop_front();
  return true;
}

bool KeyDecoder::SwallowMouseReport(std::string_view seq) {
  MouseEvent event;
  const MouseReport report = ReadMouseReport(seq, event);
  if (report == MouseReport::NotMouse) return false;
  if (report == MouseReport::Event) {
    event.timeMs = lastFeedMs_;
    if (mice_.size() == MaxHeldMice) mice_.pop_front();
    mice_.push_back({event, keysTaken_ + keys_.size()});
  }
  return true;
}

bool KeyDecoder::TakeMouse(std::int64_t nowMs, MouseEvent& event) {
  const bool expired = Expired(nowMs);
  while (keys_.empty() && !input_.empty() && DecodeOne(expired)) {
  }
  while (!mice_.empty() && mice_.front().keysBefore < keysTaken_) mice_.pop_front();
  if (mice_.empty() || mice_.front().keysBefore != keysTaken_) return false;
  event = mice_.front().event;
  mice_.pop_front();
  return true;
}

bool KeyDecoder::DecodeUtf8(bool expired) {
  const auto lead = static_cast<unsigned char>(input_[0]);
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4) {
    Drop(1);  // a continuation byte or an invalid lead
    return true;
  }
  char32_t u = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= input_.size()) {
      if (!expired) return false;
      Drop(i);  // a character cut short never completes
      return true;
    }
    const auto c = static_cast<unsigned char>(input_[i]);
    if ((c & 0xC0) != 0x80) {
      Drop(i);
      return true;
    }
    u = (u << 6) | (c & 0x3F);
  }
  Drop(length);
  const int code = records::Cp437FromUnicode(u);
  if (code >= 0x80) keys_.push_back(static_cast<std::uint8_t>(code));
  return true;
}

void KeyDecoder::DiscardRest() {
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(input_[k]); };
  while (i < input_.size() && (IsParameterByte(at(i)) || IsIntermediateByte(at(i)))) ++i;
  if (i < input_.size()) {
    if (IsFinalByte(at(i))) ++i;
    discarding_ = false;
  }
  Drop(i);
}

bool KeyDecoder::DecodeOne(bool expired) {
  if (discarding_) {
    DiscardRest();
    return true;
  }
  const auto b = static_cast<unsigned char>(input_[0]);
  if (b == Esc) {
    if (input_.size() == 1) {
      if (!expired) return false;
      Drop(1);
      keys_.push_back(0x1B);
      return true;
    }
    const char next = input_[1];
    if (next == Esc) {
      // Esc pressed twice, or Esc and a key sequence right behind it (typed
      // fast, or joined on the way over ssh): the first is an Esc of its
      // own. Nothing here uses Alt-Esc, and a lost Esc would leave a window
      // open. rxvt's Alt+cursor keys thus come as Esc and the key.
      Drop(1);
      keys_.push_back(0x1B);
      return true;
    }
    if (next == '[' || next == 'O') {
      const std::size_t length = SequenceLength();
      if (length == 0 && input_.size() >= MaxSequenceLength) {
        Drop(input_.size());
        discarding_ = true;  // up to its final byte, whenever that comes
        return true;
      }
      if (length == 0) {
        if (!expired) return false;
        // Never finished: the user typed Alt-Shift-O, or Esc and then "[".
        if (next == 'O' && input_.size() == 2) {
          Drop(2);
          EmitExtended(AltScanCode('O'));
          return true;
        }
        Drop(1);
        keys_.push_back(0x1B);
        return true;
      }
      EmitSequence(std::string_view(input_).substr(0, length));
      Drop(length);
      return true;
    }
    if (const std::uint8_t alt = AltScanCode(static_cast<std::uint8_t>(next))) {
      Drop(2);
      EmitExtended(alt);
      return true;
    }
    // Esc followed at once by another key: both keys.
    Drop(1);
    keys_.push_back(0x1B);
    return true;
  }
  if (b >= 0x80) {
    if (options_.codeset == InputCodeset::Utf8) return DecodeUtf8(expired);
    Drop(1);
    if (options_.codeset == InputCodeset::SevenBit) {
      // No character has the high bit here: it is the Meta key.
      if (const std::uint8_t alt = AltScanCode(b & 0x7F)) EmitExtended(alt);
    } else if (const int code = records::Cp437FromUnicode(b); code >= 0x80) {
      // A character of the 8-bit set, read as ISO 8859-1. Other 8-bit sets
      // place their letters elsewhere, but no field takes any of them.
      keys_.push_back(static_cast<std::uint8_t>(code));
    }
    return true;
  }
  Drop(1);
  switch (b) {
    case 0x00:  // Ctrl-Space
    case 0x03:  // Ctrl-C never reaches the program
      break;
    case 0x7F:
      keys_.push_back(0x08);
      break;
    default:
      keys_.push_back(b);
  }
  return true;
}

}  // namespace platform::tty
