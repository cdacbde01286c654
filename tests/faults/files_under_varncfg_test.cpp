// The real varncfg in a pseudo-terminal while its files are not what it
// left them: a first start cut off before the first save, names that are
// no regular files, and a VARN.CFG replaced or copied over from the Alt-Z
// shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/faults/config_bytes.h"
#include "tests/faults/pty_varncfg.h"
#include "tests/support/failing_sync.h"

namespace faults {
namespace {

// A SETUP.GE of revision `revision` and nothing else.
Bytes SetupGe(std::uint16_t revision) {
  Bytes bytes(5605, 0);
  bytes[0] = static_cast<unsigned char>(revision);
  bytes[1] = static_cast<unsigned char>(revision >> 8);
  return bytes;
}

// varncfg with GE naming the scratch directory's gecho/.
testing_support::PtyOptions WithGe(const Scratch& dir) {
  testing_support::PtyOptions options = VarncfgIn(dir.path());
  options.moreEnv.push_back("GE=" + (dir / "gecho").string());
  return options;
}

// A first start: no VARN.CFG, and Space makes the empty one that the first
// save fills; true at the GE message that follows, with the file there.
::testing::AssertionResult MadeOnFirstStart(PtySession& p, const Scratch& dir) {
  if (!p.WaitFor("VARN.CFG not found!")) return ::testing::AssertionFailure() << "no first screen";
  p.Send(" ");
  if (!p.WaitFor("GE environment variable not set")) {
    return ::testing::AssertionFailure() << "no GE message";
  }
  if (!fs::exists(dir / "VARN.CFG")) return ::testing::AssertionFailure() << "no VARN.CFG";
  return ::testing::AssertionSuccess();
}

// No VARN.CFG, Space: however the run ends before its first save, the
// empty file it made goes with it, also while the Alt-Z shell runs. A
// signal ends the run as that signal.
TEST(FirstStart, EndedBeforeTheFirstSaveLeavesNoVarnCfg) {
  const struct {
    const char* name;
    bool inShell;
    int signal;  // 0: the terminal is closed
  } cases[] = {
      {"SIGHUP", false, SIGHUP},
      {"SIGTERM", false, SIGTERM},
      {"terminal closed", false, 0},
      {"SIGHUP in the shell", true, SIGHUP},
      {"SIGTERM in the shell", true, SIGTERM},
      {"terminal closed in the shell", true, 0},
  };
  for (const auto& c : cases) {
    Scratch dir;
    PtySession p(VarncfgIn(dir.path()));
    ASSERT_TRUE(MadeOnFirstStart(p, dir)) << c.name;
    p.Send(term::Enter);
    ASSERT_TRUE(p.WaitFor("Scheduler")) << c.name;
    if (c.inShell) {
      p.Send("\x1bz");
      ASSERT_TRUE(p.WaitFor("Use the EXIT command to return to VARNCFG.")) << c.name;
      // The shell's own prompt: the command processor is running.
      p.Send("echo shell-$((6*7))\r");
      ASSERT_TRUE(p.WaitFor("shell-42")) << c.name;
    }
    if (c.signal != 0) {
      ::kill(p.pid(), c.signal);
    } else {
      p.CloseMaster();
    }
    const int status = p.WaitExit();
    EXPECT_NE(status, -1) << c.name;
    if (c.signal != 0) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
          << c.name << ": status " << status;
    }
    EXPECT_FALSE(fs::exists(dir / "VARN.CFG")) << c.name;
  }
}

// Another program puts its own VARN.CFG where the first start made the
// empty one: bytes written into that file, or another file renamed onto
// the name. SIGTERM then ends VARNCFG and leaves that file byte for byte.
TEST(FirstStart, SigtermLeavesAVarnCfgOfAnotherProgram) {
  const Bytes theirs = PatternedConfig(512);
  const struct {
    const char* name;
    std::function<void(const fs::path&)> putTheirs;
  } cases[] = {
      {"written into", [&](const fs::path& dir) { WriteBytes(dir / "VARN.CFG", theirs); }},
      {"renamed onto the name",
       [&](const fs::path& dir) {
         WriteBytes(dir / "THEIRS.CFG", theirs);
         fs::rename(dir / "THEIRS.CFG", dir / "VARN.CFG");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    PtySession p(VarncfgIn(dir.path()));
    ASSERT_TRUE(MadeOnFirstStart(p, dir));
    p.Send(term::Enter);
    ASSERT_TRUE(p.WaitFor("Scheduler"));
    c.putTheirs(dir.path());
    ::kill(p.pid(), SIGTERM);
    const int status = p.WaitExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(FileBytes(dir / "VARN.CFG"), theirs);
  }
}

// The first save fails (a disk whose flush fails): the file is empty again
// and still this run's, so SIGTERM then removes it as it would have
// before the save.
TEST(FirstStart, SigtermAfterAFailedFirstSaveLeavesNoVarnCfg) {
  Scratch dir;
  testing_support::PtyOptions options = VarncfgIn(dir.path());
  for (const auto& [name, value] : testing_support::FailingSyncEnvironment("file"))
    options.moreEnv.push_back(name + "=" + value);
  PtySession p(options);
  ASSERT_TRUE(MadeOnFirstStart(p, dir));
  p.Send(" ");
  ASSERT_TRUE(p.WaitFor("Scheduler"));
  p.Send(term::Esc);
  ASSERT_TRUE(p.WaitFor("Save changes (Y/N)?"));
  p.Send("y");
  ASSERT_TRUE(p.WaitFor("VARN.CFG: Input/output error"));
  EXPECT_EQ(FileBytes(dir / "VARN.CFG"), Bytes{});
  ::kill(p.pid(), SIGTERM);
  const int status = p.WaitExit();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_FALSE(fs::exists(dir / "VARN.CFG"));
}

// SIGKILL leaves no moment to remove it: the empty file stays, and the next
// start calls it outdated.
TEST(KilledVarncfg, ANewFileStaysEmptyAndIsReportedOutdatedNextTime) {
  Scratch dir;
  {
    PtySession p(VarncfgIn(dir.path()));
    ASSERT_TRUE(MadeOnFirstStart(p, dir));
    ::kill(p.pid(), SIGKILL);
    p.WaitExit();
  }
  EXPECT_TRUE(fs::exists(dir / "VARN.CFG"));
  EXPECT_EQ(fs::file_size(dir / "VARN.CFG"), 0u);
  PtySession next(VarncfgIn(dir.path()));
  ASSERT_TRUE(next.WaitFor("VARN.CFG is outdated.. Delete or upgrade.."));
  next.Send(term::Enter);
  EXPECT_TRUE(WIFEXITED(next.WaitExit()));
  EXPECT_EQ(fs::file_size(dir / "VARN.CFG"), 0u);
}

// The import's fatal end says why, and the empty file stays for the next
// start to call outdated.
TEST(FirstStart, AFatalImportErrorKeepsTheEmptyFile) {
  Scratch dir;
  fs::create_directories(dir / "gecho");
  WriteBytes(dir / "gecho" / "SETUP.GE", SetupGe(3));
  PtySession p(WithGe(dir));
  ASSERT_TRUE(p.WaitFor("VARN.CFG not found!"));
  p.Send(" ");
  const int status = p.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(p.WaitFor("GEcho setup revision mismatch!"));
  ASSERT_TRUE(fs::exists(dir / "VARN.CFG"));
  EXPECT_EQ(fs::file_size(dir / "VARN.CFG"), 0u);
}

// A VARN.CFG that is no regular file is refused at once, as one that
// cannot be opened, and left as it is.
TEST(OddNames, AVarnCfgThatIsNoRegularFileIsRefused) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* errors;
    fs::file_type type;
  } cases[] = {
      {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0666); },
       "VARN.CFG: not a regular file\n", fs::file_type::fifo},
      {"link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       "VARN.CFG: not a regular file\n", fs::file_type::symlink},
      {"directory", [](const fs::path& p) { fs::create_directory(p); },
       "VARN.CFG: Is a directory\n", fs::file_type::directory},
  };
  for (const auto& c : cases) {
    Scratch dir;
    c.make(dir / "VARN.CFG");
    PtySession p(VarncfgIn(dir.path()));
    const int status = p.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << c.name << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.name;
    EXPECT_EQ(Errors(dir), c.errors) << c.name;
    EXPECT_EQ(fs::symlink_status(dir / "VARN.CFG").type(), c.type) << c.name;
  }
}

