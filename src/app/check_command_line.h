#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/file_names.h"
#include "app/run_context.h"
#include "support/command_line.h"

namespace pgn2dots::app {

/// The command line of this process as file entries and switch entries, split by this
/// platform's rules.
support::CommandLine ReadCommandLine();

/// True when a run with this command line writes its output to standard output: the output is
/// "-", or the one file name is "-". The console's texts then go to standard error. `own_window`:
/// the program runs in a console window of its own (IsBatchForm).
bool WritesToStandardOutput(const support::CommandLine& params, bool own_window);

/// The input of the command line (in the batch form: any of its files) that a standard handle of
/// this process is open on, such as standard output redirected by ">> a.pgn" or "1<> a.pgn",
/// told by the identity of the open handle; none when it is open on no input. A run whose
/// standard output is an input writes nothing there: neither the text nor a message.
std::optional<std::u16string> InputOnStandardHandle(const support::CommandLine& params,
                                                    bool own_window,
                                                    platform::StandardHandle handle);

/// Beeps and says that the input and the output are one file.
void ReportSameFile(support::Console& console);

/// Checks the command line (in a console window of its own when the console says so): answers
/// the help switches, takes one switch of the output form
/// (Unicode Braille or BRF), refuses any other switch and a command line without a name (printing
/// why). In the batch form (IsBatchForm) it stores the names in batch_names, to be checked one by
/// one as they are converted. Otherwise it refuses anything but one or two usable file names and
/// stores the completed names in input_name and output_name. With one name the output is the
/// input's name with ".txt" (BRF: ".brf") for its extension. Standard input ("-"), a device or a
/// pipe is only marked (run.input_is_stream): it is read when it is loaded.
bool CheckCommandLine(RunContext& run, const support::CommandLine& params);

/// The checks of an existing input and its output, in this order, each printing why after a beep:
/// the output must not be the input's file, must not be a chess file (a name ending with ".pgn" in
/// any case, or leading to one), an output that the program named (run.output_derived) must not
/// be a symbolic link, a device or a pipe, and the input file must not be empty (a stream's size
/// is known only once it is loaded).
bool CheckFiles(RunContext& run);

/// Beeps and says that the input does not exist.
void ReportMissingInput(support::Console& console, std::u16string_view input_name);

/// The full path as the file system compares names: upper-cased by the user's locale where case
/// does not count (Windows), exactly as it is where it does ("g.pgn" and "G.PGN" on POSIX); empty
/// when it cannot be formed.
std::u16string ComparableFullPath(std::u16string_view name);

/// True when an output name stands for a folder: it ends with a path separator ("aus/"), or it
/// names an existing folder. The output is then the input's name, with the output's extension,
/// inside that folder.
bool NamesFolder(std::u16string_view name);

}  // namespace pgn2dots::app
