#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/byte_source.h"

namespace pgn2dots::reader {

/// How the bytes of an input file become text.
enum class TextEncoding { kUtf8, kUtf16Le, kUtf16Be, kSingleByte };

/// The encoding of a file: by its byte-order mark, or else the ANSI code page's.
struct DetectedEncoding {
  TextEncoding encoding = TextEncoding::kSingleByte;
  std::size_t mark_length = 0;  // bytes of the byte-order mark, skipped
};

/// Where a file without a byte-order mark is read: in UTF-8 (ANSI code page 65001) or by a
/// single-byte table.
struct AnsiDecoding {
  bool utf8 = false;
  std::array<char16_t, 256> table{};
};

/// Picks the encoding from the first bytes of a file: EF BB BF, FF FE, FE FF, else ANSI.
DetectedEncoding DetectEncoding(std::string_view head, const AnsiDecoding& ansi);

/// Decodes a source to UTF-16 text in blocks. Every line break (CR LF, CR, LF) arrives as one
/// "\n"; the first U+0000 ends the text. Invalid UTF-8 becomes U+FFFD, one per maximal invalid
/// sequence, and is counted.
class TextDecoder {
 public:
  /// With `stop_at_nul` false the whole source is decoded, U+0000 included (to validate it).
  TextDecoder(support::ByteSource& source, const AnsiDecoding& ansi, bool stop_at_nul = true);

  /// The next block of text, empty at the end. `first_index` receives the index of its first
  /// unit within the whole text.
  std::u16string_view Next(std::uint64_t& first_index);
  /// Starts again so that the next block begins with the unit of this index.
  void SeekUnit(std::uint64_t index);
  /// The encoding found at the start of the source.
  const DetectedEncoding& Encoding() const { return detected_; }
  /// Number of invalid UTF-8 sequences met so far.
  std::uint64_t InvalidSequences() const { return invalid_sequences_; }
  /// Bytes left over after the mark: true when a UTF-16 file ends in an odd byte.
  std::uint64_t BytesAfterMark() const { return bytes_after_mark_; }

 private:
  class Output;

  void Restart();
  bool FillBytes();
  void DecodeBlock(std::string_view bytes);
  void DecodeUtf8(const unsigned char* data, std::size_t size, Output& out);

  support::ByteSource& source_;
  const AnsiDecoding& ansi_;
  const bool stop_at_nul_;
  DetectedEncoding detected_;
  std::vector<char> bytes_;
  std::unique_ptr<char16_t[]> units_;  // the current block of text
  std::size_t units_size_ = 0;
  std::uint64_t produced_ = 0;    // units handed out before the current block
  std::uint64_t skip_until_ = 0;  // units below this index are dropped (after SeekUnit)
  std::uint64_t invalid_sequences_ = 0;
  std::uint64_t bytes_after_mark_ = 0;
  bool started_ = false;
  bool ended_ = false;     // U+0000 or the end of the source reached
  bool after_cr_ = false;  // an LF right after a CR ends no further line
  // UTF-8 state between bytes: the code point so far, how many bytes are still needed and the
  // range the next byte must lie in.
  std::uint32_t code_point_ = 0;
  int needed_ = 0;
  unsigned char lower_ = 0x80, upper_ = 0xBF;
  // UTF-16: the first byte of a pair split across blocks.
  int pending_byte_ = -1;
};

}  // namespace pgn2dots::reader
