// A set of write steps of which one fails: the n-th call of the chosen step
// gives the chosen errno (a write puts half of its bytes first, as a full
// disk does), every other call does what the system does. The table tests
// of every writer of VARN.CFG and SCHEDULE.DAT run each step through it.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

#include "records/write_steps.h"

namespace testing_support {

enum class Step : std::uint8_t { Write, SyncFile, Rename, SyncDirectory, Remove, Truncate };

inline const char* StepName(Step step) {
  switch (step) {
    case Step::Write:
      return "write";
    case Step::SyncFile:
      return "fsync of the file";
    case Step::Rename:
      return "rename";
    case Step::SyncDirectory:
      return "fsync of the directory";
    case Step::Remove:
      return "remove";
    case Step::Truncate:
      return "truncate";
  }
  return "?";
}

class FailingSteps {
 public:
  // The `nth` call (from 1) of `step` fails with `error`; 0 fails none.
  FailingSteps(Step step, int nth, int error) : step_(step), nth_(nth), error_(error) {}
  FailingSteps() : FailingSteps(Step::Write, 0, 0) {}

  const records::WriteSteps& steps() const { return steps_; }
  // How many times `step` was called, the failing call included.
  int Calls(Step step) const { return calls_[static_cast<int>(step)]; }
  // True once the chosen call has failed.
  bool Failed() const { return nth_ > 0 && Calls(step_) >= nth_; }

 private:
  static FailingSteps& Of(void* context) { return *static_cast<FailingSteps*>(context); }
  bool Fails(Step step) { return ++calls_[static_cast<int>(step)] == nth_ && step == step_; }
  static const records::WriteSteps& System() { return records::SystemWriteSteps(); }

  static int Write(void* c, int fd, const void* data, std::size_t size, off_t offset) {
    if (Of(c).Fails(Step::Write)) {
      System().write(nullptr, fd, data, size / 2, offset);
      return Of(c).error_;
    }
    return System().write(nullptr, fd, data, size, offset);
  }
  static int SyncFile(void* c, int fd) {
    return Of(c).Fails(Step::SyncFile) ? Of(c).error_ : System().syncFile(nullptr, fd);
  }
  static int Rename(void* c, int dir, const char* from, const char* to) {
    return Of(c).Fails(Step::Rename) ? Of(c).error_ : System().rename(nullptr, dir, from, to);
  }
  static int SyncDirectory(void* c, int dir) {
    return Of(c).Fails(Step::SyncDirectory) ? Of(c).error_ : System().syncDirectory(nullptr, dir);
  }
  static int Remove(void* c, int dir, const char* name) {
    return Of(c).Fails(Step::Remove) ? Of(c).error_ : System().remove(nullptr, dir, name);
  }
  static int Truncate(void* c, int fd, off_t length) {
    return Of(c).Fails(Step::Truncate) ? Of(c).error_ : System().truncate(nullptr, fd, length);
  }

  Step step_;
  int nth_;
  int error_;
  int calls_[6] = {};
  records::WriteSteps steps_{this, Write, SyncFile, Rename, SyncDirectory, Remove, Truncate};
};

}  // namespace testing_support
