#include "records/bare_name.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/scratch_dir.h"

namespace {

using testing_support::ScratchDir;

struct NameCase {
  std::vector<std::string> present;
  std::string chosen;
};

class FindNameIgnoringCaseCases : public ::testing::TestWithParam<NameCase> {};

TEST_P(FindNameIgnoringCaseCases, UsesAnExistingSpellingElseTheUpperCaseName) {
  ScratchDir dir;
  for (const std::string& name : GetParam().present) dir.Put(name, {});
  EXPECT_EQ(GetParam().chosen, records::FindNameIgnoringCase(dir.path(), "VARN.CFG"));
  EXPECT_EQ(dir / GetParam().chosen, records::PathIgnoringCase(dir.path(), "VARN.CFG"));
}

INSTANTIATE_TEST_SUITE_P(Directories, FindNameIgnoringCaseCases,
                         ::testing::Values(NameCase{{}, "VARN.CFG"},
                                           NameCase{{"varn.cfg"}, "varn.cfg"},
                                           NameCase{{"Varn.Cfg", "VARN.CFG"}, "VARN.CFG"},
                                           NameCase{{"varn.cfg", "Varn.cfg"}, "Varn.cfg"},
                                           NameCase{{"varn.cfgx", "xvarn.cfg"}, "VARN.CFG"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                           std::string name;
                           for (const std::string& n : info.param.present) name += n + " ";
                           return testing_support::TestNameOf((name.empty() ? "none " : name) +
                                                              "gives " + info.param.chosen);
                         });

TEST(PathIgnoringCase, CurrentDirectoryGivesTheBareName) {
  EXPECT_EQ("SETUP.GE", records::PathIgnoringCase(".", "SETUP.GE").substr(0, 8));
}

}  // namespace
