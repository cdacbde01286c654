// tty_key_echo FILE: opens the real terminal, shows a small frame, and
// writes every key byte it reads to FILE in hex, one per line, until 'q'
// (exit 0) or the end of input (exit 2). "ready" is written first, once the
// terminal is in raw mode. 's' suspends the terminal, logs the dispositions
// of SIGTERM and SIGWINCH, reads one line in the terminal's own modes and
// resumes. 'p' shows a pattern of runs instead: rows of 'x', of the shade,
// of single and of double lines by turns. Used by the pseudo-terminal tests.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/tty/real_terminal.h"

namespace {

const char* Disposition(int sig) {
  struct sigaction now {};
  sigaction(sig, nullptr, &now);
  return now.sa_handler == SIG_DFL ? "dfl" : "caught";
}

void SuspendAndResume(platform::RealTerminal& term, std::FILE* log) {
  term.Suspend();
  std::fprintf(log, "suspended term=%s winch=%s\n", Disposition(SIGTERM), Disposition(SIGWINCH));
  std::fflush(log);
  char line[128];
  if (std::fgets(line, sizeof line, stdin) == nullptr) line[0] = 0;
  term.Resume();
  std::fprintf(log, "resumed\n");
  std::fflush(log);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  std::FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) return 65;
  std::string error;
  auto term = platform::RealTerminal::Open(error);
  if (!term) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::fprintf(log, "error\n");
    return 1;
  }
  const platform::Size size = term->GetSize();
  std::vector<platform::Cell> cells(static_cast<std::size_t>(size.cols) * size.rows,
                                    platform::Cell{0xB1, 0x07});
  platform::Frame frame{cells.data(), size.cols, size.rows, 1, 1, platform::CursorShape::Hidden,
                        false};
  term->Present(frame);
  std::fprintf(log, "ready\n");
  std::fflush(log);
  for (;;) {
    const int key = term->ReadByte();
    if (key == platform::NoMoreInput) {
      std::fprintf(log, "end\n");
      std::fclose(log);
      term->Shutdown();
      return 2;
    }
    if (key == platform::MouseInput) continue;  // not a key
    std::fprintf(log, "%02x\n", key);
    std::fflush(log);
    cells[0].ch = static_cast<std::uint8_t>(key);
    if (key == 'p') {
      static constexpr std::uint8_t Pattern[] = {'x', 0xB1, 0xC4, 0xCD};
      for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] = {Pattern[i / static_cast<std::size_t>(size.cols) % 4], 0x1E};
    }
    term->Present(frame);
    if (key == 's') SuspendAndResume(*term, log);
    if (key == 'q') break;
  }
  term->Shutdown();
  std::fclose(log);
  return 0;
}
