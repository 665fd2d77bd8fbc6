#pragma once

#include <functional>

#include "app/run_context.h"
#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "reader/load_input.h"

namespace pgn2dots::app {

/// The whole program: console start-up, error mode, banner, command-line check, conversion (of
/// many files in the batch form), the last-resort error report and, in a window of its own, the
/// wait for a key. Returns the process exit code: 0 when the output was written (in the batch
/// form: every file was converted) or the help screen was asked for, and the error report could
/// be written; 1 otherwise (a refused command line, a missing or empty input, no game, a failed
/// load or save, an interruption).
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

/// Opens the input `path` and checks that it can be decoded (LoadInput), between "Lade ..." and
/// "OK.", or "Fehler!" and why after a beep; the messages name the input `input_name` ("-" for
/// standard input, whose temporary file is `path`).
bool LoadStage(support::Console& console, std::u16string_view input_name, std::u16string_view path,
               reader::OpenedInput& input);
/// The deciding pass (DecideHasGames) between "Daten bearbeiten..." and "OK." or "Keine Daten!".
/// False only when the input could not be read again or changed since it was loaded, reported as
/// a load failure.
bool DecideStage(support::Console& console, std::u16string_view input_name,
                 reader::OpenedInput& input, bool& has_games);
/// Opens the output, lets `convert` write the whole output text into it and commits it once the
/// input is unchanged (SaveOutput), between "Speichere ..." and "OK.", or "Fehler!", that the
/// output could not be saved and the reason ("Grund: ...") after a beep. When the reader of
/// standard output has gone (a closed pipe), the progress line is only ended: no beep, no message.
/// `naming` says who named the output (platform::OutputFile::Naming).
bool SaveStage(support::Console& console, std::u16string_view output_name,
               const base::ByteSource& input, const std::function<void(base::ByteSink&)>& convert,
               platform::OutputFile::Naming naming = platform::OutputFile::Naming::kTyped);
/// Loads, decides and saves, stopping at the first stage that fails, then prints the closing line.
/// Returns whether the output was written.
bool ConvertFile(RunContext& run);

/// When the console window was opened for this process alone (it was started from Explorer),
/// asks for a key before the window closes with the process: "Taste drücken zum Beenden...".
void WaitForKeyInOwnWindow(support::Console& console);

}  // namespace pgn2dots::app
