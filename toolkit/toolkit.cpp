#include "toolkit/toolkit.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/keys.h"

namespace toolkit {

namespace {
constexpr const char* SaveBlockMessage = "Error allocating far memory for SaveBlock function!\n";
constexpr const char* InputLostMessage = "Keyboard input lost: the terminal has gone away.\n";
}  // namespace

Toolkit::Toolkit(platform::Terminal& term) : terminal(term), screen(term) {
  screen.onSaveBlockFailure = [this](int error) { FailSaveBlock(error); };
}

namespace {

enum class MouseUse { Skipped, Esc, Pointing };

MouseUse UseOf(const platform::MouseEvent& event) {
  if (!event.press || event.modifiers != 0) return MouseUse::Skipped;
  switch (event.button) {
    case platform::MouseButton::Right:
      return MouseUse::Esc;
    case platform::MouseButton::Left:
    case platform::MouseButton::WheelUp:
    case platform::MouseButton::WheelDown:
      return MouseUse::Pointing;
    default:
      return MouseUse::Skipped;
  }
}

}  // namespace

Toolkit::Input Toolkit::ReadInput() {
  for (;;) {
    screen.Present();
    Input in;
    if (!pointedKeys_.empty()) {
      in.byte = static_cast<std::uint8_t>(pointedKeys_.front());
      pointedKeys_.erase(0, 1);
    } else {
      in.byte = terminal.ReadByte();
    }
    // Nothing can be asked of the user any more; end without saving.
    if (in.byte == platform::NoMoreInput) Terminate(1, InputLostMessage, stderr);
    if (in.byte == platform::MouseInput) {
      in.mouse = terminal.TakeMouse();
      const MouseUse use = UseOf(in.mouse);
      if (use == MouseUse::Skipped) continue;
      if (use == MouseUse::Pointing) return in;
      in.byte = KeyEsc;
    }
    // Alt-Z arrives as 0 and then its scan code; a comma alone is a comma.
    if (in.byte == ScanAltZ && lastByte_ == 0 && dosShell) dosShell(*this);
    lastByte_ = in.byte;
    return in;
  }
}

std::uint8_t Toolkit::ReadKey() {
  for (;;) {
    const Input in = ReadInput();
    if (in.byte != platform::MouseInput) return static_cast<std::uint8_t>(in.byte);
  }
}

void Toolkit::Terminate(int code, const char* message, std::FILE* stream) {
  // What the caller left on the screen (restored blocks, a cleared screen)
  // must be what a terminal without a screen of its own keeps showing.
  screen.Present();
  terminal.Shutdown();
  if (message != nullptr) std::fputs(message, stream);
  std::fflush(stream);
  std::fflush(nullptr);
  std::exit(code);
}

void Toolkit::FailSaveBlock(int error) {
  screen.RestoreAllBlocks();
  screen.Clear();
  screen.Present();
  std::string report = SaveBlockMessage;
  report += ": ";
  report += error != 0 ? std::strerror(error) : "Unknown error";
  report += "\n";
  Terminate(1, report.c_str(), stderr);
}

}  // namespace toolkit
