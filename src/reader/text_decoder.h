#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/byte_source.h"
#include "base/code_page.h"

namespace pgn2dots::reader {

/// How the bytes of an input file become text.
enum class TextEncoding { kUtf8, kUtf16Le, kUtf16Be, kSingleByte, kMultiByte };

/// The encoding of a file: by its byte-order mark, or else the ANSI code page's.
struct DetectedEncoding {
  TextEncoding encoding = TextEncoding::kSingleByte;
  std::size_t mark_length = 0;  // bytes of the byte-order mark, skipped
};

/// What a decoding of a code page with multi-byte characters made of a block of bytes.
struct MultiByteUnits {
  std::size_t units = 0;  // UTF-16 units written
  std::size_t held = 0;   // bytes at the end left for the next block: an unfinished character
};

/// Decodes a block of bytes of a code page whose characters may take more than one byte, into
/// `out`, which has room for one unit per byte. Unless `last`, an unfinished character at the end
/// (a lead byte whose trail byte is still to come) is held back, no more than kMaxHeldBytes
/// bytes; the decoder puts them in front of the next block.
using MultiByteDecoder =
    std::function<MultiByteUnits(std::string_view bytes, bool last, std::span<char16_t> out)>;
inline constexpr std::size_t kMaxHeldBytes = 3;

/// How a file without a byte-order mark is read: in UTF-8 (a file that is valid UTF-8 throughout,
/// or any file where the code page for such input is 65001), by the system's decoding of a code
/// page with multi-byte characters (Japanese, Chinese, Korean ANSI code pages) when one is set, or
/// else by a single-byte table.
struct AnsiDecoding {
  bool utf8 = false;
  std::array<char16_t, 256> table{};
  MultiByteDecoder multi_byte;
};

/// Picks the encoding from the first bytes of a file: EF BB BF, FF FE, FE FF, else ANSI.
DetectedEncoding DetectEncoding(std::string_view head, const AnsiDecoding& ansi);

/// Reads the first block of a source into `block`, at least the three bytes a byte-order mark
/// may need unless the source ends sooner, whatever the first read gives, and picks the encoding
/// by them. Returns how many bytes were read.
std::size_t ReadFirstBlock(base::ByteSource& source, std::span<char> block,
                           const AnsiDecoding& ansi, DetectedEncoding& detected);

/// Decodes a source to UTF-16 text in blocks. Every line break (CR LF, CR, LF) arrives as one
/// "\n"; the first U+0000 ends the text. Invalid UTF-8 becomes U+FFFD, one per maximal invalid
/// sequence. A U+FEFF inside the text, the mark of a file that was joined on, is dropped; so are
/// the bytes EF BB BF in a file read by a single-byte table. Only a read of no bytes ends the
/// source: a short read, which may end inside a line break or a character, is carried on.
class TextDecoder {
 public:
  TextDecoder(base::ByteSource& source, const AnsiDecoding& ansi);

  /// The next block of text, empty at the end. `first_index` receives the index of its first
  /// unit within the whole text.
  std::u16string_view Next(std::uint64_t& first_index);
  /// Starts again so that the next block begins with the unit of this index.
  void SeekUnit(std::uint64_t index);
  /// The encoding found at the start of the source.
  const DetectedEncoding& Encoding() const { return detected_; }

 private:
  class Output;

  void Restart();
  bool FillBytes();
  void DecodeBlock(char* data, std::size_t size);
  void DecodeSingleBytes(const unsigned char* data, std::size_t size, Output& out);
  void DecodeUtf8(const unsigned char* data, std::size_t size, Output& out);
  void DecodeMultiBytes(char* data, std::size_t size, Output& out);
  void DecodeEnd();

  base::ByteSource& source_;
  const AnsiDecoding& ansi_;
  DetectedEncoding detected_;
  // The bytes of the current read, behind room for the bytes held back from the last one; both
  // buffers are only ever read where they were written.
  std::unique_ptr<char[]> bytes_;
  std::unique_ptr<char16_t[]> units_;  // the current block of text
  std::size_t units_size_ = 0;
  std::uint64_t produced_ = 0;    // units handed out before the current block
  std::uint64_t skip_until_ = 0;  // units below this index are dropped (after SeekUnit)
  bool started_ = false;
  bool ended_ = false;     // U+0000 or the end of the source reached
  bool after_cr_ = false;  // an LF right after a CR ends no further line
  // UTF-8: a sequence that may span blocks.
  base::Utf8Sequence utf8_;
  // UTF-16: the first byte of a pair split across blocks.
  int pending_byte_ = -1;
  // Single bytes: how many bytes of EF BB BF end the last block, held back until the next one
  // shows whether they are a mark.
  std::size_t held_mark_ = 0;
  // Multi-byte code pages: the start of a character that ended the last block.
  std::array<char, kMaxHeldBytes> held_bytes_{};
  std::size_t held_count_ = 0;
};

/// Tells whether bytes, fed in blocks, are valid UTF-8 throughout: no overlong form, no surrogate,
/// nothing above U+10FFFF, no sequence cut off at the end. U+0000 is valid.
class Utf8Validator {
 public:
  /// Checks the next block; false from the first invalid byte on.
  bool Feed(std::string_view bytes);
  /// True when every byte fed so far is valid and no sequence is left unfinished.
  bool Valid() const { return valid_ && !sequence_.Pending(); }
  /// True when every byte fed so far is valid, the bytes of a sequence they leave unfinished
  /// included: at the end of a file, that is a file cut off inside its last character.
  bool ValidUpToAnUnfinishedEnd() const { return valid_; }

 private:
  bool valid_ = true;
  base::Utf8Sequence sequence_;
};

}  // namespace pgn2dots::reader
