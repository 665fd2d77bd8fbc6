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

/// A pair number that counts up in decimal digits, written in Braille digit signs.
class PairNumber {
 public:
  static constexpr std::size_t kMaxDigits = 20;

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
  char16_t digits_[kMaxDigits] = {};
  std::size_t count_ = 0;
};

/// Appends "{$, e/ e? ; sf: sc+_} " for the pairs of a game: each pair's number in Braille
/// digit signs, its half-moves, and single spaces between. Whenever the text grows past `piece`
/// characters it goes to `hand_on` and `out` starts empty again, so a giant game is never held
/// twice; a half-move longer than that goes to `hand_on` as it stands.
template <typename HandOn>
void AppendMoveLine(const reader::TZug& zug, std::u16string& out, std::size_t piece,
                    HandOn hand_on) {
  const auto append_part = [&](std::u16string_view text) {
    if (text.size() < piece) {
      out.append(text);
      return;
    }
    hand_on(std::u16string_view(out));
    out.clear();
    hand_on(text);
  };
  const auto hand_on_full = [&] {
    if (out.size() >= piece) {
      hand_on(std::u16string_view(out));
      out.clear();
    }
  };
  out.append(u"{$");
  PairNumber number;
  for (const reader::ZugPaar& pair : zug) {
    const bool first = number.size() == 0;
    number.Next();
    if (pair.Z1.size() < piece && pair.Z2.size() < piece) {
      // Room for the pair, then written in place: the common case, a few characters.
      const std::size_t at = out.size();
      out.resize(at + 3 + number.size() + pair.Z1.size() + pair.Z2.size());
      char16_t* text = out.data() + at;
      if (!first) *text++ = u' ';
      text = number.WriteTo(text);
      *text++ = u' ';
      text = std::copy(pair.Z1.begin(), pair.Z1.end(), text);
      if (!pair.Z2.empty()) {
        *text++ = u' ';
        text = std::copy(pair.Z2.begin(), pair.Z2.end(), text);
      }
      out.resize(static_cast<std::size_t>(text - out.data()));
      hand_on_full();
      continue;
    }
    // A pair with a giant half-move: its parts one after the other, the giant one as it stands.
    if (!first) out.push_back(u' ');
    char16_t digits[PairNumber::kMaxDigits];
    out.append(digits, number.WriteTo(digits));
    out.push_back(u' ');
    append_part(pair.Z1);
    if (!pair.Z2.empty()) {
      out.push_back(u' ');
      append_part(pair.Z2);
    }
    hand_on_full();
  }
  out.append(u"_} ");
}

/// FormatGame, handing the text on in pieces as AppendMoveLine does.
template <typename HandOn>
void FormatGameInPieces(const reader::TDatenRec& game, std::u16string& out, std::size_t piece,
                        HandOn hand_on) {
  out.append(game.NameWhite).append(u" (").append(game.WhiteElo).append(u") - ");
  out.append(game.NameBlack).append(u" (").append(game.BlackElo).append(u")");
  if (!game.ECO.empty()) out.append(u" [").append(game.ECO).append(u"]");
  out.append(kLineEnd);

  out.append(game.Event);
  if (!game.Site.empty()) out.append(u", ").append(game.Site);
  if (!game.Round.empty()) out.append(u" (").append(game.Round).append(u")");
  if (!game.Date.empty()) out.append(u", ").append(game.Date);
  out.append(kLineEnd);

  AppendMoveLine(game.Zug, out, piece, hand_on);
  out.append(game.Result).append(kLineEnd);
}

}  // namespace

void FormatGame(const reader::TDatenRec& game, std::u16string& out) {
  FormatGameInPieces(game, out, std::u16string::npos, [](std::u16string_view) {});
}

OutdateiWriter::OutdateiWriter(support::ByteSink& file, std::uint32_t code_page)
    : file_(file), code_page_(code_page) {
  if (code_page_ == platform::kCodePageUtf8) bytes_ = "\xEF\xBB\xBF";
}

void OutdateiWriter::Add(const reader::TDatenRec& game) {
  text_.clear();
  if (!first_game_) text_.append(kLineEnd);
  first_game_ = false;
  const auto encode = [this](std::u16string_view text) { Encode(text); };
  FormatGameInPieces(game, text_, kWriteBlock, encode);
  Encode(text_);
}

void OutdateiWriter::Encode(std::u16string_view text) {
  // Pieces of a giant game never split a surrogate pair.
  while (!text.empty()) {
    std::size_t piece = std::min(text.size(), kWriteBlock);
    if (piece < text.size() && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) --piece;
    bytes_.append(platform::EncodeText(code_page_, text.substr(0, piece)));
    text.remove_prefix(piece);
    if (bytes_.size() >= kWriteBlock) Flush();
  }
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
