// A scratch directory and an ExecState whose environment lookups come from
// a table, for the command execution tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "shell/exec.h"
#include "tests/support/scratch_dir.h"

namespace shell {

class ExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    saved_ = cwd;
    dir_ = scratch_.path().string();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    state_.lookup = [this](const char* name) -> std::optional<std::string> {
      auto it = env_.find(name);
      if (it == env_.end()) return std::nullopt;
      return it->second;
    };
    env_["PATH"] = "/usr/bin:/bin";
  }
  void TearDown() override { ASSERT_EQ(chdir(saved_.c_str()), 0); }

  // A file in the scratch directory; `mode` 0755 makes it a program.
  std::string Write(const std::string& name, const std::string& text, mode_t mode = 0644) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
    return path;
  }
  std::string Mkdir(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    mkdir(path.c_str(), 0755);
    return path;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(name.front() == '/' ? name : dir_ + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testing_support::ScratchDir scratch_;
  std::string dir_, saved_;
  std::map<std::string, std::string> env_;
  ExecState state_;
};

}  // namespace shell
