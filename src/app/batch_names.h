#pragma once

// What the names of the batch form stand for: whether a command line is the batch form, and the
// files its names, folders and wildcards lead to, each file once.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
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

/// Files that were seen, each by its identity, so that a file named twice (under another
/// spelling, through a link, a hard link or a ".." step through a linked folder) is known as one.
/// A name that leads to no file is known by its exact text.
class FileSet {
 public:
  /// Adds the name; true when it (or its file) was there already.
  bool Add(std::u16string_view name) {
    if (const std::optional<platform::FileId> id = platform::IdentityOfFile(name)) {
      return !ids_.insert(*id).second;
    }
    return !missing_.insert(std::u16string(name)).second;
  }
  /// True when the file the name leads to is in the set.
  bool Contains(std::u16string_view name) const {
    const std::optional<platform::FileId> id = platform::IdentityOfFile(name);
    return id && ids_.count(*id) != 0;
  }

 private:
  std::set<platform::FileId> ids_;
  std::set<std::u16string> missing_;
};

}  // namespace pgn2dots::app
