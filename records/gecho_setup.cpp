/*
 * Decodes a few fixed-offset fields from one raw buffer that a single read fills. Every text scan
 * has a length limit, so a missing NUL cannot carry it beyond the buffer.
 */
#include "records/gecho_setup.h"

#include <cstring>

#include "records/file_io.h"

namespace records {

// 3101 + 21 * 26 = 3647, within 5605, which is why GroupName can index groups 0 to 25 without a
// check.
static_assert(GEchoGroupNamesOffset + GEchoGroupNameSize * GroupCount <= GEchoSetupSize,
              "every group name lies in the part that is read");

std::uint16_t GEchoSetup::Revision() const {
  return static_cast<std::uint16_t>(bytes[GEchoRevisionOffset] |
                                    (bytes[GEchoRevisionOffset + 1] << 8));
}

std::string GEchoSetup::LogFile() const {
  const char* text = reinterpret_cast<const char*>(bytes + GEchoLogFileOffset);
  return std::string(text, strnlen(text, GEchoSetupSize - GEchoLogFileOffset));
}

std::string_view GEchoSetup::GroupName(int group) const {
  const char* name = reinterpret_cast<const char*>(
      bytes + GEchoGroupNamesOffset + GEchoGroupNameSize * static_cast<std::size_t>(group));
  // The view points into `bytes`, so it must not outlive this GEchoSetup.
  return std::string_view(name, strnlen(name, GEchoGroupNameSize - 1));
}

int ReadGEchoSetup(int fd, GEchoSetup& setup) {
  std::size_t got = 0;
  return ReadFull(fd, setup.bytes, sizeof setup.bytes, got);
}

}  // namespace records
