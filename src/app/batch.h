#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/run_context.h"
#include "support/command_line.h"

namespace pgn2dots::app {

/// True when the names of the command line are all inputs (the batch form): three names or more;
/// two names that both end with ".pgn" in any case (the first as completed with ".pgn"); two
/// names when the program runs in a console window of its own (`own_window`: started from
/// Explorer by a drop or "Senden an", which never means an output); one name that is a folder;
/// or, where the program expands wildcards itself (Windows), a name whose last part holds "*" or
/// "?". Otherwise one name converts into a file beside it and two names are input and output.
bool IsBatchForm(const support::CommandLine& params, bool own_window);

/// True when the part of the name behind its last path separator holds "*" or "?".
bool HasWildcards(std::u16string_view name);

/// Whether a name matches a wildcard pattern as Windows matches them: "*" stands for any number of
/// characters, "?" for one, letters compare without regard to case; a pattern ending in ".*" also
/// matches a name without a full stop ("*.*" every name), and one ending in "." only such names.
bool MatchesWildcards(std::u16string_view name, std::u16string_view pattern);

/// One thing that the names of the batch form stand for, in the order they are converted.
struct BatchInput {
  enum class Kind : std::uint8_t {
    kFile,              // an existing file, to convert
    kMissing,           // a name (or a pattern) that leads to no file
    kEmptyFolder,       // a folder that holds no .pgn file
    kUnreadableFolder,  // a folder that cannot be read: `reason` says why
  };
  Kind kind = Kind::kFile;
  std::u16string name;  // the file; a missing one as completed with ".pgn"; the pattern or folder
  std::string reason = {};  // why a folder cannot be read, in the system's words (UTF-8)
};

/// What the names stand for: each name in turn, a folder as the files directly in it whose names
/// end with ".pgn" in any case (in name order), a name with wildcards in its last part (when
/// `expand_wildcards`) as the files and folders it matches (in name order), any other name as the
/// file it names, completed with ".pgn" where it has no extension. A file named more than once
/// (under any spelling, through any link: by its identity, never by a name's text) comes once,
/// where it comes first.
std::vector<BatchInput> ExpandBatchNames(const std::vector<std::u16string>& names,
                                         bool expand_wildcards);

/// The batch form: converts each input that the names of run.batch_names stand for into its own
/// output beside it, named as the one-name form names it, with the usual messages for each; a
/// file that fails does not stop the others. Ends with "<n> von <m> Dateien umgewandelt.".
/// Refuses "-" among the names. Returns whether every file was converted.
bool RunBatch(RunContext& run);

}  // namespace pgn2dots::app
