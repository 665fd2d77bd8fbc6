#pragma once

#include "app/run_context.h"

namespace pgn2dots::app {

/// The whole program: console start-up, error mode, banner, command-line check, conversion (of
/// many files in the batch form), the last-resort error report and, in a window of its own, the
/// wait for a key. Returns the process exit code: 0 when the output was written (in the batch
/// form: every file was converted) or the help screen was asked for, and the error report could
/// be written; 1 otherwise (a refused command line, a missing or empty input, no game, a failed
/// load or save, an interruption).
int RunProgram();

/// Prints the banner between two empty lines (the start of every run).
void InitProgram(RunContext& run);

/// Shows the two file names, then ConvertFile.
bool RunConversion(RunContext& run);

/// When the console window was opened for this process alone (it was started from Explorer),
/// asks for a key before the window closes with the process: "Taste drücken zum Beenden...".
void WaitForKeyInOwnWindow(support::Console& console);

}  // namespace pgn2dots::app
