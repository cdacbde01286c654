/*
 * Turns a command line into one locked pass over VARN.CFG and SCHEDULE.DAT. Run reads the options,
 * checks the argument count and calls one method of Command, whose result is the exit status. The
 * methods that change single values lock, read the files into old_, describe them as a Document,
 * alter that in memory and build both files from it before anything is written. Import builds its
 * files from a text instead and takes the lock only once the text has proved good. Failures are
 * printed where they are found, so callers just pass the status on.
 */
#include "config/run.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "config/check.h"
#include "config/document.h"
#include "config/dry_run.h"
#include "config/edits.h"
#include "config/keys.h"
#include "config/lock_holder.h"
#include "config/text_reader.h"
#include "config/text_writer.h"
#include "config/varn_files.h"
#include "records/bare_name.h"
#include "records/config_record.h"
#include "records/file_io.h"
#include "records/regular_file.h"
#include "records/schedule_record.h"
#include "version/version.h"

namespace config {
namespace {

constexpr const char* Usage =
    "Usage: varn-config [-C DIR] [--wait SECONDS] COMMAND\n"
    "VARN's VARN.CFG and SCHEDULE.DAT as text, and back.\n"
    "\n"
    "Commands:\n"
    "  export             write the text of both files to standard output\n"
    "  import FILE        write both files as the text in FILE (- for standard input) says\n"
    "  get KEY            print one value\n"
    "  set KEY VALUE [KEY VALUE ...]\n"
    "                     change values, in the order given, in one write\n"
    "  new-schedule [FIELD VALUE ...]\n"
    "                     add a schedule entry and print its number\n"
    "  delete-schedule N  remove schedule entry N; the later ones move up\n"
    "  check              report what VARN or VARNCFG would stumble over\n"
    "\n"
    "Options:\n"
    "  -C DIR             work in DIR instead of the current directory\n"
    "  --wait SECONDS     wait up to SECONDS for the lock VARNCFG or another varn-config\n"
    "                     holds (without it, never wait)\n"
    "  --dry-run          import: print what would change, write nothing\n"
    "  --force            import: write over an outdated VARN.CFG or SCHEDULE.DAT\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (check: something found), 2 usage\n"
    "(check: a file could not be read), 3 busy: another program holds the lock.\n"
    "\n"
    "Keys: logFilePath, gechoPath, reportsPath, keepSummaryLog, logLevel, logFileStyle,\n"
    "openedBySetup, importPreset, configAreatagWidth, palette.ROLE, and schedule.N.FIELD\n"
    "with FIELD one of reportName, groups, reportType, options, when, days, dayOfMonth,\n"
    "month, areatagWidth, notBefore, lastRun, command. See varn-config(1).\n";

// Exit statuses; check has a third.
constexpr int Ok = 0;
constexpr int Failed = 1;
constexpr int UsageError = 2;
constexpr int Busy = 3;
// check answers 1 when it found something, so its own failures take 2, the number of a usage error
// elsewhere. A script can thus tell findings from files that could not be read.
constexpr int CheckFound = 1;
constexpr int CheckUnreadable = 2;

// The most a text may be: far above what export writes of any file.
constexpr std::size_t MaxTextSize = std::size_t{64} << 20;
// The errors of one text named each; the rest are counted.
constexpr std::size_t MaxNamedErrors = 100;

struct ImportFlags {
  bool dryRun = false;
  bool force = false;
};

// Serves one command and is then thrown away: files_ takes the lock, old_ keeps what was read
// under it, and Write hands both the new and the old contents to files_.
class Command {
 public:
  // The members are set up in the order of their declaration, so directory_ is copied before the
  // parameter is moved into files_. Declaring files_ first would leave directory_ with a
  // moved-from string.
  Command(std::string directory, int waitSeconds, const Streams& streams,
          const records::WriteSteps& steps)
      : directory_(directory),
        files_(std::move(directory), steps),
        wait_(waitSeconds),
        s_(streams) {}

  int Export() {
    // Ok is 0, so any other status ends the command here. The calls on files_ are tested in the
    // same way, with 0 for success and an errno otherwise.
    if (int status = Load(LockMode::Shared)) return status;
    return Print(WriteText(DescribeFiles(old_.config, old_.schedule)));
  }

