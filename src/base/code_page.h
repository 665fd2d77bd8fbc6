#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pgn2dots::base {

/// What a byte means at the start of a UTF-8 sequence: the length of the sequence (1 for ASCII, 0
/// for a byte that starts none: 80..C1 and F5..FF) and the range of the byte after it, which rules
/// out overlong forms (E0 needs A0..BF, F0 90..BF), surrogates (ED 80..9F) and code points above
/// U+10FFFF (F4 80..8F). Every later byte of a sequence lies in 80..BF.
struct Utf8Lead {
  std::uint8_t length = 0;
  std::uint8_t lower = 0x80, upper = 0xBF;
};

inline constexpr std::array<Utf8Lead, 256> kUtf8Leads = [] {
  std::array<Utf8Lead, 256> leads{};
  for (std::size_t byte = 0; byte < 0x80; ++byte) leads[byte].length = 1;
  for (std::size_t byte = 0xC2; byte <= 0xDF; ++byte) leads[byte].length = 2;
  for (std::size_t byte = 0xE0; byte <= 0xEF; ++byte) leads[byte].length = 3;
  for (std::size_t byte = 0xF0; byte <= 0xF4; ++byte) leads[byte].length = 4;
  leads[0xE0].lower = 0xA0;
  leads[0xED].upper = 0x9F;
  leads[0xF0].lower = 0x90;
  leads[0xF4].upper = 0x8F;
  return leads;
}();

/// The bits of the code point that a lead byte of a sequence of `length` bytes (2 to 4) carries.
constexpr std::uint32_t Utf8LeadBits(unsigned char lead, std::uint8_t length) {
  return lead & (0xFFu >> (length + 1));
}

/// Reads UTF-8 a byte at a time, so that a sequence may span blocks: the one UTF-8 rule of every
/// decoder and check. A sequence that a byte cannot continue is one maximal invalid subsequence
/// (one U+FFFD), and that byte is read again as the start of the next.
class Utf8Sequence {
 public:
  enum class Step : std::uint8_t {
    kMore,       // the byte begins or continues a sequence that needs more
    kCodePoint,  // the byte ends a sequence, or is ASCII: CodePoint()
    kInvalid,    // the byte begins no sequence (80..C1, F5..FF): it is invalid alone
    kCutShort,   // the byte cannot continue the sequence before it, which is invalid; the byte
                 // is not taken and must be read again
  };

  /// Reads the next byte.
  Step Add(unsigned char byte) {
    if (needed_ == 0) {
      const Utf8Lead& lead = kUtf8Leads[byte];
      if (lead.length == 1) {
        code_point_ = byte;
        return Step::kCodePoint;
      }
      if (lead.length == 0) return Step::kInvalid;
      needed_ = static_cast<std::uint8_t>(lead.length - 1);
      code_point_ = Utf8LeadBits(byte, lead.length);
      lower_ = lead.lower;
      upper_ = lead.upper;
      return Step::kMore;
    }
    if (byte < lower_ || byte > upper_) {
      needed_ = 0;
      return Step::kCutShort;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
    lower_ = 0x80;
    upper_ = 0xBF;
    return --needed_ == 0 ? Step::kCodePoint : Step::kMore;
  }
  /// True while a sequence has begun and not ended; at the end of the bytes it is invalid.
  bool Pending() const { return needed_ != 0; }
  /// The code point of the sequence that the last byte ended.
  std::uint32_t CodePoint() const { return code_point_; }
  /// Drops a sequence begun.
  void Reset() { needed_ = 0; }

 private:
  std::uint32_t code_point_ = 0;
  std::uint8_t needed_ = 0;                   // bytes the sequence still needs
  std::uint8_t lower_ = 0x80, upper_ = 0xBF;  // the range of the next byte
};

/// Windows-1252 as UTF-16: bytes the code page leaves undefined map to the same code point.
const std::array<char16_t, 256>& Windows1252Table();

/// Appends UTF-16 text as Windows-1252 bytes, one byte per code unit; a character the code page
/// lacks becomes the best fit Windows uses ("Ś" -> "S", "ł" -> "l") or else "?".
void AppendWindows1252(std::u16string_view text, std::string& out);

/// Appends UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD.
void AppendUtf8(std::u16string_view text, std::string& out);

/// What DecodeUtf8 makes of a maximal subsequence that is not UTF-8.
enum class InvalidUtf8 {
  kReplace,      // one U+FFFD
  kEscapeBytes,  // each of its bytes as kEscapedByteBase plus the byte, so that it can be written
                 // back exactly (a file name from an old archive)
};

/// Where escaped bytes stand: U+DC80..U+DCFF, lone low surrogates that valid UTF-8 never gives.
inline constexpr char16_t kEscapedByteBase = 0xDC00;

/// UTF-8 bytes as UTF-16 text.
std::u16string DecodeUtf8(std::string_view bytes, InvalidUtf8 invalid = InvalidUtf8::kReplace);

}  // namespace pgn2dots::base
