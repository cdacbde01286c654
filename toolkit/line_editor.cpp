/*
 * Edits a text in place in the caller's buffer, one key at a time, and redraws the field after
 * each change. Run() checks the length, keeps copies of the slot and then loops: extended keys
 * move the cursor or delete, plain keys are typed or end the edit. The bytes behind the text are
 * held at NUL during the edit, so typing never has to write a terminator. While replace_ is set,
 * the first character typed takes the place of the old text.
 */
#include "toolkit/line_editor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "records/ascii_case.h"
#include "records/value_rules.h"
#include "toolkit/keys.h"
#include "toolkit/pointer.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

constexpr std::uint8_t FillChar = 0xB0;
constexpr const char* TooLongMessage =
    "\nGetStringXY() called with length of actual string > MaxLen!\n";

constexpr bool In(std::uint8_t k, const char* set) {
  for (; *set != '\0'; ++set)
    if (static_cast<std::uint8_t>(*set) == k) return true;
  return false;
}

// The marks of file and path names, as the records' value rules know them.
constexpr const char* NameChars = records::NameFieldMarks;
constexpr const char* OtherChars = "\"*+,;<=>?[]|";
constexpr const char* PathChars = "./:";

bool Accepted(std::uint8_t k, std::uint8_t flags) {
  if ((flags & AllowNameChars) && In(k, NameChars)) return true;
  if ((flags & AllowPathChars) && In(k, PathChars)) return true;
  if ((flags & AllowOtherChars) && In(k, OtherChars)) return true;
  if ((flags & AllowUpper) && k >= 'A' && k <= 'Z') return true;
  if ((flags & AllowLower) && k >= 'a' && k <= 'z') return true;
  if ((flags & AllowDigits) && k >= '0' && k <= '9') return true;
  return (flags & AllowSpace) && k == ' ';
}

// One call of GetStringXY. The field's cells always show the text followed
// by fill characters, except that Esc leaves the edited text showing.
class LineEditor {
 public:
  LineEditor(Toolkit& tk, int x, int y, char* buffer, int maxLen, std::uint8_t flags,
             std::uint8_t attr)
      : tk_(tk),
        x_(x),
        y_(y),
        buffer_(buffer),
        maxLen_(std::max(maxLen, 0)),
        flags_(flags),
        attr_(attr) {}

  std::uint8_t Run() {
    Screen& s = tk_.screen;
    s.SetCursorKind(CursorHalfBlock);
    // One byte past maxLen_ is looked at: a result of maxLen_ + 1 means the slot holds no NUL, and
    // the text is refused below.
    const std::size_t length = strnlen(buffer_, static_cast<std::size_t>(maxLen_) + 1);
    wasEmpty_ = length == 0;
    replace_ = !wasEmpty_;
    s.SetCursorXY(x_, y_);
    if (length > static_cast<std::size_t>(maxLen_)) {
      s.RestoreAllBlocks();
      s.Present();
      tk_.Terminate(2, TooLongMessage, stdout);
    }
    // Taken before the memset below, which wipes the bytes behind the text that
    // KeepSlotIfUnchanged() may have to bring back.
    slot_.assign(buffer_, static_cast<std::size_t>(maxLen_) + 1);
    std::memset(buffer_ + length, 0, static_cast<std::size_t>(maxLen_) + 1 - length);
    if (!wasEmpty_) start_.assign(buffer_, length);
    pos_ = static_cast<int>(length);
    Redraw();

    for (;;) {
      s.SetCursorXY(x_ + pos_, y_);
      const KeyOrClick in = ReadKeyOrClick(tk_, Wheel::Ignored);
      // A click on column 13 of a field at x 10 queues Home and three Rights. They arrive through
      // Extended(), so a field without AllowCursorKeys ignores them.
      if (in.click) {
        // A column of the field: Home, then Right up to it (the keys stop
        // at the text's end).
        if (ClickIn(in, x_, y_, maxLen_))
          tk_.PushPointedKeys(ExtendedKeys(ScanHome, 1) + ExtendedKeys(ScanRight, in.col - x_));
        continue;
      }
      const KeyPress key = in.key;
      if (key.extended) {
        Extended(key.code);
        continue;
      }
      if (Plain(key.code)) {
        s.SetCursorKind(CursorHidden);
        KeepSlotIfUnchanged();
        return key.code;
      }
    }
  }

 private:
  int Length() const { return static_cast<int>(std::strlen(buffer_)); }

  // A text that ends as it began leaves the whole slot as it was, bytes
  // behind the NUL included: they may be another tool's, and clearing them
  // would count as a change nobody made.
  void KeepSlotIfUnchanged() {
    // slot_ has a NUL inside it, so c_str() compares the text alone, while data() and size() bring
    // back all maxLen_ + 1 bytes.
    if (std::strcmp(buffer_, slot_.c_str()) == 0) std::memcpy(buffer_, slot_.data(), slot_.size());
  }

