#pragma once

// Who holds a terminal's foreground, for a program that hands it to a child
// and wants it back. Only a foreground nobody else holds is taken: one that
// a job-control shell took while this program was stopped stays the
// shell's, as it would from any background job.

namespace platform {

// Makes this process's group the foreground of terminal `fd` where that
// takes it from nobody: no group holds it, or the one that does has no
// process left alive (a child that ended, or ended ones not reaped yet).
// False only where another live process group holds it; true where this
// group holds it, or where the foreground cannot be read at all. Both
// calls here are async-signal-safe.
bool ClaimForeground(int fd);

// Makes `group` the foreground of terminal `fd`, also from the background
// (SIGTTOU is held meanwhile).
void SetForeground(int fd, int group);

}  // namespace platform
