#pragma once

#include <functional>

#include "app/run_context.h"

namespace pgn2dots::app {

/// The whole program: console start-up, error mode, banner, command-line check, conversion (of
/// many files in the batch form), the last-resort error report and, in a window of its own, the
/// wait for a key. Returns the process exit code: 0, or 1 when even the error report cannot be
/// written; when standard input or output ("-") takes part, 0 only when the output was written;
/// in the batch form, 0 only when every file was converted.
int RunProgram();

/// Runs `body` and reports an error that escapes it after a beep and an empty line, as
/// "<type name>: <message>". Returns 0, or 1 when even that report cannot be written (it then
/// goes to standard error).
int RunReportingErrors(support::Console& console, const std::function<void()>& body);

/// Prints the banner between two empty lines (the start of every run).
void InitProgram(RunContext& run);

/// Prints the two file names and an empty line.
void ShowFileNames(RunContext& run);

/// Shows the two file names, then ConvertFile.
bool RunConversion(RunContext& run);

/// Loads, reads and saves, stopping at the first stage that fails, then prints the closing line.
/// Returns whether the output was written.
bool ConvertFile(RunContext& run);

/// When the console window was opened for this process alone (it was started from Explorer),
/// asks for a key before the window closes with the process: "Taste drücken zum Beenden...".
void WaitForKeyInOwnWindow(support::Console& console);

}  // namespace pgn2dots::app
