// The version-control id, defined in a file the build writes (cmake/vcs_id.cmake)
// and rewrites only when the id changes, so that nothing else recompiles.
#pragma once

namespace version {

const char* BuildVcsId();

}  // namespace version
