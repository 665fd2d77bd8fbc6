#pragma once

#include <functional>

#include "support/console.h"

namespace pgn2dots::app {

/// Runs `body` and reports an error that escapes it after a beep and an empty line, as
/// "<type name>: <message>". Returns 0, or 1 when even that report cannot be written (it then
/// goes to standard error).
int RunReportingErrors(support::Console& console, const std::function<void()>& body);

}  // namespace pgn2dots::app
