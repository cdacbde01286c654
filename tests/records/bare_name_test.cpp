/*
 * Checks how a file name is matched against a directory whatever its case. Two functions are held
 * side by side: when nothing matches, FindNameIgnoringCaseAt falls back to the upper-case name,
 * while MatchNameIgnoringCase returns an empty string. An exact spelling wins, then the first in
 * byte order.
 */
#include "records/bare_name.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "records/file_io.h"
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
  const records::FileDescriptor fd(open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
  EXPECT_EQ(GetParam().chosen, records::FindNameIgnoringCaseAt(fd.get(), "VARN.CFG"));
  // The match alone: nothing when no spelling exists.
  const std::vector<std::string>& present = GetParam().present;
  // The chosen name is among the files only when a spelling was found. With varn.cfgx and
  // xvarn.cfg present it is the fallback VARN.CFG, so the match is expected to be empty.
  const bool exists = std::find(present.begin(), present.end(), GetParam().chosen) != present.end();
  const std::string match = exists ? GetParam().chosen : "";
  EXPECT_EQ(match, records::MatchNameIgnoringCase(dir.path(), "VARN.CFG"));
}

// V (0x56) sorts before v (0x76), so Varn.cfg is taken over varn.cfg.
INSTANTIATE_TEST_SUITE_P(Directories, FindNameIgnoringCaseCases,
                         ::testing::Values(NameCase{{}, "VARN.CFG"},
                                           NameCase{{"varn.cfg"}, "varn.cfg"},
                                           NameCase{{"Varn.Cfg", "VARN.CFG"}, "VARN.CFG"},
                                           NameCase{{"varn.cfg", "Varn.cfg"}, "Varn.cfg"},
                                           NameCase{{"varn.cfgx", "xvarn.cfg"}, "VARN.CFG"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                           std::string name;
                           // Listing the files keeps the three rows that give VARN.CFG apart,
                           // since gtest needs unique names.
                           for (const std::string& n : info.param.present) name += n + " ";
                           return testing_support::TestNameOf((name.empty() ? "none " : name) +
                                                              "gives " + info.param.chosen);
                         });

TEST(MatchNameIgnoringCase, EmptyDirectoryNameIsTheCurrentDirectory) {
  ScratchDir dir;
  dir.Put("setup.ge", {});
  // The working directory belongs to the whole process, so it is put back before the scratch
  // directory goes.
  const std::string before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ("setup.ge", records::MatchNameIgnoringCase("", "SETUP.GE"));
  EXPECT_EQ("setup.ge", records::FindNameIgnoringCaseAt(AT_FDCWD, "SETUP.GE"));
  std::filesystem::current_path(before);
  EXPECT_EQ("", records::MatchNameIgnoringCase(dir / "missing", "SETUP.GE"));
}

TEST(MatchNameIgnoringCase, TheSpellingAskedForWinsOverTheFirstInByteOrder) {
  ScratchDir dir;
  // Both files can exist side by side only on a case-sensitive file system.
  dir.Put("SETUP.GE", {});
  dir.Put("setup.ge", {});
  EXPECT_EQ("setup.ge", records::MatchNameIgnoringCase(dir.path(), "setup.ge"));
  EXPECT_EQ("SETUP.GE", records::MatchNameIgnoringCase(dir.path(), "Setup.Ge"));
}

}  // namespace