  void Redraw() {
    const int length = Length();
    for (int i = 0; i < maxLen_; ++i)
      tk_.screen.PutCell(x_ + i, y_, attr_,
                         i < length ? static_cast<std::uint8_t>(buffer_[i]) : FillChar);
  }

  // True when the key ends the edit.
  bool Plain(std::uint8_t key) {
    // With upper case alone allowed, a typed k is stored as K; with both flags set the case is
    // kept.
    if ((flags_ & AllowUpper) && !(flags_ & AllowLower))
      key = static_cast<std::uint8_t>(records::UpperAscii(static_cast<char>(key)));
    if (Accepted(key, flags_)) {
      Type(static_cast<char>(key));
      return false;
    }
    switch (key) {
      case KeyBackspace:
        if (pos_ > 0) {
          replace_ = false;
          DeleteAt(pos_ - 1);
          --pos_;
        }
        return false;
      case KeyEnter:
      case KeyCtrlEnter:
        return true;
      case KeyEsc:
        if (!wasEmpty_) {
          std::memset(buffer_, 0, static_cast<std::size_t>(maxLen_) + 1);
          std::memcpy(buffer_, start_.data(), start_.size());
        }
        return true;
      default:
        return false;
    }
  }

  void Extended(std::uint8_t scan) {
    if (scan == ScanIns) {
      overtype_ = !overtype_;
      tk_.screen.SetCursorKind(overtype_ ? CursorUnderline : CursorHalfBlock);
    }
    // Ins toggles above this check, so it works in a field without cursor keys; where they are
    // allowed, any extended key also ends replacing.
    if (!(flags_ & AllowCursorKeys)) return;
    replace_ = false;
    const int length = Length();
    switch (scan) {
      case ScanHome:
      case ScanPgUp:
        pos_ = 0;
        break;
      case ScanUp:
      case ScanLeft:
        if (pos_ > 0) --pos_;
        break;
      case ScanRight:
      case ScanDown:
        // Right stops on the last cell even when the text fills the field: with 8 of 8 characters
        // it gets no further than 7, while End goes to 8.
        if (pos_ < length && pos_ < maxLen_ - 1) ++pos_;
        break;
      case ScanEnd:
      case ScanPgDn:
        pos_ = length;
        break;
      case ScanDel:
        if (pos_ < length) DeleteAt(pos_);
        break;
      default:
        break;
    }
  }

  void Type(char k) {
    const int length = Length();
    if (pos_ < maxLen_ && overtype_) {
      buffer_[pos_++] = k;  // at the end this appends; the rest is NUL already
    } else if (pos_ < maxLen_ && length < maxLen_) {
      // REPORT in a field of 8 becomes A when A is the first key; after a cursor key or Backspace
      // the A is inserted instead.
      if (replace_) {
        ReplaceWith(k);
      } else {
        // length is below maxLen_ here, so the shifted text ends at index maxLen_ - 1 at most and
        // a NUL still follows it.
        std::memmove(buffer_ + pos_ + 1, buffer_ + pos_, static_cast<std::size_t>(length - pos_));
        buffer_[pos_++] = k;
      }
    } else if (pos_ == maxLen_ && replace_) {
      // A full field starts with the cursor behind its last cell, where a character fits only by
      // replacing the text.
      ReplaceWith(k);
    } else {
      return;
    }
    Redraw();
  }

  void ReplaceWith(char k) {
    std::memset(buffer_, 0, static_cast<std::size_t>(maxLen_) + 1);
    buffer_[0] = k;
    pos_ = 1;
    replace_ = false;
  }

  void DeleteAt(int at) {
    const int length = Length();
    // Moves length - at bytes, the closing NUL among them.
    std::memmove(buffer_ + at, buffer_ + at + 1, static_cast<std::size_t>(length - at));
    Redraw();
  }

  Toolkit& tk_;
  const int x_, y_;
  char* const buffer_;
  const int maxLen_;
  const std::uint8_t flags_, attr_;
  bool wasEmpty_ = true;
  bool replace_ = false;
  bool overtype_ = false;
  int pos_ = 0;
  std::string start_;
  std::string slot_;  // the slot's bytes as the edit found them
};

}  // namespace

std::uint8_t GetStringXY(Toolkit& tk, int x, int y, char* buffer, int maxLen, std::uint8_t flags,
                         std::uint8_t attr) {
  return LineEditor(tk, x, y, buffer, maxLen, flags, attr).Run();
}

}  // namespace toolkit