  int Get(const std::string& key) {
    if (int status = Load(LockMode::Shared)) return status;
    const Document document = DescribeFiles(old_.config, old_.schedule);
    KeyRef ref;
    if (std::string error = ResolveKey(key, document, ref); !error.empty()) {
      return Say(key + ": " + error);
    }
    const Field& field = LayoutOf(ref).fields[ref.field];
    const std::optional<Value>& value = RecordOf(document, ref).values[ref.field];
    // A missing value has two meanings. A conditional field may have none, which prints an empty
    // line and succeeds; for other fields the stored bytes cannot be shown as a value, which is
    // refused with status 1.
    if (!value) {
      if (field.conditional) return Print("\n");
      return Say(key +
                 ": the stored bytes lie outside what the field can show; export shows "
                 "them under raw");
    }
    return Print(PlainValue(*value, field.hex) + "\n");
  }

  int Set(const std::vector<Change>& changes) {
    // The exclusive lock is taken before the read, not just before the write, so the values being
    // changed are still the current ones when the files are written.
    if (int status = Load(LockMode::Exclusive)) return status;
    Document document = DescribeFiles(old_.config, old_.schedule);
    // The changes touch only the document in memory. An error in a later pair returns before
    // Build, so the earlier pairs are not written either.
    if (std::string error = ApplyChanges(document, changes); !error.empty()) return Say(error);
    return Build(document);
  }

  // The changes come by value because their keys are rewritten here. Callers give bare field
  // names: when AppendEntry returns 3, "groups" becomes "schedule.3.groups", a key of the form
  // that set takes.
  int NewSchedule(std::vector<Change> changes) {
    if (int status = Load(LockMode::Exclusive)) return status;
    Document document = DescribeFiles(old_.config, old_.schedule);
    const std::size_t number = AppendEntry(document);
    // Entries are numbered from 1, which leaves 0 free to mean that no entry could be added.
    if (number == 0)
      return Say(Where(records::ScheduleFileName) +
                 " holds ten entries, as many as VARNCFG's list takes");
    for (Change& change : changes)
      change.key = "schedule." + std::to_string(number) + "." + change.key;
    if (std::string error = ApplyChanges(document, changes); !error.empty()) return Say(error);
    // The number is printed only after the write has succeeded, so a number on standard output
    // belongs to an entry that is in the file.
    if (int status = Build(document)) return status;
    return Print(std::to_string(number) + "\n");
  }

  int DeleteSchedule(const std::string& number) {
    if (int status = Load(LockMode::Exclusive)) return status;
    Document document = DescribeFiles(old_.config, old_.schedule);
    std::size_t n = 0;
    // The order of the two tests matters: n holds the user's number only once ReadShortNumber has
    // accepted it. Words that are no number and numbers without an entry get the same message.
    if (!ReadShortNumber(number, n) || !RemoveEntry(document, n)) {
      return Say("delete-schedule " + number + ": no such entry; " +
                 Where(records::ScheduleFileName) + " holds " +
                 std::to_string(document.schedule.size()) +
                 (document.schedule.size() == 1 ? " entry" : " entries"));
    }
    return Build(document);
  }

