#include "platform/host_path.h"

#include <filesystem>

namespace platform {

std::string NormaliseAbsolute(const std::string& path) {
  // Under the root, a relative path counts from it; lexically_normal keeps
  // a trailing "/" (as after "/a/b/.."), which goes.
  std::string clean = (std::filesystem::path("/") / path).lexically_normal().string();
  if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

}  // namespace platform
