// The toolkit's one context: the screen, the palette in use, what start-up
// found out about the host, and the keyboard: what every screen shares.
// A screen's own run-long state reaches it as a typed argument, bound into
// its menu entry where the tables are built; nothing lives in statics.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "platform/host_info.h"
#include "platform/terminal.h"
#include "toolkit/palette.h"
#include "toolkit/screen.h"

namespace toolkit {

class Toolkit {
 public:
  explicit Toolkit(platform::Terminal& terminal);
  // The screen's failure hook points back at this object.
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  // Detects the host into `host` and sets up the screen (cursor hidden).
  void InitToolkit();

  // One key byte; an extended key is 0 and then its scan code. Presents the
  // grid first. The scan code of Alt-Z (after a 0) runs the shell hook first.
  // The right mouse button is the Esc key; other mouse reports are skipped.
  std::uint8_t ReadKey();

  // What ReadKey reads, and also a click of the left button or a turn of
  // the wheel, for the screens that point: `byte` is platform::MouseInput
  // then and `mouse` the report. Reports with a held key, releases and the
  // middle button are skipped.
  struct Input {
    int byte = 0;
    platform::MouseEvent mouse;
  };
  Input ReadInput();

  // Queues the keys a click stands for: ReadKey and ReadInput hand them out
  // before anything the terminal sends, so that the screen acts on them as
  // on typed keys.
  void PushPointedKeys(std::string_view bytes) { pointedKeys_.append(bytes); }

  // The attribute (or, for BgCharacter, the character) of a role.
  std::uint8_t Attr(ColorRole role) const { return palette[role]; }

  // Shows the grid as it is, restores the terminal, writes `message` to
  // `stream` and ends the program with `code`. Every fatal end of the
  // program goes through here.
  [[noreturn]] void Terminate(int code, const char* message, std::FILE* stream);

  // SaveBlock could not allocate: every block restored, the screen cleared,
  // the standard error report on stderr, exit code 1.
  [[noreturn]] void FailSaveBlock(int error);

  platform::Terminal& terminal;
  Screen screen;
  Palette palette = DefaultColorPalette;  // palette in use
  platform::HostInfo host;
  // Alt-Z: the DOS shell. Unset, Alt-Z is an ordinary key.
  std::function<void(Toolkit&)> dosShell;
  // Counts the times the data the screens show was replaced behind them
  // (another program's VARN.CFG taken after the shell): a menu whose
  // entries were drawn before draws them anew when it next has the keyboard.
  int dataGeneration = 0;

 private:
  int lastByte_ = -1;  // none yet: counts as not 0
  std::string pointedKeys_;
};

}  // namespace toolkit
