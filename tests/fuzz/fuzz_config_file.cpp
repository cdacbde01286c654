// Any VARN.CFG, of any size: the record is read only when the file holds all
// 512 bytes, and writing it back changes nothing, beyond the record or in it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "records/config_file.h"

namespace {
const std::string& ScratchDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/varn-fuzz-config-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchDir() + "/VARN.CFG";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  const records::ProgramDirectory directory(ScratchDir());
  records::ConfigFile file(directory);
  if (file.Open() != 0) return 0;
  records::ConfigRecord record;
  std::memset(&record, 0xA5, sizeof record);
  const bool read = file.Read(record);
  if (read != (size >= records::ConfigSize)) __builtin_trap();
  if (read) {
    if (std::memcmp(&record, data, records::ConfigSize) != 0) __builtin_trap();
    if (file.Write(record) != 0) __builtin_trap();
  }
  file.Close();
  std::ifstream in(path, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), {});
  if (after.size() != size || std::memcmp(after.data(), data, size) != 0) __builtin_trap();
  return 0;
}
