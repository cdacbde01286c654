/*
 * Builds the `--version` text from the macro's release and the id BuildVcsId() hands over.
 */
#include "version/version.h"

#include "version/vcs_id.h"

namespace version {

const char* Text() { return VARN_VERSION_TEXT; }

const char* VcsId() { return BuildVcsId(); }

std::string VersionMessage(std::string_view program) {
  std::string text(program);
  text += " (VARN) ";
  text += Text();
  // Must not be null, which a string_view cannot be built from; "" drops the git part.
  const std::string_view vcs = VcsId();
  if (!vcs.empty()) {
    text += " (git ";
    text += vcs;
    text += ')';
  }
  text += "\nCopyright (c) 2026 The VARN authors. MIT licence: no warranty of any kind.\n";
  return text;
}

}  // namespace version
