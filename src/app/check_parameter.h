#pragma once

#include "app/run_context.h"

namespace pgn2dots::app {

/// Checks the command line: answers the help switches, refuses anything but two usable file
/// names (printing why) and stores the completed names in Indatei and Outdatei.
bool CheckParameter(RunContext& run);

/// The name with `default_extension` appended when it has none (the extension starts at the last
/// "." behind every path separator; a name ending in "." has the extension ".").
std::u16string WithDefaultExtension(std::u16string_view name,
                                    std::u16string_view default_extension);

}  // namespace pgn2dots::app
