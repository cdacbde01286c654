/*
 * Turns the bytes of the two files into a Document and a Document back into bytes. Describe reads
 * each field of a record, stores the values again over the record's defaults, and keeps as raw
 * chunks the bytes that still differ in bits no field owns. BuildRecord goes the other way:
 * defaults, then values, then raw bytes on the bits left over. Both must start from the same
 * defaults and mask and take the fields in the same order, or raw bytes would no longer fit what
 * the values leave open. DescribeFiles reads without checking, so UsableConfig and ScheduleInScope
 * must hold for its input.
 */
#include "config/document.h"

#include <algorithm>
#include <cstring>

#include "records/config_record.h"
#include "records/schedule_record.h"

namespace config {
namespace {

// Raw bytes go in runs of at most this many, so a line of the text stays
// short; runs closer than MergeGap bytes are joined.
constexpr std::size_t RawRunLength = 32;
constexpr std::size_t MergeGap = 4;

void AddRuns(const std::uint8_t* bytes, const std::vector<bool>& marked, std::size_t base,
             std::vector<RawChunk>& raw) {
  const std::size_t n = marked.size();
  std::size_t i = 0;
  while (i < n) {
    if (!marked[i]) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    // `end` stands one past the last marked byte, so a run begins and ends with a marked byte and
    // takes in unmarked ones only between them.
    std::size_t end = i + 1;
    // Up to three unmarked bytes are bridged: marks at 5 and 9 give one run from 5 to 9, marks at
    // 5 and 10 give two runs. Forty marked bytes in a row give runs of 32 and 8.
    for (std::size_t j = i + 1; j < n && j < start + RawRunLength; ++j) {
      if (marked[j]) {
        end = j + 1;
      } else if (j + 1 - end >= MergeGap) {
        break;
      }
    }
    raw.push_back({base + start, Bytes(bytes + start, bytes + end), {}});
    i = end;
  }
}

}  // namespace

Record EmptyRecord(const RecordLayout& layout) {
  Record record;
  // The other functions index both lists by field number without a bounds check, so they must have
  // one slot for each field from the start.
  record.values.resize(layout.fields.size());
  record.at.resize(layout.fields.size());
  return record;
}

// `bytes` must hold at least layout.size bytes; all of them are read.
Record Describe(const RecordLayout& layout, const std::uint8_t* bytes, std::size_t size) {
  Record record = EmptyRecord(layout);
  Bytes expected(layout.defaults, layout.defaults + layout.size);
  Bytes shown(layout.fixedMask, layout.fixedMask + layout.size);
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    record.values[i] = layout.fields[i].Show(bytes);
    // A field that shows no value leaves its bits unowned, so they are compared with the defaults
    // below and travel raw if they differ. The order of the fields counts: storing `days` looks at
    // the kind of rule that `when` has just put into `expected`.
    if (record.values[i]) layout.fields[i].Store(*record.values[i], expected.data(), shown.data());
  }
  std::vector<bool> marked(layout.size);
  for (std::size_t i = 0; i < layout.size; ++i) {
    // Only differences in bits that no field owns count. With byte 85h, expected 05h and shown
    // 07h, 80h is left and the byte is marked.
    marked[i] = ((bytes[i] ^ expected[i]) & ~shown[i]) != 0;
  }
  AddRuns(bytes, marked, 0, record.raw);
  // Bytes behind the record are carried whole, zeros too: they give the
  // file its length.
  for (std::size_t at = layout.size; at < size; at += RawRunLength) {
    const std::size_t end = std::min(size, at + RawRunLength);
    record.raw.push_back({at, Bytes(bytes + at, bytes + end), {}});
  }
  return record;
}

Document DescribeFiles(const Bytes& config, const std::optional<Bytes>& schedule) {
  Document document;
  document.config = Describe(ConfigLayout(), config.data(), config.size());
  if (!schedule) return document;
  document.hasSchedule = true;
  const std::size_t size = schedule->size();
  // Skips the revision byte. An empty file would make the tail below start past its end, which is
  // why ScheduleInScope has to come first.
  std::size_t at = 1;
  while (document.schedule.size() < MaxTypedEntries && at + records::ScheduleRecordSize <= size) {
    document.schedule.push_back(
        Describe(ScheduleLayout(), schedule->data() + at, records::ScheduleRecordSize));
    at += records::ScheduleRecordSize;
  }
  // Everything from here on is kept as it stands, whether whole entries past the limit or a
  // partial one.
  document.scheduleTail.assign(schedule->begin() + static_cast<std::ptrdiff_t>(at),
                               schedule->end());
  return document;
}

bool UsableConfig(const Bytes& config) {
  return config.size() >= records::ConfigSize && config[0] == records::ConfigVersion;
}

bool ScheduleInScope(const std::optional<Bytes>& schedule) {
  // No file is in scope, but a file that exists and is empty is not.
  return !schedule || (!schedule->empty() && (*schedule)[0] == records::ScheduleRevision);
}

