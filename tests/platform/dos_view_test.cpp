/*
 * Checks how DOS paths, drives and current directories map onto a real host directory tree, in
 * both directions. The fixture builds a small tree with drives C: and F: in it, and the tests give
 * a DosView a drive map and a starting directory, then compare its answers with host paths.
 * Changing drive or directory also moves the working directory of the whole process, so the
 * fixture saves it first and puts it back afterwards. Drives are numbered from A: as 0, which
 * makes C: 2 and F: 5.
 */
#include "platform/dos_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/host_path.h"
#include "tests/support/scratch_dir.h"

namespace platform {
namespace {

// Gives an empty string on failure, which matches no expected path. getcwd resolves symbolic
// links, so comparing with base_ needs a scratch path that has none.
std::string Cwd() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// A scratch tree:  c/Home/sysop/Reports/  c/Home/sysop/varn.cfg
//                  c/home2/  f/Fido/  and drive C: at c, F: at f.
class DosViewTest : public ::testing::Test {
 protected:
  // Parents stand before their children in the list because mkdir makes one level at a time. The
  // F: root gets a trailing slash, yet the tests expect single slashes in results such as base_ +
  // "/f/Fido".
  void SetUp() override {
    saved_ = Cwd();
    base_ = scratch_.path().string();
    for (const char* d :
         {"/c", "/c/Home", "/c/Home/sysop", "/c/Home/sysop/Reports", "/c/home2", "/f", "/f/Fido"}) {
      ASSERT_EQ(mkdir((base_ + d).c_str(), 0755), 0) << d;
    }
    std::ofstream(base_ + "/c/Home/sysop/varn.cfg") << "x";
    map_ = "C=" + base_ + "/c;F=" + base_ + "/f/";
  }
  // Runs before scratch_ is destroyed, so the process has left the tree by then.
  void TearDown() override { ASSERT_EQ(chdir(saved_.c_str()), 0); }

