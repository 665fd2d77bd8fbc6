#include "writer/save_outdatei.h"

#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "platform/platform.h"
#include "reader/game_stream.h"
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

/// Copies a short text with one fixed-size move where both sides have room to spare behind it
/// (a half-move, whose zug keeps characters spare behind its text).
char16_t* CopyHalfMove(std::u16string_view text, char16_t* out) {
  if (text.size() <= 8) {
    std::memcpy(out, text.data(), 8 * sizeof(char16_t));
  } else {
    std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
  }
  return out + text.size();
}

/// Appends "{$, e/ e? ; sf: sc+_} " for the pairs of a game: each pair's number in Braille
/// digit signs, its half-moves, and single spaces between. Whenever the text grows past `piece`
/// characters it goes to `hand_on` and `out` starts empty again, so a giant game is never held
/// twice; a half-move longer than that goes to `hand_on` as it stands.
template <typename HandOn>
void AppendMoveLine(const game::TZug& zug, std::u16string& out, std::size_t piece, HandOn hand_on) {
  // `out` is written in place up to `used`; its size is the room, with 8 characters to spare.
  constexpr std::size_t kSpare = 8;
  std::size_t used = out.size();
  const auto room = [&](std::size_t more) {
    if (used + more + kSpare > out.size())
      out.resize(std::max(used + more + kSpare, 2 * out.size()));
    return out.data() + used;
  };
  const auto hand_on_used = [&] {
    hand_on(std::u16string_view(out.data(), used));
    used = 0;
  };
  const auto append = [&](std::u16string_view text) {
    std::copy(text.begin(), text.end(), room(text.size()));
    used += text.size();
  };
  const auto append_part = [&](std::u16string_view text) {
    if (text.size() < piece) {
      append(text);
      return;
    }
    hand_on_used();
    hand_on(text);
  };
  append(u"{$");
  PairNumber number;
  for (std::size_t i = 0; i < zug.size(); ++i) {
    const std::u16string_view white = zug.Z1(i);
    const std::u16string_view black = zug.Z2(i);
    const bool first = number.size() == 0;
    number.Next();
    if (white.size() < piece && black.size() < piece) {
      // The common case, a few characters: written in place.
      char16_t* const start = room(3 + number.size() + white.size() + black.size());
      char16_t* text = start;
      if (!first) *text++ = u' ';
      text = number.WriteTo(text);
      *text++ = u' ';
      text = CopyHalfMove(white, text);
      if (!black.empty()) {
        *text++ = u' ';
        text = CopyHalfMove(black, text);
      }
      used += static_cast<std::size_t>(text - start);
    } else {
      // A pair with a giant half-move: its parts one after the other, the giant one as it stands.
      if (!first) append(u" ");
      char16_t digits[PairNumber::kMaxDigits];
      append(
          std::u16string_view(digits, static_cast<std::size_t>(number.WriteTo(digits) - digits)));
      append(u" ");
      append_part(white);
      if (!black.empty()) {
        append(u" ");
        append_part(black);
      }
    }
    if (used >= piece) hand_on_used();
  }
  append(u"_} ");
  out.resize(used);
}

/// FormatGame, handing the text on in pieces as AppendMoveLine does.
template <typename HandOn>
void FormatGameInPieces(const game::TDatenRec& game, std::u16string& out, std::size_t piece,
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

void FormatGame(const game::TDatenRec& game, std::u16string& out) {
  FormatGameInPieces(game, out, std::u16string::npos, [](std::u16string_view) {});
}

OutdateiWriter::OutdateiWriter(base::ByteSink& file, std::uint32_t code_page)
    : file_(file), code_page_(code_page) {
  if (code_page_ == platform::kCodePageUtf8) bytes_ = "\xEF\xBB\xBF";
}

void OutdateiWriter::Add(const game::TDatenRec& game) {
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
    platform::AppendEncodedText(code_page_, text.substr(0, piece), bytes_);
    text.remove_prefix(piece);
    if (bytes_.size() >= kWriteBlock) Flush();
  }
}

void OutdateiWriter::Flush() {
  if (bytes_.empty()) return;
  file_.Write(bytes_);
  bytes_.clear();
}

void ConvertGames(base::ByteSource& source, const reader::AnsiDecoding& ansi, base::ByteSink& out,
                  std::uint32_t code_page) {
  OutdateiWriter writer(out, code_page);
  reader::ReadGames(source, ansi, writer);
  writer.Flush();
}

bool SaveOutdatei(support::KvKonsole& konsole, reader::InListe& in_liste,
                  std::u16string_view outdatei) {
  konsole.WriteKonsole(support::FormatText(u"Speichere \"%s\"...", {outdatei}));
  try {
    // The output takes its new content only once all of it is written: a failure on the way (a
    // full disk, the input unreadable or changed) leaves an existing output as it was.
    platform::OutputFile file(outdatei);
    ConvertGames(*in_liste.source, in_liste.ansi, file, platform::AnsiCodePage());
    file.Commit(*in_liste.source);
  } catch (const base::InOutError&) {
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
