// Whole reads and writes that carry on after short transfers and EINTR.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace records {

// Reads until `size` bytes or end of file: the byte count, or -1 with errno.
ssize_t ReadFull(int fd, void* data, std::size_t size);

// Writes all of `data`: 0, or -1 with errno.
int WriteAll(int fd, const void* data, std::size_t size);

}  // namespace records
