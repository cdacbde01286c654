// kill -9 at random moments of a loop that saves SCHEDULE.DAT again and
// again: the file is always wholly one list or the other, the next load
// reads it and the next save needs no clean-up first.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "records/schedule_file.h"
#include "tests/faults/fault_support.h"
#include "tests/faults/save_loop_lists.h"

namespace faults {
namespace {

// Starts the save loop in `dir` and waits for its first save to be done.
pid_t StartSaveLoop(const fs::path& dir) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const std::string driver = std::string(VARN_BUILD_DIR) + "/tests/fault_save_loop";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(ready[1], 1);
    ::close(ready[0]);
    ::execl(driver.c_str(), driver.c_str(), dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  pollfd p{ready[0], POLLIN, 0};
  char byte = 0;
  const bool started = ::poll(&p, 1, 20000) > 0 && ::read(ready[0], &byte, 1) == 1 && byte == 'r';
  ::close(ready[0]);
  return started ? pid : -1;
}

TEST(KillDuringSave, ScheduleIsAlwaysWhollyOldOrWhollyNew) {
  const records::ScheduleList three = LoopList(0), seven = LoopList(1);
  const Bytes threeImage = FileImage(three), sevenImage = FileImage(seven);
  std::mt19937 random(20240611);
  int leftovers = 0;
  for (int round = 0; round < 60; ++round) {
    Scratch dir;
    ASSERT_EQ(records::SaveSchedule(seven, dir.path()), 0);
    const pid_t pid = StartSaveLoop(dir.path());
    ASSERT_GT(pid, 0);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the loop ended by itself";

    const Bytes file = FileBytes(dir / "SCHEDULE.DAT");
    ASSERT_TRUE(file == threeImage || file == sevenImage)
        << "round " << round << ": " << file.size() << " bytes";
    records::ScheduleList list{};
    const records::LoadOutcome loaded = records::LoadSchedule(list, dir.path());
    EXPECT_EQ(loaded.result, records::LoadResult::Loaded) << "round " << round;
    EXPECT_TRUE(list.count == 3 || list.count == 7) << "round " << round;

    // A temporary file the kill left behind is only litter: the next save
    // goes ahead as usual.
    for (const auto& entry : fs::directory_iterator(dir.path()))
      leftovers += entry.path().filename() != "SCHEDULE.DAT";
    EXPECT_EQ(records::SaveSchedule(three, dir.path()), 0) << "round " << round;
    EXPECT_EQ(FileBytes(dir / "SCHEDULE.DAT"), threeImage) << "round " << round;
  }
  std::printf("temporary files left by a kill: %d in 60 rounds\n", leftovers);
}

}  // namespace
}  // namespace faults
