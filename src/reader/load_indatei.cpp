#include "reader/load_indatei.h"

#include <new>

#include "platform/platform.h"
#include "support/errors.h"
#include "support/kv_utils.h"

namespace pgn2dots::reader {

AnsiDecoding SystemAnsiDecoding() {
  AnsiDecoding ansi;
  const std::uint32_t code_page = platform::AnsiCodePage();
  ansi.utf8 = code_page == platform::kCodePageUtf8;
  if (!ansi.utf8) ansi.table = platform::SingleByteTable(code_page);
  // Every ANSI code page keeps ASCII as it is; the decoder copies it eight bytes at a time.
  for (char16_t c = 0; c < 0x80; ++c) ansi.table[c] = c;
  return ansi;
}

bool IsDecodable(support::ByteSource& source, const AnsiDecoding& ansi) {
  source.Rewind();
  TextDecoder decoder(source, ansi, /*stop_at_nul=*/false);
  std::uint64_t first_index = 0;
  while (!decoder.Next(first_index).empty()) {
    // A UTF-8 file without a mark is read in the ANSI code page and takes any bytes.
    if (decoder.Encoding().mark_length == 0) return true;
  }
  switch (decoder.Encoding().encoding) {
    case TextEncoding::kUtf8:
      return decoder.Encoding().mark_length == 0 || decoder.InvalidSequences() == 0;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
      return decoder.BytesAfterMark() != 1;  // nothing at all can be made of one byte
    case TextEncoding::kSingleByte:
      return true;
  }
  return true;
}

bool LoadIndatei(support::KvKonsole& konsole, std::u16string_view indatei, InListe& in_liste) {
  konsole.WriteKonsole(support::FormatText(u"Lade \"%s\"...", {indatei}));
  bool loaded = false;
  try {
    in_liste.ansi = SystemAnsiDecoding();
    in_liste.source = std::make_unique<platform::InputFile>(indatei);
    loaded = IsDecodable(*in_liste.source, in_liste.ansi);
  } catch (const support::InOutError&) {
    loaded = false;
  } catch (const std::bad_alloc&) {
    loaded = false;
  }
  if (!loaded) {
    in_liste.source.reset();
    konsole.Beep();
    konsole.WriteLnKonsole(u"Fehler!");
    konsole.WriteLnKonsole(
        support::FormatText(u"Die Indatei \"%s\" konnte nicht geladen werden!", {indatei}));
    return false;
  }
  konsole.WriteLnKonsole(u"OK.");
  return true;
}

}  // namespace pgn2dots::reader
