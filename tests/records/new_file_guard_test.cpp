// The new-file guard's own check: at the end of a run it removes the empty
// VARN.CFG that run created, and nothing else that stands at the name.
#include "records/new_file_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

using testing_support::Bytes;
using testing_support::ScratchDir;

// Each row creates the file, arms the guard, lets something happen at the name, and then runs the
// removal.
TEST(NewFileGuard, RemovesOnlyItsOwnFileWhileItIsEmptyAndAtItsName) {
  const Bytes theirs(512, 0x42);
  const struct {
    const char* what;
    std::function<void(const ScratchDir&)> meanwhile;
    bool removed;
    Bytes left;  // what stands at the name when it is not removed
  } cases[] = {
      {"still empty and in place", [](const ScratchDir&) {}, true, {}},
      {"another program wrote 512 bytes into it",
       [&](const ScratchDir& dir) {
         // Without O_TRUNC or O_CREAT this opens the guard's own file, so only its new size can
         // keep it from being removed.
         const int fd = open((dir / "VARN.CFG").c_str(), O_WRONLY);
         ASSERT_EQ(static_cast<ssize_t>(theirs.size()), write(fd, theirs.data(), theirs.size()));
         close(fd);
       },
       false, theirs},
      {"another file was renamed onto the name",
       [&](const ScratchDir& dir) {
         // The rename drops the guard's file from the directory, so the name and the open
         // descriptor then refer to different files.
         dir.Put("OTHER.CFG", theirs);
         ASSERT_EQ(0, std::rename((dir / "OTHER.CFG").c_str(), (dir / "VARN.CFG").c_str()));
       },
       false, theirs},
      {"another empty file was renamed onto the name",
       [&](const ScratchDir& dir) {
         // Size can't tell this file from the guard's. It stays only if the guard also checks that
         // the file at the name is the one it was armed with.
         dir.Put("OTHER.CFG", Bytes{});
         ASSERT_EQ(0, std::rename((dir / "OTHER.CFG").c_str(), (dir / "VARN.CFG").c_str()));
       },
       false, Bytes{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const int dirFd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // O_EXCL makes the open fail on an existing file, so the one armed is new.
    const int fd = openat(dirFd, "VARN.CFG", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    records::ArmNewFileGuard(dirFd, fd, "VARN.CFG");
    c.meanwhile(dir);

    records::RemoveUnsavedNewFile();

    EXPECT_EQ(!c.removed, dir.Has("VARN.CFG"));
    if (!c.removed) {
      EXPECT_EQ(c.left, dir.Get("VARN.CFG"));
    }
    // Both descriptors stay open until the removal has run.
    close(fd);
    close(dirFd);
  }
}

}  // namespace
