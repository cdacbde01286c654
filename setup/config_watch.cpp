#include "setup/config_watch.h"

#include <string>

#include "records/bare_name.h"
#include "records/config_file.h"
#include "records/file_io.h"
#include "records/program_directory.h"
#include "setup/config_error.h"
#include "toolkit/prompt.h"
#include "toolkit/toolkit.h"

namespace setup {
namespace {

constexpr const char* ContinueHelp = "Press a key to continue.";

// Told once each time the directory is found away from its name.
void TellIfDirectoryMoved(toolkit::Toolkit& tk, SetupState& state) {
  if (state.directory == nullptr) return;
  const bool inPlace = state.directory->InPlace();
  if (!inPlace && !state.toldDirectoryMoved)
    toolkit::ShowPrompt(tk,
                        {"The directory of VARN.CFG has been renamed or removed!",
                         "VARNCFG goes on working in it, wherever it is now."},
                        ContinueHelp, toolkit::AnyKey);
  state.toldDirectoryMoved = !inPlace;
}

// The other file's record becomes the one the screens edit: the changes
// made so far are dropped, and the window still open shows the record's
// values anew. (A path being typed lives in the editor's own buffer and
// reaches the record only when it is accepted.) A file that holds no
// usable record leaves the record as it was read at start.
void KeepOtherFile(toolkit::Toolkit& tk, SetupState& state) {
  records::ConfigRecord kept{};
  if (state.configFile->ReadUsable(kept)) {
    kept.logFlags |= records::OpenedBySetup;
    state.referenceConfig = kept;
  }
  state.workingConfig = state.referenceConfig;
  ++tk.dataGeneration;
}

// Writes the working record into the file now held; it is then what the
// file holds, so leaving the menus asks nothing more.
WatchResult WriteHeld(toolkit::Toolkit& tk, SetupState& state, WatchMoment moment) {
  const int error = state.configFile->Write(state.workingConfig);
  if (error != 0) {
    ShowConfigFileError(tk, error);
    return WatchResult::Refused;
  }
  state.referenceConfig = state.workingConfig;
  return moment == WatchMoment::BeforeConfigSave ? WatchResult::Saved : WatchResult::GoOn;
}

// Makes the file that stands at the name now the one this run holds: one
// written into in place is taken with the bytes it holds now (the bytes
// the next check compares with); another file at the name is held and
// locked from now on (for a deleted one: made anew). Either way it is no
// new file of this run. False, with the error shown, when it cannot be had.
bool TakeFileAtName(toolkit::Toolkit& tk, SetupState& state, records::ConfigName name) {
  if (name == records::ConfigName::Changed) {
    state.configFile->AcceptContents();
  } else if (const int error = state.configFile->TakeOver(name == records::ConfigName::Missing);
             error != 0) {
    ShowConfigFileError(tk, error);
    return false;
  }
  state.newFile = false;
  return true;
}

// The answer to a box about another program's VARN.CFG, once the file to
// hold is settled: Y writes the changes into it, N keeps what it holds.
WatchResult Settle(toolkit::Toolkit& tk, SetupState& state, WatchMoment moment, std::uint8_t key) {
  if (toolkit::IsYes(key)) return WriteHeld(tk, state, moment);
  if (moment == WatchMoment::BeforeConfigSave) return WatchResult::Dropped;
  KeepOtherFile(tk, state);
  return WatchResult::GoOn;
}

WatchResult OnReplaced(toolkit::Toolkit& tk, SetupState& state, WatchMoment moment) {
  const std::uint8_t key = toolkit::ShowPrompt(
      tk,
      {"VARN.CFG has been replaced by another file!",
       "Write the changes into it, or keep it and drop the changes?"},
      "Press '$Y|' to write the changes into the new VARN.CFG, '$N|' to keep it as it is.",
      toolkit::YesNoKeys);
  // Either way the file at the name is the one to hold from now on: as
  // long as it is not locked, a second VARNCFG could take it.
  if (!TakeFileAtName(tk, state, records::ConfigName::Replaced)) return WatchResult::Refused;
  return Settle(tk, state, moment, key);
}

// The held file itself was written into (a copy over it, say): the same
// choice as for a replaced file, and the hold stays as it is.
WatchResult OnChanged(toolkit::Toolkit& tk, SetupState& state, WatchMoment moment) {
  const std::uint8_t key = toolkit::ShowPrompt(
      tk,
      {"VARN.CFG has been changed by another program!",
       "Write the changes into it, or keep it and drop the changes?"},
      "Press '$Y|' to write the changes into VARN.CFG, '$N|' to keep it as it is.",
      toolkit::YesNoKeys);
  // What stands in the file now is the other program's.
  TakeFileAtName(tk, state, records::ConfigName::Changed);
  return Settle(tk, state, moment, key);
}

// Another program's VARN.CFG is taken without a word, as an editor reloads
// a file it has not modified, only while this run has nothing unsaved and
// the file holds a usable record: taking one VARNCFG could not open would
// leave the screens showing values that no file holds. Any other is asked
// about as a real change.
bool MayTakeSilently(const SetupState& state) {
  return !HasUnsavedChanges(state) && state.configFile->NamedFileUsable();
}

// The silent take: a replaced file is held from now on; the record the
// screens edit is its own.
WatchResult TakeSilently(toolkit::Toolkit& tk, SetupState& state, records::ConfigName name) {
  if (!TakeFileAtName(tk, state, name)) return WatchResult::Refused;
  KeepOtherFile(tk, state);
  return WatchResult::GoOn;
}

WatchResult OnMissing(toolkit::Toolkit& tk, SetupState& state, WatchMoment moment) {
  const std::uint8_t key = toolkit::ShowPrompt(
      tk, {"VARN.CFG has been deleted! Create it again with the changes? (Y/N)"},
      "Press '$Y|' to create it, '$N|' to leave it missing.", toolkit::YesNoKeys);
  if (!toolkit::IsYes(key)) {
    return moment == WatchMoment::BeforeConfigSave ? WatchResult::Dropped : WatchResult::GoOn;
  }
  if (!TakeFileAtName(tk, state, records::ConfigName::Missing)) return WatchResult::Refused;
  return WriteHeld(tk, state, moment);
}

}  // namespace

WatchResult WatchConfigFile(toolkit::Toolkit& tk, SetupState& state, WatchMoment moment) {
  TellIfDirectoryMoved(tk, state);
  if (state.configFile == nullptr || !state.configFile->IsOpen()) return WatchResult::GoOn;
  const records::ConfigName name = state.configFile->NameNow();
  switch (name) {
    case records::ConfigName::Held:
      return WatchResult::GoOn;
    case records::ConfigName::Changed:
      if (MayTakeSilently(state)) return TakeSilently(tk, state, name);
      return OnChanged(tk, state, moment);
    case records::ConfigName::Replaced:
      if (MayTakeSilently(state)) return TakeSilently(tk, state, name);
      return OnReplaced(tk, state, moment);
    case records::ConfigName::Missing:
      return OnMissing(tk, state, moment);
  }
  return WatchResult::GoOn;
}

}  // namespace setup
