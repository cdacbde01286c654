// VARNCFG's main flow in a pseudo-terminal: creating VARN.CFG with and without
// GEcho's setup, outdated files, leaving with and without changes, the save
// question, the lock, a failed save and a monochrome terminal. Every file
// written is checked byte for byte.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>

#include "shell_session.h"
#include "tests/support/file_bytes.h"
#include "tests/support/patterned_config.h"

namespace e2e {
namespace {

using testing_support::Bytes;
using testing_support::FileBytes;
using testing_support::WriteBytes;

// Reads a text field up to its NUL. The offset must lie inside the bytes and a NUL must follow
// before their end, as the string constructor knows no other limit.
std::string Text(const Bytes& bytes, std::size_t offset) {
  return std::string(reinterpret_cast<const char*>(bytes.data()) + offset);
}

// The DOS form of a host directory under the default drive map (C: is /).
std::string DosForm(const fs::path& host) {
  // For example /tmp/ab becomes C:\TMP\AB\. The host path must be absolute and without a slash at
  // its end, or the result would have two backslashes there.
  std::string dos = "C:";
  for (char c : host.string()) dos += c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  return dos + "\\";
}

// A SETUP.GE of `size` bytes with the fields VARNCFG reads.
Bytes SetupGe(std::uint16_t revision, std::uint8_t logStyle, const std::string& logFile,
              std::size_t size = 5605) {
  // The buffer is first made large enough for the whole log path and its NUL at offset 1007,
  // whatever size was asked for, so the copy cannot run over the end. The resize below then cuts
  // or keeps it at the wanted size, which is how a file ending in the middle of the path is made.
  Bytes bytes(std::max<std::size_t>(size, 1007 + logFile.size() + 1), 0);
  // The revision is stored low byte first: 2 gives the bytes 2 and 0.
  bytes[0] = static_cast<unsigned char>(revision);
  bytes[1] = static_cast<unsigned char>(revision >> 8);
  bytes[8] = logStyle;
  std::copy(logFile.begin(), logFile.end(), bytes.begin() + 1007);
  bytes.resize(size);
  return bytes;
}

using testing_support::PatternedConfig;

class SetupFlowE2eTest : public ::testing::Test {
 protected:
  // The session takes the name of the running test, which is available here because the fixture is
  // built while that test is current. Unlike the other fixtures this one writes no VARN.CFG: each
  // test decides whether a file exists and what is in it.
  SetupFlowE2eTest() : session(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
  fs::path Cfg() const { return session.Dir() / "VARN.CFG"; }
  // What the program wrote to its standard error, collected in a file in the session's directory.
  // A file that cannot be opened gives an empty string.
  std::string Stderr() const {
    std::ifstream in(session.Dir() / "stderr");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Space at "VARN.CFG not found!", then the import's box (any key).
  void CreateNew(const std::string& importBox) {
    // Needs a directory without VARN.CFG, and leaves the program at the main menu with a new, not
    // yet saved record. The expected text of the box tells which way the import went.
    session.Start();
    ASSERT_TRUE(session.WaitFor("VARN.CFG not found!")) << session.Screen();
    session.Keys("Space");
    ASSERT_TRUE(session.WaitFor(importBox)) << session.Screen();
    session.Keys("Enter");
    ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  }
  // Does not wait for what follows, because that depends on the answer: y and n normally end the
  // program, Escape goes back to the menu. It can only be used when there is something to save, as
  // otherwise no question comes.
  void LeaveAndAnswer(const std::string& answer) {
    session.Keys("Escape");
    ASSERT_TRUE(session.WaitFor("Save changes (Y/N)?")) << session.Screen();
    session.Keys(answer);
  }

  VarncfgSession session;
};

TEST_F(SetupFlowE2eTest, EscAtTheFirstRunCreatesNothing) {
  session.Start();
  ASSERT_TRUE(session.WaitFor("VARN.CFG not found!")) << session.Screen();
  EXPECT_TRUE(session.WaitFor("VARN Setup 1.10 \xC2\xB7 POSIX edition."));
  EXPECT_TRUE(session.WaitFor("Press <Space> to create a new one, or <Esc> to exit."));
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
  // The file is created only after Space, so leaving at this point must not even leave an empty
  // one.
  EXPECT_FALSE(fs::exists(Cfg()));
}

TEST_F(SetupFlowE2eTest, SpaceWithoutGeMakesANewRecord) {
  CreateNew("GE environment variable not set or invalid, can't pull data from SETUP.GE!");
  LeaveAndAnswer("y");
  ASSERT_EQ(session.WaitForExit(), 0);
  const Bytes bytes = FileBytes(Cfg());
  ASSERT_EQ(bytes.size(), 512u);
  // The whole record is zero except for the version number 4 at offset 0, the flag at 369 and the
  // colour palette from 372 on. Comparing all 512 bytes also catches stray data in fields that
  // nobody has set.
  Bytes expected(512, 0);
  expected[0] = 4;
  expected[369] = records::OpenedBySetup;
  std::copy(toolkit::DefaultColorPalette.begin(), toolkit::DefaultColorPalette.end(),
            expected.begin() + 372);
  EXPECT_EQ(bytes, expected);
}

TEST_F(SetupFlowE2eTest, SpaceWithGeImportsGEchosSetup) {
  // GE names a host directory; SETUP.GE is found whatever its case.
  fs::create_directories(session.Dir() / "gecho");
  WriteBytes(session.Dir() / "gecho" / "setup.ge", SetupGe(2, 3, "C:\\GECHO\\GECHO.LOG"));
  // The text after the directory must be dropped: the path expected at offset 170 below ends with
  // the directory and has no trace of /X.
  session.environment = {"GE=" + (session.Dir() / "gecho").string() + " /X"};
  CreateNew("GEcho configuration has been succesfully imported! Please check!");
  // The Options screen shows what came in.
  session.Keys("Down Enter");
  ASSERT_TRUE(session.WaitFor("D'Bridge")) << session.Screen();
  EXPECT_TRUE(session.WaitFor("Normal"));
  session.Keys("Escape");
  // The three bytes are the UTF-8 form of a box corner. With it the text matches the title of the
  // open window and not the menu entry of the same name, which stays on the screen.
  ASSERT_TRUE(session.WaitForGone(" Options \xE2\x95\x95")) << session.Screen();
  LeaveAndAnswer("Y");
  ASSERT_EQ(session.WaitForExit(), 0);
  const Bytes bytes = FileBytes(Cfg());
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(bytes[0], 4);
  // The log path comes from SETUP.GE unchanged, the directory at 170 from GE in its DOS form, and
  // the one at 236 is the directory the program runs in. The last byte checked, 371, is the log
  // style 3 that was put at offset 8 of SETUP.GE.
  EXPECT_EQ(Text(bytes, 90), "C:\\GECHO\\GECHO.LOG");
  EXPECT_EQ(Text(bytes, 170), DosForm(session.Dir() / "gecho"));
  EXPECT_EQ(Text(bytes, 236), DosForm(session.Dir()));
  EXPECT_EQ(bytes[368], 0);
  EXPECT_EQ(bytes[369], records::OpenedBySetup);
  EXPECT_EQ(bytes[370], 60);
  EXPECT_EQ(bytes[371], 3);
}

TEST_F(SetupFlowE2eTest, AShortSetupGeIsReadAsFarAsItGoes) {
  fs::create_directories(session.Dir() / "gecho");
  // The log path starts at 1007 and the file ends at 1012, so only five characters of it exist and
  // no NUL follows them. The import has to end the text itself.
  WriteBytes(session.Dir() / "gecho" / "SETUP.GE", SetupGe(2, 1, "C:\\LOG\\GECHO.LOG", 1012));
  session.environment = {"GE=" + (session.Dir() / "gecho").string()};
  CreateNew("succesfully imported!");
  LeaveAndAnswer("y");
  ASSERT_EQ(session.WaitForExit(), 0);
  const Bytes bytes = FileBytes(Cfg());
  EXPECT_EQ(Text(bytes, 90), "C:\\LO");  // the rest of the text was not in the file
  EXPECT_EQ(bytes[371], 1);
}

TEST_F(SetupFlowE2eTest, ASetupGeOfAnotherRevisionEndsTheRun) {
  fs::create_directories(session.Dir() / "gecho");
  // The imports that succeed use revision 2; 3 must be refused.
  WriteBytes(session.Dir() / "gecho" / "SETUP.GE", SetupGe(3, 1, "C:\\GECHO.LOG"));
  session.environment = {"GE=" + (session.Dir() / "gecho").string()};
  session.Start();
  ASSERT_TRUE(session.WaitFor("VARN.CFG not found!")) << session.Screen();
  session.Keys("Space");
  // The message goes to the pane after the terminal is given back; a dead
  // pane does not keep it reliably, so only the outcome is checked here.
  EXPECT_EQ(session.WaitForExit(), 1);
  // VARN.CFG was already created when the import failed, and it stays behind empty.
  EXPECT_EQ(fs::file_size(Cfg()), 0u);  // the next run calls it outdated
}

TEST_F(SetupFlowE2eTest, AnOutdatedFileIsLeftAlone) {
  Bytes valid = PatternedConfig(512);
  Bytes oldVersion = valid;
  oldVersion[0] = 3;
  // Each file has a single fault: the first is one byte short of 512 but has the right version,
  // the second has the full length but version 3. Either alone must be enough for the refusal.
  for (const Bytes& file : {Bytes(valid.begin(), valid.begin() + 511), oldVersion}) {
    WriteBytes(Cfg(), file);
    session.Start();
    ASSERT_TRUE(session.WaitFor("VARN.CFG is outdated.. Delete or upgrade..")) << session.Screen();
    EXPECT_TRUE(session.WaitFor("Press a key to exit."));
    session.Keys("x");
    EXPECT_EQ(session.WaitForExit(), 0);
    EXPECT_EQ(FileBytes(Cfg()), file);
  }
}

TEST_F(SetupFlowE2eTest, LeavingWithoutChangesAsksNothingAndWritesNothing) {
  const Bytes file = PatternedConfig(512);
  WriteBytes(Cfg(), file);
  // The time is set back by a day, so that even a rewrite with identical bytes would show as a
  // newer time.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(Cfg(), old);
  session.Start();
  ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  // Up on the first entry wraps round to the last one.
  session.Keys("Up Enter");  // "Exit"
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(FileBytes(Cfg()), file);
  EXPECT_EQ(fs::last_write_time(Cfg()), old);
}

TEST_F(SetupFlowE2eTest, ASavedChangeKeepsEveryOtherByteAndTheFileItself) {
  // 600 bytes are 88 more than the record. The tail is unknown to the program and must survive the
  // save.
  const Bytes file = PatternedConfig(600);
  WriteBytes(Cfg(), file);
  // The second name shows whether the file is written in place. If a new file were renamed over
  // VARN.CFG, the link would keep the old bytes and the inode number compared at the end would
  // differ.
  fs::create_hard_link(Cfg(), session.Dir() / "link.cfg");
  ::chmod(Cfg().c_str(), 0640);
  struct stat before {};
  ::stat(Cfg().c_str(), &before);

  session.Start();
  ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  session.Keys("Down Enter");
  ASSERT_TRUE(session.WaitFor("Keep SUMMARY.LOG")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("Yes")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitForGone(" Options \xE2\x95\x95")) << session.Screen();
  // Esc at the question goes back with the change kept.
  LeaveAndAnswer("Escape");
  // The box must be gone before Escape is sent again. Otherwise the next wait could match the old
  // question, and the answer would go to the wrong place.
  ASSERT_TRUE(session.WaitForGone("Save changes")) << session.Screen();
  LeaveAndAnswer("y");
  ASSERT_EQ(session.WaitForExit(), 0);

  Bytes expected = file;
  expected[368] = 1;
  // The flag is added to the byte with an OR, because the other bits stored there have to stay.
  expected[369] |= records::OpenedBySetup;
  EXPECT_EQ(FileBytes(Cfg()), expected);
  EXPECT_EQ(FileBytes(session.Dir() / "link.cfg"), expected);
  struct stat after {};
  ::stat(Cfg().c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST_F(SetupFlowE2eTest, NoOnANewFileDeletesIt) {
  CreateNew("GE environment variable not set");
  // The file exists before anything is saved, so answering no has to delete it and not merely skip
  // the write.
  ASSERT_TRUE(fs::exists(Cfg()));
  LeaveAndAnswer("n");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_FALSE(fs::exists(Cfg()));
}

TEST_F(SetupFlowE2eTest, AnExistingLowerCaseFileIsUsed) {
  WriteBytes(session.Dir() / "varn.cfg", PatternedConfig(512));
  session.Start();
  ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
  // The program must work on the file it found and not create a second one under the upper-case
  // name.
  EXPECT_FALSE(fs::exists(Cfg()));
}

TEST_F(SetupFlowE2eTest, AFileHeldByAnotherProgramEndsTheRunUnchanged) {
  const Bytes file = PatternedConfig(512);
  WriteBytes(Cfg(), file);
  // The lock belongs to this open file, so the descriptor must stay open until the program has
  // given up. A shared lock is enough to keep VARNCFG out, since it asks for an exclusive one.
  const int fd = ::open(Cfg().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);  // as UPDATE holds it
  session.Start();
  EXPECT_EQ(session.WaitForExit(), 1);
  ::close(fd);
  // The text is the system's message for EAGAIN, which a lock attempt that does not wait returns
  // when the lock is taken.
  EXPECT_EQ(Stderr(), "VARN.CFG: Resource temporarily unavailable\n");
  EXPECT_EQ(FileBytes(Cfg()), file);
}

TEST_F(SetupFlowE2eTest, ASecondVarncfgIsKeptOut) {
  WriteBytes(Cfg(), PatternedConfig(512));
  session.Start();
  ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  const int fd = ::open(Cfg().c_str(), O_RDONLY | O_CLOEXEC);
  // Even a shared lock is refused while VARNCFG runs, which shows that its own lock is exclusive.
  EXPECT_NE(::flock(fd, LOCK_SH | LOCK_NB), 0);  // UPDATE would be kept out too
  ::close(fd);
  VarncfgSession second("second");
  // The second session's directory is replaced by a link to the first one's, so both programs meet
  // the same VARN.CFG. The removal works only while that directory is still empty, so it has to
  // come before the start.
  fs::remove(second.Dir());
  fs::create_directory_symlink(session.Dir(), second.Dir());
  second.Start();
  EXPECT_EQ(second.WaitForExit(), 1);
  // Stderr() looks in the first session's directory, but through the link the second program's
  // messages end up there too.
  EXPECT_EQ(Stderr(), "VARN.CFG: Resource temporarily unavailable\n");
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

TEST_F(SetupFlowE2eTest, TheLockIsHeldThroughTheShellAndNotInherited) {
  WriteBytes(Cfg(), PatternedConfig(512));
  session.Start();
  ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  session.Keys("M-z");
  ASSERT_TRUE(session.WaitFor("Use the EXIT command to return to VARNCFG.")) << session.Screen();
  // The flock command tries a shared lock without waiting and returns 1 if it is refused. The
  // second command counts the shell's own descriptors that point to VARN.CFG, where 0 means that
  // none was inherited. The typed line itself contains neither "locked=1" nor "inherited=0", so
  // the waits below match only the output.
  session.Type(
      "flock -n -s VARN.CFG true; echo locked=$?; "
      "ls -l /proc/$$/fd | grep -c VARN.CFG | sed s/^/inherited=/");
  session.Keys("Enter");
  EXPECT_TRUE(session.WaitFor("locked=1")) << session.Screen();
  EXPECT_TRUE(session.WaitFor("inherited=0")) << session.Screen();
  session.Type("exit");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  session.Keys("Escape");
  EXPECT_EQ(session.WaitForExit(), 0);
}

TEST_F(SetupFlowE2eTest, AFailedSaveIsReportedAndTheChangesStay) {
  // No file may grow: writing the new record fails.
  session.inChild = [] {
    // A limit of zero still allows an empty file to be created, so the run gets as far as the
    // save. The write then fails with EFBIG, provided that the program does not die from SIGXFSZ,
    // the signal the system sends in this case.
    const rlimit none{0, 0};
    return ::setrlimit(RLIMIT_FSIZE, &none) == 0;
  };
  CreateNew("GE environment variable not set");
  LeaveAndAnswer("y");
  ASSERT_TRUE(session.WaitFor("VARN.CFG: File too large")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone("File too large")) << session.Screen();
  ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  // That the question comes a second time proves that the changes were kept after the failure. The
  // answer no then removes the new file, which was never filled.
  LeaveAndAnswer("n");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_FALSE(fs::exists(Cfg()));
}

TEST_F(SetupFlowE2eTest, AMonochromeTerminalSkipsTheColoursAndStoresTheMonoPalette) {
  session.environment = {"NO_COLOR=1"};
  CreateNew("GE environment variable not set");
  // On a colour terminal three steps down reach the colour setup. Here that entry is passed over
  // and the same keys arrive at Information.
  session.Keys("Down Down Down Enter");  // Options, Scheduler, then Information
  ASSERT_TRUE(session.WaitFor(" Information \xE2\x95\x95")) << session.Screen();
  EXPECT_TRUE(session.WaitFor("VARN 1.10 - Echomail statistics keeper."));
  EXPECT_TRUE(session.WaitFor("This version was compiled on"));
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone(" Information \xE2\x95\x95")) << session.Screen();
  LeaveAndAnswer("y");
  ASSERT_EQ(session.WaitForExit(), 0);
  const Bytes bytes = FileBytes(Cfg());
  ASSERT_EQ(bytes.size(), 512u);
  // The palette has the same place in the record as the colour one, from offset 372 on.
  EXPECT_TRUE(std::equal(toolkit::DefaultMonoPalette.begin(), toolkit::DefaultMonoPalette.end(),
                         bytes.begin() + 372));
}

TEST_F(SetupFlowE2eTest, AReportsDirectoryIsCreatedOnRequestAndStored) {
  WriteBytes(Cfg(), PatternedConfig(512));
  // Drive R: is the scratch directory, so the path fits the editor.
  session.environment = {"VARN_DRIVES=C=/;R=" + session.Dir().string()};
  session.Start();
  ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor(" Paths \xE2\x95\x95")) << session.Screen();
  session.Keys("Down Enter");
  const std::string reports = "R:\\STATS\\REPORTS";
  session.Type(reports);
  session.Keys("Enter");
  // Neither STATS nor REPORTS exists yet, so accepting must create both levels.
  ASSERT_TRUE(session.WaitFor("Try to create? (Y/N)")) << session.Screen();
  session.Keys("y");
  ASSERT_TRUE(session.WaitFor("Path created!")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitForGone("Path created!")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitForGone(" Paths \xE2\x95\x95")) << session.Screen();
  LeaveAndAnswer("y");
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_TRUE(fs::is_directory(session.Dir() / "STATS" / "REPORTS"));
  // The path was typed without a backslash at its end; one is added when it is stored.
  EXPECT_EQ(Text(FileBytes(Cfg()), 236), reports + "\\");
}

// A log file path longer than the editor's 65 characters, accepted with
// Enter: checked whole (its directory exists, so no box), saved whole.
TEST_F(SetupFlowE2eTest, ALongLogFilePathAcceptedWithEnterIsSavedWhole) {
  Bytes file = PatternedConfig(512);
  // 8 characters for the directory, 67 for the X's and 4 for the extension make 79. With its NUL
  // the path takes up offsets 90 to 169, right up to the next field at 170.
  const std::string log = "R:\\LOGS\\" + std::string(67, 'X') + ".LOG";  // 79 characters
  std::copy(log.begin(), log.end(), file.begin() + 90);
  file[90 + 79] = '\0';
  WriteBytes(Cfg(), file);
  fs::create_directory(session.Dir() / "LOGS");
  session.environment = {"VARN_DRIVES=C=/;R=" + session.Dir().string()};
  session.Start();
  ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor(" Paths \xE2\x95\x95")) << session.Screen();
  session.Keys("Enter");
  // Only the first 65 characters can be seen in the editor, so the wait looks for no more than
  // these.
  ASSERT_TRUE(session.WaitFor(log.substr(0, 65))) << session.Screen();
  session.Keys("Enter");
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitForGone(" Paths \xE2\x95\x95")) << session.Screen();
  session.Keys("Down Enter");  // Options: one change, so that VARN.CFG is saved
  ASSERT_TRUE(session.WaitFor("Keep SUMMARY.LOG")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("Yes")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitForGone(" Options \xE2\x95\x95")) << session.Screen();
  LeaveAndAnswer("y");
  ASSERT_EQ(session.WaitForExit(), 0);
  Bytes expected = file;
  expected[368] = 1;
  expected[369] |= records::OpenedBySetup;
  EXPECT_EQ(FileBytes(Cfg()), expected);
  // The path cut off after 65 characters would name a file of 57 X's, 65 less the 8 of the
  // directory. No such file may have been created by the check.
  EXPECT_FALSE(fs::exists(session.Dir() / "LOGS" / log.substr(8, 57)));
}

// The node of a first week: VARN's directory is drive F:, GE names GEcho's
// directory in host form, and the log path refers to it. $[GE] stands for
// F:\GECHO, so the existing directory is accepted as it is.
TEST_F(SetupFlowE2eTest, AHostFormGeStandsInItsDosFormOnAnotherDrive) {
  Bytes file = PatternedConfig(512);
  const std::string log = "$[GE]\\LOGS\\GECHO.LOG";
  std::copy(log.begin(), log.end(), file.begin() + 90);
  // The text is 20 characters long, so the NUL goes to offset 110. The pattern after it stays and
  // is compared at the end as well.
  file[90 + log.size()] = '\0';
  WriteBytes(Cfg(), file);
  fs::create_directories(session.Dir() / "gecho" / "LOGS");
  // The gecho directory can be reached through both drives, from the root as C: and from the
  // session's directory as F:.
  session.environment = {"VARN_DRIVES=C=/;F=" + session.Dir().string(),
                         "GE=" + (session.Dir() / "gecho").string()};
  session.Start();
  ASSERT_TRUE(session.WaitFor(" Main ")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor(" Paths \xE2\x95\x95")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor(log)) << session.Screen();
  // The editor is left without a change. The path must be checked in its expanded form but kept as
  // it was written, with $[GE] in it. If the expanded text were stored, the save question would
  // appear and the program would not end at the last Escape.
  session.Keys("Enter");
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitForGone(" Paths \xE2\x95\x95")) << session.Screen();
  session.Keys("Escape");  // nothing changed: no question
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(FileBytes(Cfg()), file);
}

}  // namespace
}  // namespace e2e
