// Whether a process group still holds the terminal's foreground: one whose
// every member has ended, waiting only to be reaped by init, a subreaper
// outside this session or this process, is gone for the terminal's sake,
// though kill(-group, 0) still finds it. A member that waits for a parent
// in this session (a job-control shell that has yet to reap its job) still
// holds it: that shell takes the terminal back itself. Async-signal-safe:
// no allocation, no stdio, so the end of the process (platform/ending.h)
// asks it from a signal handler.
#pragma once

#include <sys/types.h>

namespace platform {

// False where `group` has no process left but ended ones as above; true
// where a process of it lives, or where that cannot be told (no /proc to
// read the states from: then any process found counts).
bool GroupHasLiveProcess(pid_t group);

// The parent of process `pid`, or 0 where that cannot be told.
pid_t ParentOf(pid_t pid);

}  // namespace platform
