#include "schedule/group_names.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos_view.h"
#include "records/file_io.h"
#include "records/gecho_setup.h"
#include "records/regular_file.h"
#include "schedule/field_text.h"
#include "schedule/percent_vars.h"
#include "toolkit/prompt.h"

namespace schedule {

namespace {

constexpr char AutorequestedName[] = "Autorequested areas";
static_assert(sizeof AutorequestedName <= GroupNameSize, "the name and its NUL fit the table");
static_assert(records::GEchoGroupNameSize <= static_cast<std::size_t>(GroupNameSize),
              "a name from SETUP.GE fits the table");

std::string GEchoPath(const SchedulerState& state) {
  if (!state.config) return "";
  return FieldText(state.config->gechoPath, sizeof state.config->gechoPath,
                   sizeof state.config->gechoPath);
}

// Only a regular file is read; a FIFO or device of that name would block
// or feed anything, and counts as a SETUP.GE that cannot be opened.
int OpenSetup(const SchedulerState& state, const std::string& path, records::FileDescriptor& file) {
  if (state.dosView) return state.dosView->OpenRegularForReading(path, file);
  return records::OpenRegularAt(AT_FDCWD, path, O_RDONLY, file);
}

void ShowNoNames(toolkit::Toolkit& tk) {
  toolkit::ShowNotice(tk, {"Can't show groupnames.. Is the GEcho path valid?"});
}

}  // namespace

void CopyGroupNames(const records::GEchoSetup& setup, GroupNameTable& names) {
  for (int group = 0; group < records::GroupCount; ++group) {
    auto& name = names[static_cast<std::size_t>(group)];
    name.fill('\0');
    const std::string_view text = setup.GroupName(group);
    std::memcpy(name.data(), text.data(), text.size());
  }
}

void LoadGroupNames(toolkit::Toolkit& tk, SchedulerState& state) {
  if (state.groupNamesLoaded) return;
  std::string path = GEchoPath(state);
  if (path.empty()) {
    ShowNoNames(tk);
    return;
  }
  EnvironmentLookup lookup =
      state.getEnv ? state.getEnv : [](const char* name) { return std::getenv(name); };
  ExpandPercentVars(path, lookup);
  path += records::GEchoSetupFileName;

  // A SETUP.GE that opens but cannot be read counts as one that cannot be
  // opened: the message, no names.
  bool read = false;
  records::GEchoSetup setup;
  if (records::FileDescriptor fd; OpenSetup(state, path, fd) == 0) {
    read = records::ReadGEchoSetup(fd.get(), setup) == 0;
  }
  if (!read) {
    ShowNoNames(tk);
  } else {
    CopyGroupNames(setup, state.groupNames);
    std::memcpy(state.groupNames[records::GroupCount].data(), AutorequestedName,
                sizeof AutorequestedName);
  }
  state.groupNamesLoaded = true;
}

}  // namespace schedule
