/*
 * Rewrites the config file in place, working from a copy of its old bytes that is read before
 * anything changes. The steps share one error value: the first failure skips the steps after it
 * and leads to the rollback, which uses that copy.
 */
#include "records/config_write.h"

#include <algorithm>

#include "records/config_record.h"
#include "records/file_io.h"

namespace records {
namespace {

std::vector<std::uint8_t> TailOf(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() <= ConfigSize) return {};
  return std::vector<std::uint8_t>(bytes.begin() + ConfigSize, bytes.end());
}

}  // namespace

int WriteConfigInPlace(int fd, const std::uint8_t* record, const std::vector<std::uint8_t>* tail,
                       const WriteSteps& steps) {
  // What is put back when a step fails.
  std::vector<std::uint8_t> old;
  if (int error = ReadRestAt(fd, 0, old)) return error;
  const bool tailChanges = tail != nullptr && *tail != TailOf(old);

  int error = 0;
  if (tailChanges && !tail->empty()) {
    error = steps.write(steps.context, fd, tail->data(), tail->size(), ConfigSize);
  }
  // With a tail of 100 bytes this is 612, so an old file of 700 bytes is cut and one of 600 is
  // not.
  const off_t length = static_cast<off_t>(ConfigSize + (tail ? tail->size() : 0));
  if (error == 0 && tailChanges && static_cast<off_t>(old.size()) > length) {
    error = steps.truncate(steps.context, fd, length);
  }
  if (error == 0) error = steps.write(steps.context, fd, record, ConfigSize, 0);
  if (error == 0) error = steps.syncFile(steps.context, fd);
  if (error == 0) return 0;

  // Back as it was; this may fail as well, and the first failure is the one told.
  steps.write(steps.context, fd, old.data(), std::min(old.size(), ConfigSize), 0);
  if (tailChanges && old.size() > ConfigSize) {
    steps.write(steps.context, fd, old.data() + ConfigSize, old.size() - ConfigSize, ConfigSize);
  }
  // Also undoes growth: a file that was empty before a failed write goes back to 0 bytes, not 512.
  steps.truncate(steps.context, fd, static_cast<off_t>(old.size()));
  steps.syncFile(steps.context, fd);
  return error;
}

}  // namespace records
