// The date macros a report name may hold; the statistics keeper replaces
// them when it names a report, VARNCFG only checks them.
#pragma once

namespace records {

// True when every "@" of `name` starts "@@" or one of the macros
// @DNU, @WNU, @MNA, @MNU, @YR2, @YR4.
bool CheckReportMacros(const char* name);

}  // namespace records
