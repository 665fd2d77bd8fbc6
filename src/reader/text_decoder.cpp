#include "reader/text_decoder.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "base/code_page.h"
#include "base/unit_scan.h"

namespace pgn2dots::reader {

namespace {

constexpr std::size_t kBlockBytes = 1 << 16;
static_assert(kBlockBytes >= kHeadBytes);
// A byte gives at most one unit, and the start of a block up to three more: a four-byte UTF-8
// sequence begun in the last block ends as a surrogate pair, a U+FFFD stands for a sequence that
// the block's first byte cuts short, or up to three bytes of a sequence begun in the last block
// that the block's first byte cuts short are read by the code page's table. In a multi-byte code
// page each byte held back from the last block gives one unit at most.
constexpr std::size_t kBlockUnits = kBlockBytes + std::max<std::size_t>(3, kMaxHeldBytes);
// Room in front of each read for the bytes held back from the last one; as much as keeps the reads
// as aligned as the allocation.
constexpr std::size_t kHeldRoom = 16;
static_assert(kHeldRoom >= kMaxHeldBytes);
constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kByteOrderMark = 0xFEFF;

bool StartsWith(std::string_view head, std::string_view mark) { return head.starts_with(mark); }

/// UTF-16 without a mark, by its first bytes: ASCII text gives a zero byte in every pair, on the
/// side of the high byte. Two zero bytes, and one pair in four, suffice, so that a first line of
/// letters beyond Latin-1 still shows it; the other side may hold a quarter as many (U+0100,
/// U+4E00, ...). Text in a single-byte code page or UTF-8 has no zero bytes at all: the first
/// would end its text.
std::optional<TextEncoding> Utf16WithoutMark(std::string_view head) {
  const std::size_t pairs = std::min(head.size(), kHeadBytes) / 2;
  std::size_t first_zero = 0, second_zero = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    first_zero += head[2 * i] == '\0' ? 1 : 0;
    second_zero += head[2 * i + 1] == '\0' ? 1 : 0;
  }
  const auto on_one_side = [pairs](std::size_t zeros, std::size_t other_side) {
    return zeros >= 2 && 4 * zeros >= pairs && 4 * other_side <= zeros;
  };
  if (on_one_side(second_zero, first_zero)) return TextEncoding::kUtf16Le;
  if (on_one_side(first_zero, second_zero)) return TextEncoding::kUtf16Be;
  return std::nullopt;
}

}  // namespace

DetectedEncoding DetectEncoding(std::string_view head, const AnsiDecoding& ansi) {
  if (StartsWith(head, "\xEF\xBB\xBF")) return {TextEncoding::kUtf8, 3};
  if (StartsWith(head, "\xFF\xFE")) return {TextEncoding::kUtf16Le, 2};
  if (StartsWith(head, "\xFE\xFF")) return {TextEncoding::kUtf16Be, 2};
  if (const std::optional<TextEncoding> utf16 = Utf16WithoutMark(head)) return {*utf16, 0};
  if (ansi.utf8) return {TextEncoding::kUtf8, 0};
  return {ansi.multi_byte ? TextEncoding::kMultiByte : TextEncoding::kUtf8OrCodePage, 0};
}

std::size_t ReadFirstBlock(base::ByteSource& source, std::span<char> block,
                           const AnsiDecoding& ansi, DetectedEncoding& detected) {
  const std::size_t head = std::min(block.size(), kHeadBytes);
  std::size_t count = 0;
  while (count < head) {
    const std::size_t more = source.Read(block.subspan(count));
    if (more == 0) break;
    count += more;
  }
  detected = DetectEncoding(std::string_view(block.data(), count), ansi);
  return count;
}

TextDecoder::TextDecoder(base::ByteSource& source, const AnsiDecoding& ansi)
    : source_(source), ansi_(ansi) {
  // Not filled: nothing is read before it is written.
  bytes_ = std::make_unique_for_overwrite<char[]>(kHeldRoom + kBlockBytes);
  units_ = std::make_unique_for_overwrite<char16_t[]>(kBlockUnits);
}

