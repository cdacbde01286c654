// The current drive and directory come back after the shell, whatever the
// user changed in it.
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "dos_shell_fixture.h"
#include "platform/dos_view.h"
#include "tests/support/scratch_dir.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

// Checks that DosShell brings back the drive and directory of a DosView after the child has moved
// elsewhere. Each test hands its view to the shell state, moves it from inChild while the shell
// runs, then compares both the DOS path and the real working directory of the process. ChangeDir
// moves the whole process, so the fixture remembers where it started and returns there at the end.
class DosShellDirectoryTest : public DosShellTest {
 protected:
  DosShellDirectoryTest() {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) != nullptr) startDir_ = buffer;
    fs::create_directories(root_ / "c" / "mail" / "stats");
    fs::create_directories(root_ / "d" / "other");
  }
  ~DosShellDirectoryTest() override {
    // Runs before scratch_ is destroyed, so the process has left the directory tree by then. An
    // empty startDir_ means getcwd failed and there is nowhere to return to.
    if (!startDir_.empty() && ::chdir(startDir_.c_str()) != 0) ADD_FAILURE() << "chdir back";
  }

  std::string Host(const char* below) const { return (root_ / below).string(); }
  static std::string WorkingDir() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
  }

  testing_support::ScratchDir scratch_;
  // Initialized from scratch_, which must stay declared above it.
  fs::path root_ = scratch_.path();
  std::string startDir_;
};

TEST_F(DosShellDirectoryTest, DriveAndDirectoryChangedInTheShellAreUndone) {
  const std::string map = "C=" + Host("c") + ";D=" + Host("d");
  platform::DosView view(map, Host("c/mail/stats"));
  ASSERT_EQ(view.CurrentPath(), "C:\\MAIL\\STATS");
  ASSERT_EQ(view.ChangeDir("C:\\MAIL\\STATS"), 0);  // the host follows
  state.dosView = &view;
  inChild = [&] {
    // C: is moved before D: is selected, so restoring the drive alone would leave C: in \MAIL.
    ASSERT_EQ(view.ChangeDir("\\MAIL"), 0);
    ASSERT_TRUE(view.SelectDrive(3));
    ASSERT_EQ(view.ChangeDir("\\OTHER"), 0);
    ASSERT_EQ(view.CurrentPath(), "D:\\OTHER");
  };
  DosShell(tk, state);
  EXPECT_EQ(view.CurrentPath(), "C:\\MAIL\\STATS");
  // getcwd reports a path with symbolic links resolved, hence canonical on the expected side.
  EXPECT_EQ(fs::path(WorkingDir()), fs::canonical(Host("c/mail/stats")));
}

TEST_F(DosShellDirectoryTest, FromTheRootOfADrive) {
  platform::DosView view("C=" + Host("c"), Host("c"));
  ASSERT_EQ(view.ChangeDir("C:\\"), 0);
  state.dosView = &view;
  inChild = [&] { ASSERT_EQ(view.ChangeDir("\\MAIL\\STATS"), 0); };
  DosShell(tk, state);
  EXPECT_EQ(view.CurrentPath(), "C:\\");
  EXPECT_EQ(fs::path(WorkingDir()), fs::canonical(Host("c")));
}

}  // namespace
}  // namespace shell::testing
