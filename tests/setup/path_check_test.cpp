// Checking drives and directories, and making them, on the DOS view of a
// scratch directory (C: and D:; A: is mapped only where a test says so).
#include "setup/path_check.h"

#include <filesystem>
#include <fstream>

#include "setup_fixture.h"

namespace setup::testing {
namespace {

class PathCheckTest : public SetupTest {};

TEST_F(PathCheckTest, ChecksDriveAndDirectory) {
  fs::create_directories(C("GECHO/LOGS"));
  std::ofstream(C("AFILE")).put('x');
  env["GE"] = "C:\\GECHO ";
  const struct {
    const char* path;
    int expected;
  } cases[] = {
      {"C:\\", PathOk},
      {"C:\\GECHO\\LOGS\\GECHO.LOG", PathOk},
      {"c:\\gecho\\logs\\", PathOk},  // found ignoring case
      {"C:\\GECHO\\LOGS\\STATLOG", PathMissing},
      {"C:\\MISSING\\", PathMissing},
      {"C:\\AFILE\\", PathOk},  // find-first also finds a file
      {"Q:\\X\\", PathNoDrive},
      {"Q:", PathNoDrive},
      {"A:\\ANYTHING\\", PathNoDrive},  // A: is not mapped here
      {"$[GE]\\LOGS\\", PathOk},
      {"$[UNSET]\\", PathOk},  // the root of the current drive
      {"D:\\", PathOk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckPath(*state.disk, c.path, state.getEnv), c.expected) << c.path;
}

TEST_F(PathCheckTest, TheFloppyDrivesAreNotSearched) {
  platform::DosView view("A=" + (scratch.path() / "d").string() + ";C=" + C().string(),
                         C().string());
  DosViewDisk disk(view);
  EXPECT_EQ(CheckPath(disk, "A:\\ANYTHING\\", state.getEnv), PathOk);
  EXPECT_EQ(CheckPath(disk, "a:\\ANYTHING\\", state.getEnv), PathMissing);
  EXPECT_EQ(view.GetDrive(), 2);
}

TEST_F(PathCheckTest, CreatesOnlyTheMissingLevels) {
  fs::create_directories(C("exist"));
  EXPECT_EQ(CreatePath(*state.disk, "C:\\EXIST\\NEW\\SUB\\FILE.LOG", state.getEnv), 0);
  EXPECT_TRUE(fs::is_directory(C("exist/NEW/SUB")));
  EXPECT_FALSE(fs::exists(C("EXIST")));
  EXPECT_FALSE(fs::exists(C("exist/NEW/SUB/FILE.LOG")));
  EXPECT_EQ(CheckPath(*state.disk, "C:\\EXIST\\NEW\\SUB\\FILE.LOG", state.getEnv), PathOk);
}

TEST_F(PathCheckTest, ARelativeDirectoryIsMadeInTheCurrentDirectory) {
  EXPECT_EQ(CreatePath(*state.disk, "REPORTS\\", state.getEnv), 0);
  EXPECT_TRUE(fs::is_directory(C("REPORTS")));
}

TEST_F(PathCheckTest, AnExpansionTooLongForTheBuffersIsNeitherFoundNorMade) {
  const std::string cut(76, 'L');  // what "C:\\" and the cut expansion would name
  fs::create_directories(C(cut));
  env["LONG"] = std::string(90, 'L');
  EXPECT_EQ(CheckPath(*state.disk, "C:\\$[LONG]\\", state.getEnv), PathMissing);
  EXPECT_NE(CreatePath(*state.disk, "C:\\$[LONG]\\SUB\\", state.getEnv), 0);
  EXPECT_TRUE(fs::is_empty(C(cut)));
  EXPECT_FALSE(fs::exists(C(std::string(79, 'L'))));
}

TEST_F(PathCheckTest, ALevelThatIsAFileStopsTheCreation) {
  std::ofstream(C("PLAIN")).put('x');
  EXPECT_NE(CreatePath(*state.disk, "C:\\PLAIN\\SUB\\", state.getEnv), 0);
  EXPECT_NE(CreatePath(*state.disk, "Q:\\X\\", state.getEnv), 0);
  EXPECT_TRUE(fs::is_regular_file(C("PLAIN")));
}

}  // namespace
}  // namespace setup::testing
