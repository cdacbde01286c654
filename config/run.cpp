#include "config/run.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "config/check.h"
#include "config/document.h"
#include "config/keys.h"
#include "config/text_reader.h"
#include "config/text_writer.h"
#include "config/varn_files.h"
#include "records/config_record.h"
#include "records/file_io.h"
#include "records/regular_file.h"
#include "records/schedule_record.h"
#include "version/version.h"

namespace config {
namespace {

constexpr const char* Usage =
    "Usage: varn-config [-C DIR] COMMAND\n"
    "VARN's VARN.CFG and SCHEDULE.DAT as text, and back.\n"
    "\n"
    "Commands:\n"
    "  export             write the text of both files to standard output\n"
    "  import FILE        write both files as the text in FILE (- for standard input) says\n"
    "  get KEY            print one value\n"
    "  set KEY VALUE      change one value\n"
    "  check              report what VARN or VARNCFG would stumble over\n"
    "\n"
    "Options:\n"
    "  -C DIR             work in DIR instead of the current directory\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Keys: logFilePath, gechoPath, reportsPath, keepSummaryLog, logLevel, logFileStyle,\n"
    "openedBySetup, importPreset, configAreatagWidth, palette.ROLE, and schedule.N.FIELD\n"
    "with FIELD one of reportName, groups, reportType, options, when, days, dayOfMonth,\n"
    "month, areatagWidth, notBefore, lastRun, command. See varn-config(1).\n";

// Exit statuses; check has a third.
constexpr int Ok = 0;
constexpr int Failed = 1;
constexpr int UsageError = 2;
constexpr int CheckFound = 1;
constexpr int CheckUnreadable = 2;

bool Usable(const Bytes& config) {
  return config.size() >= records::ConfigSize && config[0] == records::ConfigVersion;
}

bool ScheduleInScope(const std::optional<Bytes>& schedule) {
  return !schedule || (!schedule->empty() && (*schedule)[0] == records::ScheduleRevision);
}

class Command {
 public:
  Command(std::string directory, const Streams& streams, const records::WriteSteps& steps)
      : files_(std::move(directory), steps), s_(streams) {}

  int Export() {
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
    if (!value) {
      if (field.conditional) return Print("\n");
      return Say(key +
                 ": the stored bytes lie outside what the field can show; export shows "
                 "them under raw");
    }
    return Print(PlainValue(*value, field.hex) + "\n");
  }

  int Set(const std::string& key, const std::string& text) {
    if (int status = Load(LockMode::Exclusive)) return status;
    Document document = DescribeFiles(old_.config, old_.schedule);
    KeyRef ref;
    if (std::string error = ResolveKey(key, document, ref); !error.empty()) {
      return Say(key + ": " + error);
    }
    Value value;
    std::string error;
    if (!ParsePlain(LayoutOf(ref), ref.field, text, value, error)) return Say(key + ": " + error);
    RecordOf(document, ref).values[ref.field] = value;
    Files files;
    std::vector<BuildError> built;
    if (!BuildFiles(document, files, built)) {
      return Say(built.front().key + ": " + built.front().message);
    }
    return Write(files);
  }

  int Import(const std::string& source) {
    std::string text;
    if (!ReadSource(source, text)) return Failed;
    Files files;
    std::vector<TextError> errors;
    if (!FilesFromText(text, files, errors)) {
      const std::string name = source == "-" ? "<stdin>" : source;
      for (const TextError& e : errors) {
        std::fprintf(s_.err, "%s:%d:%d: %s\n", name.c_str(), e.at.line, e.at.column,
                     e.message.c_str());
      }
      return Failed;
    }
    if (int error = files_.Lock(LockMode::Exclusive, true)) return SystemError(error);
    if (int error = files_.ReadConfig(old_.config)) return SystemError(error);
    if (int error = files_.ReadSchedule(old_.schedule)) return SystemError(error);
    return Write(files);
  }

  int Check() {
    if (int error = files_.Lock(LockMode::Shared, false)) {
      SystemError(error);
      return CheckUnreadable;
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
    if (Print(text) != Ok) return CheckUnreadable;
    return findings.empty() ? Ok : CheckFound;
  }

 private:
  // Locks and reads both files; refuses files VARNCFG would refuse.
  int Load(LockMode mode) {
    if (int error = files_.Lock(mode, false)) return SystemError(error);
    if (int error = files_.ReadConfig(old_.config)) return SystemError(error);
    if (!Usable(old_.config)) return Say(records::OutdatedConfigText);
    if (int error = files_.ReadSchedule(old_.schedule)) return SystemError(error);
    if (!ScheduleInScope(old_.schedule)) return Say(records::WrongRevisionText);
    return Ok;
  }

  int Write(const Files& files) {
    if (int error = files_.Write(files, old_)) return SystemError(error);
    return Ok;
  }

  bool ReadSource(const std::string& source, std::string& text) {
    std::FILE* in = source == "-" ? s_.in : std::fopen(source.c_str(), "rb");
    if (in == nullptr) {
      std::fprintf(s_.err, "%s: %s\n", source.c_str(), std::strerror(errno));
      return false;
    }
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    if (in != s_.in) std::fclose(in);
    if (failed) {
      std::fprintf(s_.err, "%s: %s\n", source == "-" ? "<stdin>" : source.c_str(),
                   std::strerror(error));
      return false;
    }
    return true;
  }

  int Print(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), s_.out) != text.size() ||
        std::fflush(s_.out) != 0) {
      std::fprintf(s_.err, "varn-config: standard output: %s\n", std::strerror(errno));
      return Failed;
    }
    return Ok;
  }

  int Say(const std::string& line) {
    std::fprintf(s_.err, "%s\n", line.c_str());
    return Failed;
  }

  int SystemError(int error) {
    std::fprintf(s_.err, "%s: %s\n", files_.failedName().c_str(),
                 records::ErrorText(error).c_str());
    return Failed;
  }

  VarnFiles files_;
  const Streams& s_;
  Files old_;
};

int UsageFailure(const Streams& s, const std::string& message) {
  std::fprintf(s.err, "varn-config: %s\nTry 'varn-config --help'.\n", message.c_str());
  return UsageError;
}

}  // namespace

int Run(const std::vector<std::string>& args, const Streams& streams,
        const records::WriteSteps& steps) {
  std::string directory = ".";
  std::size_t at = 0;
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
    if (arg.size() > 1 && arg[0] == '-') return UsageFailure(streams, "unknown option " + arg);
    break;
  }
  if (at == args.size()) return UsageFailure(streams, "no command given");
  const std::string& command = args[at];
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                      args.end());
  const auto needs = [&](std::size_t count, const char* what) {
    return rest.size() == count ? std::string() : command + " takes " + what;
  };
  Command run(directory, streams, steps);
  std::string problem;
  if (command == "export") {
    if ((problem = needs(0, "no arguments")).empty()) return run.Export();
  } else if (command == "import") {
    if ((problem = needs(1, "one FILE (- for standard input)")).empty()) return run.Import(rest[0]);
  } else if (command == "get") {
    if ((problem = needs(1, "one KEY")).empty()) return run.Get(rest[0]);
  } else if (command == "set") {
    if ((problem = needs(2, "a KEY and a VALUE")).empty()) return run.Set(rest[0], rest[1]);
  } else if (command == "check") {
    if ((problem = needs(0, "no arguments")).empty()) return run.Check();
  } else {
    problem = "unknown command " + command;
  }
  return UsageFailure(streams, problem);
}

}  // namespace config
