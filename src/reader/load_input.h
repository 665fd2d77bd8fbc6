#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/byte_source.h"
#include "reader/text_decoder.h"

namespace pgn2dots::reader {

/// The loaded input of a run: the opened file, read again by each pass over its games, and how
/// its text is decoded (settled once, when it is loaded, so that every pass reads the same text).
struct OpenedInput {
  std::unique_ptr<base::ByteSource> source;
  AnsiDecoding ansi;
};

/// How this system reads a file without a byte-order mark that is not valid UTF-8: in UTF-8 where
/// the code page for such input is 65001, else by that code page's table.
AnsiDecoding SystemAnsiDecoding();

/// What loading the input found: whether it can be read, and why not (UTF-8) when it cannot.
struct LoadResult {
  bool loaded = false;
  std::string reason;
};

/// Checks that a source can be decoded and settles how a file without a mark is read, reading no
/// more than its first block where it can. A UTF-8 file with a mark must be valid UTF-8
/// throughout, which takes a read of the whole file; a UTF-16 mark must be followed by more than a
/// single byte. A file without a mark needs nothing settled (each valid UTF-8 sequence is read as
/// UTF-8, every other byte in the code page), except where the code page has multi-byte
/// characters: there one read of the whole file tells whether it is valid UTF-8 throughout (a
/// sequence left unfinished at its very end, which becomes U+FFFD, included), and only then is it
/// read in UTF-8. A source that cannot be read, or changes while it is read, cannot be decoded
/// either; running out of memory is such a failure too ("Zu wenig Arbeitsspeicher.").
LoadResult SettleDecoding(base::ByteSource& source, AnsiDecoding& ansi);

/// Opens the input file `path` (the named input, or standard input's temporary file) and settles
/// how it is decoded (SettleDecoding); on failure `input` holds no source.
LoadResult LoadInput(std::u16string_view path, OpenedInput& input);

}  // namespace pgn2dots::reader
