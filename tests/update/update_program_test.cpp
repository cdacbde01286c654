/*
 * Runs the built UPDATE program as a child process in a scratch directory and checks its exit
 * status, what it wrote to stdout and stderr, and the files left behind. The helpers build
 * revision-0 records of 114 bytes, and Rev1Record makes the expected 115-byte ones from them, so
 * the result is compared byte for byte with a conversion done apart from the program. A converted
 * file is one leading byte 1 followed by those longer records. Tests share only constants and make
 * their own directories. Those that depend on file owners or permissions are skipped where
 * privileges cannot be dropped.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/case_name.h"
#include "tests/update/run_update.h"

namespace {

using testing_support::Bytes;
using testing_support::RunUpdate;
using testing_support::ScratchDir;

// The middle dot is spelled as its two UTF-8 bytes, which fits the C.UTF-8 locale RunUpdate sets
// by default. A refused or failed run prints this line too, before the error.
const std::string Title = "UPDATE \xC2\xB7 update SCHEDULE.DAT from revision 0 ==> 1\n";
// Built from Title when the program starts, so it has to stay below it: constants in one source
// file are initialised from top to bottom.
const std::string Success = Title + "Update succesfull\n\n";

// A revision-0 record whose fields are told apart by their bytes: report
// name and command NUL-padded, every number field distinct.
Bytes Rev0Record(int n) {
  // Zeroed first, so that the copied texts need no terminator of their own. The name has bytes 0
  // to 15, the numbers 16 to 33, the command 34 to 113.
  Bytes r(114, 0);
  std::string name = "REP" + std::to_string(n) + ".TXT";
  std::memcpy(r.data(), name.data(), name.size());
  // For n = 1 bytes 16 to 33 become 32 to 49, for n = 2 they become 48 to 65. A byte moved within
  // a record shows up, and so does one taken from the neighbouring record at the same offset.
  for (int i = 16; i < 34; ++i) r[i] = static_cast<unsigned char>(0x10 * n + i);
  std::string command = "run " + std::to_string(n);
  std::memcpy(r.data() + 34, command.data(), command.size());
  return r;
}

// The same record in revision 1: the width inserted at offset 26.
Bytes Rev1Record(const Bytes& old, unsigned char width) {
  // Bytes 0 to 25 stay where they are, the width becomes byte 26, and old bytes 26 to 113 move up
  // by one: 114 bytes become 115. `old` must hold at least 26 bytes.
  Bytes r(old.begin(), old.begin() + 26);
  r.push_back(width);
  r.insert(r.end(), old.begin() + 26, old.end());
  return r;
}

// Joins the parts in order with nothing between them. A converted file is therefore written as
// Bytes{1} followed by its records, since the leading byte occurs once per file and not once per
// record.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A VARN.CFG of `size` bytes, at least 1 because byte 0 is written unconditionally. The width sits
// at offset 394, so a file of 394 bytes or fewer has no room for it and `width` is then ignored.
Bytes Config(std::size_t size, unsigned char width) {
  Bytes cfg(size, 0);
  cfg[0] = 4;
  if (size > 394) cfg[394] = width;
  return cfg;
}

TEST(Update, ConvertsThreeRecordsWithTheWidthFromVarnCfg) {
  ScratchDir dir;
  dir.Put("VARN.CFG", Config(512, 33));
  dir.Put("SCHEDULE.DAT", Concat({Rev0Record(1), Rev0Record(2), Rev0Record(3)}));

  testing_support::UpdateOutput run = RunUpdate(dir);

  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Success, run.out);
  EXPECT_EQ("", run.err);
  Bytes converted = dir.Get("SCHEDULE.DAT");
  // The leading byte and three records: 1 + 3 * 115 = 346.
  EXPECT_EQ(346u, converted.size());
  EXPECT_EQ(Concat({Bytes{1}, Rev1Record(Rev0Record(1), 33), Rev1Record(Rev0Record(2), 33),
                    Rev1Record(Rev0Record(3), 33)}),
            converted);
  // The full listing also proves that no SCHEDULE.NEW was left behind.
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

// Larger than a read and than the span after which write-back starts
// early: every record arrives, in order, converted.
TEST(Update, ConvertsAFileOfManyMegabytesWhole) {
  ScratchDir dir;
  dir.Put("VARN.CFG", Config(512, 40));
  constexpr int Records = 90000;  // about 10 MB
  Bytes old, converted{1};
  // 90000 * 114 = 10,260,000 bytes before the conversion and 1 + 90000 * 115 = 10,350,001 after
  // it.
  old.reserve(Records * 114);
  converted.reserve(1 + Records * 115);
  for (int i = 0; i < Records; ++i) {
    // Only seven different records come out of this, so the index stored below is what makes each
    // one unique. Without it, records swapped at a distance of seven would go unnoticed.
    Bytes record = Rev0Record(i % 7);
    std::memcpy(record.data() + 100, &i, sizeof i);  // behind the command's NUL
    old.insert(old.end(), record.begin(), record.end());
    const Bytes expected = Rev1Record(record, 40);
    converted.insert(converted.end(), expected.begin(), expected.end());
  }
  dir.Put("SCHEDULE.DAT", old);

  testing_support::UpdateOutput run = RunUpdate(dir);

  EXPECT_EQ(0, run.status) << run.err;
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would try to print both vectors when they
  // differ.
  EXPECT_TRUE(converted == dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

// Converting twice would insert a second width and shift every later byte, so a converted file
// must be recognised. The refusal is told on stdout, while stderr stays empty, and the exit status
// is still 1.
TEST(Update, SecondRunRefusesAndChangesNothing) {
  ScratchDir dir;
  dir.Put("VARN.CFG", Config(512, 20));
  dir.Put("SCHEDULE.DAT", Rev0Record(1));
  ASSERT_EQ(0, RunUpdate(dir).status);
  const Bytes converted = dir.Get("SCHEDULE.DAT");

  testing_support::UpdateOutput again = RunUpdate(dir);

  EXPECT_EQ(1, again.status);
  EXPECT_EQ(Title + "SCHEDULE.DAT already updated!\n", again.out);
  EXPECT_EQ("", again.err);
  EXPECT_EQ(converted, dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

// A SCHEDULE.NEW an interrupted run left goes, also when SCHEDULE.DAT is
// converted already and nothing else is done.
TEST(Update, ASecondRunRemovesTheScheduleNewAnInterruptedRunLeft) {
  ScratchDir dir;
  dir.Put("VARN.CFG", Config(512, 20));
  dir.Put("SCHEDULE.DAT", Rev0Record(1));
  ASSERT_EQ(0, RunUpdate(dir).status);
  const Bytes converted = dir.Get("SCHEDULE.DAT");
  // Put there after the successful run, so it can only be removed by the run that refuses.
  // Contrast UpdateTrailingBytes, where a refused revision-0 file leaves such a leftover alone.
  dir.Put("SCHEDULE.NEW", Bytes{'h', 'a', 'l', 'f'});

  testing_support::UpdateOutput again = RunUpdate(dir);

  EXPECT_EQ(1, again.status);
  EXPECT_EQ(Title + "SCHEDULE.DAT already updated!\n", again.out);
  EXPECT_EQ("", again.err);
  EXPECT_EQ(converted, dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

TEST(Update, RefusesWhileVarncfgHoldsVarnCfg) {
  ScratchDir dir;
  dir.Put("VARN.CFG", Config(512, 20));
  dir.Put("SCHEDULE.DAT", Rev0Record(1));
  // An flock belongs to this one opening of the file. The program opens VARN.CFG for itself and so
  // meets the lock, even though the child process also inherits this descriptor. It must stay open
  // until the run has ended, as closing it gives the lock up.
  int holder = open((dir / "VARN.CFG").c_str(), O_RDWR);
  ASSERT_EQ(0, flock(holder, LOCK_EX | LOCK_NB));

  testing_support::UpdateOutput run = RunUpdate(dir);
  close(holder);

  EXPECT_EQ(1, run.status);
  EXPECT_EQ(Title, run.out);
  // The text for EWOULDBLOCK: the program gives up at once. Had it waited for the lock, the time
  // limit would have ended it and the status would be -1.
  EXPECT_EQ("VARN.CFG: Resource temporarily unavailable\n", run.err);
  EXPECT_EQ(Rev0Record(1), dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

// 40 records would convert to 1 + 40 * 115 = 4601 bytes. Under the limit 17 records fit (1956
// bytes) and an 18th would need 2071. The old file is already 4560 bytes long, but it is written
// before the limit is set, which holds in the child only.
TEST(Update, WriteFailureHalfWayLeavesScheduleDatAndRemovesTheNewFile) {
  ScratchDir dir;
  dir.Put("VARN.CFG", Config(512, 20));
  Bytes many;
  for (int i = 0; i < 40; ++i) many = Concat({many, Rev0Record(i % 9)});
  dir.Put("SCHEDULE.DAT", many);

  // Files may not grow beyond 2000 bytes: SCHEDULE.NEW stops after 17 records.
  testing_support::UpdateOutput run = RunUpdate(dir, 2000);

  EXPECT_EQ(1, run.status);
  EXPECT_EQ(Title, run.out);
  EXPECT_EQ("SCHEDULE.NEW: File too large\n", run.err);
  EXPECT_EQ(many, dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

// On a disk whose flush fails: a failed flush of SCHEDULE.NEW leaves the
// old SCHEDULE.DAT, a failed flush of the directory (after the rename)
// leaves the converted one standing; either is told, and no SCHEDULE.NEW
// stays behind.
TEST(Update, AFailedFlushOfTheDiskIsToldAndLeavesNoScheduleNew) {
  // `failing` selects what cannot be flushed, and `converted` which contents SCHEDULE.DAT must
  // have afterwards. The file named in `told` follows the rename: SCHEDULE.NEW before it,
  // SCHEDULE.DAT after it.
  const struct {
    const char* failing;
    const char* told;
    bool converted;
  } cases[] = {
      {"file", "SCHEDULE.NEW: Input/output error\n", false},
      {"directory", "SCHEDULE.DAT: Input/output error\n", true},
  };
  const Bytes old = Concat({Rev0Record(1), Rev0Record(2)});
  const Bytes converted =
      Concat({Bytes{1}, Rev1Record(Rev0Record(1), 20), Rev1Record(Rev0Record(2), 20)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    // A new directory for each case, so that a file converted in one is never the input of
    // another.
    ScratchDir dir;
    dir.Put("VARN.CFG", Config(512, 20));
    dir.Put("SCHEDULE.DAT", old);
    testing_support::UpdateEnvironment env;
    env.failingSync = c.failing;
    testing_support::UpdateOutput run = RunUpdate(dir, 0, false, env);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(Title, run.out);
    EXPECT_EQ(c.told, run.err);
    EXPECT_EQ(c.converted ? converted : old, dir.Get("SCHEDULE.DAT"));
    EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
  }
}

TEST(Update, ReadOnlyScheduleDatIsNotReplaced) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to become nobody";
  ScratchDir dir;
  // Replacing a file by a rename needs write permission on its directory, not on the file. With
  // the directory given to nobody, the kernel would allow it, so the refusal has to come from the
  // program heeding the file's own mode. Root would pass that check, hence the run as nobody.
  chown(dir.path().c_str(), testing_support::NobodyId, testing_support::NobodyId);
  dir.Put("VARN.CFG", Config(512, 20));
  dir.Put("SCHEDULE.DAT", Rev0Record(1));
  chmod((dir / "SCHEDULE.DAT").c_str(), 0444);

  testing_support::UpdateOutput run = RunUpdate(dir, 0, true);

  EXPECT_EQ(1, run.status);
  EXPECT_EQ(Title, run.out);
  EXPECT_EQ("SCHEDULE.DAT: Permission denied\n", run.err);
  EXPECT_EQ(Rev0Record(1), dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

// Run as root in the sysop's directory, UPDATE leaves SCHEDULE.DAT the
// sysop's, so that the sysop's VARNCFG can still save the schedule.
TEST(Update, KeepsOwnerAndModeOfScheduleDat) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to give files away";
  ScratchDir dir;
  // The directory and SCHEDULE.DAT belong to nobody while UPDATE runs as root. A new file created
  // by root would be root's, so the owner and group have to be carried over.
  ASSERT_EQ(0, chown(dir.path().c_str(), testing_support::NobodyId, testing_support::NobodyId));
  dir.Put("VARN.CFG", Config(512, 20));
  dir.Put("SCHEDULE.DAT", Rev0Record(1));
  ASSERT_EQ(0, chown((dir / "SCHEDULE.DAT").c_str(), testing_support::NobodyId,
                     testing_support::NobodyId));
  ASSERT_EQ(0, chmod((dir / "SCHEDULE.DAT").c_str(), 0640));

  testing_support::UpdateOutput run = RunUpdate(dir);

  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ(Concat({Bytes{1}, Rev1Record(Rev0Record(1), 20)}), dir.Get("SCHEDULE.DAT"));
  struct stat st;
  ASSERT_EQ(0, stat((dir / "SCHEDULE.DAT").c_str(), &st));
  EXPECT_EQ(testing_support::NobodyId, st.st_uid);
  EXPECT_EQ(testing_support::NobodyId, st.st_gid);
  // The mask takes in the set-id and sticky bits as well, so a new file that gained one of them
  // would fail here.
  EXPECT_EQ(0640u, st.st_mode & 07777);
}

// A user who may write another user's SCHEDULE.DAT but cannot hand the new
// file to its owner is refused, before anything is converted.
TEST(Update, RefusesWhenTheOwnerCannotBeKept) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to become nobody";
  ScratchDir dir;
  ASSERT_EQ(0, chown(dir.path().c_str(), testing_support::NobodyId, testing_support::NobodyId));
  dir.Put("VARN.CFG", Config(512, 20));
  dir.Put("SCHEDULE.DAT", Rev0Record(1));
  // Writing is allowed to everyone here, so the mode is no reason to refuse. What fails is giving
  // a file to root as nobody, which the system answers with EPERM.
  ASSERT_EQ(0, chmod((dir / "SCHEDULE.DAT").c_str(), 0666));  // root's, writable by all
  struct stat before;
  ASSERT_EQ(0, stat((dir / "SCHEDULE.DAT").c_str(), &before));

  testing_support::UpdateOutput run = RunUpdate(dir, 0, true);

  EXPECT_EQ(1, run.status);
  EXPECT_EQ(Title, run.out);
  EXPECT_EQ("SCHEDULE.DAT: Operation not permitted\n", run.err);
  struct stat after;
  ASSERT_EQ(0, stat((dir / "SCHEDULE.DAT").c_str(), &after));
  // The same inode means the very same file is still there. A copy renamed into place would have
  // another one, even with equal contents.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(0u, after.st_uid);
  EXPECT_EQ(Rev0Record(1), dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

// A directory the user may write and enter but not list: the files are
// found by their exact names, converted and flushed as anywhere else.
TEST(Update, ConvertsInADirectoryThatCannotBeListed) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to become nobody";
  ScratchDir dir;
  ASSERT_EQ(0, chown(dir.path().c_str(), testing_support::NobodyId, testing_support::NobodyId));
  dir.Put("VARN.CFG", Config(512, 20));
  dir.Put("SCHEDULE.DAT", Rev0Record(1));
  // Both files go to nobody, who then runs the program. Were SCHEDULE.DAT still root's, the run
  // would be refused because its owner cannot be kept.
  for (const char* name : {"VARN.CFG", "SCHEDULE.DAT"})
    ASSERT_EQ(0, chown((dir / name).c_str(), testing_support::NobodyId, testing_support::NobodyId));
  // Write and search permission without read: files can be opened, created and renamed by name,
  // but the directory cannot be opened for reading. Neither the search for names in another case
  // nor the flush of the directory may depend on that.
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0300));

  testing_support::UpdateOutput run = RunUpdate(dir, 0, true);

  ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_EQ(Concat({Bytes{1}, Rev1Record(Rev0Record(1), 20)}), dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
}

// Names that are not regular files: a FIFO would block the open for ever,
// a device would be read without end. Each is reported like a file that
// cannot be read, and nothing is created or changed.
struct NotRegularCase {
  const char* what;
  const char* name;  // the name that is not a regular file; the other one is
  // Creates the odd file at `path` and returns 0 on success, as mkfifo, symlink and mkdir do. A
  // plain function pointer is enough because the lambdas below capture nothing.
  int (*make)(const std::string& path);
  std::string err;
  // googletest finds this through the argument's type and prints the case by its name instead of
  // dumping its bytes.
  friend void PrintTo(const NotRegularCase& c, std::ostream* os) { *os << c.what; }
};

class UpdateNotRegular : public ::testing::TestWithParam<NotRegularCase> {};

TEST_P(UpdateNotRegular, IsReportedAndNothingChanges) {
  const NotRegularCase& c = GetParam();
  ScratchDir dir;
  for (const char* name : {"VARN.CFG", "SCHEDULE.DAT"}) {
    // Compared as std::string, since == on two char pointers would compare addresses and not the
    // text.
    if (std::string(name) == c.name) {
      ASSERT_EQ(0, c.make(dir / name));
    } else {
      dir.Put(name, std::string(name) == "VARN.CFG" ? Config(512, 20) : Rev0Record(1));
    }
  }

  testing_support::UpdateOutput run = RunUpdate(dir);

  // A program blocked on opening the FIFO, or reading the device without end, is killed by the
  // alarm RunUpdate sets, and a killed program yields -1.
  EXPECT_EQ(1, run.status) << "-1: it did not end by itself";
  EXPECT_EQ(Title, run.out);
  EXPECT_EQ(c.err, run.err);
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG"}), dir.Names());
  struct stat st;
  // lstat looks at the name itself and does not follow the link to the device. A regular file here
  // would mean that something had been put in its place.
  ASSERT_EQ(0, lstat((dir / c.name).c_str(), &st));
  EXPECT_FALSE(S_ISREG(st.st_mode));
  // Only in this case is SCHEDULE.DAT a regular file whose contents can be compared. In the
  // others, reading it back would block, never end or fail.
  if (std::string(c.name) == "VARN.CFG") {
    EXPECT_EQ(Rev0Record(1), dir.Get("SCHEDULE.DAT"));
  }
}

// `what` becomes part of the test's name unchanged, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, UpdateNotRegular,
    ::testing::Values(NotRegularCase{"FifoScheduleDat", "SCHEDULE.DAT",
                                     [](const std::string& p) { return mkfifo(p.c_str(), 0666); },
                                     "SCHEDULE.DAT: not a regular file\n"},
                      NotRegularCase{"FifoVarnCfg", "VARN.CFG",
                                     [](const std::string& p) { return mkfifo(p.c_str(), 0666); },
                                     "VARN.CFG: not a regular file\n"},
                      NotRegularCase{
                          "DeviceScheduleDat", "SCHEDULE.DAT",
                          [](const std::string& p) { return symlink("/dev/zero", p.c_str()); },
                          "SCHEDULE.DAT: not a regular file\n"},
                      NotRegularCase{"DirectoryScheduleDat", "SCHEDULE.DAT",
                                     [](const std::string& p) { return mkdir(p.c_str(), 0755); },
                                     "SCHEDULE.DAT: not a regular file\n"}),
    [](const ::testing::TestParamInfo<NotRegularCase>& info) { return info.param.what; });

// `present` is the one file that exists, and `err` must name the other.
struct MissingCase {
  const char* present;
  std::string err;
};

class UpdateMissingFile : public ::testing::TestWithParam<MissingCase> {};

TEST_P(UpdateMissingFile, ReportsTheFileAndCreatesNothing) {
  ScratchDir dir;
  // The same contents serve for either file. As a SCHEDULE.DAT, 512 bytes are four records and 56
  // bytes over, yet the expected message is about VARN.CFG: the missing configuration is told
  // before the incomplete record.
  dir.Put(GetParam().present, Config(512, 0));
  testing_support::UpdateOutput run = RunUpdate(dir);
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(Title, run.out);
  EXPECT_EQ(GetParam().err, run.err);
  EXPECT_EQ(std::vector<std::string>{GetParam().present}, dir.Names());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UpdateMissingFile,
    ::testing::Values(MissingCase{"SCHEDULE.DAT", "VARN.CFG: No such file or directory\n"},
                      MissingCase{"VARN.CFG", "SCHEDULE.DAT: No such file or directory\n"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) {
      // The text has a space and a dot in it, neither of which googletest accepts in a test name.
      return testing_support::TestNameOf(std::string("only ") + info.param.present);
    });

// `configSize` is the length of VARN.CFG, whose width is 44 wherever offset 394 lies inside it.
// `converted` is the whole expected file, leading byte included.
struct ShapeCase {
  const char* what;
  std::size_t configSize;
  Bytes schedule;
  Bytes converted;
};

class UpdateShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(UpdateShapes, ConvertWholeRecords) {
  const ShapeCase& c = GetParam();
  ScratchDir dir;
  dir.Put("VARN.CFG", Config(c.configSize, 44));
  dir.Put("SCHEDULE.DAT", c.schedule);
  testing_support::UpdateOutput run = RunUpdate(dir);
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ(Success, run.out);
  EXPECT_EQ(c.converted, dir.Get("SCHEDULE.DAT"));
}

// `n` must not exceed the size of `bytes`, or the range would run past its end.
Bytes FirstBytes(const Bytes& bytes, std::size_t n) {
  return Bytes(bytes.begin(), bytes.begin() + n);
}

// Cut inside the command, which starts at byte 34: the name and all number fields are complete,
// and the record still counts as a part.
const Bytes Partial = FirstBytes(Rev0Record(5), 60);

// An empty schedule turns into the leading byte alone. With 395 bytes, offset 394 is the last one
// and the width 44 is used. With 394 bytes it is just missing, and the records get width 0 without
// an error.
INSTANTIATE_TEST_SUITE_P(
    Files, UpdateShapes,
    ::testing::Values(ShapeCase{"empty schedule", 512, {}, {1}},
                      ShapeCase{"config just holding byte 394", 395, Rev0Record(2),
                                Concat({Bytes{1}, Rev1Record(Rev0Record(2), 44)})},
                      ShapeCase{"config too short: auto-adjust", 394, Rev0Record(2),
                                Concat({Bytes{1}, Rev1Record(Rev0Record(2), 0)})},
                      ShapeCase{"longer config", 600, Rev0Record(3),
                                Concat({Bytes{1}, Rev1Record(Rev0Record(3), 44)})}),
    testing_support::NameFrom(&ShapeCase::what));

// `err` gives the length of the remainder after dividing by 114, not the length of the file.
struct TrailingCase {
  const char* what;
  Bytes schedule;
  std::string err;
};

class UpdateTrailingBytes : public ::testing::TestWithParam<TrailingCase> {};

// A revision-0 file that does not end on a whole record is refused: nothing
// changes (a SCHEDULE.NEW left by an earlier run stays too) and nothing is
// made.
TEST_P(UpdateTrailingBytes, AreRefusedAndNothingChanges) {
  const TrailingCase& c = GetParam();
  ScratchDir dir;
  dir.Put("VARN.CFG", Config(512, 44));
  dir.Put("SCHEDULE.DAT", c.schedule);
  // Its own contents rather than a converted record, so that a SCHEDULE.NEW written anew by this
  // run could not pass for the old one.
  const Bytes leftOver = {'o', 'l', 'd'};
  dir.Put("SCHEDULE.NEW", leftOver);
  testing_support::UpdateOutput run = RunUpdate(dir);
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(Title, run.out);
  EXPECT_EQ(c.err, run.err);
  EXPECT_EQ(c.schedule, dir.Get("SCHEDULE.DAT"));
  EXPECT_EQ(leftOver, dir.Get("SCHEDULE.NEW"));
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "SCHEDULE.NEW", "VARN.CFG"}), dir.Names());
}

// The first file has 2 * 114 + 72 = 300 bytes, and 72 are told. The last has 113, one short of a
// record: it must be refused as a part, not taken for an empty schedule.
INSTANTIATE_TEST_SUITE_P(
    Files, UpdateTrailingBytes,
    ::testing::Values(TrailingCase{"two records and 72 bytes",
                                   Concat({Rev0Record(1), Rev0Record(2),
                                           FirstBytes(Rev0Record(3), 72)}),
                                   "SCHEDULE.DAT: 72 bytes after the last whole record\n"},
                      TrailingCase{"one record and a part", Concat({Rev0Record(1), Partial}),
                                   "SCHEDULE.DAT: 60 bytes after the last whole record\n"},
                      TrailingCase{"less than one record", FirstBytes(Rev0Record(4), 113),
                                   "SCHEDULE.DAT: 113 bytes after the last whole record\n"}),
    testing_support::NameFrom(&TrailingCase::what));

TEST(Update, TextsAreCopiedWholeWithTheBytesBehindTheirNul) {
  ScratchDir dir;
  dir.Put("VARN.CFG", Config(512, 18));
  Bytes full = Rev0Record(1);
  // Fills bytes 0 to 14 and leaves byte 15 zero, the longest name that fits. The command likewise
  // fills 34 to 112 and keeps byte 113.
  std::memset(full.data(), 'N', 15);       // 15 characters and the NUL
  std::memset(full.data() + 34, 'C', 79);  // 79 characters and the NUL
  Bytes junk = Rev0Record(2);
  // "REP2.TXT" ends at byte 7 and "run 2" at byte 38, so both letters lie in padding. A conversion
  // that copied the texts as C strings would lose them.
  junk[14] = 'J';   // behind the report name's NUL
  junk[100] = 'K';  // behind the command's NUL
  dir.Put("SCHEDULE.DAT", Concat({full, junk}));

  ASSERT_EQ(0, RunUpdate(dir).status);

  EXPECT_EQ(Concat({Bytes{1}, Rev1Record(full, 18), Rev1Record(junk, 18)}),
            dir.Get("SCHEDULE.DAT"));
}

TEST(Update, UsesExistingFilesOfAnyCaseAndKeepsTheMode) {
  ScratchDir dir;
  dir.Put("varn.cfg", Config(512, 25));
  dir.Put("Schedule.Dat", Rev0Record(1));
  chmod((dir / "Schedule.Dat").c_str(), 0640);
  // The leftover's name is in another case as well. The listing below shows that it is gone and
  // that no upper-case twin of any file was made.
  dir.Put("schedule.new", {'o', 'l', 'd'});

  testing_support::UpdateOutput run = RunUpdate(dir);

  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ((std::vector<std::string>{"Schedule.Dat", "varn.cfg"}), dir.Names());
  EXPECT_EQ(Concat({Bytes{1}, Rev1Record(Rev0Record(1), 25)}), dir.Get("Schedule.Dat"));
  struct stat st;
  ASSERT_EQ(0, stat((dir / "Schedule.Dat").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
}

// A SCHEDULE.DAT that is a symbolic link stays one; the file it points at
// (through a chain of links, in another directory) takes the new contents.
TEST(Update, SymbolicLinkKeepsPointingAtTheReplacedTarget) {
  ScratchDir dir, elsewhere;
  dir.Put("VARN.CFG", Config(512, 30));
  elsewhere.Put("real.dat", Rev0Record(1));
  ASSERT_EQ(0, symlink((elsewhere / "real.dat").c_str(), (dir / "middle").c_str()));
  // A relative target, which is resolved from the directory of the link. The chain runs from
  // SCHEDULE.DAT to middle and on to real.dat in the other directory, so following one link only
  // would not reach the file.
  ASSERT_EQ(0, symlink("middle", (dir / "SCHEDULE.DAT").c_str()));

  testing_support::UpdateOutput run = RunUpdate(dir);

  EXPECT_EQ(0, run.status) << run.err;
  struct stat st;
  // lstat, because stat would follow the links and report real.dat. A rename onto the name
  // SCHEDULE.DAT itself would have left a regular file here.
  ASSERT_EQ(0, lstat((dir / "SCHEDULE.DAT").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Concat({Bytes{1}, Rev1Record(Rev0Record(1), 30)}), elsewhere.Get("real.dat"));
  // In byte order, where upper-case letters come before lower-case ones.
  EXPECT_EQ((std::vector<std::string>{"SCHEDULE.DAT", "VARN.CFG", "middle"}), dir.Names());
}

// The title's middle dot as the locale can show it, off a terminal too.
// (On a terminal: update_screen_test.)
TEST(Update, TitleFollowsTheLocaleInAFile) {
  ScratchDir dir;
  dir.Put("VARN.CFG", Config(512, 0));
  dir.Put("SCHEDULE.DAT", Rev0Record(1));
  // The C locale cannot show the middle dot, so a plain full stop takes the place of its two
  // bytes. The expected text is written out because Title holds the UTF-8 form.
  EXPECT_EQ("UPDATE . update SCHEDULE.DAT from revision 0 ==> 1\nUpdate succesfull\n\n",
            RunUpdate(dir, 0, false, {"C", nullptr}).out);
}

}  // namespace
