// Random starting files for a monkey run (VARN.CFG, SCHEDULE.DAT, GEcho's
// SETUP.GE) and the check that whatever a run left behind is well formed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "records/config_record.h"
#include "records/gecho_setup.h"
#include "records/schedule_record.h"
#include "tests/support/file_bytes.h"

namespace monkey {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

using testing_support::FileBytes;
using testing_support::WriteBytes;

class FileMonkey {
 public:
  explicit FileMonkey(std::mt19937& random) : random_(random) {}

  // Random bytes; texts without their NUL now and then, to test the readers.
  Bytes Noise(std::size_t size) {
    Bytes bytes(size);
    const bool printable = Pick(2) == 0;
    for (auto& b : bytes) b = static_cast<unsigned char>(printable ? ' ' + Pick(95) : Pick(256));
    return bytes;
  }

  // Absent (empty optional as an empty vector and false), usable, outdated,
  // short, long or pure noise.
  bool Config(Bytes& out) {
    switch (Pick(7)) {
      case 0:
        return false;
      case 1:
        out = Noise(Pick(512));
        return true;  // short
      case 2:
        out = Noise(512 + 1 + Pick(600));
        break;  // longer: the tail must survive
      case 3:
        out = Noise(512);
        out[0] = static_cast<unsigned char>(Pick(4));
        return true;
      default:
        out = Noise(512);
        break;
    }
    out[0] = records::ConfigVersion;
    if (Pick(2)) Terminate(out, 90, 80);   // logFilePath
    if (Pick(2)) Terminate(out, 170, 66);  // gechoPath
    if (Pick(2)) Terminate(out, 236, 66);  // reportsPath
    if (Pick(3) == 0) Put(out, 90 + Pick(3) * 80, "$[LONG]\\$[LONG]");
    return true;
  }

  bool Schedule(Bytes& out) {
    switch (Pick(6)) {
      case 0:
        return false;
      case 1:
        out = Noise(Pick(1400));
        return true;  // any size, any revision
      case 2:
        out = Noise(1 + records::ScheduleRecordRev0Size * (1 + Pick(3)));
        out[0] = 0;
        return true;
      default:
        break;
    }
    const std::size_t n = Pick(13);
    out = Bytes{records::ScheduleRevision};
    for (std::size_t i = 0; i < n; ++i) {
      Bytes record = Noise(records::ScheduleRecordSize);
      if (Pick(2)) Terminate(record, 0, records::ReportNameSize);
      if (Pick(2))
        Terminate(record, records::ScheduleRecordSize - records::CommandSize, records::CommandSize);
      out.insert(out.end(), record.begin(), record.end());
    }
    if (Pick(4) == 0) out.resize(out.size() + Pick(114));  // a torn last record
    return true;
  }

  bool SetupGe(Bytes& out) {
    static const std::size_t sizes[] = {0, 9, 1007, 5604, records::GEchoSetupSize, 70000};
    if (Pick(4) == 0) return false;
    out = Noise(sizes[Pick(6)]);
    if (out.size() >= 2 && Pick(3)) {
      out[0] = records::GEchoSetupRevision;
      out[1] = 0;
    }
    if (out.size() > records::GEchoLogFileOffset + 80 && Pick(2))
      Terminate(out, records::GEchoLogFileOffset, 80);
    return true;
  }

  std::uint32_t Pick(std::uint32_t n) {
    return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_);
  }

 private:
  // A NUL somewhere in the field.
  void Terminate(Bytes& bytes, std::size_t offset, std::size_t size) {
    bytes[offset + Pick(static_cast<std::uint32_t>(size))] = 0;
  }

  static void Put(Bytes& bytes, std::size_t offset, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    bytes[offset + text.size()] = 0;
  }

  std::mt19937& random_;
};

// Empty when `after` is a VARN.CFG a run may leave from `before` (absent
// when `hadFile` is false), else what is wrong with it.
inline std::string CheckConfig(bool hadFile, const Bytes& before, bool hasFile,
                               const Bytes& after) {
  if (!hasFile) return hadFile ? "VARN.CFG vanished" : "";
  if (hadFile && after == before) return "";
  if (!hadFile && after.empty()) return "";  // created, never saved
  if (after.size() < records::ConfigSize)
    return "VARN.CFG of " + std::to_string(after.size()) + " bytes";
  if (after[0] != records::ConfigVersion) return "VARN.CFG version " + std::to_string(after[0]);
  const std::size_t expected = std::max(records::ConfigSize, before.size());
  if (after.size() != expected) return "VARN.CFG grew or shrank to " + std::to_string(after.size());
  if (!std::equal(before.begin() + std::min(before.size(), records::ConfigSize), before.end(),
                  after.begin() + std::min(before.size(), records::ConfigSize)))
    return "bytes beyond the record changed";
  return "";
}

inline std::string CheckSchedule(bool hadFile, const Bytes& before, bool hasFile,
                                 const Bytes& after) {
  if (!hasFile) return "";  // an emptied list removes the file
  if (hadFile && after == before) return "";
  if (after.empty() || after[0] != records::ScheduleRevision) return "SCHEDULE.DAT revision";
  const std::size_t body = after.size() - 1;
  if (body % records::ScheduleRecordSize != 0)
    return "SCHEDULE.DAT of " + std::to_string(after.size()) + " bytes";
  const std::size_t n = body / records::ScheduleRecordSize;
  if (n < 1 || n > records::MaxScheduleRecords)
    return "SCHEDULE.DAT of " + std::to_string(n) + " records";
  return "";
}

}  // namespace monkey
