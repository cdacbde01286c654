// The one transfer loop over a pipe, where a signal can cut a read or a
// write short: the call a signal interrupts before any byte moved is made
// again, and every byte arrives.
#include "records/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

volatile sig_atomic_t signalled = 0;
void OnSignal(int) { signalled = 1; }

// The system call the thread `tid` of this process is in now, -1 if none.
long SystemCallOf(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return in >> number ? number : -1;
}

// A handler without SA_RESTART for SIGUSR1 while it lives, as the stop
// signal's is: a blocked read or write returns EINTR when it arrives.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &previous_);
    signalled = 0;
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &previous_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

 private:
  struct sigaction previous_ {};
};

TEST(TransferLoop, ACallASignalInterruptsIsMadeAgain) {
  const std::string bytes = "four";
  const struct {
    const char* name;
    long call;  // what the loop waits in
    // Blocks in the loop on `pipe`: 0 and what it moved, or the errno.
    std::function<int(const int pipe[2], std::string& moved)> transfer;
    // What lets it go on, from the other thread.
    std::function<void(const int pipe[2])> unblock;
  } cases[] = {
      {"read of an empty pipe", SYS_read,
       [&](const int pipe[2], std::string& moved) {
         char got[4] = {};
         std::size_t n = 0;
         const int error = records::ReadFull(pipe[0], got, sizeof got, n);
         moved.assign(got, n);
         return error;
       },
       [&](const int pipe[2]) {
         ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(pipe[1], bytes.data(), bytes.size()));
       }},
      {"write to a full pipe", SYS_write,
       [&](const int pipe[2], std::string& moved) {
         moved = bytes;
         return records::WriteAll(pipe[1], bytes.data(), bytes.size());
       },
       [&](const int pipe[2]) {
         char drain[4096];
         ASSERT_GT(read(pipe[0], drain, sizeof drain), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int pipe[2];
    ASSERT_EQ(0, pipe2(pipe, O_CLOEXEC));
    if (c.call == SYS_write) {
      // Full: a write of a few bytes waits for room for all of them.
      fcntl(pipe[1], F_SETFL, O_NONBLOCK);
      const std::string block(4096, 'x');
      while (write(pipe[1], block.data(), block.size()) > 0) {
      }
      while (write(pipe[1], block.data(), 1) > 0) {
      }
      fcntl(pipe[1], F_SETFL, 0);
    }
    InterruptingSignal interrupting;
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    const pthread_t thread = pthread_self();
    std::thread other([&] {
      while (SystemCallOf(self) != c.call) std::this_thread::yield();
      pthread_kill(thread, SIGUSR1);
      while (!signalled) std::this_thread::yield();
      c.unblock(pipe);
    });
    std::string moved;
    const int error = c.transfer(pipe, moved);
    other.join();
    EXPECT_EQ(1, signalled);
    EXPECT_EQ(0, error) << strerror(error);
    EXPECT_EQ(bytes, moved);
    close(pipe[0]);
    close(pipe[1]);
  }
}

}  // namespace