Bytes BuildRecord(const RecordLayout& layout, const Record& record, std::vector<BuildError>& errors,
                  const std::string& keyPrefix) {
  // The result has the full size of the record even when errors were added, so a caller has to
  // look at `errors` before using it.
  Bytes bytes(layout.defaults, layout.defaults + layout.size);
  Bytes shown(layout.fixedMask, layout.fixedMask + layout.size);
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    // A field without a value keeps the default, and its bits stay open to raw bytes.
    if (!record.values[i]) continue;
    std::string message = layout.fields[i].Store(*record.values[i], bytes.data(), shown.data());
    if (!message.empty())
      errors.push_back({record.at[i], keyPrefix + FieldKey(layout, i), message});
  }
  // Remembers which bytes a raw chunk has set, so that a second chunk cannot silently replace
  // them.
  std::vector<bool> taken(layout.size);
  for (const RawChunk& chunk : record.raw) {
    const std::string key = keyPrefix + "raw." + std::to_string(chunk.offset);
    if (chunk.offset + chunk.bytes.size() > layout.size) {
      errors.push_back({chunk.at, key,
                        "lies beyond the " + std::to_string(layout.size) + " bytes of the record"});
      continue;
    }
    for (std::size_t k = 0; k < chunk.bytes.size(); ++k) {
      const std::size_t at = chunk.offset + k;
      if (taken[at]) {
        errors.push_back(
            {chunk.at, key, "overlaps other raw bytes at offset " + std::to_string(at)});
        break;
      }
      // A mask of FFh marks a byte the layout fixes; among the layouts this is byte 0 of VARN.CFG.
      if (layout.fixedMask[at] == 0xFF) {
        errors.push_back({chunk.at, key, "byte " + std::to_string(at) + " is the record version"});
        break;
      }
      taken[at] = true;
      // Where a value and a raw byte meet, the value keeps its bits. Stored 01h with shown 01h and
      // raw 06h gives 01h | 06h = 07h, although the raw byte has bit 0 clear.
      bytes[at] =
          static_cast<std::uint8_t>((bytes[at] & shown[at]) | (chunk.bytes[k] & ~shown[at]));
    }
  }
  return bytes;
}

bool BuildFiles(const Document& document, Files& files, std::vector<BuildError>& errors) {
  const RecordLayout& configLayout = ConfigLayout();
  // VARN.CFG's raw bytes from 512 on extend the file; they must follow one
  // another without a gap.
  Record record = document.config;
  std::vector<RawChunk> beyond;
  std::vector<RawChunk> inside;
  for (const RawChunk& chunk : record.raw) {
    if (chunk.offset + chunk.bytes.size() <= configLayout.size) {
      inside.push_back(chunk);
    } else if (chunk.offset >= configLayout.size) {
      beyond.push_back(chunk);
    } else {
      errors.push_back({chunk.at, "raw." + std::to_string(chunk.offset),
                        "crosses the end of the record at offset 512"});
    }
  }
  record.raw = inside;
  const std::size_t before = errors.size();
  files.config = BuildRecord(configLayout, record, errors, "");
  // Sorted, so that the order of the chunks in the text does not matter.
  std::sort(beyond.begin(), beyond.end(),
            [](const RawChunk& a, const RawChunk& b) { return a.offset < b.offset; });
  for (const RawChunk& chunk : beyond) {
    // The file grows with each chunk, so its size is the offset the next one must have. After 32
    // bytes at 512 that is 544: a chunk at 530 overlaps, one at 560 leaves a gap.
    if (chunk.offset != files.config.size()) {
      errors.push_back(
          {chunk.at, "raw." + std::to_string(chunk.offset),
           chunk.offset < files.config.size()
               ? "overlaps other raw bytes"
               : "leaves a gap: the bytes from 512 on must follow one another from offset " +
                     std::to_string(files.config.size())});
      // Later chunks would be measured against an end that is already wrong, so only the first
      // misfit is reported.
      break;
    }
    files.config.insert(files.config.end(), chunk.bytes.begin(), chunk.bytes.end());
  }

  files.schedule.reset();
  if (!document.hasSchedule) return errors.size() == before;
  // The braces make a single byte holding the revision; with parentheses the value would be taken
  // as a length.
  Bytes schedule{records::ScheduleRevision};
  for (std::size_t n = 0; n < document.schedule.size(); ++n) {
    Bytes entry = BuildRecord(ScheduleLayout(), document.schedule[n], errors,
                              "schedule." + std::to_string(n + 1) + ".");
    schedule.insert(schedule.end(), entry.begin(), entry.end());
  }
  schedule.insert(schedule.end(), document.scheduleTail.begin(), document.scheduleTail.end());
  files.schedule = std::move(schedule);
  return errors.size() == before;
}

}  // namespace config
