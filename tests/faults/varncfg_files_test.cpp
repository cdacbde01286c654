// VARNCFG and its files when things go wrong: a second VARNCFG, files and
// directories it may not write, a file of another owner, a disk that is
// full.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <string>

#include "records/schedule_file.h"
#include "tests/faults/config_bytes.h"
#include "tests/faults/pty_varncfg.h"
#include "tests/faults/save_loop_lists.h"

namespace faults {
namespace {

// Options, "Keep SUMMARY.LOG" switched on, back, and "y" to save.
void ChangeAndSave(PtySession& p) {
  // A failed ASSERT returns from this helper only, so the calling test still goes on to its
  // WaitExit.
  ASSERT_TRUE(p.WaitFor("Scheduler"));
  p.Send(term::Down + term::Enter);
  ASSERT_TRUE(p.WaitFor("Keep SUMMARY.LOG"));
  p.Send(term::Enter);
  // "Yes" on the screen shows that the switch has taken effect before the Esc keys are sent.
  ASSERT_TRUE(p.WaitFor("Yes"));
  p.Send(term::Esc);
  p.Send(term::Esc);
  ASSERT_TRUE(p.WaitFor("Save changes (Y/N)?"));
  p.Send("y");
}

TEST(SecondVarncfg, EndsWithTheLockErrorAndTouchesNoFile) {
  Scratch dir;
  WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
  ASSERT_EQ(records::SaveSchedule(LoopList(0), dir.path()), 0);
  // Both states are taken before either program runs, so the checks at the end cover the first run
  // as well as the refused one.
  const FileState config = StateOf(dir / "VARN.CFG"), schedule = StateOf(dir / "SCHEDULE.DAT");

  PtySession first(VarncfgIn(dir.path()));
  // The first session must be up before the second starts, or either of them could get the lock.
  ASSERT_TRUE(first.WaitFor("Scheduler"));
  Scratch second;  // its own error output, the same working directory
  // The link needs a free name, so the scratch directory itself goes first. Through the link the
  // second run meets the very same VARN.CFG under another path.
  fs::remove(second.path());
  fs::create_directory_symlink(dir.path(), second.path());
  {
    PtySession other(VarncfgIn(second.path()));
    const int status = other.WaitExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
  }
  // This is the system's text for EAGAIN, which a lock attempt that does not wait gives while
  // another process holds the lock.
  EXPECT_EQ(Errors(dir), "VARN.CFG: Resource temporarily unavailable\n");
  // Removing a symlink takes away the link and not its target, so the files compared below stay.
  fs::remove(second.path());
  // Nothing was changed in the first session, so one Esc ends it with no question about saving.
  first.Send(term::Esc);
  const int status = first.WaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(StateOf(dir / "VARN.CFG") == config);
  EXPECT_TRUE(StateOf(dir / "SCHEDULE.DAT") == schedule);
}

// As user 65534, which cannot write what root owns: the run ends with the
// system's text for the error and the files as they were.
struct RefusedCase {
  const char* name;
  // Says whether VARN.CFG is written before the run, and equally whether it must be there
  // afterwards.
  bool configExists;
  // fileMode counts only when configExists is true. The first row leaves the directory open with
  // 0777, so only the file's 0444 can refuse; in the second, 0555 lets the user enter the
  // directory but create nothing in it.
  mode_t fileMode, dirMode;
  const char* keys;  // after the first screen
  const char* errors;
};

const RefusedCase RefusedCases[] = {
    {"read-only VARN.CFG", true, 0444, 0777, "", "VARN.CFG: Permission denied\n"},
    {"unwritable directory", false, 0, 0555, " ", "VARN.CFG: Permission denied\n"},
};

TEST(UnprivilegedVarncfg, FilesItMayNotWriteEndTheRunUnchanged) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  for (const RefusedCase& c : RefusedCases) {
    Scratch dir;
    if (c.configExists) {
      WriteBytes(dir / "VARN.CFG", PatternedConfig(512));
      ::chmod((dir / "VARN.CFG").c_str(), c.fileMode);
    }
    const FileState before = StateOf(dir / "VARN.CFG");
    ::chmod(dir.path().c_str(), c.dirMode);
    PtySession p(VarncfgIn(dir.path(), BecomeNobody));
    // The row with empty keys expects the run to end by itself. The other has to answer the "not
    // found" message with a space before VARNCFG tries to create the file.
    if (*c.keys != '\0') {
      ASSERT_TRUE(p.WaitFor("VARN.CFG not found!")) << c.name;
      p.Send(c.keys);
    }
    const int status = p.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.name;
    EXPECT_EQ(Errors(dir), c.errors) << c.name;
    EXPECT_TRUE(StateOf(dir / "VARN.CFG") == before) << c.name;
    // For the unwritable directory this shows that no new VARN.CFG appeared.
    EXPECT_EQ(fs::exists(dir / "VARN.CFG"), c.configExists) << c.name;
  }
}

// Started in a directory it can no longer reach by its name (a directory
// above it was closed to the user after the start): VARNCFG says so and
// ends, and works in no other directory.
TEST(UnprivilegedVarncfg, ADirectoryThatCannotBeHeldIsToldAndNothingElseStandsIn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  Scratch dir;
  const fs::path above = dir / "above", home = above / "varn";
  fs::create_directories(home);
  ::chown(above.c_str(), testing_support::NobodyId, testing_support::NobodyId);
  ::chmod(home.c_str(), 0777);
  WriteBytes(home / "VARN.CFG", PatternedConfig(512));
  const FileState before = StateOf(home / "VARN.CFG");
  // The hook switches user first and closes the directory second. The chmod still works then
  // because `above` was given to that user, and mode 0 shuts out even the owner, though it would
  // not stop root.
  testing_support::PtyOptions options =
      VarncfgIn(home, [&above] { return BecomeNobody() && ::chmod(above.c_str(), 0) == 0; });
  // The error output goes outside `above`, where it can still be reached once that directory is
  // closed.
  options.errors = dir / "stderr";
  PtySession p(options);
  // The program must have ended before `above` is opened again, or it might reach its directory
  // after all. The mode is restored ahead of the ASSERT so that a failure cannot leave it closed.
  const int status = p.WaitExit();
  ::chmod(above.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Errors(dir), home.string() + ": Permission denied\n");
  EXPECT_TRUE(StateOf(home / "VARN.CFG") == before);
}

TEST(UnprivilegedVarncfg, SavesAFileOfAnotherOwnerInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  Scratch dir;
  // 700 bytes are the 512 of the record and 188 more, which the save must carry through unchanged.
  const Bytes file = PatternedConfig(700);
  WriteBytes(dir / "VARN.CFG", file);
  ::chmod((dir / "VARN.CFG").c_str(), 0666);
  // A second name for the same inode: if the save put a new file in place of the old one, VARN.LNK
  // would still show the old bytes.
  fs::create_hard_link(dir / "VARN.CFG", dir / "VARN.LNK");
  const FileState before = StateOf(dir / "VARN.CFG");
  PtySession p(VarncfgIn(dir.path(), BecomeNobody));
  ChangeAndSave(p);
  const int status = p.WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const FileState after = StateOf(dir / "VARN.CFG");
  EXPECT_EQ(after.bytes, WithSummaryLogKept(file));
  EXPECT_EQ(FileBytes(dir / "VARN.LNK"), after.bytes);
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(after.owner, 0u);
  EXPECT_EQ(after.mode, before.mode);
}

// A small tmpfs filled to the last block; unmounted at the end.
class FullDisk {
 public:
  FullDisk() {
    // 64k has room for at most 16 of the 4096-byte blocks that Fill writes. Where mounting is
    // refused, mounted_ stays false and the tests skip.
    mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k") == 0;
    ::chmod(dir_.path().c_str(), 0777);
  }
  ~FullDisk() {
    // With an error_code a failed listing or removal is reported there and not thrown out of the
    // destructor.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir_.path(), ignored))
      fs::remove(entry.path(), ignored);
    // This runs before dir_ is destroyed, so the scratch directory is removed with nothing mounted
    // on it.
    if (mounted_) ::umount(dir_.path().c_str());
  }
  bool mounted() const { return mounted_; }
  const Scratch& dir() const { return dir_; }
  // Takes every block still free.
  void Fill() {
    const Bytes block(4096, 'F');
    std::FILE* filler = std::fopen((dir_ / "FILLER").c_str(), "wb");
    // The flush after each block hands it to the file system at once, so a full disk ends the
    // loop; fwrite alone might only fill its buffer.
    while (filler != nullptr &&
           std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    if (filler != nullptr) std::fclose(filler);
  }

 private:
  Scratch dir_;
  bool mounted_ = false;
};

TEST(FullDisk, ScheduleSaveFailsAndLeavesTheOldFileAndNoLitter) {
  FullDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const fs::path& dir = disk.dir().path();
  // The old schedule has to be saved while there is still room.
  ASSERT_EQ(records::SaveSchedule(LoopList(0), dir), 0);
  disk.Fill();
  const FileState before = StateOf(dir / "SCHEDULE.DAT");
  EXPECT_EQ(records::SaveSchedule(LoopList(1), dir), ENOSPC);
  EXPECT_TRUE(StateOf(dir / "SCHEDULE.DAT") == before);
  int entries = 0;
  // Adds 1 for each name but FILLER. SCHEDULE.DAT alone gives 1; a temporary file left by the
  // failed save would make it 2.
  for (const auto& entry : fs::directory_iterator(dir))
    entries += entry.path().filename() != "FILLER";
  EXPECT_EQ(entries, 1);
}

TEST(FullDisk, VarnCfgIsStillSavedInPlace) {
  FullDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const fs::path& dir = disk.dir().path();
  const Bytes file = PatternedConfig(512);
  // The file has its block before the disk fills up, so writing over the same 512 bytes needs no
  // new one.
  WriteBytes(dir / "VARN.CFG", file);
  disk.Fill();
  PtySession p(VarncfgIn(dir));
  ChangeAndSave(p);
  const int status = p.WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FileBytes(dir / "VARN.CFG"), WithSummaryLogKept(file));
}

}  // namespace
}  // namespace faults
