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
enum class TextEncoding {
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  // Each valid UTF-8 sequence of two to four bytes as UTF-8, every other byte by the single-byte
  // table of the code page: a UTF-8 export and a Windows archive joined into one file both read
  // right.
  kUtf8OrCodePage,
  kMultiByte,
};

/// The encoding of a file: by its byte-order mark, by zero bytes that show UTF-16 without one, or
/// else as the ANSI code page's decoding says.
struct DetectedEncoding {
  TextEncoding encoding = TextEncoding::kUtf8OrCodePage;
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

/// How a file without a byte-order mark is read: in UTF-8 (any file where the code page for such
/// input is 65001, or a file that is valid UTF-8 throughout where the code page has multi-byte
/// characters), by the system's decoding of a code page with multi-byte characters (Japanese,
/// Chinese, Korean ANSI code pages) when one is set, or else each valid UTF-8 sequence as UTF-8
/// and every other byte by the single-byte table.
struct AnsiDecoding {
  bool utf8 = false;
  std::array<char16_t, 256> table{};
  MultiByteDecoder multi_byte;
};

/// How many bytes at the start of a file show whether it is UTF-16 without a mark.
inline constexpr std::size_t kHeadBytes = 512;

/// Picks the encoding from the first bytes of a file: EF BB BF, FF FE, FE FF; else UTF-16 when
/// the first kHeadBytes bytes (the first lines) hold zero bytes in at least two byte pairs and one
/// pair in four, nearly all on the same side of their pair (the high byte of ASCII characters: LE
/// when it is the second byte, BE when the first); else as `ansi` says.
DetectedEncoding DetectEncoding(std::string_view head, const AnsiDecoding& ansi);

/// Reads the first block of a source into `block`, at least kHeadBytes bytes unless the source
/// ends sooner, whatever the first reads give, and picks the encoding by them; so the pick never
/// depends on how the reads fall. Returns how many bytes were read: fewer than kHeadBytes only
/// when the source has no more.
std::size_t ReadFirstBlock(base::ByteSource& source, std::span<char> block,
                           const AnsiDecoding& ansi, DetectedEncoding& detected);

/// Decodes a source to UTF-16 text in blocks. Every line break (CR LF, CR, LF) arrives as one
/// "\n"; the first U+0000 ends the text. Invalid UTF-8 in a file read as UTF-8 becomes U+FFFD,
/// one per maximal invalid sequence; in a file read as UTF-8 or the code page, each of its bytes
/// is read by the table, but a sequence cut off at the very end of a file in which no byte so far
/// needed the table is one U+FFFD (a UTF-8 download that broke off). A U+FEFF inside the text, the
/// mark of a file that was joined on, is dropped. Only a read of no bytes ends the source: a short
/// read, which may end inside a line break or a character, is carried on. The text is the same
/// however the reads fall, so a unit's index always names the same unit.
class TextDecoder {
 public:
  TextDecoder(base::ByteSource& source, const AnsiDecoding& ansi);

  /// The next block of text, empty at the end. `first_index` receives the index of its first
  /// unit within the whole text.
  std::u16string_view Next(std::uint64_t& first_index);
  /// Starts again so that the next block begins with the unit of this index.
  void SeekUnit(std::uint64_t index);

 private:
  class Output;

  void Restart();
  bool FillBytes();
  void DecodeBlock(char* data, std::size_t size);
  void DecodeUtf8OrCodePage(const unsigned char* data, std::size_t size, Output& out);
  bool PutHeldInCodePage(Output& out);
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
  // UTF-8 or the code page: the bytes of the sequence begun, read by the table if it breaks off,
  // and whether any byte so far was.
  std::array<unsigned char, 3> utf8_bytes_{};
  std::size_t utf8_byte_count_ = 0;
  bool read_in_code_page_ = false;
  // UTF-16: the first byte of a pair split across blocks.
  int pending_byte_ = -1;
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
