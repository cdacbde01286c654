// SafeReplace on real files: the bytes, owner and mode it leaves, and what
// stays when it fails part of the way.
#include "records/safe_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "records/file_io.h"
#include "records/regular_file.h"
#include "tests/support/scratch_dir.h"

namespace {

using records::ReplaceResult;
using records::ReplaceStep;
using records::SafeReplace;
using testing_support::Bytes;
using testing_support::ScratchDir;

const Bytes OldBytes = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
const Bytes NewBytes = {'n', 'e', 'w', '!'};

// A write callback that puts `bytes` and records that it ran.
struct Writer {
  Bytes bytes = NewBytes;
  int calls = 0;
  int operator()(records::FileWriter& out) {
    ++calls;
    return out.Append(bytes.data(), bytes.size());
  }
};

struct stat LstatOf(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st;
}

int OpenDir(const ScratchDir& dir) {
  return open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The result as one number for a child's exit status: the step times 32
// plus the errno (all used here are below 31), or 31 for NotRegularFile.
constexpr int NotRegularCode = 31;
int Encode(const ReplaceResult& r) {
  const int code = r.error == records::NotRegularFile ? NotRegularCode : r.error;
  return static_cast<int>(r.step) * 32 + (code <= NotRegularCode ? code : 30);
}
int Encoded(ReplaceStep step, int code) { return static_cast<int>(step) * 32 + code; }

// Runs `body` in a child that a hang cannot keep: an alarm ends it, and
// the result is then 255.
template <class Body>
int InChild(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST(SafeReplace, ReplacesTheFileKeepingOwnerAndModeAndLeavesNoTemporary) {
  ScratchDir dir;
  dir.Put("DATA", OldBytes);
  ASSERT_EQ(0, chmod((dir / "DATA").c_str(), 0640));
  const bool root = testing_support::CanDropPrivileges();
  if (root) {
    ASSERT_EQ(0, chown((dir / "DATA").c_str(), 65534, 65534));
  }
  const ino_t oldInode = LstatOf(dir / "DATA").st_ino;
  const int dirFd = OpenDir(dir);

  // While the callback writes, the temporary stands under its own name.
  bool tempSeen = false;
  ReplaceResult r = SafeReplace(dirFd, "DATA", "DATA.NEW", [&](records::FileWriter& out) {
    tempSeen = dir.Has("DATA.NEW") && dir.Get("DATA") == OldBytes;
    return out.Append(NewBytes.data(), NewBytes.size());
  });
  close(dirFd);

  EXPECT_EQ(0, r.error);
  EXPECT_EQ(ReplaceStep::Done, r.step);
  EXPECT_TRUE(tempSeen);
  EXPECT_EQ(NewBytes, dir.Get("DATA"));
  EXPECT_EQ(std::vector<std::string>{"DATA"}, dir.Names());
  const struct stat st = LstatOf(dir / "DATA");
  EXPECT_NE(oldInode, st.st_ino);
  EXPECT_EQ(0640u, st.st_mode & 07777);
  if (root) {
    EXPECT_EQ(65534u, st.st_uid);
    EXPECT_EQ(65534u, st.st_gid);
  }
}

TEST(SafeReplace, NewFileInTheCurrentDirectoryGetsTheUmaskMode) {
  ScratchDir dir;
  Writer writer;
  const int status = InChild([&] {
    umask(027);
    if (chdir(dir.path().c_str()) != 0) return 99;
    return Encode(SafeReplace(AT_FDCWD, "FRESH", "FRESH.TMP", std::ref(writer)));
  });
  EXPECT_EQ(0, status);
  EXPECT_EQ(NewBytes, dir.Get("FRESH"));
  EXPECT_EQ(0640u, LstatOf(dir / "FRESH").st_mode & 07777);
  EXPECT_EQ(std::vector<std::string>{"FRESH"}, dir.Names());
}

// The held directory is written to, whatever its name has become.
TEST(SafeReplace, WritesIntoTheHeldDirectoryAfterItWasRenamed) {
  ScratchDir parent;
  ASSERT_EQ(0, mkdir((parent / "varn").c_str(), 0755));
  const int dirFd = open((parent / "varn").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(0, rename((parent / "varn").c_str(), (parent / "moved").c_str()));
  ASSERT_EQ(0, mkdir((parent / "varn").c_str(), 0755));
  Writer writer;

  ReplaceResult r = SafeReplace(dirFd, "DATA", "DATA.NEW", std::ref(writer));
  close(dirFd);

  EXPECT_EQ(0, r.error);
  EXPECT_EQ(NewBytes, parent.Get("moved/DATA"));
  EXPECT_TRUE(ScratchDir::Names(parent / "varn").empty());
}

// The file a chain of links names is replaced in its own directory, where
// the temporary goes too; the links stay links.
TEST(SafeReplace, FollowsLinksToTheFileTheyName) {
  ScratchDir dir, elsewhere;
  elsewhere.Put("real", OldBytes);
  ASSERT_EQ(0, symlink((elsewhere / "real").c_str(), (dir / "middle").c_str()));
  ASSERT_EQ(0, symlink("middle", (dir / "DATA").c_str()));
  const int dirFd = OpenDir(dir);
  bool tempBesideTarget = false;

  ReplaceResult r = SafeReplace(dirFd, "DATA", "DATA.NEW", [&](records::FileWriter& out) {
    tempBesideTarget = elsewhere.Has("DATA.NEW") && !dir.Has("DATA.NEW");
    return out.Append(NewBytes.data(), NewBytes.size());
  });
  close(dirFd);

  EXPECT_EQ(0, r.error);
  EXPECT_TRUE(tempBesideTarget);
  EXPECT_TRUE(S_ISLNK(LstatOf(dir / "DATA").st_mode));
  EXPECT_TRUE(S_ISLNK(LstatOf(dir / "middle").st_mode));
  EXPECT_EQ(NewBytes, elsewhere.Get("real"));
  EXPECT_EQ(std::vector<std::string>{"real"}, elsewhere.Names());
}

// A failure of the caller's write, half-way or at once, leaves the old file
// and no temporary; so does a name for the temporary that is taken, whose
// file is not ours to remove.
struct FailureCase {
  const char* what;
  int (*write)(records::FileWriter& out);
  bool tempTaken;
  ReplaceResult expected;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }
};

class SafeReplaceFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SafeReplaceFailures, LeaveTheOldFileAsItWas) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  dir.Put("DATA", OldBytes);
  const Bytes taken = {'m', 'i', 'n', 'e'};
  if (c.tempTaken) dir.Put("DATA.NEW", taken);
  const ino_t oldInode = LstatOf(dir / "DATA").st_ino;
  const int dirFd = OpenDir(dir);

  ReplaceResult r = SafeReplace(dirFd, "DATA", "DATA.NEW", c.write);
  close(dirFd);

  EXPECT_EQ(c.expected.error, r.error);
  EXPECT_EQ(c.expected.step, r.step);
  EXPECT_EQ(OldBytes, dir.Get("DATA"));
  EXPECT_EQ(oldInode, LstatOf(dir / "DATA").st_ino);
  if (c.tempTaken) {
    EXPECT_EQ(taken, dir.Get("DATA.NEW"));
    EXPECT_EQ((std::vector<std::string>{"DATA", "DATA.NEW"}), dir.Names());
  } else {
    EXPECT_EQ(std::vector<std::string>{"DATA"}, dir.Names());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SafeReplaceFailures,
    ::testing::Values(FailureCase{"DiskFullHalfWay",
                                  [](records::FileWriter& out) {
                                    const Bytes half(NewBytes.begin(), NewBytes.begin() + 2);
                                    (void)!write(out.fd(), half.data(), half.size());
                                    return ENOSPC;
                                  },
                                  false,
                                  {ENOSPC, ReplaceStep::Write}},
                      FailureCase{"ReadErrorBeforeWriting",
                                  [](records::FileWriter&) { return EIO; },
                                  false,
                                  {EIO, ReplaceStep::Write}},
                      FailureCase{"TemporaryNameTaken",
                                  [](records::FileWriter&) { return 0; },
                                  true,
                                  {EEXIST, ReplaceStep::Temporary}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.what; });

// A real limit on file size: the write fails in the kernel, not in a stub.
TEST(SafeReplace, FileSizeLimitReachedInTheMiddleLeavesTheOldFile) {
  ScratchDir dir;
  dir.Put("DATA", OldBytes);
  const int status = InChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int dirFd = OpenDir(dir);
    const Bytes big(1000, 'x');
    return Encode(SafeReplace(dirFd, "DATA", "DATA.NEW", [&](records::FileWriter& out) {
      return out.Append(big.data(), big.size());
    }));
  });
  EXPECT_EQ(Encoded(ReplaceStep::Write, EFBIG), status);
  EXPECT_EQ(OldBytes, dir.Get("DATA"));
  EXPECT_EQ(std::vector<std::string>{"DATA"}, dir.Names());
}

// A FIFO, a device or a directory at the name is neither opened nor
// replaced; the FIFO would otherwise block the opener for ever.
TEST(SafeReplace, NameThatIsNotARegularFileIsLeftAlone) {
  struct Row {
    const char* what;
    int (*make)(const std::string& path);
    int code;
  };
  const Row rows[] = {
      {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0666); }, NotRegularCode},
      {"device", testing_support::MakeNullDevice, NotRegularCode},
      {"directory", [](const std::string& p) { return mkdir(p.c_str(), 0755); }, NotRegularCode},
  };
  for (const Row& row : rows) {
    ScratchDir dir;
    ASSERT_EQ(0, row.make(dir / "DATA")) << row.what;
    const struct stat before = LstatOf(dir / "DATA");
    Writer writer;
    const int status = InChild([&] {
      const int dirFd = OpenDir(dir);
      ReplaceResult r = SafeReplace(dirFd, "DATA", "DATA.NEW", std::ref(writer));
      return writer.calls == 0 ? Encode(r) : 98;
    });
    EXPECT_EQ(Encoded(ReplaceStep::Target, row.code), status) << row.what;
    EXPECT_EQ(before.st_ino, LstatOf(dir / "DATA").st_ino) << row.what;
    EXPECT_EQ(std::vector<std::string>{"DATA"}, dir.Names()) << row.what;
  }
}

