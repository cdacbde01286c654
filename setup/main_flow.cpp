/*
 * Runs one setup session, from opening the configuration file to handing the screen back. RunSetup
 * fills two records in SetupState, the working one that the menus edit and the reference one it
 * starts from, and then leaves control to RunMainLoop. That loop alternates between the main menu
 * and the save question until the changes are written or dropped. ChoosePalette has to come before
 * RunSetup, which draws with the chosen palette and copies it into a new record.
 */
#include "setup/main_flow.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "records/bare_name.h"
#include "records/file_io.h"
#include "records/regular_file.h"
#include "setup/config_error.h"
#include "setup/config_watch.h"
#include "setup/gecho_import.h"
#include "toolkit/keys.h"
#include "toolkit/menu.h"
#include "toolkit/prompt.h"
#include "toolkit/toolkit.h"
#include "version/version.h"

namespace setup {
namespace {

// Does not return, so the callers need no way on after a failed open or create. Clearing first
// keeps the message from landing among the drawn windows.
[[noreturn]] void FailOnFile(toolkit::Toolkit& tk, int error) {
  tk.screen.Clear();
  tk.Terminate(1, (ConfigFileError(error) + "\n").c_str(), stderr);
}

// The record a new VARN.CFG starts from, before the GEcho import.
void MakeNewRecord(toolkit::Toolkit& tk, records::ConfigRecord& config) {
  // Emptying the whole record comes first, as it would wipe the palette, version and flag set
  // below.
  config = records::ConfigRecord{};
  std::copy(tk.palette.begin(), tk.palette.end(), config.palette);
  config.recordVersion = records::ConfigVersion;
  config.logFlags = records::OpenedBySetup;
}

// Ends the loop without writing: a file this run created goes again.
void Discard(SetupState& state, records::ConfigFile& file) {
  // newFile is set only after Create has succeeded, so a file that was there before the run is
  // closed but not removed.
  if (state.newFile) file.Remove();
  file.Close();
}

// The main menu until it is left and the changes are settled.
void RunMainLoop(toolkit::Toolkit& tk, SetupState& state, records::ConfigFile& file) {
  for (;;) {
    toolkit::RunMenu(tk, state.menus.mainMenu);
    if (!HasUnsavedChanges(state)) {
      Discard(state, file);
      return;
    }
    const std::uint8_t key = toolkit::AskSaveChanges(tk);
    if (toolkit::IsYes(key)) {
      // A break here leaves only the switch and goes on to the write below, while continue belongs
      // to the for loop and reopens the main menu. Saved returns without a second write.
      switch (WatchConfigFile(tk, state, WatchMoment::BeforeConfigSave)) {
        case WatchResult::GoOn:
          break;
        case WatchResult::Saved:
          file.Close();
          return;
        case WatchResult::Dropped:
          Discard(state, file);
          return;
        case WatchResult::Refused:
          continue;
      }
      const int error = file.Write(state.workingConfig);
      if (error == 0) {
        file.Close();
        return;
      }
      // Nothing is lost: the user is back in the main menu with the changes.
      ShowConfigFileError(tk, error);
      continue;
    }
    // An answer that is neither yes nor no falls through to the next round, which shows the main
    // menu again.
    if (toolkit::IsNo(key)) {
      Discard(state, file);
      return;
    }
  }
}

// Relies on the block saved by DrawBackdrop, which each path of RunSetup that returns has called
// once.
void EndOfRun(toolkit::Toolkit& tk, int rememberedX, int rememberedY) {
  toolkit::Screen& screen = tk.screen;
  screen.RestoreBlock();
  // Keeps the cursor below the header and off the last row. With 25 rows, a remembered row 3
  // becomes 7 and row 25 becomes 24. The upper limit is applied last, so it wins on a very low
  // screen.
  const int row = std::min(std::max(rememberedY, 7), screen.ScreenRows - 1);
  screen.SetCursorXY(rememberedX, row);
  screen.SetBlinkMode(true);
  screen.SetCursorKind(toolkit::CursorUnderline);
}

}  // namespace

void ChoosePalette(toolkit::Toolkit& tk, SetupState& state) {
  tk.palette = toolkit::DefaultColorPalette;
  if (tk.terminal.IsMonochrome()) {
    tk.palette = toolkit::DefaultMonoPalette;
    state.menus.mainItems[SetupColoursIndex].enabled = 0;
  }
}

void DrawBackdrop(toolkit::Toolkit& tk) {
  toolkit::Screen& s = tk.screen;
  // With 25 rows this saves 21 rows, 5 to 25. The four header rows are not saved, so the header
  // stays on the screen after the run.
  s.SaveBlock(1, 5, s.ScreenCols, s.ScreenRows - 4);
  const std::uint8_t headerText = tk.Attr(toolkit::HeaderText);
  s.FillBlock(1, 1, s.ScreenCols, 4, headerText, ' ');
  toolkit::MenuHeader header;
  header.x = 1;
  header.y = 1;
  header.width = static_cast<std::int16_t>(s.ScreenCols);
  header.height = 4;
  toolkit::DrawFrameLines(tk, header, tk.Attr(toolkit::HeaderFrame));
  s.PrintXY(3, 2, headerText, "%s Setup %s \xFA %s.", "VARN", version::Text(), EditionText);
  s.PrintXY(3, 3, headerText, "%s", HeaderSecondLine);
  // With 25 rows the work area is 19 rows high, 5 to 23, the separator goes on row 24 and row 25
  // is left as it was.
  s.FillBlock(1, 5, s.ScreenCols, s.ScreenRows - 6, tk.Attr(toolkit::Background),
              tk.Attr(toolkit::BgCharacter));
  s.PutHLine(1, s.ScreenRows - 1, s.ScreenCols, tk.Attr(toolkit::BottomLine), 0xC4);
}

int RunSetup(toolkit::Toolkit& tk, SetupState& state, records::ConfigFile& file) {
  state.workingConfig = records::ConfigRecord{};
  state.referenceConfig = records::ConfigRecord{};
  const bool monochrome = tk.terminal.IsMonochrome();
  tk.screen.SetBlinkMode(false);
  int cursorX = 1, cursorY = 1;
  // Read before the first drawing, because EndOfRun needs the position the user started from.
  tk.screen.GetCursorXY(cursorX, cursorY);

  bool ready = false;
  state.newFile = false;
  const int openError = file.Open();
  // Only a file that does not exist leads to the offer to create one. Other open errors end the
  // program, so an existing file that cannot be opened is not replaced.
  if (openError == ENOENT) {
    DrawBackdrop(tk);
    const std::uint8_t key = toolkit::ShowPrompt(
        tk, {"VARN.CFG not found!"}, "Press <$Space|> to create a new one, or <$Esc|> to exit.",
        toolkit::SpaceEscKeys);
    if (key != toolkit::KeyEsc) {
      const int createError = file.Create();
      if (createError != 0) FailOnFile(tk, createError);
      ready = true;
      state.newFile = true;
    }
  } else if (openError != 0) {
    DrawBackdrop(tk);
    FailOnFile(tk, openError);
  } else if (file.ReadUsable(state.referenceConfig)) {
    // The stored colours must be in place before the backdrop is drawn with them. A monochrome
    // terminal keeps the palette from ChoosePalette.
    if (!monochrome)
      std::copy(state.referenceConfig.palette, state.referenceConfig.palette + records::PaletteSize,
                tk.palette.begin());
    DrawBackdrop(tk);
    ready = true;
  } else {
    DrawBackdrop(tk);
    toolkit::ShowPrompt(tk, {records::OutdatedConfigText}, "Press a key to exit.", toolkit::AnyKey);
  }

  if (ready) state.configFile = &file;
  if (ready && state.newFile) {
    MakeNewRecord(tk, state.workingConfig);
    ImportGEchoSetup(tk, state);
  }
  if (ready) {
    // The reference record is stamped before it is copied, so the version and the flag make no
    // difference between the two records. A new file skips the copy, which would overwrite the
    // defaults and the imported paths.
    state.referenceConfig.recordVersion = records::ConfigVersion;
    state.referenceConfig.logFlags |= records::OpenedBySetup;
    if (!state.newFile) state.workingConfig = state.referenceConfig;
    RunMainLoop(tk, state, file);
  }
  state.configFile = nullptr;
  EndOfRun(tk, cursorX, cursorY);
  return 0;
}

}  // namespace setup
