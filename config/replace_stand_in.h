// Replaces a file whole: the bytes go to a temporary file of the caller's
// name in the same directory, which takes the file's place by one rename
// once it is written and flushed. On failure the old file stays as it was.
#pragma once

#include <cstddef>

namespace config {

// 0, or the errno of the failure.
int ReplaceFile(int dirFd, const char* name, const char* tempName, const void* data,
                std::size_t size);

}  // namespace config
