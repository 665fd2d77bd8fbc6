#include "writer/save_outdatei.h"

#include "platform/platform.h"
#include "reader/game_stream.h"
#include "support/errors.h"
#include "support/kv_braille.h"
#include "support/kv_utils.h"

namespace pgn2dots::writer {

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";
constexpr std::size_t kWriteBlock = 1 << 20;

}  // namespace

void FormatGame(const reader::TDatenRec& game, std::u16string& out) {
  out.append(game.NameWhite).append(u" (").append(game.WhiteElo).append(u") - ");
  out.append(game.NameBlack).append(u" (").append(game.BlackElo).append(u")");
  if (!game.ECO.empty()) out.append(u" [").append(game.ECO).append(u"]");
  out.append(kLineEnd);

  out.append(game.Event);
  if (!game.Site.empty()) out.append(u", ").append(game.Site);
  if (!game.Round.empty()) out.append(u" (").append(game.Round).append(u")");
  if (!game.Date.empty()) out.append(u", ").append(game.Date);
  out.append(kLineEnd);

  out.append(u"{$");
  std::uint64_t number = 0;
  for (const reader::ZugPaar& pair : game.Zug) {
    if (number > 0) out.push_back(u' ');
    support::AppendNumberToBraille(++number, out);
    out.push_back(u' ');
    out.append(pair.Z1);
    if (!pair.Z2.empty()) out.append(u" ").append(pair.Z2);
  }
  out.append(u"_} ").append(game.Result).append(kLineEnd);
}

OutdateiWriter::OutdateiWriter(support::ByteSink& file, std::uint32_t code_page)
    : file_(file), code_page_(code_page) {
  if (code_page_ == platform::kCodePageUtf8) bytes_ = "\xEF\xBB\xBF";
}

void OutdateiWriter::Add(const reader::TDatenRec& game) {
  text_.clear();
  if (!first_game_) text_.append(kLineEnd);
  first_game_ = false;
  FormatGame(game, text_);
  bytes_.append(platform::EncodeText(code_page_, text_));
  if (bytes_.size() >= kWriteBlock) Flush();
}

void OutdateiWriter::Flush() {
  if (bytes_.empty()) return;
  file_.Write(bytes_);
  bytes_.clear();
}

void ConvertGames(support::ByteSource& source, const reader::AnsiDecoding& ansi,
                  support::ByteSink& out, std::uint32_t code_page) {
  OutdateiWriter writer(out, code_page);
  reader::ReadGames(source, ansi, writer);
  writer.Flush();
}

bool SaveOutdatei(support::KvKonsole& konsole, reader::InListe& in_liste,
                  std::u16string_view outdatei) {
  konsole.WriteKonsole(support::FormatText(u"Speichere \"%s\"...", {outdatei}));
  // A read-only, hidden or system file can be replaced; whether this works is found out below.
  platform::ClearFileAttributes(outdatei);
  try {
    platform::OutputFile file(outdatei);
    ConvertGames(*in_liste.source, in_liste.ansi, file, platform::AnsiCodePage());
    file.Close();
  } catch (const support::InOutError&) {
    konsole.Beep();
    konsole.WriteLnKonsole(u"Fehler!");
    konsole.WriteLnKonsole(
        support::FormatText(u"Die Outdatei \"%s\" konnte nicht gespeichert werden!", {outdatei}));
    return false;
  }
  konsole.WriteLnKonsole(u"OK.");
  return true;
}

}  // namespace pgn2dots::writer