  int Import(const std::string& source, ImportFlags flags) {
    std::string text;
    // The source is read and checked to its end before any lock is asked for. A slow standard
    // input therefore keeps no other program waiting, and a faulty text leaves the files
    // untouched.
    if (!ReadSource(source, text)) return Failed;
    Files files;
    std::vector<TextError> errors;
    if (!FilesFromText(text, files, errors)) {
      const std::string name = SourceName(source);
      // With 130 errors the first 100 are printed and a last line says "30 more errors". The
      // errors arrive sorted by position, so the named ones are those nearest the top of the text.
      const std::size_t named = std::min(errors.size(), MaxNamedErrors);
      for (std::size_t i = 0; i < named; ++i) {
        const TextError& e = errors[i];
        std::fprintf(s_.err, "%s:%d:%d: %s\n", name.c_str(), e.at.line, e.at.column,
                     e.message.c_str());
      }
      if (errors.size() > named) {
        const std::size_t more = errors.size() - named;
        std::fprintf(s_.err, "%s: %zu more error%s\n", name.c_str(), more, more == 1 ? "" : "s");
      }
      return Failed;
    }
    bool configExists = true;
    // A dry run only reads, so a shared lock is enough and it must not create VARN.CFG. ENOENT for
    // that very name then just means that there is no file yet; ENOENT for another name remains a
    // failure.
    if (flags.dryRun) {
      if (int error = files_.Lock(LockMode::Shared, false, wait_)) {
        if (error != ENOENT || files_.failedName() != records::ConfigFileName) {
          return SystemError(error);
        }
        configExists = false;
      }
    } else if (int error = files_.Lock(LockMode::Exclusive, true, wait_)) {
      return SystemError(error);
    }
    if (configExists) {
      if (int error = files_.ReadConfig(old_.config)) return SystemError(error);
      // An empty VARN.CFG that this run made is no outdated one.
      configExists = !files_.created();
    }
    if (int error = files_.ReadSchedule(old_.schedule)) return SystemError(error);
    // The refusals stand before the dry run's output, so a dry run without --force is turned down
    // for the same outdated files as the real import.
    if (!flags.force) {
      if (configExists && !UsableConfig(old_.config)) {
        return Say(Where(records::OutdatedConfigText) + " (import --force writes over it)");
      }
      if (!ScheduleInScope(old_.schedule)) {
        return Say(Where(records::WrongRevisionText) +
                   " (varn-update converts a file of revision 0; import --force writes over it)");
      }
    }
    if (flags.dryRun) {
      std::string lines;
      for (const std::string& line : DescribeChanges(old_, configExists, files))
        lines += line + "\n";
      return Print(lines);
    }
    return Write(files);
  }

  // Does not go through Load, which refuses outdated files before they can be examined. Failures
  // are still printed by SystemError, but its Failed becomes CheckUnreadable; Busy keeps its
  // number.
  int Check() {
    if (int error = files_.Lock(LockMode::Shared, false, wait_)) {
      const int status = SystemError(error);
      return status == Busy ? Busy : CheckUnreadable;
    }
    if (int error = files_.ReadConfig(old_.config)) {
      SystemError(error);
      return CheckUnreadable;
    }
    if (int error = files_.ReadSchedule(old_.schedule)) {
      SystemError(error);
      return CheckUnreadable;
    }
    if (int error = files_.EnterDirectory()) {
      SystemError(error);
      return CheckUnreadable;
    }
    const platform::DosView view = platform::DosView::FromEnvironment();
    const std::vector<std::string> findings =
        CheckFiles(old_.config, old_.schedule, view,
                   [](const char* name) -> const char* { return std::getenv(name); });
    std::string text;
    for (const std::string& line : findings) text += line + "\n";
    // Findings that could not be printed count as a failure, so status 1 still means that the
    // findings were shown.
    if (Print(text) != Ok) return CheckUnreadable;
    return findings.empty() ? Ok : CheckFound;
  }

 private:
  // Locks and reads both files; refuses files VARNCFG would refuse.
  int Load(LockMode mode) {
    // The lock comes first, so both files are read under it. VARN.CFG is judged before
    // SCHEDULE.DAT is read, and when both are unusable the message is about VARN.CFG.
    if (int error = files_.Lock(mode, false, wait_)) return SystemError(error);
    if (int error = files_.ReadConfig(old_.config)) return SystemError(error);
    if (!UsableConfig(old_.config)) return Say(Where(records::OutdatedConfigText));
    if (int error = files_.ReadSchedule(old_.schedule)) return SystemError(error);
    if (!ScheduleInScope(old_.schedule)) return Say(Where(records::WrongRevisionText));
    return Ok;
  }

  // The files of the changed document, checked as a whole, in one write.
  int Build(const Document& document) {
    Files files;
    std::vector<BuildError> built;
    // BuildFiles must leave at least one error when it returns false, as front() relies on it.
    // Only the first is printed here, while import names up to MaxNamedErrors of them.
    if (!BuildFiles(document, files, built)) {
      return Say(built.front().key + ": " + built.front().message);
    }
    return Write(files);
  }

  int Write(const Files& files) {
    if (int error = files_.Write(files, old_)) return SystemError(error);
    return Ok;
  }