void TextDecoder::Restart() {
  source_.Rewind();
  produced_ = 0;
  started_ = false;
  ended_ = false;
  after_cr_ = false;
  utf8_.Reset();
  utf8_byte_count_ = 0;
  read_in_code_page_ = false;
  pending_byte_ = -1;
  held_count_ = 0;
}

void TextDecoder::SeekUnit(std::uint64_t index) {
  Restart();
  skip_until_ = index;
}

std::u16string_view TextDecoder::Next(std::uint64_t& first_index) {
  for (;;) {
    units_size_ = 0;
    if (ended_) return {};
    if (!FillBytes()) {
      DecodeEnd();
      ended_ = true;
      if (units_size_ == 0) return {};
    }
    // A block may give no text at all: a mark dropped, or bytes held for the next block.
    const std::uint64_t begin = produced_;
    produced_ += units_size_;
    if (units_size_ == 0 || produced_ <= skip_until_) continue;
    const std::size_t offset =
        skip_until_ > begin ? static_cast<std::size_t>(skip_until_ - begin) : 0;
    first_index = begin + offset;
    return std::u16string_view(units_.get() + offset, units_size_ - offset);
  }
}

bool TextDecoder::FillBytes() {
  const std::span<char> block(bytes_.get() + kHeldRoom, kBlockBytes);
  if (!started_) {
    started_ = true;
    const std::size_t count = ReadFirstBlock(source_, block, ansi_, detected_);
    const std::size_t skip = std::min(detected_.mark_length, count);
    if (count == 0) return false;
    DecodeBlock(block.data() + skip, count - skip);
    return true;
  }
  // Only a read of no bytes is the end; a short one may end anywhere, the next goes on from there.
  const std::size_t count = source_.Read(block);
  if (count == 0) return false;
  DecodeBlock(block.data(), count);
  return true;
}

/// Writes decoded units into the block, turning every line break into one "\n", dropping U+FEFF
/// and ending the text at U+0000.
class TextDecoder::Output {
 public:
  Output(TextDecoder& decoder)
      : decoder_(decoder),
        out_(decoder.units_.get() + decoder.units_size_),
        after_cr_(decoder.after_cr_) {}
  ~Output() {
    decoder_.units_size_ = static_cast<std::size_t>(out_ - decoder_.units_.get());
    decoder_.after_cr_ = after_cr_;
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  /// Copies bytes that stand for themselves: the ASCII characters from U+000E upwards (both
  /// decodings keep them as they are) and line feeds not right after a CR. Returns the index
  /// where it stopped.
  std::size_t PutPlain(const unsigned char* data, std::size_t i, std::size_t size) {
    const std::size_t plain = base::WidenPlainBytes(data + i, size - i, out_, after_cr_);
    if (plain > 0) {
      out_ += plain;
      after_cr_ = false;
    }
    return i + plain;
  }

  /// False once the text has ended.
  bool Put(char16_t c) {
    if (c > u'\r') [[likely]] {
      // The mark of a file joined on stands for nothing, not even between CR and LF.
      if (c == kByteOrderMark) [[unlikely]] {
        return true;
      }
      *out_++ = c;
      after_cr_ = false;
      return true;
    }
    // CR LF, CR and LF each end one line; LF CR are two line ends.
    if (c == u'\r') {
      *out_++ = u'\n';
      after_cr_ = true;
      return true;
    }
    if (c == u'\n') {
      if (!after_cr_) *out_++ = u'\n';
      after_cr_ = false;
      return true;
    }
    after_cr_ = false;
    if (c == 0) {
      decoder_.ended_ = true;
      return false;
    }
    *out_++ = c;
    return true;
  }

  /// Where the next unit goes, and the room from there to the end of the block.
  std::span<char16_t> Room() const {
    return std::span<char16_t>(out_, decoder_.units_.get() + kBlockUnits);
  }

  /// Puts units that were decoded into the room: each is read before a unit is written over it,
  /// as no unit gives more than one.
  bool PutInPlace(const char16_t* units, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!Put(units[i])) return false;
    }
    return true;
  }

  bool PutCodePoint(std::uint32_t code_point) {
    if (code_point < 0x10000) return Put(static_cast<char16_t>(code_point));
    code_point -= 0x10000;
    Put(static_cast<char16_t>(0xD800 + (code_point >> 10)));
    return Put(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
  }

 private:
  TextDecoder& decoder_;
  char16_t* out_;
  bool after_cr_;
};

