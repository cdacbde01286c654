// Names for the cases of parameterised tests, so that a case keeps its
// name from build to build (`ctest -R`, `--rerun-failed`):
//
//   INSTANTIATE_TEST_SUITE_P(Files, LoadCases, ::testing::Values(...),
//                            testing_support::NameFrom(&LoadCase::what));
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_support {

// `text` as a test name: letters and digits kept, every other run of
// characters one underscore.
inline std::string TestNameOf(const std::string& text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "_" : name;
}

// A name generator that names each case by one of its text fields.
template <class Case, class Text>
auto NameFrom(Text Case::*field) {
  return [field](const ::testing::TestParamInfo<Case>& info) {
    return TestNameOf(std::string(info.param.*field));
  };
}

}  // namespace testing_support