  // A text of the files or a file's name, as the user finds it from where
  // varn-config was started: under -C the directory goes in front.
  std::string Where(const std::string& text) const {
    if (InStartingDirectory()) return text;
    // back() needs a directory that is not empty, which the test above ensures. Both "conf" and
    // "conf/" give "conf/VARN.CFG".
    return directory_ + (directory_.back() == '/' ? "" : "/") + text;
  }

  bool InStartingDirectory() const { return directory_ == "." || directory_.empty(); }

  static std::string SourceName(const std::string& source) {
    return source == "-" ? "<stdin>" : source;
  }

  bool ReadSource(const std::string& source, std::string& text) {
    // The name is opened as the user gave it, without the -C directory in front. "rb" keeps the
    // bytes as they are.
    std::FILE* in = source == "-" ? s_.in : std::fopen(source.c_str(), "rb");
    if (in == nullptr) {
      std::fprintf(s_.err, "%s: %s\n", source.c_str(), std::strerror(errno));
      return false;
    }
    char buffer[65536];
    std::size_t n;
    bool tooLong = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
      // Tested before the append, so text never grows past the limit. A text of exactly
      // MaxTextSize bytes still passes.
      if (text.size() + n > MaxTextSize) {
        tooLong = true;
        break;
      }
      text.append(buffer, n);
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart. errno is saved at
    // once because the fclose below may change it.
    const bool failed = !tooLong && std::ferror(in) != 0;
    const int error = errno;
    // The standard input belongs to the caller and stays open.
    if (in != s_.in) std::fclose(in);
    if (tooLong) {
      std::fprintf(s_.err, "%s: longer than 64 MiB\n", SourceName(source).c_str());
      return false;
    }
    if (failed) {
      std::fprintf(s_.err, "%s: %s\n", SourceName(source).c_str(), std::strerror(error));
      return false;
    }
    return true;
  }

  int Print(const std::string& text) {
    // fwrite may only fill the buffer, so a full disk can show up as late as the flush. Without
    // the flush here the command would report success. An empty text passes, as 0 bytes were asked
    // for and 0 written.
    if (std::fwrite(text.data(), 1, text.size(), s_.out) != text.size() ||
        std::fflush(s_.out) != 0) {
      std::fprintf(s_.err, "varn-config: standard output: %s\n", std::strerror(errno));
      return Failed;
    }
    return Ok;
  }

  // Returns Failed so that a refusal can be printed and returned in one statement.
  int Say(const std::string& line) {
    std::fprintf(s_.err, "%s\n", line.c_str());
    return Failed;
  }

  // Reports a failure of the files; Busy when another program holds the lock.
  int SystemError(int error) {
    // The name comes from files_ and not from the caller, so this is called straight after the
    // step that failed. It need not be one of the two files; other names are printed without the
    // directory in front.
    const std::string& name = files_.failedName();
    const bool ofFiles = name == records::ConfigFileName || name == records::ScheduleFileName;
    std::string line = (ofFiles ? Where(name) : name) + ": " + records::ErrorText(error);
    if (name == records::ConfigFileName && error == ENOENT) {
      line += InStartingDirectory() ? " (run varncfg here first, or import a text)"
                                    : " (run varncfg there first, or import a text)";
    }
    // The lock is on VARN.CFG, so the same errno for another name is an ordinary failure and gives
    // status 1, not 3.
    const bool busy = name == records::ConfigFileName && IsLockBusy(error);
    if (busy) {
      const std::string holder = files_.lockHolder();
      if (!holder.empty()) line += " (held by " + holder + ")";
    }
    std::fprintf(s_.err, "%s\n", line.c_str());
    return busy ? Busy : Failed;
  }

