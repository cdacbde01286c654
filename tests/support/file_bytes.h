// Whole files as bytes, for tests that check what the programs wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace testing_support {

using Bytes = std::vector<unsigned char>;

// The file's bytes; none when it cannot be read.
inline Bytes FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's contents with `bytes`.
inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
