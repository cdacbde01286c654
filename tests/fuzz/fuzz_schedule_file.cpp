// Any SCHEDULE.DAT, of any size, loads into at most ten records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/schedule_file.h"

namespace {
const std::string& ScratchDir() {
  // Made once per process, so every input reuses the same directory.
  static const std::string dir = [] {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/varn-fuzz-schedule-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchDir() + "/SCHEDULE.DAT";
  // "wb" empties the file first, so nothing of a longer earlier input remains.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  records::ScheduleList list{};
  records::LoadOutcome outcome = records::LoadSchedule(list, ScratchDir());
  if (outcome.result == records::LoadResult::Loaded && list.count > 10) __builtin_trap();
  return 0;
}
