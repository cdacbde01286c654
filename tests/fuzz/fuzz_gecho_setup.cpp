// Any SETUP.GE, of any size, reads into the fixed buffer, and its texts are
// taken without reading past it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/gecho_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("setup.ge", MFD_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  records::GEchoSetup setupGe;
  if (records::ReadGEchoSetup(fd, setupGe) == 0) {
    std::string log = setupGe.LogFile();
    if (log.size() >= records::GEchoSetupSize) __builtin_trap();
    (void)setupGe.Revision();
    (void)setupGe.LogStyle();
    for (int group = 0; group < records::GroupCount; ++group) {
      if (setupGe.GroupName(group).size() >= records::GEchoGroupNameSize) __builtin_trap();
    }
  }
  close(fd);
  return 0;
}