void TextDecoder::DecodeBlock(char* bytes, std::size_t size) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  Output out(*this);
  switch (detected_.encoding) {
    case TextEncoding::kUtf8OrCodePage:
      DecodeUtf8OrCodePage(data, size, out);
      return;
    case TextEncoding::kMultiByte:
      DecodeMultiBytes(bytes, size, out);
      return;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: {
      const bool little = detected_.encoding == TextEncoding::kUtf16Le;
      const auto unit = [little](unsigned first, unsigned second) {
        return static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
      };
      std::size_t i = 0;
      if (pending_byte_ >= 0 && size > 0) {
        const unsigned first = static_cast<unsigned>(pending_byte_);
        pending_byte_ = -1;
        if (!out.Put(unit(first, data[0]))) return;
        i = 1;
      }
      for (; i + 1 < size; i += 2) {
        if (!out.Put(unit(data[i], data[i + 1]))) return;
      }
      if (i < size) pending_byte_ = data[i];
      return;
    }
    case TextEncoding::kUtf8:
      DecodeUtf8(data, size, out);
      return;
  }
}

void TextDecoder::DecodeUtf8OrCodePage(const unsigned char* data, std::size_t size, Output& out) {
  // As DecodeUtf8, but the bytes of a sequence are kept until it ends, so that a sequence that
  // breaks off is read byte by byte by the table. Only its lead byte can begin a sequence (the
  // bytes behind it are continuation bytes), so no byte is read again but the one that broke it.
  const std::array<char16_t, 256>& table = ansi_.table;
  std::size_t i = 0;
  while (i < size) {
    if (!utf8_.Pending()) {
      i = out.PutPlain(data, i, size);
      if (i == size) return;
      // Shortcuts for what a Windows archive holds most between ASCII: CR LF, a byte that begins
      // no sequence ("\xFC"), a lead byte that the byte behind it does not continue ("\xE4r").
      // The state machine would read them the same way.
      const unsigned char byte = data[i];
      if (byte == '\r' && i + 1 < size && data[i + 1] == '\n') {
        out.Put(u'\r');
        out.Put(u'\n');
        i += 2;
        continue;
      }
      const base::Utf8Lead& lead = base::kUtf8Leads[byte];
      if (lead.length == 0 || (lead.length > 1 && i + 1 < size &&
                               (data[i + 1] < lead.lower || data[i + 1] > lead.upper))) {
        read_in_code_page_ = true;
        if (!out.Put(table[byte])) return;
        ++i;
        continue;
      }
    }
    const unsigned char byte = data[i];
    switch (utf8_.Add(byte)) {
      case base::Utf8Sequence::Step::kMore:
        utf8_bytes_[utf8_byte_count_++] = byte;
        break;
      case base::Utf8Sequence::Step::kCodePoint:
        utf8_byte_count_ = 0;
        if (!out.PutCodePoint(utf8_.CodePoint())) return;
        break;
      case base::Utf8Sequence::Step::kInvalid:
        read_in_code_page_ = true;
        if (!out.Put(table[byte])) return;
        break;
      case base::Utf8Sequence::Step::kCutShort:
        if (!PutHeldInCodePage(out)) return;
        continue;  // the byte may begin the next sequence
    }
    ++i;
  }
}

