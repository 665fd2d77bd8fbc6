#include "reader/load_indatei.h"

#include <algorithm>
#include <memory>
#include <new>
#include <span>

#include "base/errors.h"
#include "platform/platform.h"
#include "support/kv_utils.h"

namespace pgn2dots::reader {

namespace {

constexpr std::size_t kCheckBlockBytes = 1 << 16;

/// What one read of a whole source found.
struct SourceCheck {
  bool decodable = true;
  bool unmarked_utf8 = false;  // no mark, and valid UTF-8 throughout
};

SourceCheck CheckSource(base::ByteSource& source, const AnsiDecoding& ansi) {
  source.Rewind();
  const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kCheckBlockBytes);
  const std::span<char> block(buffer.get(), kCheckBlockBytes);
  DetectedEncoding detected;
  std::size_t count = ReadFirstBlock(source, block, ansi, detected);
  // A file without a mark that is read in UTF-8 anyway takes any bytes.
  if (detected.mark_length == 0 && detected.encoding == TextEncoding::kUtf8) return {};
  const bool utf16 =
      detected.encoding == TextEncoding::kUtf16Le || detected.encoding == TextEncoding::kUtf16Be;
  const std::size_t skip = std::min(detected.mark_length, count);
  std::string_view bytes(block.data() + skip, count - skip);
  std::uint64_t after_mark = 0;
  Utf8Validator utf8;
  for (;;) {
    if (utf16) {
      after_mark += bytes.size();
    } else if (!utf8.Feed(bytes)) {
      break;
    }
    count = source.Read(block);
    if (count == 0) break;
    bytes = std::string_view(block.data(), count);
  }
  if (utf16) return {.decodable = after_mark != 1};  // nothing at all can be made of one byte
  if (detected.mark_length > 0) return {.decodable = utf8.Valid()};
  return {.decodable = true, .unmarked_utf8 = utf8.Valid()};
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

bool SettleDecoding(base::ByteSource& source, AnsiDecoding& ansi) {
  const SourceCheck check = CheckSource(source, ansi);
  if (check.unmarked_utf8) ansi.utf8 = true;
  return check.decodable;
}

void ReportLoadFailure(support::KvKonsole& konsole, std::u16string_view indatei) {
  konsole.Beep();
  konsole.WriteLnKonsole(u"Fehler!");
  konsole.WriteLnKonsole(
      support::FormatText(u"Die Indatei \"%s\" konnte nicht geladen werden!", {indatei}));
}

bool LoadIndatei(support::KvKonsole& konsole, std::u16string_view indatei, InListe& in_liste) {
  konsole.WriteKonsole(support::FormatText(u"Lade \"%s\"...", {indatei}));
  bool loaded = false;
  try {
    in_liste.ansi = SystemAnsiDecoding();
    in_liste.source = std::make_unique<platform::InputFile>(indatei);
    loaded = SettleDecoding(*in_liste.source, in_liste.ansi);
  } catch (const base::InOutError&) {
    loaded = false;
  } catch (const std::bad_alloc&) {
    loaded = false;
  }
  if (!loaded) {
    in_liste.source.reset();
    ReportLoadFailure(konsole, indatei);
    return false;
  }
  konsole.WriteLnKonsole(u"OK.");
  return true;
}

}  // namespace pgn2dots::reader