  testing_support::ScratchDir scratch_;
  std::string base_, map_, saved_;
};

// Parts that exist take the host's spelling and missing ones keep the program's, as in
// Reports/NEW/X.TXT. A drive without a backslash means its current directory: C: gives Home/sysop,
// while F:FIDO starts at the root of F:. Going up stops at the drive's root, and NEWDIR\.. cancels
// out although NEWDIR does not exist.
TEST_F(DosViewTest, DosPathsToHostPaths) {
  DosView view(map_, base_ + "/c/Home/sysop");
  const std::string c = base_ + "/c";
  struct Case {
    const char* dos;
    std::string host;
  } cases[] = {
      {"C:\\HOME\\SYSOP\\VARN.CFG", c + "/Home/sysop/varn.cfg"},
      {"c:/home/SYSOP/reports/", c + "/Home/sysop/Reports"},
      {"VARN.CFG", c + "/Home/sysop/varn.cfg"},
      {"REPORTS\\NEW\\X.TXT", c + "/Home/sysop/Reports/NEW/X.TXT"},
      {"..\\..\\HOME2", c + "/home2"},
      {"C:\\..\\..\\..\\HOME", c + "/Home"},
      {"C:\\", c},
      {"C:", c + "/Home/sysop"},
      {".\\.\\REPORTS\\.", c + "/Home/sysop/Reports"},
      {"C:\\HOME\\NEWDIR\\..\\SYSOP", c + "/Home/sysop"},
      {"F:\\FIDO", base_ + "/f/Fido"},
      {"F:FIDO", base_ + "/f/Fido"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(view.ToHost(k.dos).value_or("<none>"), k.host) << k.dos;
  }
  EXPECT_FALSE(view.ToHost("Q:\\X"));
  EXPECT_FALSE(view.ToHost("1:\\X"));
}

// Needs a host file system that tells case apart, since Home, home and HOME stand side by side.
// hOmE equals none of them, and capitals have lower byte values, so HOME sorts before Home and
// home.
TEST_F(DosViewTest, ExactSpellingWinsOverOthers) {
  ASSERT_EQ(mkdir((base_ + "/c/home").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((base_ + "/c/HOME").c_str(), 0755), 0);
  DosView view(map_, base_);
  EXPECT_EQ(*view.ToHost("C:\\home"), base_ + "/c/home");
  EXPECT_EQ(*view.ToHost("C:\\HOME"), base_ + "/c/HOME");
  EXPECT_EQ(*view.ToHost("C:\\hOmE"), base_ + "/c/HOME");  // first in byte order
}

// A current directory is given without drive or leading backslash. An empty string therefore means
// the root, while no value means there is no such drive, as for A: here.
TEST_F(DosViewTest, StartsOnTheDriveHoldingTheWorkingDirectory) {
  DosView view(map_, base_ + "/c/Home/sysop/");
  EXPECT_EQ(view.GetDrive(), 2);
  EXPECT_EQ(view.GetCurrentDir(2).value_or("<none>"), "HOME\\SYSOP");
  EXPECT_EQ(view.GetCurrentDir(5).value_or("<none>"), "");
  EXPECT_FALSE(view.GetCurrentDir(0));
  EXPECT_EQ(view.CurrentPath(), "C:\\HOME\\SYSOP");

  DosView onF(map_, base_ + "/f/Fido");
  EXPECT_EQ(onF.GetDrive(), 5);
  EXPECT_EQ(onF.CurrentPath(), "F:\\FIDO");
}

TEST_F(DosViewTest, AWorkingDirectoryOutsideEveryDriveGetsTheFirstFreeLetter) {
  DosView view("C=" + base_ + "/c;D=" + base_ + "/c/home2", base_ + "/f/Fido");
  EXPECT_EQ(view.GetDrive(), 4);  // E:
  EXPECT_EQ(view.HostRoot(4), base_ + "/f/Fido");
  EXPECT_EQ(view.CurrentPath(), "E:\\");
}

TEST_F(DosViewTest, TheDefaultMapIsTheHostRootAsC) {
  DosView view("", base_ + "/c/Home");
  EXPECT_EQ(view.HostRoot(2), "/");
  // The scratch directory's name differs from run to run, so the expected DOS path is worked out
  // here from the host path.
  EXPECT_EQ(
      *view.ToDos(base_ + "/c/Home"), "C:" + [&] {
        std::string up;
        for (char ch : base_ + "/c/Home") up += ch == '/' ? '\\' : static_cast<char>(toupper(ch));
        return up;
      }());
  EXPECT_FALSE(view.DriveExists(3));
}

// A drive keeps its own current directory, but the host's working directory follows just the
// selected drive. ChangeDir returns 0 or an errno, and a failure must leave both as they were.
TEST_F(DosViewTest, SelectAndChangeMoveTheHostWorkingDirectory) {
  DosView view(map_, base_ + "/c/Home/sysop");
  ASSERT_EQ(chdir((base_ + "/c/Home/sysop").c_str()), 0);

  EXPECT_FALSE(view.SelectDrive(16));  // Q:
  EXPECT_FALSE(view.SelectDrive(0));
  EXPECT_EQ(view.GetDrive(), 2);

  EXPECT_EQ(view.ChangeDir("reports"), 0);
  EXPECT_EQ(Cwd(), base_ + "/c/Home/sysop/Reports");
  EXPECT_EQ(*view.GetCurrentDir(2), "HOME\\SYSOP\\REPORTS");

  // Another drive's directory changes without moving the host.
  EXPECT_EQ(view.ChangeDir("F:\\fido"), 0);
  EXPECT_EQ(Cwd(), base_ + "/c/Home/sysop/Reports");
  // Selecting F: now applies the directory set for it earlier, and going back to C: returns to
  // Reports.
  EXPECT_TRUE(view.SelectDrive(5));
  EXPECT_EQ(Cwd(), base_ + "/f/Fido");
  EXPECT_EQ(view.CurrentPath(), "F:\\FIDO");

  EXPECT_TRUE(view.SelectDrive(2));
  EXPECT_EQ(Cwd(), base_ + "/c/Home/sysop/Reports");
  EXPECT_EQ(view.ChangeDir("\\"), 0);
  EXPECT_EQ(Cwd(), base_ + "/c");
  EXPECT_EQ(*view.GetCurrentDir(2), "");

  // The three failures are told apart: a missing directory, a path that names a file, and an
  // unmapped drive.
  EXPECT_EQ(view.ChangeDir("\\NOSUCH"), ENOENT);
  EXPECT_EQ(view.ChangeDir("\\HOME\\SYSOP\\VARN.CFG"), ENOTDIR);
  EXPECT_EQ(view.ChangeDir("Q:\\"), ENODEV);
  EXPECT_EQ(Cwd(), base_ + "/c");
}

// A current directory renamed from outside: selecting its drive fails and
// changes nothing (never the drive's root instead), and what Remember gave
// comes back exactly, not a directory of the same name in another case.
TEST_F(DosViewTest, TheCurrentDirectoryIsNeverSwappedForTheRootOrASibling) {
  // HOME has the exact spelling of the DOS name but holds no sysop. Looking the remembered place
  // up again by that name would go there instead of to Home.
  ASSERT_EQ(mkdir((base_ + "/c/HOME").c_str(), 0755), 0);  // a sibling of Home
  DosView view(map_, base_ + "/c/Home/sysop");
  ASSERT_EQ(chdir((base_ + "/c/Home/sysop").c_str()), 0);
  const DosView::Place place = view.Remember();
  EXPECT_EQ(view.ChangeDir("F:\\FIDO"), 0);
  EXPECT_TRUE(view.SelectDrive(5));
  // Brings back the drive as well as the directory, since F: was selected in between.
  view.Restore(place);
  EXPECT_EQ(view.CurrentPath(), "C:\\HOME\\SYSOP");
  EXPECT_EQ(*view.ToHost("VARN.CFG"), base_ + "/c/Home/sysop/varn.cfg");

  ASSERT_EQ(rename((base_ + "/c/Home").c_str(), (base_ + "/c/moved").c_str()), 0);
  // The process steps out to a known directory first, so a wrong move by the failing SelectDrive
  // would show in the last check.
  ASSERT_EQ(chdir((base_ + "/f").c_str()), 0);
  EXPECT_FALSE(view.SelectDrive(2));
  EXPECT_EQ(view.GetDrive(), 2);
  EXPECT_EQ(*view.GetCurrentDir(2), "HOME\\SYSOP");
  EXPECT_EQ(Cwd(), base_ + "/f");
}

// The name found is in the host's spelling, Reports, not the one asked for. A missing entry and an
// unmapped drive both simply give found as false.
TEST_F(DosViewTest, FindFirstIgnoresCase) {
  DosView view(map_, base_ + "/c");
  FindResult dir = view.FindFirst("C:\\HOME\\SYSOP\\REPORTS");
  EXPECT_TRUE(dir.found);
  EXPECT_TRUE(dir.isDirectory);
  EXPECT_EQ(dir.name, "Reports");
  FindResult file = view.FindFirst("home\\sysop\\VARN.CFG");
  EXPECT_TRUE(file.found);
  EXPECT_FALSE(file.isDirectory);
  EXPECT_EQ(file.hostPath, base_ + "/c/Home/sysop/varn.cfg");
  EXPECT_FALSE(view.FindFirst("C:\\HOME\\NOSUCH").found);
  EXPECT_FALSE(view.FindFirst("Q:\\HOME").found);
}

TEST_F(DosViewTest, NewDirectoriesTakeTheProgramsSpelling) {
  DosView view(map_, base_ + "/c");
  EXPECT_EQ(view.MakeDir("C:\\HOME\\SYSOP\\STATS"), 0);
  struct stat st {};
  EXPECT_EQ(stat((base_ + "/c/Home/sysop/STATS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Later spellings reach the same directory.
  EXPECT_EQ(*view.ToHost("C:\\home\\sysop\\stats\\"), base_ + "/c/Home/sysop/STATS");
  // The host could hold both stats and STATS, but to DOS they are one name, so this has to fail. A
  // missing parent is not created on the way either.
  EXPECT_EQ(view.MakeDir("C:\\HOME\\SYSOP\\stats"), EEXIST);
  EXPECT_EQ(view.MakeDir("C:\\NOSUCH\\SUB"), ENOENT);
  EXPECT_EQ(view.MakeDir("Q:\\X"), ENODEV);
}

// A file opened by its DOS path as a program would, into `file`
// (close-on-exec): 0, or the errno (ENODEV: no such drive).
int OpenFile(const DosView& view, std::string_view dosPath, int flags,
             records::FileDescriptor& file) {
  // An unmapped drive ends here, before open, and leaves `file` untouched.
  const std::optional<std::string> host = view.ToHost(dosPath);
  if (!host) return ENODEV;
  file.Reset(open(host->c_str(), flags | O_CLOEXEC, 0666));
  return file.IsOpen() ? 0 : errno;
}

TEST_F(DosViewTest, OpenFileFindsAndCreates) {
  DosView view(map_, base_ + "/c/Home/sysop");
  ASSERT_EQ(chdir((base_ + "/c/Home/sysop").c_str()), 0);
  records::FileDescriptor file;
  ASSERT_EQ(OpenFile(view, "VARN.CFG", O_RDONLY, file), 0);
  // Release hands the descriptor over to the test, which must close it itself.
  const int fd = file.Release();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  char ch = 0;
  EXPECT_EQ(read(fd, &ch, 1), 1);
  EXPECT_EQ(ch, 'x');
  close(fd);
  records::FileDescriptor created;
  ASSERT_EQ(OpenFile(view, "C:\\HOME\\SYSOP\\REPORTS\\WEEK.TXT", O_WRONLY | O_CREAT, created), 0);
  ASSERT_TRUE(created.IsOpen());
  created.Close();
  EXPECT_EQ(access((base_ + "/c/Home/sysop/Reports/WEEK.TXT").c_str(), F_OK), 0);
  records::FileDescriptor none;
  EXPECT_EQ(OpenFile(view, "NOSUCH.CFG", O_RDONLY, none), ENOENT);
  EXPECT_EQ(OpenFile(view, "Q:\\X", O_RDONLY, none), ENODEV);
  EXPECT_FALSE(none.IsOpen());
}

// Roots match on whole path parts, so /cc is not inside /c. G: lies within F:, and the longer root
// gives the shorter DOS path, G:\IN. The path need not exist, as /f/x shows.
TEST_F(DosViewTest, HostPathsToDosPaths) {
  DosView view(map_ + ";G=" + base_ + "/f/Fido", base_ + "/c");
  // Differs from the view's own starting directory, so the relative case shows which of the two is
  // used: sysop is found under Home.
  ASSERT_EQ(chdir((base_ + "/c/Home").c_str()), 0);
  struct Case {
    std::string host;
    const char* dos;
  } cases[] = {
      {base_ + "/c", "C:\\"},
      {base_ + "/c/Home/sysop/Reports", "C:\\HOME\\SYSOP\\REPORTS"},
      {base_ + "/c/Home/./sysop/../sysop//", "C:\\HOME\\SYSOP"},
      {base_ + "/f/x", "F:\\X"},
      {base_ + "/f/Fido/in", "G:\\IN"},  // the longest root wins
      {"sysop", "C:\\HOME\\SYSOP"},      // from the host working directory
      {base_ + "/cc", "<none>"},
      {"/", "<none>"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(view.ToDos(k.host).value_or("<none>"), k.dos) << k.host;
  }
}

// Code page 437 bytes in DOS names (82h is \u00e9, 90h is \u00c9, 8Fh is
// \u00c5) against host names in UTF-8 or as raw bytes.
TEST_F(DosViewTest, BytesAbove7FhMeetHostNamesInTheLocalesEncoding) {
  const std::string c = base_ + "/c";
  ASSERT_EQ(mkdir((c + "/R\x82SUM").c_str(), 0755), 0);     // raw, from another tool
  ASSERT_EQ(mkdir((c + "/CAF\xC3\x89").c_str(), 0755), 0);  // UTF-8
  ASSERT_EQ(mkdir((c + "/\xC5\x81ODZ").c_str(), 0755), 0);  // U+0141: no code page 437 form
  DosView utf8(map_, c, HostNames::Utf8);
  DosView bytes(map_, c, HostNames::Bytes);
  struct Case {
    DosView* view;
    const char* dos;
    std::string host;
  } toHost[] = {
      {&utf8, "C:\\R\x82SUM", c + "/R\x82SUM"},
      {&utf8, "C:\\CAF\x90", c + "/CAF\xC3\x89"},
      {&utf8, "C:\\caf\x90\\NEW", c + "/CAF\xC3\x89/NEW"},
      {&utf8, "C:\\NA\x8FVE", c + "/NA\xC3\x85VE"},  // not there: the locale's spelling
      {&bytes, "C:\\R\x82SUM", c + "/R\x82SUM"},
      {&bytes, "C:\\NA\x8FVE", c + "/NA\x8FVE"},
  };
  // Must run before the MakeDir calls below, as two cases expect a name that is not there yet.
  for (const Case& k : toHost) EXPECT_EQ(k.view->ToHost(k.dos).value_or("-"), k.host) << k.dos;

  // Both succeed because the two views write different bytes for 8Fh, C3h 85h against 8Fh itself,
  // and so make two separate directories.
  EXPECT_EQ(utf8.MakeDir("C:\\NA\x8FVE"), 0);
  EXPECT_EQ(bytes.MakeDir("C:\\NA\x8FVE"), 0);
  struct stat st {};
  EXPECT_EQ(stat((c + "/NA\xC3\x85VE").c_str(), &st), 0);
  EXPECT_EQ(stat((c + "/NA\x8FVE").c_str(), &st), 0);

  EXPECT_EQ(utf8.ToDos(c + "/CAF\xC3\x89").value_or("-"), "C:\\CAF\x90");
  // A name that is not valid UTF-8 goes through byte for byte; 82h stays as it is and does not
  // become the capital, 90h.
  EXPECT_EQ(utf8.ToDos(c + "/R\x82SUM").value_or("-"), "C:\\R\x82SUM");
  EXPECT_FALSE(utf8.ToDos(c + "/\xC5\x81ODZ").has_value());  // reported, never mangled
  EXPECT_EQ(bytes.ToDos(c + "/CAF\xC3\x89").value_or("-"), "C:\\CAF\xC3\x89");
}

// The two unusable entries do not spoil the rest of the map: the view still starts on C:.
TEST_F(DosViewTest, ADriveWhoseDirectoryIsGoneDoesNotExist) {
  DosView view(map_ + ";G=" + base_ + "/gone;H=relative/dir", base_ + "/c");
  EXPECT_FALSE(view.DriveExists(6));
  EXPECT_FALSE(view.SelectDrive(6));
  EXPECT_FALSE(view.DriveExists(7));  // only absolute host directories count
  EXPECT_FALSE(view.ToHost("G:\\X"));
  EXPECT_EQ(view.GetDrive(), 2);
}

TEST_F(DosViewTest, FromTheEnvironment) {
  ASSERT_EQ(chdir((base_ + "/f/Fido").c_str()), 0);
  const char* before = std::getenv("VARN_DRIVES");
  // Copied because setenv may overwrite or move the text getenv pointed to.
  const std::string saved = before != nullptr ? before : "";
  ASSERT_EQ(setenv("VARN_DRIVES", map_.c_str(), 1), 0);
  DosView view = DosView::FromEnvironment();
  // A variable that was not set is removed again, since setting it to an empty string would not be
  // the same state.
  if (before != nullptr) {
    setenv("VARN_DRIVES", saved.c_str(), 1);
  } else {
    unsetenv("VARN_DRIVES");
  }
  EXPECT_EQ(view.CurrentPath(), "F:\\FIDO");
  EXPECT_EQ(view.HostRoot(2), base_ + "/c");
}

// Works on the text alone, without looking at the disk: in /a/./b/../c/ the dot is dropped and ..
// takes b away, leaving /a/c. At the root .. has no effect, and dots inside a longer name, as in
// a..b, are ordinary characters.
TEST(HostPath, NormaliseAbsolute) {
  EXPECT_EQ(NormaliseAbsolute("/a/./b/../c/"), "/a/c");
  EXPECT_EQ(NormaliseAbsolute("/../.."), "/");
  EXPECT_EQ(NormaliseAbsolute("//x//y"), "/x/y");
  EXPECT_EQ(NormaliseAbsolute("/a/b/.."), "/a");
  EXPECT_EQ(NormaliseAbsolute("/a/."), "/a");
  EXPECT_EQ(NormaliseAbsolute("/"), "/");
  EXPECT_EQ(NormaliseAbsolute("/a..b/c."), "/a..b/c.");
}

}  // namespace
}  // namespace platform
