// The version of VARN's programs, from the one place the build sets it, and
// what `--version` prints. Every program links this; it needs nothing else.
#pragma once

#include <string>
#include <string_view>

namespace version {

// The release, "1.10": the project's version in CMakeLists.txt.
const char* Text();

// The version-control id of the sources the build was made from, as
// `git describe --always --dirty` gives it ("1f2e3d4", "v1.10-2-g1f2e3d4-dirty");
// empty when the build was not made from a git checkout.
const char* VcsId();

// What `PROGRAM --version` prints, every line ending in '\n':
//   PROGRAM (VARN) 1.10 (git 1f2e3d4)
//   Copyright (c) 2026 The VARN authors. MIT licence: no warranty of any kind.
// The part in brackets after the release is left out when VcsId() is empty.
std::string VersionMessage(std::string_view program);

}  // namespace version
