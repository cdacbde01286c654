/*
 * Detects unsaved edits by comparing the first ConfigSize bytes of both records.
 */
#include "setup/setup_state.h"

#include <cstring>

namespace setup {

bool HasUnsavedChanges(const SetupState& state) {
  return std::memcmp(&state.workingConfig, &state.referenceConfig, records::ConfigSize) != 0;
}

}  // namespace setup
