#include "reader/text_decoder.h"

#include <algorithm>

namespace pgn2dots::reader {

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;
constexpr char16_t kReplacement = 0xFFFD;

bool StartsWith(std::string_view head, std::string_view mark) { return head.starts_with(mark); }

}  // namespace

DetectedEncoding DetectEncoding(std::string_view head, const AnsiDecoding& ansi) {
  if (StartsWith(head, "\xEF\xBB\xBF")) return {TextEncoding::kUtf8, 3};
  if (StartsWith(head, "\xFF\xFE")) return {TextEncoding::kUtf16Le, 2};
  if (StartsWith(head, "\xFE\xFF")) return {TextEncoding::kUtf16Be, 2};
  return {ansi.utf8 ? TextEncoding::kUtf8 : TextEncoding::kSingleByte, 0};
}

TextDecoder::TextDecoder(support::ByteSource& source, const AnsiDecoding& ansi, bool stop_at_nul)
    : source_(source), ansi_(ansi), stop_at_nul_(stop_at_nul) {
  bytes_.resize(kBlockBytes);
}

void TextDecoder::Restart() {
  source_.Rewind();
  produced_ = 0;
  invalid_sequences_ = 0;
  bytes_after_mark_ = 0;
  started_ = false;
  ended_ = false;
  after_cr_ = false;
  needed_ = 0;
  pending_byte_ = -1;
}

void TextDecoder::SeekUnit(std::uint64_t index) {
  Restart();
  skip_until_ = index;
}

std::u16string_view TextDecoder::Next(std::uint64_t& first_index) {
  for (;;) {
    units_.clear();
    if (ended_) return {};
    if (!FillBytes()) {
      // End of the source: an unfinished UTF-8 sequence is one invalid sequence; an odd last
      // byte of UTF-16 is ignored.
      if (needed_ > 0) {
        needed_ = 0;
        ++invalid_sequences_;
        Put(kReplacement);
      }
      ended_ = true;
      if (units_.empty()) return {};
    }
    const std::uint64_t begin = produced_;
    produced_ += units_.size();
    if (produced_ <= skip_until_) continue;
    const std::size_t offset = skip_until_ > begin ? static_cast<std::size_t>(skip_until_ - begin) : 0;
    first_index = begin + offset;
    return std::u16string_view(units_).substr(offset);
  }
}

bool TextDecoder::FillBytes() {
  std::size_t count = source_.Read(bytes_);
  if (!started_) {
    started_ = true;
    // The mark needs up to three bytes, whatever the first read gave.
    while (count < 3 && count > 0) {
      const std::size_t more = source_.Read(std::span<char>(bytes_).subspan(count));
      if (more == 0) break;
      count += more;
    }
    detected_ = DetectEncoding(std::string_view(bytes_.data(), count), ansi_);
    const std::size_t skip = std::min(detected_.mark_length, count);
    bytes_after_mark_ += count - skip;
    if (count == 0) return false;
    DecodeBlock(std::string_view(bytes_.data() + skip, count - skip));
    return true;
  }
  if (count == 0) return false;
  bytes_after_mark_ += count;
  DecodeBlock(std::string_view(bytes_.data(), count));
  return true;
}

inline void TextDecoder::Put(char16_t c) {
  // CR LF, CR and LF each end one line; LF CR are two line ends.
  if (c == u'\r') {
    units_.push_back(u'\n');
    after_cr_ = true;
    return;
  }
  if (c == u'\n') {
    if (!after_cr_) units_.push_back(u'\n');
    after_cr_ = false;
    return;
  }
  after_cr_ = false;
  if (c == 0 && stop_at_nul_) {
    ended_ = true;
    return;
  }
  units_.push_back(c);
}

void TextDecoder::PutCodePoint(std::uint32_t code_point) {
  if (code_point < 0x10000) {
    Put(static_cast<char16_t>(code_point));
    return;
  }
  code_point -= 0x10000;
  Put(static_cast<char16_t>(0xD800 + (code_point >> 10)));
  Put(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
}

void TextDecoder::DecodeBlock(std::string_view bytes) {
  units_.reserve(bytes.size() + 2);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  switch (detected_.encoding) {
    case TextEncoding::kSingleByte:
      for (std::size_t i = 0; i < size && !ended_; ++i) Put(ansi_.table[data[i]]);
      return;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: {
      const bool little = detected_.encoding == TextEncoding::kUtf16Le;
      std::size_t i = 0;
      if (pending_byte_ >= 0 && size > 0) {
        const unsigned first = static_cast<unsigned>(pending_byte_);
        pending_byte_ = -1;
        Put(static_cast<char16_t>(little ? first | (data[0] << 8) : (first << 8) | data[0]));
        i = 1;
      }
      for (; i + 1 < size && !ended_; i += 2) {
        Put(static_cast<char16_t>(little ? data[i] | (data[i + 1] << 8)
                                         : (data[i] << 8) | data[i + 1]));
      }
      if (i < size && !ended_) pending_byte_ = data[i];
      return;
    }
    case TextEncoding::kUtf8:
      break;
  }
  // UTF-8, byte by byte, so that a sequence may span two blocks. A byte that cannot continue the
  // sequence ends it as one U+FFFD and is then read afresh.
  for (std::size_t i = 0; i < size && !ended_; ++i) {
    const unsigned char b = data[i];
    if (needed_ > 0) {
      if (b >= lower_ && b <= upper_) {
        code_point_ = (code_point_ << 6) | (b & 0x3Fu);
        lower_ = 0x80;
        upper_ = 0xBF;
        if (--needed_ == 0) PutCodePoint(code_point_);
        continue;
      }
      needed_ = 0;
      ++invalid_sequences_;
      Put(kReplacement);
      if (ended_) break;
    }
    if (b < 0x80) {
      Put(b);
    } else if (b >= 0xC2 && b <= 0xDF) {
      needed_ = 1, code_point_ = b & 0x1Fu, lower_ = 0x80, upper_ = 0xBF;
    } else if (b == 0xE0) {
      needed_ = 2, code_point_ = 0, lower_ = 0xA0, upper_ = 0xBF;
    } else if (b == 0xED) {
      needed_ = 2, code_point_ = 0xD, lower_ = 0x80, upper_ = 0x9F;  // no surrogates
    } else if (b >= 0xE1 && b <= 0xEF) {
      needed_ = 2, code_point_ = b & 0x0Fu, lower_ = 0x80, upper_ = 0xBF;
    } else if (b == 0xF0) {
      needed_ = 3, code_point_ = 0, lower_ = 0x90, upper_ = 0xBF;  // no overlong forms
    } else if (b >= 0xF1 && b <= 0xF3) {
      needed_ = 3, code_point_ = b & 0x07u, lower_ = 0x80, upper_ = 0xBF;
    } else if (b == 0xF4) {
      needed_ = 3, code_point_ = 4, lower_ = 0x80, upper_ = 0x8F;  // nothing above U+10FFFF
    } else {
      ++invalid_sequences_;
      Put(kReplacement);
    }
  }
}

}  // namespace pgn2dots::reader
