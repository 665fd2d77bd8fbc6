#pragma once

#include <string>
#include <string_view>

#include "app/run_context.h"
#include "support/command_line.h"

namespace pgn2dots::app {

/// The extension of a chess file, which an input name without one gets.
inline constexpr std::u16string_view kInputExtension = u".pgn";

/// The command line of this process as file entries and switch entries, split by this
/// platform's rules.
support::CommandLine ReadCommandLine();

/// True when a run with this command line writes its output to standard output: the output is
/// "-", or the one file name is "-". The console's texts then go to standard error.
bool WritesToStandardOutput(const support::CommandLine& params);

/// True when the command line names standard input or standard output ("-") as a file.
bool UsesStandardStreams(const support::CommandLine& params);

/// Checks the command line: answers the help switches, takes one switch of the output form
/// (Unicode Braille or BRF), refuses any other switch and a command line without a name (printing
/// why). In the batch form (IsBatchForm) it stores the names in batch_names, to be checked one by
/// one as they are converted. Otherwise it refuses anything but one or two usable file names and
/// stores the completed names in input_name and output_name. With one name the output is the
/// input's name with ".txt" (BRF: ".brf") for its extension. Standard input ("-") is read into a
/// temporary file here, so that its size can be checked like a file's.
bool CheckCommandLine(RunContext& run, const support::CommandLine& params);

/// The checks of an existing input and its output, in this order, each printing why after a beep:
/// the output must not be the input's file, must not be a chess file (a name ending with ".pgn" in
/// any case, or leading to one), and the input must not be empty.
bool CheckFiles(RunContext& run);

/// Beeps and says that the input does not exist.
void ReportMissingInput(support::Console& console, std::u16string_view input_name);

/// True when the name ends with ".pgn", in any case: a chess file, which is never written.
bool IsChessFileName(std::u16string_view name);

/// The default extension of the output in this form: ".txt", or ".brf" for BRF.
std::u16string_view OutputExtension(writer::OutputForm form);

/// The full path as the file system compares names: upper-cased by the user's locale where case
/// does not count (Windows), exactly as it is where it does ("g.pgn" and "G.PGN" on POSIX); empty
/// when it cannot be formed.
std::u16string ComparableFullPath(std::u16string_view name);

/// The name with `default_extension` appended when it has none (the extension starts at the last
/// "." behind every path separator; a name ending in "." has the extension ".").
std::u16string WithDefaultExtension(std::u16string_view name,
                                    std::u16string_view default_extension);

/// The name with its extension replaced by `extension`, or with `extension` appended when it has
/// none.
std::u16string WithExtension(std::u16string_view name, std::u16string_view extension);

}  // namespace pgn2dots::app
