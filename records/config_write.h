// VARN.CFG written in place, the one way for every program. The file is
// held open and locked while it is written, so it is never replaced: a
// rename would leave the lock behind with the old file.
#pragma once

#include <cstdint>
#include <vector>

#include "records/write_steps.h"

namespace records {

// Writes `record` (ConfigSize bytes) at offset 0 of the file open as `fd`,
// last and in one write. With `tail` the bytes from ConfigSize on become
// `*tail` (written only when they differ, the file cut where it was
// longer); without it they stay as they are. Then the file is flushed.
// When a step fails, what was written is put back: the old bytes over all
// the writes reached, the old length, flushed again. Every step goes
// through `steps`. 0, or the errno of the step that failed.
int WriteConfigInPlace(int fd, const std::uint8_t* record, const std::vector<std::uint8_t>* tail,
                       const WriteSteps& steps);

}  // namespace records