// A FIFO named SETUP.GE: the import says it cannot use it, and keys work.
TEST(OddNames, AFifoNamedSetupGeDoesNotBlockTheImport) {
  Scratch dir;
  fs::create_directories(dir / "gecho");
  ASSERT_EQ(::mkfifo((dir / "gecho" / "SETUP.GE").c_str(), 0666), 0);
  PtySession p(WithGe(dir));
  ASSERT_TRUE(p.WaitFor("VARN.CFG not found!"));
  p.Send(" ");
  ASSERT_TRUE(p.WaitFor("GE environment variable not set or invalid"));
  p.Send(term::Enter);
  ASSERT_TRUE(p.WaitFor("Scheduler"));
  p.Send(term::Esc);
  ASSERT_TRUE(p.WaitFor("Save changes (Y/N)?"));
  p.Send("n");  // the new file goes again
  const int status = p.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(dir / "VARN.CFG"));
  EXPECT_EQ(fs::status(dir / "gecho" / "SETUP.GE").type(), fs::file_type::fifo);
}

// Another program's file put at VARN.CFG from the Alt-Z shell, by a rename
// (another file) or by a copy into the held file (same inode, new bytes):
// asked about before anything is written. "Y" writes the whole record into
// that file (its bytes from 512 on kept) and nothing is asked any more; the
// old file is never written into the void. "N" keeps the other file as it is.
TEST(VarnCfgFromTheShell, TheChangesGoIntoTheFileAtTheNameOnlyWhenTheUserSaysSo) {
  const struct {
    const char* command;
    const char* box;
    bool written;  // the answer is "y", else "n"
  } cases[] = {
      {"mv OTHER.CFG VARN.CFG; exit\r", "VARN.CFG has been replaced by another file!", true},
      {"cp OTHER.CFG VARN.CFG; exit\r", "VARN.CFG has been changed by another program!", true},
      {"cp OTHER.CFG VARN.CFG; exit\r", "VARN.CFG has been changed by another program!", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + (c.written ? " y" : " n"));
    Scratch dir;
    const Bytes mine = PatternedConfig(512);
    Bytes other = PatternedConfig(700);
    for (std::size_t i = 512; i < other.size(); ++i) other[i] = static_cast<unsigned char>(i * 5);
    other[371] = 3;
    WriteBytes(dir / "VARN.CFG", mine);
    WriteBytes(dir / "OTHER.CFG", other);
    PtySession p(VarncfgIn(dir.path()));
    ASSERT_TRUE(p.WaitFor("Scheduler"));
    p.Send(term::Down + term::Enter);
    ASSERT_TRUE(p.WaitFor("Keep SUMMARY.LOG"));
    p.Send(term::Enter);
    ASSERT_TRUE(p.WaitFor("Yes"));
    p.Send("\x1bz");
    ASSERT_TRUE(p.WaitFor("Use the EXIT command to return to VARNCFG."));
    p.Send(c.command);
    ASSERT_TRUE(p.WaitFor(c.box));
    EXPECT_EQ(FileBytes(dir / "VARN.CFG"), other);
    Bytes expected = other;
    if (c.written) {
      const Bytes changed = WithSummaryLogKept(mine);
      std::copy(changed.begin(), changed.end(), expected.begin());
      p.Send("y");
      EXPECT_TRUE(p.WaitUntil([&] { return FileBytes(dir / "VARN.CFG") == expected; },
                              "the record written"));
    } else {
      p.Send("n");
    }
    p.Send(term::Esc);
    p.Send(term::Esc);
    const int status = p.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FileBytes(dir / "VARN.CFG"), expected);
    EXPECT_EQ(fs::exists(dir / "OTHER.CFG"), std::string(c.command).rfind("cp", 0) == 0);
  }
}

}  // namespace
}  // namespace faults
