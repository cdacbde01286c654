#include "schedule/group_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos_view.h"
#include "schedule/field_text.h"
#include "schedule/message_box.h"
#include "schedule/percent_vars.h"

namespace schedule {

namespace {

constexpr const char* AutorequestedName = "Autorequested areas";

std::string GEchoPath(const SchedulerState& state) {
  if (!state.config) return "";
  return FieldText(state.config->gechoPath, sizeof state.config->gechoPath,
                   sizeof state.config->gechoPath);
}

int OpenSetup(const SchedulerState& state, const std::string& path) {
  if (state.dosView) return state.dosView->OpenFile(path, O_RDONLY);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  return fd >= 0 ? fd : -errno;
}

// Reads up to `size` bytes; a short file gives fewer.
std::size_t ReadLeading(int fd, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(fd, buffer + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void ShowNoNames(toolkit::Toolkit& tk) {
  ShowNotice(tk, {"Can't show groupnames.. Is the GEcho path valid?"});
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

  int fd = OpenSetup(state, path);
  if (fd < 0) {
    ShowNoNames(tk);
  } else {
    std::array<unsigned char, GEchoSetupSize> setup{};
    std::size_t size = ReadLeading(fd, setup.data(), setup.size());
    ::close(fd);
    CopyGroupNames(setup.data(), size, state.groupNames);
    std::strcpy(state.groupNames[records::GroupCount].data(), AutorequestedName);
  }
  state.groupNamesLoaded = true;
}

}  // namespace schedule
