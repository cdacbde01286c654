// The texts of the Information window.
#pragma once

#include <string>

#include "platform/host_info.h"

namespace colours {

inline constexpr const char* ProductName = "VARN";
inline constexpr const char* ProductDescription = "Echomail statistics keeper";
inline constexpr const char* SecondLine = "Reports on GEcho echomail areas, by group and period.";
inline constexpr const char* BannerLine = "VARNCFG - the set-up program of VARN";
inline constexpr const char* FourthLine =
    "Free software under the MIT licence. No warranty of any kind.";

// The line about the host that start-up detected.
std::string HostLine(const platform::HostInfo& host);

}  // namespace colours
