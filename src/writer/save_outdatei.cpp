#include "writer/save_outdatei.h"

#include <algorithm>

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

namespace {

/// Copies a short text; cheaper than a library call for the few characters of a half-move.
char16_t* Put(char16_t* out, std::u16string_view text) {
  for (const char16_t c : text) *out++ = c;
  return out;
}

/// A pair number that counts up in decimal digits, written in Braille digit signs.
class PairNumber {
 public:
  void Next() {
    std::size_t at = count_;
    while (at > 0 && digits_[at - 1] == u'9') digits_[--at] = u'0';
    if (at == 0) {
      std::copy_backward(digits_, digits_ + count_, digits_ + count_ + 1);
      digits_[0] = u'1';
      ++count_;
    } else {
      ++digits_[at - 1];
    }
  }
  std::size_t size() const { return count_; }
  char16_t* WriteTo(char16_t* out) const {
    for (std::size_t i = 0; i < count_; ++i) *out++ = support::BrailleDigit(digits_[i]);
    return out;
  }

 private:
  char16_t digits_[20] = {};
  std::size_t count_ = 0;
};

/// Appends "{$, e/ e? ; sf: sc+_} " for the pairs of a game: each pair's number in Braille
/// digit signs, its half-moves, and single spaces between.
void AppendMoveLine(const reader::TZug& zug, std::u16string& out) {
  std::size_t number_length = 1;
  for (std::size_t pairs = zug.size(); pairs >= 10; pairs /= 10) ++number_length;
  std::size_t length = 2 + 3;  // "{$" and "_} "
  for (const reader::ZugPaar& pair : zug) {
    length += 1 + number_length + 1 + pair.Z1.size() + 1 + pair.Z2.size();
  }
  const std::size_t start = out.size();
  out.resize(start + length);
  char16_t* text = Put(out.data() + start, u"{$");
  PairNumber number;
  for (const reader::ZugPaar& pair : zug) {
    if (number.size() > 0) *text++ = u' ';
    number.Next();
    text = number.WriteTo(text);
    *text++ = u' ';
    text = Put(text, pair.Z1);
    if (!pair.Z2.empty()) {
      *text++ = u' ';
      text = Put(text, pair.Z2);
    }
  }
  text = Put(text, u"_} ");
  out.resize(static_cast<std::size_t>(text - out.data()));
}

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

  AppendMoveLine(game.Zug, out);
  out.append(game.Result).append(kLineEnd);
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
  // A giant game is encoded and written in pieces, never split inside a surrogate pair.
  std::u16string_view rest = text_;
  while (!rest.empty()) {
    std::size_t piece = std::min(rest.size(), kWriteBlock);
    if (piece < rest.size() && rest[piece - 1] >= 0xD800 && rest[piece - 1] <= 0xDBFF) --piece;
    bytes_.append(platform::EncodeText(code_page_, rest.substr(0, piece)));
    rest.remove_prefix(piece);
    if (bytes_.size() >= kWriteBlock) Flush();
  }
  if (text_.capacity() > kWriteBlock) text_ = std::u16string();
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
