#include "schedule/group_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos_view.h"
#include "records/file_io.h"
#include "records/regular_file.h"
#include "schedule/field_text.h"
#include "schedule/percent_vars.h"
#include "toolkit/prompt.h"

namespace schedule {

namespace {

constexpr char AutorequestedName[] = "Autorequested areas";
static_assert(sizeof AutorequestedName <= GroupNameSize, "the name and its NUL fit the table");

std::string GEchoPath(const SchedulerState& state) {
  if (!state.config) return "";
  return FieldText(state.config->gechoPath, sizeof state.config->gechoPath,
                   sizeof state.config->gechoPath);
}

// Only a regular file is read; a FIFO or device of that name would block
// or feed anything, and counts as a SETUP.GE that cannot be opened.
int OpenSetup(const SchedulerState& state, const std::string& path) {
  if (state.dosView) return state.dosView->OpenRegularForReading(path);
  records::FileDescriptor file;
  if (int error = records::OpenRegularAt(AT_FDCWD, path, O_RDONLY, file)) return -error;
  return file.Release();
}

// Reads up to `size` bytes; a short file gives fewer. -1 when the file
// cannot be read at all (a directory opens here but does not read).
long ReadLeading(int fd, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  if (records::ReadFull(fd, buffer, size, done) != 0) return -1;
  return static_cast<long>(done);
}

void ShowNoNames(toolkit::Toolkit& tk) {
  toolkit::ShowNotice(tk, {"Can't show groupnames.. Is the GEcho path valid?"});
}

}  // namespace

void CopyGroupNames(const unsigned char* setup, std::size_t size, GroupNameTable& names) {
  for (int group = 0; group < records::GroupCount; ++group) {
    std::size_t offset = GroupNamesOffset + GroupNameSize * static_cast<std::size_t>(group);
    auto& name = names[static_cast<std::size_t>(group)];
    name.fill('\0');
    if (offset >= size) continue;
    std::size_t room = size - offset < GroupNameSize - 1 ? size - offset : GroupNameSize - 1;
    const char* field = reinterpret_cast<const char*>(setup + offset);
    std::memcpy(name.data(), field, FieldLength(field, room));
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
  path += "SETUP.GE";

  // A SETUP.GE that opens but cannot be read counts as one that cannot be
  // opened: the message, no names.
  long size = -1;
  std::array<unsigned char, GEchoSetupSize> setup{};
  if (int fd = OpenSetup(state, path); fd >= 0) {
    size = ReadLeading(fd, setup.data(), setup.size());
    ::close(fd);
  }
  if (size < 0) {
    ShowNoNames(tk);
  } else {
    CopyGroupNames(setup.data(), static_cast<std::size_t>(size), state.groupNames);
    std::memcpy(state.groupNames[records::GroupCount].data(), AutorequestedName,
                sizeof AutorequestedName);
  }
  state.groupNamesLoaded = true;
}

}  // namespace schedule
