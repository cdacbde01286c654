#include "update/update_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "records/file_io.h"
#include "records/schedule_record.h"
#include "records/bare_name.h"
#include "records/config_record.h"
#include "update/convert_stream.h"

namespace update {
namespace {

constexpr const char* ClearScreen = "\x1b[H\x1b[2J";
constexpr const char* Yellow = "\x1b[1;33m";
constexpr const char* LightGrey = "\x1b[0;37m";
// Without colours: yellow (0Eh) is a bright text, light grey the normal one.
constexpr const char* Bright = "\x1b[1m";
constexpr const char* Reset = "\x1b[0m";
// 0xFA of code page 437, the middle dot; a full stop where the locale
// cannot show it.
constexpr const char* Utf8Title = "UPDATE \xC2\xB7 update SCHEDULE.DAT from revision 0 ==> 1\n";
constexpr const char* AsciiTitle = "UPDATE . update SCHEDULE.DAT from revision 0 ==> 1\n";

// The file a chain of symbolic links finally names (SCHEDULE.DAT exists, it
// is open); the path itself when it cannot be resolved.
std::string FinalTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  int fd() const { return fd_; }
  // 0, or the errno of the close.
  int Close() {
    if (fd_ < 0) return 0;
    int result = close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

class UpdateRun {
 public:
  UpdateRun(const std::string& dir, const Console& console)
      : dir_(dir),
        console_(console),
        configPath_(records::PathIgnoringCase(dir, records::ConfigFileName)),
        schedulePath_(records::PathIgnoringCase(dir, records::ScheduleFileName)),
        newPath_(records::PathIgnoringCase(dir, records::ScheduleNewFileName)) {}

  int Run() {
    Say(ClearScreen, console_.colour ? Yellow : Bright);
    Print(console_.utf8 ? Utf8Title : AsciiTitle);
    Say(console_.colour ? LightGrey : Reset, nullptr);
    int status = Convert();
    Say(Reset, nullptr);
    std::fflush(console_.out);
    return status;
  }

 private:
  int Convert() {
    config_.Reset(open(configPath_.c_str(), O_RDONLY | O_CLOEXEC));
    if (config_.fd() < 0) return Fail(records::ConfigFileName, errno);
    // VARNCFG holds VARN.CFG exclusively while it runs; do not wait for it.
    if (flock(config_.fd(), LOCK_SH | LOCK_NB) != 0) return Fail(records::ConfigFileName, errno);

    schedule_.Reset(open(schedulePath_.c_str(), O_RDONLY | O_CLOEXEC));
    if (schedule_.fd() < 0) return Fail(records::ScheduleFileName, errno);

    // A file of that name is replaced; a fresh file so that a link or a
    // foreign owner of the old one does not carry over.
    if (unlink(newPath_.c_str()) != 0 && errno != ENOENT) {
      return Fail(records::ScheduleNewFileName, errno);
    }
    newFile_.Reset(open(newPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (newFile_.fd() < 0) return Fail(records::ScheduleNewFileName, errno);
    created_ = true;

    std::uint8_t first = 0;
    ssize_t got = pread(schedule_.fd(), &first, 1, 0);
    if (got < 0) return Fail(records::ScheduleFileName, errno);
    if (got == 1 && first == records::ScheduleRevision) {
      Print("SCHEDULE.DAT already updated!\n");
      RemoveNewFile();
      return 1;
    }

    std::uint8_t config[records::ConfigSize] = {};
    got = records::ReadFull(config_.fd(), config, sizeof config);
    if (got < 0) return Fail(records::ConfigFileName, errno);
    // A record too short to hold the width leaves every report auto-adjusting.
    const std::uint8_t width = static_cast<std::size_t>(got) > records::ConfigAreatagWidthOffset
                                   ? config[records::ConfigAreatagWidthOffset]
                                   : records::AutoAreatagWidth;

    if (records::WriteAll(newFile_.fd(), &records::ScheduleRevision, 1) != 0) {
      return Fail(records::ScheduleNewFileName, errno);
    }
    StreamResult stream = ConvertStream(schedule_.fd(), newFile_.fd(), width);
    if (stream.error != 0) {
      return Fail(stream.inWriting ? records::ScheduleNewFileName : records::ScheduleFileName,
                  stream.error);
    }
    if (int error = KeepMode()) return Fail(records::ScheduleNewFileName, error);
    if (fsync(newFile_.fd()) != 0) return Fail(records::ScheduleNewFileName, errno);
    if (int error = newFile_.Close()) return Fail(records::ScheduleNewFileName, error);
    if (int error = schedule_.Close()) return Fail(records::ScheduleFileName, error);

    // A file we may not write is not replaced, as a read-only file could
    // not be deleted.
    if (faccessat(AT_FDCWD, schedulePath_.c_str(), W_OK, AT_EACCESS) != 0) {
      return Fail(records::ScheduleFileName, errno);
    }
    // One rename puts the new file in place: there is no moment without a
    // SCHEDULE.DAT. A symbolic link keeps pointing at its target, which is
    // replaced, as VARNCFG does when it saves the schedule.
    if (rename(newPath_.c_str(), FinalTarget(schedulePath_).c_str()) != 0) {
      return Fail(records::ScheduleFileName, errno);
    }
    created_ = false;
    SyncDirectory();
    Print("Update succesfull\n\n");
    return 0;
  }

  // The converted file gets the old one's permissions.
  int KeepMode() {
    struct stat old;
    if (fstat(schedule_.fd(), &old) != 0) return errno;
    return fchmod(newFile_.fd(), old.st_mode & 0777) == 0 ? 0 : errno;
  }

  void SyncDirectory() {
    int fd = open(dir_.empty() ? "." : dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // the file is already in place; nothing would be undone by a failure here
    close(fd);
  }

  void RemoveNewFile() {
    newFile_.Close();
    if (created_) unlink(newPath_.c_str());
    created_ = false;
  }

  int Fail(const char* name, int error) {
    RemoveNewFile();
    std::fflush(console_.out);
    std::fprintf(console_.err, "%s: %s\n", name, std::strerror(error));
    std::fflush(console_.err);
    return 1;
  }

  void Print(const char* text) { std::fputs(text, console_.out); }

  void Say(const char* first, const char* second) {
    if (!console_.terminal) return;
    std::fputs(first, console_.out);
    if (second) std::fputs(second, console_.out);
  }

  const std::string dir_;
  const Console console_;
  const std::string configPath_;
  const std::string schedulePath_;
  const std::string newPath_;
  Descriptor config_;
  Descriptor schedule_;
  Descriptor newFile_;
  bool created_ = false;
};

}  // namespace

int RunUpdate(const std::string& dir, const Console& console) {
  return UpdateRun(dir, console).Run();
}

}  // namespace update
