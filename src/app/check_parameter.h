#pragma once

#include <string>
#include <string_view>

#include "app/run_context.h"
#include "support/kv_parameter.h"

namespace pgn2dots::app {

/// The command line of this process as file entries and switch entries, split by this
/// platform's rules.
support::TParamClass ReadCommandLine();

/// True when a run with this command line writes its output to standard output: the output is
/// "-", or the one file name is "-". The console's texts then go to standard error.
bool WritesToStandardOutput(const support::TParamClass& params);

/// True when the command line names standard input or standard output ("-") as a file.
bool UsesStandardStreams(const support::TParamClass& params);

/// Checks the command line: answers the help switches, takes one switch of the output form
/// (Unicode Braille or BRF), refuses any other switch and anything but one or two usable file
/// names (printing why), and stores the completed names in Indatei and Outdatei. With one name
/// the output is the input's name with ".txt" (BRF: ".brf") for its extension. Standard input ("-")
/// is read into a temporary file here, so that its size can be checked like a file's.
bool CheckParameter(RunContext& run, const support::TParamClass& params);

/// The name with `default_extension` appended when it has none (the extension starts at the last
/// "." behind every path separator; a name ending in "." has the extension ".").
std::u16string WithDefaultExtension(std::u16string_view name,
                                    std::u16string_view default_extension);

/// The name with its extension replaced by `extension`, or with `extension` appended when it has
/// none.
std::u16string WithExtension(std::u16string_view name, std::u16string_view extension);

}  // namespace pgn2dots::app
