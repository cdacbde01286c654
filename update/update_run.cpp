#include "update/update_run.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/tty/control_sequences.h"
#include "records/bare_name.h"
#include "records/config_record.h"
#include "records/file_io.h"
#include "records/regular_file.h"
#include "records/schedule_record.h"
#include "records/schedule_write.h"
#include "update/convert_stream.h"

namespace update {
namespace {

namespace sequences = platform::tty::sequences;

// Without colours: yellow (0Eh) is a bright text, light grey the normal one.
constexpr std::string_view Yellow = sequences::BoldYellow;
constexpr std::string_view LightGrey = sequences::LightGrey;
constexpr std::string_view Bright = sequences::Bold;
constexpr std::string_view Reset = sequences::NormalRendition;
// 0xFA of code page 437, the middle dot; a full stop where the locale
// cannot show it.
constexpr const char* Utf8Title = "UPDATE \xC2\xB7 update SCHEDULE.DAT from revision 0 ==> 1\n";
constexpr const char* AsciiTitle = "UPDATE . update SCHEDULE.DAT from revision 0 ==> 1\n";

class UpdateRun {
 public:
  UpdateRun(int dirFd, const Console& console, const records::WriteSteps& steps)
      : dirFd_(dirFd), console_(console), steps_(steps) {}

  int Run() {
    Say(sequences::ClearScreen, console_.colour ? Yellow : Bright);
    Print(console_.utf8 ? Utf8Title : AsciiTitle);
    Say(console_.colour ? LightGrey : Reset, {});
    int status = Convert();
    Say(Reset, {});
    std::fflush(console_.out);
    return status;
  }

 private:
  int Convert() {
    // Only regular files are read: a FIFO would block the open for ever.
    if (int error = records::OpenRegularAt(
            dirFd_, records::FindNameIgnoringCaseAt(dirFd_, records::ConfigFileName), O_RDONLY,
            config_)) {
      return Fail(records::ConfigFileName, error);
    }
    // VARNCFG holds VARN.CFG exclusively while it runs; do not wait for it.
    if (flock(config_.get(), LOCK_SH | LOCK_NB) != 0) return Fail(records::ConfigFileName, errno);

    const std::string scheduleName =
        records::FindNameIgnoringCaseAt(dirFd_, records::ScheduleFileName);
    if (int error = records::OpenRegularAt(dirFd_, scheduleName, O_RDONLY, schedule_)) {
      return Fail(records::ScheduleFileName, error);
    }

    std::uint8_t first = 0;
    std::size_t got = 0;
    if (int error = records::ReadFullAt(schedule_.get(), &first, 1, 0, got)) {
      return Fail(records::ScheduleFileName, error);
    }
    const bool converted = got == 1 && first == records::ScheduleRevision;
    // A revision-0 file that does not end on a whole record is refused
    // before anything is touched: converting it would lose its last bytes.
    if (!converted) {
      struct stat st {};
      if (fstat(schedule_.get(), &st) != 0) return Fail(records::ScheduleFileName, errno);
      if (std::size_t trailing = TrailingBytes(static_cast<std::uint64_t>(st.st_size))) {
        return FailTrailing(trailing);
      }
    }
    // A SCHEDULE.NEW left by an interrupted run goes, also when there is
    // nothing to convert. It is made beside the file the name finally
    // stands for, so that one rename puts it in place.
    const records::ReplaceResult leftover =
        records::RemoveLeftoverTemporary(dirFd_, records::UpdateScheduleWriter, steps_);
    if (leftover.error != 0) return Fail(NameFor(leftover.step, false), leftover.error);

    if (converted) {
      Print("SCHEDULE.DAT already updated!\n");
      return 1;
    }

    std::uint8_t config[records::ConfigSize] = {};
    std::size_t configBytes = 0;
    if (int error = records::ReadFull(config_.get(), config, sizeof config, configBytes)) {
      return Fail(records::ConfigFileName, error);
    }
    // A record too short to hold the width leaves every report auto-adjusting.
    const std::uint8_t width = configBytes > records::ConfigAreatagWidthOffset
                                   ? config[records::ConfigAreatagWidthOffset]
                                   : records::AutoAreatagWidth;

    bool failedWriting = true;
    std::size_t trailing = 0;
    // The setting refuses where the owner cannot be kept: another user's
    // schedule would become ours, and a user who may only write it could
    // no longer (an in-place rewrite of a large file is not safe either).
    const records::ReplaceResult result = records::ReplaceSchedule(
        dirFd_, records::UpdateScheduleWriter,
        [&](records::FileWriter& out) {
          if (int error = out.Append(&records::ScheduleRevision, 1)) return error;
          const StreamResult stream = ConvertStream(schedule_.get(), out, width);
          failedWriting = stream.inWriting;
          trailing = stream.trailing;
          // A file that grew by a part of a record while it was read is not
          // put in place either.
          return stream.error != 0 ? stream.error : trailing != 0 ? EINVAL : 0;
        },
        steps_);
    if (trailing != 0) return FailTrailing(trailing);
    if (result.error != 0) return Fail(NameFor(result.step, failedWriting), result.error);
    Print("Update succesfull\n\n");
    return 0;
  }

  // The file a failure is reported on; an owner that cannot be kept is a
  // refusal to replace SCHEDULE.DAT.
  static const char* NameFor(records::ReplaceStep step, bool failedWriting) {
    switch (step) {
      case records::ReplaceStep::Temporary:
      case records::ReplaceStep::Flush:
        return records::ScheduleNewFileName;
      case records::ReplaceStep::Write:
        return failedWriting ? records::ScheduleNewFileName : records::ScheduleFileName;
      case records::ReplaceStep::Done:
      case records::ReplaceStep::Target:
      case records::ReplaceStep::Owner:
      case records::ReplaceStep::Rename:
      case records::ReplaceStep::SyncDirectory:
        break;
    }
    return records::ScheduleFileName;
  }

  int Fail(const char* name, int error) { return Tell(name, records::ErrorText(error)); }

  int FailTrailing(std::size_t trailing) {
    return Tell(records::ScheduleFileName,
                std::to_string(trailing) + " bytes after the last whole record");
  }

  // "NAME: text" on the error stream, after what the output holds so far.
  int Tell(const char* name, const std::string& text) {
    std::fflush(console_.out);
    std::fprintf(console_.err, "%s: %s\n", name, text.c_str());
    std::fflush(console_.err);
    return 1;
  }

  void Print(const char* text) { std::fputs(text, console_.out); }

  // Screen control only where the output is a terminal.
  void Say(std::string_view first, std::string_view second) {
    if (!console_.terminal) return;
    for (std::string_view part : {first, second}) {
      // An empty view may hold no pointer at all, which fwrite must not get.
      if (!part.empty()) std::fwrite(part.data(), 1, part.size(), console_.out);
    }
  }

  const int dirFd_;
  const Console console_;
  const records::WriteSteps& steps_;
  records::FileDescriptor config_;
  records::FileDescriptor schedule_;
};

}  // namespace

int RunUpdate(int dirFd, const Console& console, const records::WriteSteps& steps) {
  return UpdateRun(dirFd, console, steps).Run();
}

}  // namespace update