bool TextDecoder::PutHeldInCodePage(Output& out) {
  read_in_code_page_ = true;
  const std::size_t count = utf8_byte_count_;
  utf8_byte_count_ = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (!out.Put(ansi_.table[utf8_bytes_[k]])) return false;
  }
  return true;
}

void TextDecoder::DecodeUtf8(const unsigned char* data, std::size_t size, Output& out) {
  // Between sequences, plain ASCII goes on in one step; the rest byte by byte, so that a sequence
  // may span two blocks.
  std::size_t i = 0;
  while (i < size) {
    if (!utf8_.Pending()) {
      i = out.PutPlain(data, i, size);
      if (i == size) return;
    }
    switch (utf8_.Add(data[i])) {
      case base::Utf8Sequence::Step::kMore:
        break;
      case base::Utf8Sequence::Step::kCodePoint:
        if (!out.PutCodePoint(utf8_.CodePoint())) return;
        break;
      case base::Utf8Sequence::Step::kInvalid:
        if (!out.Put(kReplacement)) return;
        break;
      case base::Utf8Sequence::Step::kCutShort:
        // "\xE2\x82A": the sequence before the byte is invalid, and the byte begins the next.
        if (!out.Put(kReplacement)) return;
        continue;
    }
    ++i;
  }
}

void TextDecoder::DecodeMultiBytes(char* data, std::size_t size, Output& out) {
  // The bytes held back from the last block go right in front of this one, into the room kept
  // for them (such a file has no mark to skip), so that the character they begin is decoded
  // whole.
  char* const begin = data - held_count_;
  std::copy_n(held_bytes_.data(), held_count_, begin);
  const std::size_t total = held_count_ + size;
  const std::span<char16_t> room = out.Room();
  const MultiByteUnits decoded = ansi_.multi_byte(std::string_view(begin, total), false, room);
  if (decoded.held > std::min(kMaxHeldBytes, total) || decoded.units > room.size()) {
    throw std::logic_error("multi-byte decoding out of bounds");
  }
  held_count_ = decoded.held;
  std::copy_n(begin + total - held_count_, held_count_, held_bytes_.data());
  out.PutInPlace(room.data(), decoded.units);
}

void TextDecoder::DecodeEnd() {
  // An unfinished UTF-8 sequence is one invalid sequence, unless bytes of the file were read by
  // the code page's table already: then so are its bytes. Bytes held back as the start of a
  // multi-byte character are decoded; an odd last byte of UTF-16 is ignored.
  Output out(*this);
  if (utf8_.Pending()) {
    utf8_.Reset();
    if (read_in_code_page_) {
      PutHeldInCodePage(out);
    } else {
      utf8_byte_count_ = 0;
      out.Put(kReplacement);
    }
  }
  if (held_count_ > 0) {
    const std::size_t held = held_count_;
    held_count_ = 0;
    const std::span<char16_t> room = out.Room().first(held);
    const MultiByteUnits decoded =
        ansi_.multi_byte(std::string_view(held_bytes_.data(), held), true, room);
    if (decoded.units > room.size() || decoded.held != 0) {
      throw std::logic_error("multi-byte decoding out of bounds");
    }
    out.PutInPlace(room.data(), decoded.units);
  }
}

bool Utf8Validator::Feed(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (valid_ && i < size) {
    if (!sequence_.Pending()) {
      // Mostly ASCII, sixteen bytes at a time.
      i += base::CountAsciiBytes(data + i, size - i);
      if (i == size) break;
    }
    const base::Utf8Sequence::Step step = sequence_.Add(data[i++]);
    valid_ =
        step == base::Utf8Sequence::Step::kMore || step == base::Utf8Sequence::Step::kCodePoint;
  }
  return valid_;
}

}  // namespace pgn2dots::reader
