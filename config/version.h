// The version varn-config reports.
#pragma once

namespace config {

inline constexpr const char* Version = "1.10";

}  // namespace config
