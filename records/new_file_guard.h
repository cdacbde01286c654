// A VARN.CFG that a run created holds nothing until the run's first save.
// If the run ends before that (a hang-up, SIGTERM, the terminal gone, a
// fatal error) the empty file must not stay behind: every later start
// would call it outdated. This is the one slot that remembers such a file
// for the exit and signal paths; signal dispositions are process state,
// so the slot is too.
#pragma once

namespace records {

// Remembers the file open as `fd`, named `name` inside the directory
// `dirfd`, as created by this run and not yet saved.
void ArmNewFileGuard(int dirfd, int fd, const char* name);

// The file has had its first save, is kept on purpose, or is closed.
void DisarmNewFileGuard();

// Removes the remembered file when it is still empty and its name still
// names it; then forgets it. Async-signal-safe: the end of the process
// (platform/ending.h, for exit and every ending signal) calls it, and the
// file's own close.
void RemoveUnsavedNewFile();

}  // namespace records
