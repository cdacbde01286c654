// What VARN or VARNCFG would stumble over in the two files, one finding a
// line: outdated or short records, the wrong schedule revision, directories
// missing on the DOS view, report-name macros VARNCFG refuses, values
// outside what the screens allow, weekly rules with no day.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/document.h"
#include "platform/dos_view.h"
#include "records/path_expand.h"

namespace config {

// `lookup` gives the environment for the $[NAME] references in
// the paths.
using records::EnvLookup;

std::vector<std::string> CheckFiles(const Bytes& config, const std::optional<Bytes>& schedule,
                                    const platform::DosView& view, EnvLookup lookup);

}  // namespace config
