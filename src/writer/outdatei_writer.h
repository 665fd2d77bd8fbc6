#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_sink.h"

namespace pgn2dots::writer {

/// Writes the encoded runs of games into the output file in the order it is given them: the
/// UTF-8 byte-order mark first when the code page is UTF-8, and an empty line between two runs
/// that hold games, so that the file reads as if one encoder had made it.
class OutdateiWriter {
 public:
  OutdateiWriter(base::ByteSink& file, std::uint32_t code_page);
  /// Writes the bytes of a run of games (a GameEncoder's), when it holds any.
  void Write(std::string_view bytes, bool has_games);
  /// Writes what is still buffered.
  void Flush();

 private:
  base::ByteSink& file_;
  std::string line_end_;  // an empty line, encoded
  bool has_games_ = false;
  std::string buffered_;
};

}  // namespace pgn2dots::writer
