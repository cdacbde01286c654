// Keys given in stages: once the keys before a stage are read, its check
// runs (the screen is as the program left it while waiting for a key), then
// its keys follow. Running out of stages fails the test at once.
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
  StagedKeys(const StagedKeys&) = delete;
  StagedKeys& operator=(const StagedKeys&) = delete;

  void Then(std::function<void()> check, const std::string& keys) {
    stages_.push_back({std::move(check), keys});
  }
  bool Done() const { return stages_.empty(); }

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
