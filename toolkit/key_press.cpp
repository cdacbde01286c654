/*
 * Reads one whole key press, fetching the scan code after a 0 byte so none stays queued.
 */
#include "toolkit/keys.h"
#include "toolkit/toolkit.h"

namespace toolkit {

KeyPress ReadKeyPress(Toolkit& tk) {
  const std::uint8_t byte = tk.ReadKey();
  if (byte != 0) return {byte, false};
  return {tk.ReadKey(), true};
}

std::uint8_t ReadKeyCode(Toolkit& tk) { return ReadKeyPress(tk).code; }

}  // namespace toolkit
