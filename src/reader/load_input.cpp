#include "reader/load_input.h"

#include <algorithm>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>

#include "base/code_page.h"
#include "base/errors.h"
#include "platform/platform.h"
#include "support/text_helpers.h"

namespace pgn2dots::reader {

namespace {

constexpr std::size_t kCheckBlockBytes = 1 << 16;

/// What the check of a source found.
struct SourceCheck {
  bool decodable = true;
  bool unmarked_utf8 = false;  // no mark, and valid UTF-8 throughout but for an unfinished end
  std::string reason;          // why it cannot be decoded (UTF-8)
};

/// Where the UTF-8 sequence left unfinished at the end of `bytes` begins: its lead byte.
std::size_t UnfinishedSequenceStart(std::string_view bytes);

/// The offset in `bytes` of the first byte of the first sequence that `before` (the validator as
/// it stood in front of them) finds invalid: a byte that can begin none, or the lead of one that
/// breaks off. Only called for a block that holds one; the search feeds copies of the validator
/// ever shorter prefixes, so it costs a few passes over one block.
std::size_t FirstInvalidByte(const Utf8Validator& before, std::string_view bytes) {
  std::size_t valid = 0;               // a prefix known to pass
  std::size_t invalid = bytes.size();  // a prefix known to fail
  while (invalid - valid > 1) {
    const std::size_t middle = valid + (invalid - valid) / 2;
    Utf8Validator probe = before;
    (probe.Feed(bytes.substr(0, middle)) ? valid : invalid) = middle;
  }
  Utf8Validator probe = before;
  probe.Feed(bytes.substr(0, valid));
  // The byte at `valid` breaks off a sequence begun before it: that sequence is the bad one.
  return probe.Valid() ? valid : UnfinishedSequenceStart(bytes.substr(0, valid));
}

std::size_t UnfinishedSequenceStart(std::string_view bytes) {
  std::size_t start = bytes.size();
  while (start > 0 && bytes.size() - start < 4) {
    --start;
    if ((static_cast<unsigned char>(bytes[start]) & 0xC0) != 0x80) break;
  }
  return start;
}

std::string InvalidUtf8Reason(std::uint64_t offset) {
  std::string reason;
  base::AppendUtf8(support::FormatText(u"Die Datei ist als UTF-8 gekennzeichnet, enthält aber an "
                                       u"Byte %s ungültige Zeichen.",
                                       {base::DecodeUtf8(std::to_string(offset))}),
                   reason);
  return reason;
}

/// Reads the rest of a source behind `bytes`, the first block from `offset` on, and finds the
/// first byte that is not valid UTF-8 (a sequence left unfinished at the end included). Returns
/// whether all are valid; `invalid_at` receives the offset of the first invalid byte, and `utf8`
/// how far the bytes were valid.
bool ValidateRest(base::ByteSource& source, std::span<char> block, std::string_view bytes,
                  std::uint64_t offset, Utf8Validator& utf8, std::uint64_t& invalid_at) {
  for (;;) {
    const Utf8Validator before = utf8;
    if (!utf8.Feed(bytes)) {
      invalid_at = offset + FirstInvalidByte(before, bytes);
      return false;
    }
    offset += bytes.size();
    const std::size_t count = source.Read(block);
    if (count == 0) {
      if (utf8.Valid()) return true;
      invalid_at = offset - bytes.size() + UnfinishedSequenceStart(bytes);
      return false;
    }
    bytes = std::string_view(block.data(), count);
  }
}

SourceCheck CheckSource(base::ByteSource& source, const AnsiDecoding& ansi) {
  source.Rewind();
  const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kCheckBlockBytes);
  const std::span<char> block(buffer.get(), kCheckBlockBytes);
  DetectedEncoding detected;
  const std::size_t count = ReadFirstBlock(source, block, ansi, detected);
  const std::size_t skip = std::min(detected.mark_length, count);
  const std::string_view bytes(block.data() + skip, count - skip);
  switch (detected.encoding) {
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
      // The first block holds at least two bytes behind a mark unless the file ends sooner:
      // nothing at all can be made of a single one.
      if (detected.mark_length == 0 || bytes.size() != 1) return {};
      return {
          .decodable = false,
          .reason = "Die Datei ist als UTF-16 gekennzeichnet, enthält danach aber nur ein Byte."};
    case TextEncoding::kUtf8OrCodePage:
      // Each sequence is read as what it is where it stands: nothing to settle beforehand.
      return {};
    case TextEncoding::kUtf8: {
      // A file without a mark that is read in UTF-8 anyway takes any bytes.
      if (detected.mark_length == 0) return {};
      Utf8Validator utf8;
      std::uint64_t invalid_at = 0;
      if (ValidateRest(source, block, bytes, skip, utf8, invalid_at)) return {};
      return {.decodable = false, .reason = InvalidUtf8Reason(invalid_at)};
    }
    case TextEncoding::kMultiByte: {
      // Its characters cannot be told from UTF-8 sequence by sequence: the whole file is UTF-8
      // when it is valid UTF-8 throughout. A file cut off inside its last character (a download
      // that broke off) is still UTF-8; that character becomes U+FFFD.
      Utf8Validator utf8;
      std::uint64_t invalid_at = 0;
      ValidateRest(source, block, bytes, skip, utf8, invalid_at);
      return {.decodable = true, .unmarked_utf8 = utf8.ValidUpToAnUnfinishedEnd(), .reason = {}};
    }
  }
  return {};
}

}  // namespace

AnsiDecoding SystemAnsiDecoding() {
  AnsiDecoding ansi;
  const std::uint32_t code_page = platform::InputCodePage();
  ansi.utf8 = code_page == platform::kCodePageUtf8;
  if (!ansi.utf8 && platform::IsMultiByteCodePage(code_page)) {
    // Japanese, Chinese and Korean code pages: the system decodes them, and a character split
    // between two reads waits for its second byte.
    ansi.multi_byte = [code_page](std::string_view bytes, bool last, std::span<char16_t> out) {
      const platform::DecodedBytes decoded =
          platform::DecodeMultiByteText(code_page, bytes, last, out);
      return MultiByteUnits{.units = decoded.units, .held = decoded.held};
    };
  } else if (!ansi.utf8) {
    ansi.table = platform::SingleByteTable(code_page);
  }
  // Every ANSI code page keeps ASCII as it is; the decoder copies it eight bytes at a time.
  for (char16_t c = 0; c < 0x80; ++c) ansi.table[c] = c;
  return ansi;
}

LoadResult SettleDecoding(base::ByteSource& source, AnsiDecoding& ansi) {
  LoadResult result;
  try {
    SourceCheck check = CheckSource(source, ansi);
    if (check.unmarked_utf8) ansi.utf8 = true;
    result.loaded = check.decodable;
    result.reason = std::move(check.reason);
  } catch (const base::InOutError& error) {
    result.reason = error.Reason();
  } catch (const std::bad_alloc&) {
    result.reason = "Zu wenig Arbeitsspeicher.";
  }
  return result;
}

LoadResult LoadInput(std::u16string_view path, OpenedInput& input) {
  LoadResult result;
  try {
    input.ansi = SystemAnsiDecoding();
    input.source = std::make_unique<platform::InputFile>(path);
    result = SettleDecoding(*input.source, input.ansi);
  } catch (const base::InOutError& error) {
    result.reason = error.Reason();
  } catch (const std::bad_alloc&) {
    result.reason = "Zu wenig Arbeitsspeicher.";
  }
  if (!result.loaded) input.source.reset();
  return result;
}

}  // namespace pgn2dots::reader
