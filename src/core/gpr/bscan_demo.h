#pragma once
// The radar profile of the demonstration survey: a synthetic B-scan across three buried pipes
// (the hyperbolas a point reflector draws as the antenna passes over it) and a gently undulating
// layer, under the strong direct wave at the top. Computed from fixed formulas, so the same call
// always gives the same samples; whole numbers, as SEG-Y integer data gives them.

#include <string>
#include <string_view>

#include "core/gpr/gpr_bscan.h"

namespace tervalon {

class ProjectFile;

inline constexpr std::string_view kDemoBScanName = "Radar01";
inline constexpr int kDemoBScanTraces = 400;
inline constexpr int kDemoBScanSamples = 256;

GPRBScan MakeDemoBScan();
// Writes the profile as the B-scan document kDemoBScanName into the open project and lists it
// (type 136, no parent), as an import of it would. False with `error` when it cannot be written.
bool WriteDemoBScan(ProjectFile& project, std::string& error);

}  // namespace tervalon
