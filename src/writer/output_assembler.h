#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_sink.h"
#include "writer/output_form.h"

namespace pgn2dots::writer {

/// Writes the encoded runs of games into the output file in the order it is given them: the
/// UTF-8 byte-order mark first when the output is UTF-8, an empty line between two runs that hold
/// games, and in BRF the lines and pages of the embosser's size (BrfLayout), so that the file
/// reads as if one encoder had made it.
class OutputAssembler {
 public:
  OutputAssembler(base::ByteSink& file, const OutputSettings& settings, std::uint32_t code_page);
  /// Writes the bytes of a run of games (a GameEncoder's), when it holds any.
  void Write(std::string_view bytes, bool has_games);
  /// Writes what is still buffered: at the end of the output.
  void Flush();

 private:
  void WriteBuffered();

  base::ByteSink& file_;
  const OutputForm form_;
  BrfLayout brf_layout_;
  std::string line_end_;    // an empty line, encoded
  bool has_games_ = false;  // ASCII and Unicode Braille: a run of games was written
  std::string buffered_;
};

}  // namespace pgn2dots::writer
