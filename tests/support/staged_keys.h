// Keys given in stages: once the keys before a stage are read, its check
// runs (the screen is as the program left it while waiting for a key), then
// its keys follow. Running out of stages fails the test at once; a stage
// that never ran, or keys never read, fail it at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "platform/virtual/virtual_terminal.h"

namespace testing_support {

class StagedKeys {
 public:
  explicit StagedKeys(platform::VirtualTerminal& terminal) : terminal_(terminal) {
    terminal_.onExhausted = [this] { return Next(); };
  }
  ~StagedKeys() {
    if (!stages_.empty()) {
      ADD_FAILURE() << stages_.size() << " scripted stage(s) never ran: the screen asked for "
                    << "fewer keys than the test gives";
    }
    if (terminal_.PendingKeys() != 0) {
      ADD_FAILURE() << terminal_.PendingKeys() << " scripted key byte(s) never read";
    }
  }
  StagedKeys(const StagedKeys&) = delete;
  StagedKeys& operator=(const StagedKeys&) = delete;

  void Then(std::function<void()> check, const std::string& keys) {
    stages_.push_back({std::move(check), keys});
  }
  bool Done() const { return stages_.empty(); }
  // The script ran in a death test's child: this copy of it stays unused.
  void RanInChild() {
    stages_.clear();
    while (terminal_.PendingKeys() != 0) terminal_.ReadByte();
  }

 private:
  struct Stage {
    std::function<void()> check;
    std::string keys;
  };

  int Next() {
    if (stages_.empty()) {
      ADD_FAILURE() << "the screen asked for more keys than the test gives";
      std::abort();
    }
    Stage stage = std::move(stages_.front());
    stages_.pop_front();
    stage.check();
    if (stage.keys.empty()) {
      ADD_FAILURE() << "a stage without keys";
      std::abort();
    }
    terminal_.PushKeys(stage.keys.substr(1));
    return static_cast<std::uint8_t>(stage.keys[0]);
  }

  platform::VirtualTerminal& terminal_;
  std::deque<Stage> stages_;
};

}  // namespace testing_support
