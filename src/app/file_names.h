#pragma once

// The names of files as the program forms them: extensions, folders and chess files. Text alone:
// nothing here asks the file system.

#include <cstddef>
#include <string>
#include <string_view>

#include "writer/output_form.h"

namespace pgn2dots::app {

/// The name that stands for standard input as the input and for standard output as the output.
inline constexpr std::u16string_view kStandardStream = u"-";

/// The extension of a chess file, which an input name without one gets.
inline constexpr std::u16string_view kInputExtension = u".pgn";

/// True when the name ends with ".pgn", in any case: a chess file, which is never written.
bool IsChessFileName(std::u16string_view name);

/// The default extension of the output in this form: ".txt", or ".brf" for BRF.
std::u16string_view OutputExtension(writer::OutputForm form);

/// Where the last part of a name begins: behind its last path separator.
std::size_t LastPartStart(std::u16string_view name);

/// The name of an entry of the folder, as the folder was written: "daten" and "x.pgn" give
/// "daten/x.pgn" ("daten\x.pgn" on Windows), "daten/" gives "daten/x.pgn", "C:" gives "C:x.pgn".
std::u16string InFolder(std::u16string_view folder, std::u16string_view name);

/// The name with `default_extension` appended when it has none (the extension starts at the last
/// "." behind every path separator; a name ending in "." has the extension ".").
std::u16string WithDefaultExtension(std::u16string_view name,
                                    std::u16string_view default_extension);

/// The name with its extension replaced by `extension`, or with `extension` appended when it has
/// none.
std::u16string WithExtension(std::u16string_view name, std::u16string_view extension);

}  // namespace pgn2dots::app
