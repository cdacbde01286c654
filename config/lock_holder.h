// Another program's lock on VARN.CFG: who holds it, and a wait for it to
// be let go.
#pragma once

#include <ctime>
#include <string>

namespace config {

// The program holding a flock on the file `name` in the directory `dirFd`,
// as "NAME, process PID", from the system's table of locks; "" when the
// system does not tell.
std::string LockHolder(int dirFd, const std::string& name);

// True for the error of a lock that another program holds.
bool IsLockBusy(int error);

// A wait of up to some seconds, spent in pauses of a tenth of a second.
class LockWait {
 public:
  explicit LockWait(int seconds);
  // Sleeps one pause; false (at once) when the time is up.
  bool Pause() const;

 private:
  timespec deadline_{};
  bool waits_ = false;
};

}  // namespace config
