// The environment that makes a built program run on a disk whose flush
// fails (failing_sync.cpp preloaded): `which` is "file" or "directory".
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

inline std::vector<std::pair<std::string, std::string>> FailingSyncEnvironment(
    const std::string& which) {
  // A sanitizer's runtime wants to come first; the preloaded file has none.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string asanOptions = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
  asanOptions += "verify_asan_link_order=0";
  return {
      {"LD_PRELOAD", VARN_FAILING_SYNC}, {"VARN_FAIL_FSYNC", which}, {"ASAN_OPTIONS", asanOptions}};
}

}  // namespace testing_support
