#pragma once

#include <memory>
#include <string_view>

#include "reader/text_decoder.h"
#include "support/byte_source.h"
#include "support/kv_konsole.h"

namespace pgn2dots::reader {

/// The loaded input of a run: the opened file, read again by each pass over its games, and how
/// its text is decoded.
struct InListe {
  std::unique_ptr<support::ByteSource> source;
  AnsiDecoding ansi;
};

/// The ANSI decoding of this system: UTF-8 for code page 65001, else the code page's table.
AnsiDecoding SystemAnsiDecoding();

/// Checks that a source can be decoded: a UTF-8 file with a mark must be valid UTF-8 throughout,
/// and a UTF-16 mark must be followed by more than a single byte.
bool IsDecodable(support::ByteSource& source, const AnsiDecoding& ansi);

/// Opens the input file and checks that it can be decoded. Prints "Lade ..." and "OK.", or
/// "Fehler!" and why, after a beep.
bool LoadIndatei(support::KvKonsole& konsole, std::u16string_view indatei, InListe& in_liste);

}  // namespace pgn2dots::reader
