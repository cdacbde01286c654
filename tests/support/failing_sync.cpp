// Preloaded (LD_PRELOAD) into a built program under test: a disk whose
// flush fails. With VARN_FAIL_FSYNC=file every fsync of a regular file
// fails with EIO, with VARN_FAIL_FSYNC=directory every fsync of a
// directory; anything else goes to the system's own fsync.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync system = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  const char* which = std::getenv("VARN_FAIL_FSYNC");
  struct stat st {};
  if (which != nullptr && fstat(fd, &st) == 0) {
    const bool fails = S_ISDIR(st.st_mode) ? std::strcmp(which, "directory") == 0
                                           : S_ISREG(st.st_mode) && std::strcmp(which, "file") == 0;
    if (fails) {
      errno = EIO;
      return -1;
    }
  }
  return system(fd);
}
