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

std::uint8_t Toolkit::ReadKey() {
  screen.Present();
  const int byte = terminal.ReadByte();
  // Nothing can be asked of the user any more; end without saving.
  if (byte == platform::NoMoreInput) Terminate(1, InputLostMessage, stderr);
  // Alt-Z arrives as 0 and then its scan code; a comma alone is a comma.
  if (byte == ScanAltZ && lastByte_ == 0 && dosShell) dosShell(*this);
  lastByte_ = byte;
  return static_cast<std::uint8_t>(byte);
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