// Another user's file we may write, in a directory of ours: the owner
// cannot be handed on, so nothing is written and the caller decides.
TEST(SafeReplace, OwnerThatCannotBeKeptIsReportedBeforeAnythingIsWritten) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to become nobody";
  ScratchDir dir;
  ASSERT_EQ(0, chown(dir.path().c_str(), 65534, 65534));
  dir.Put("DATA", OldBytes);
  ASSERT_EQ(0, chmod((dir / "DATA").c_str(), 0666));  // root's, writable by all
  const struct stat before = LstatOf(dir / "DATA");

  const int status = testing_support::RunAsNobody([&] {
    Writer writer;
    const int dirFd = OpenDir(dir);
    ReplaceResult r = SafeReplace(dirFd, "DATA", "DATA.NEW", std::ref(writer));
    return writer.calls == 0 ? Encode(r) : 98;
  });

  EXPECT_EQ(Encoded(ReplaceStep::Owner, EPERM), status);
  const struct stat after = LstatOf(dir / "DATA");
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(0u, after.st_uid);
  EXPECT_EQ(OldBytes, dir.Get("DATA"));
  EXPECT_EQ(std::vector<std::string>{"DATA"}, dir.Names());
}

TEST(SafeReplace, ReadOnlyFileIsNotReplaced) {
  if (!testing_support::CanDropPrivileges()) GTEST_SKIP() << "needs root to become nobody";
  ScratchDir dir;
  ASSERT_EQ(0, chown(dir.path().c_str(), 65534, 65534));
  dir.Put("DATA", OldBytes);
  ASSERT_EQ(0, chown((dir / "DATA").c_str(), 65534, 65534));
  ASSERT_EQ(0, chmod((dir / "DATA").c_str(), 0444));

  const int status = testing_support::RunAsNobody([&] {
    Writer writer;
    const int dirFd = OpenDir(dir);
    return Encode(SafeReplace(dirFd, "DATA", "DATA.NEW", std::ref(writer)));
  });

  EXPECT_EQ(Encoded(ReplaceStep::Target, EACCES), status);
  EXPECT_EQ(OldBytes, dir.Get("DATA"));
  EXPECT_EQ(std::vector<std::string>{"DATA"}, dir.Names());
}

}  // namespace