  std::string directory_;
  VarnFiles files_;
  int wait_;
  // Only a reference: the caller's streams must outlive the Command.
  const Streams& s_;
  // The files as they were read under the lock. In a dry run without a VARN.CFG its config keeps
  // its initial state.
  Files old_;
};

int UsageFailure(const Streams& s, const std::string& message) {
  std::fprintf(s.err, "varn-config: %s\nTry 'varn-config --help'.\n", message.c_str());
  return UsageError;
}

// KEY VALUE pairs; false for an odd count.
bool Pairs(const std::vector<std::string>& words, std::vector<Change>& changes) {
  // An odd count leaves changes as it was. No words at all is a valid list of no pairs:
  // new-schedule accepts that and adds an entry without changes, while set rules it out itself.
  if (words.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < words.size(); i += 2) changes.push_back({words[i], words[i + 1]});
  return true;
}

}  // namespace

int Run(const std::vector<std::string>& args, const Streams& streams,
        const records::WriteSteps& steps) {
  std::string directory = ".";
  int waitSeconds = 0;
  std::size_t at = 0;
  // Ends at the first word that is no option, which is the command. --help and --version answer as
  // soon as they are reached, whatever follows them, and a repeated -C or --wait replaces the
  // earlier one.
  while (at < args.size()) {
    const std::string& arg = args[at];
    if (arg == "--help") {
      std::fputs(Usage, streams.out);
      return std::fflush(streams.out) == 0 ? Ok : Failed;
    }
    if (arg == "--version") {
      std::fputs(version::VersionMessage("varn-config").c_str(), streams.out);
      return std::fflush(streams.out) == 0 ? Ok : Failed;
    }
    if (arg == "-C") {
      if (at + 1 == args.size()) return UsageFailure(streams, "-C needs a directory");
      directory = args[at + 1];
      at += 2;
      continue;
    }
    if (arg == "--wait") {
      std::size_t seconds = 0;
      // The test for a following word must come first, since args[at + 1] does not exist when
      // --wait is the last word.
      if (at + 1 == args.size() || !ReadShortNumber(args[at + 1], seconds)) {
        return UsageFailure(streams, "--wait needs a number of seconds");
      }
      waitSeconds = static_cast<int>(seconds);
      at += 2;
      continue;
    }
    // A lone "-" is not taken for an option; it ends the loop and is then reported as an unknown
    // command.
    if (arg.size() > 1 && arg[0] == '-') return UsageFailure(streams, "unknown option " + arg);
    break;
  }
  if (at == args.size()) return UsageFailure(streams, "no command given");
  const std::string& command = args[at];
  // A copy, because import removes its flags from it. For "-C conf get logLevel" at is 2 and rest
  // holds just "logLevel".
  std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
  // Gives an empty string when the count is right, so each branch can store the result in problem
  // and test it in one expression.
  const auto needs = [&](std::size_t count, const char* what) {
    return rest.size() == count ? std::string() : command + " takes " + what;
  };
  Command run(directory, waitSeconds, streams, steps);
  std::string problem;
  std::vector<Change> changes;
  if (command == "export") {
    if ((problem = needs(0, "no arguments")).empty()) return run.Export();
  } else if (command == "import") {
    ImportFlags flags;
    // The flags may come in either order or repeatedly, but only in front of FILE. Behind it they
    // are counted as further arguments and refused.
    while (!rest.empty() && (rest[0] == "--dry-run" || rest[0] == "--force")) {
      (rest[0] == "--dry-run" ? flags.dryRun : flags.force) = true;
      rest.erase(rest.begin());
    }
    if ((problem = needs(1, "one FILE (- for standard input)")).empty()) {
      return run.Import(rest[0], flags);
    }
  } else if (command == "get") {
    if ((problem = needs(1, "one KEY")).empty()) return run.Get(rest[0]);
  } else if (command == "set") {
    if (!rest.empty() && Pairs(rest, changes)) return run.Set(changes);
    problem = "set takes a KEY and a VALUE";
  } else if (command == "new-schedule") {
    if (Pairs(rest, changes)) return run.NewSchedule(changes);
    problem = "new-schedule takes FIELD VALUE pairs";
  } else if (command == "delete-schedule") {
    if ((problem = needs(1, "one entry number N")).empty()) return run.DeleteSchedule(rest[0]);
  } else if (command == "check") {
    if ((problem = needs(0, "no arguments")).empty()) return run.Check();
  } else {
    problem = "unknown command " + command;
  }
  // A branch that ran its command has returned already, so problem is set by now, either by a
  // branch or by needs.
  return UsageFailure(streams, problem);
}

}  // namespace config
