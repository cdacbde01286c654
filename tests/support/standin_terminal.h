// A stand-in terminal: libvterm behind a filter that does with REP (CSI n b)
// what the terminals VARNCFG meets do with it. xterm repeats any character,
// tmux only a one-byte one, GNU screen none at all (`A ESC[5b Z` shows AZ).
// What the terminal answers (cursor position reports) is kept for the
// caller to send back, as a terminal would.
//
// The filter expands REP itself instead of leaving it to libvterm, whose
// REP marks a wrap pending when the repeat stops one column short of the
// right edge (the next character then lands on the next row).
#pragma once

#include <vterm.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace standin {

enum class Repeats { Any, OneByte, None };

class Terminal {
 public:
  Terminal(int rows, int cols, Repeats repeats, bool utf8 = true)
      : vt_(vterm_new(rows, cols)), rows_(rows), cols_(cols), repeats_(repeats) {
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(vt_, &Terminal::Answered, this);
  }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Bytes the program wrote; a sequence may be split anywhere.
  void Write(std::string_view bytes) {
    for (const char c : bytes) Take(static_cast<unsigned char>(c));
    Flush();
  }
  // What the terminal answered since the last call.
  std::string TakeAnswers() { return std::exchange(answers_, {}); }
  // How many REP sequences arrived, obeyed or not.
  int RepeatsSeen() const { return repeatsSeen_; }

  VTermScreenCell At(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    return cell;
  }
  char32_t CharAt(int row, int col) const {
    const VTermScreenCell cell = At(row, col);
    return cell.chars[0] ? cell.chars[0] : U' ';
  }
  // One row as UTF-8, blanks included.
  std::string Row(int row) const {
    std::string out;
    for (int c = 0; c < cols_; ++c) AppendUtf8(out, CharAt(row, c));
    return out;
  }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  static void Answered(const char* bytes, std::size_t length, void* self) {
    static_cast<Terminal*>(self)->answers_.append(bytes, length);
  }
  static void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  void Pass(std::string_view bytes) { pending_.append(bytes); }
  void Flush() {
    if (pending_.empty()) return;
    vterm_input_write(vt_, pending_.data(), pending_.size());
    pending_.clear();
  }
  void Take(unsigned char b) {
    switch (state_) {
      case State::Ground:
        if (b == 0x1B) {
          state_ = State::Escape;
          sequence_.assign(1, static_cast<char>(b));
          return;
        }
        if (b >= 0x20 && b != 0x7F) {
          if ((b & 0xC0) == 0x80)
            last_.push_back(static_cast<char>(b));
          else
            last_.assign(1, static_cast<char>(b));
        }
        Pass(std::string_view(reinterpret_cast<const char*>(&b), 1));
        return;
      case State::Escape:
        sequence_.push_back(static_cast<char>(b));
        if (b == '[') {
          state_ = State::Csi;
        } else if (b < 0x20 || b > 0x2F) {  // intermediates keep it going
          Pass(sequence_);
          state_ = State::Ground;
        }
        return;
      case State::Csi:
        sequence_.push_back(static_cast<char>(b));
        if (b < 0x40 || b > 0x7E) return;
        state_ = State::Ground;
        if (b == 'b' && sequence_.find_first_not_of("0123456789", 2) == sequence_.size() - 1) {
          ++repeatsSeen_;
          const int n = sequence_.size() > 3 ? std::atoi(sequence_.c_str() + 2) : 1;
          const bool obeyed =
              repeats_ == Repeats::Any || (repeats_ == Repeats::OneByte && last_.size() == 1);
          if (obeyed && !last_.empty())
            for (int i = 0; i < n; ++i) Pass(last_);
          return;
        }
        Pass(sequence_);
        return;
    }
  }

  enum class State { Ground, Escape, Csi };
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_, cols_;
  Repeats repeats_;
  State state_ = State::Ground;
  std::string sequence_;  // the escape sequence being read
  std::string last_;      // the last character shown, as it came
  std::string pending_;   // passed on to libvterm at the end of Write
  std::string answers_;
  int repeatsSeen_ = 0;
};

}  // namespace standin
