// Lexical clean-up of host paths, shared by the DOS view and the tests.
#pragma once

#include <string>

namespace platform {

// An absolute path with "." and ".." taken out and no repeated or trailing
// "/" ("/a/./b/../c/" -> "/a/c"); ".." at the root stays at the root.
std::string NormaliseAbsolute(const std::string& path);

}  // namespace platform
