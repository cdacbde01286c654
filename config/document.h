// The two files as the text describes them: for each record the values of
// its named fields and the raw bytes no field shows; for SCHEDULE.DAT also
// whether it exists and the bytes behind its entries. Made from the files'
// bytes (export, get, set) or from a text (import), and turned back into
// bytes (import, set).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/fields.h"
#include "config/value.h"

namespace config {

using Bytes = std::vector<std::uint8_t>;

// Where a value stands in a text (1-based); 0 when it did not come from one.
struct Position {
  int line = 0;
  int column = 0;
};

struct RawChunk {
  std::size_t offset;  // within the record (VARN.CFG: within the file)
  Bytes bytes;
  Position at;
};

struct Record {
  std::vector<std::optional<Value>> values;  // by field index
  std::vector<Position> at;                  // by field index
  std::vector<RawChunk> raw;                 // by offset
};

inline constexpr int MaxTypedEntries = 10;

struct Document {
  Record config;
  bool hasSchedule = false;  // SCHEDULE.DAT exists
  Position scheduleAt;
  std::vector<Record> schedule;  // at most ten
  Bytes scheduleTail;            // a partial entry, entries past the tenth
  Position tailAt;
};

// An empty record of the layout: no values, no raw bytes.
Record EmptyRecord(const RecordLayout& layout);

// The record's values and the raw bytes the values do not reproduce.
// `bytes` may be longer than the record (VARN.CFG beyond 512 bytes): the
// rest goes raw, whole.
Record Describe(const RecordLayout& layout, const std::uint8_t* bytes, std::size_t size);

// A usable VARN.CFG (at least 512 bytes, byte 0 = 4) and SCHEDULE.DAT
// (first byte 1, or none) as a document.
Document DescribeFiles(const Bytes& config, const std::optional<Bytes>& schedule);

// A VARN.CFG VARNCFG reads: at least 512 bytes, byte 0 the record version.
bool UsableConfig(const Bytes& config);
// A SCHEDULE.DAT of the revision VARNCFG reads (first byte 1), or none.
bool ScheduleInScope(const std::optional<Bytes>& schedule);

struct BuildError {
  Position at;
  std::string key;  // the value's key, or "" for the text as a whole
  std::string message;
};

// The bytes of a record: the new record, the values over it, the raw bytes
// over the bits the values do not own. Adds to `errors` what does not fit.
Bytes BuildRecord(const RecordLayout& layout, const Record& record, std::vector<BuildError>& errors,
                  const std::string& keyPrefix);

struct Files {
  Bytes config;
  std::optional<Bytes> schedule;  // none: no SCHEDULE.DAT
};

// Both files from the document; false with every value and raw byte that
// does not fit in `errors`.
bool BuildFiles(const Document& document, Files& files, std::vector<BuildError>& errors);

}  // namespace config
