#include "writer/format_game.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/line_end.h"
#include "support/braille_digits.h"

namespace pgn2dots::writer {

namespace {

constexpr std::u16string_view kWhite = u"Wei\u00DF";
constexpr std::u16string_view kBlack = u"Schwarz";
constexpr std::u16string_view kWhiteToMove = u"Wei\u00DF am Zug";
constexpr std::u16string_view kBlackToMove = u"Schwarz am Zug";

/// Copies a short text with one fixed-size move where both sides have game::kSpareRoom characters
/// to spare behind it (a half-move of a move list, into the room of the move line).
char16_t* CopyHalfMove(std::u16string_view text, char16_t* out) {
  if (text.size() <= game::kSpareRoom) {
    std::memcpy(out, text.data(), game::kSpareRoom * sizeof(char16_t));
  } else {
    std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
  }
  return out + text.size();
}

/// The number of a move pair in Braille digit signs, counted up in place from pair to pair: a
/// move line counts through every number, and a carry past the last digit is rare.
class PairNumber {
 public:
  explicit PairNumber(std::uint64_t number) : number_(number) { Spell(); }

  std::u16string_view Signs() const {
    return std::u16string_view(signs_ + begin_, kMaxDigits - begin_);
  }

  void CountUp() {
    if (++number_ == 0) [[unlikely]] {
      Spell();  // the count wraps round, as the number itself does
      return;
    }
    std::size_t at = kMaxDigits;
    while (at > begin_ && signs_[at - 1] == kNine) signs_[--at] = kZero;
    if (at == begin_) {
      signs_[--begin_] = support::BrailleDigit(u'1');
    } else {
      signs_[at - 1] = NextSign(signs_[at - 1]);
    }
  }

  static constexpr std::size_t kMaxDigits = 20;

 private:
  static constexpr char16_t kZero = support::BrailleDigit(u'0');
  static constexpr char16_t kNine = support::BrailleDigit(u'9');

  /// The sign of the digit one higher than the one `sign` stands for (not 9): one look, as every
  /// pair number takes one.
  static char16_t NextSign(char16_t sign) {
    static constexpr std::array<char16_t, 128> kNextSigns = [] {
      std::array<char16_t, 128> next{};
      for (char16_t digit = u'0'; digit < u'9'; ++digit) {
        next[support::BrailleDigit(digit)] =
            support::BrailleDigit(static_cast<char16_t>(digit + 1));
      }
      return next;
    }();
    return kNextSigns[sign];
  }

  void Spell() {
    char16_t digits[kMaxDigits];
    const std::size_t length = support::NumberToBraille(number_, digits);
    begin_ = kMaxDigits - length;
    std::copy(digits, digits + length, signs_ + begin_);
  }

  std::uint64_t number_;
  char16_t signs_[kMaxDigits] = {};
  std::size_t begin_ = kMaxDigits;
};

}  // namespace

void AppendMoveLine(const game::MoveList& moves, std::u16string& out, std::size_t piece,
                    const std::function<void(std::u16string_view)>& hand_on) {
  // `out` is written in place up to `used`; its size is the room, with game::kSpareRoom
  // characters to spare.
  std::size_t used = out.size();
  const auto room = [&](std::size_t more) {
    if (used + more + game::kSpareRoom > out.size())
      out.resize(std::max(used + more + game::kSpareRoom, 2 * out.size()));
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
  PairNumber number(moves.FirstNumber());
  for (std::size_t i = 0; i < moves.size(); ++i, number.CountUp()) {
    const std::u16string_view white = moves.White(i);
    const std::u16string_view black = moves.Black(i);
    if (white.size() < piece && black.size() < piece) {
      // The common case, a few characters: written in place.
      char16_t* const start = room(3 + PairNumber::kMaxDigits + white.size() + black.size());
      char16_t* text = start;
      if (i != 0) *text++ = u' ';
      text = std::copy(number.Signs().begin(), number.Signs().end(), text);
      *text++ = u' ';
      text = CopyHalfMove(white, text);
      if (!black.empty()) {
        *text++ = u' ';
        text = CopyHalfMove(black, text);
      }
      used += static_cast<std::size_t>(text - start);
    } else {
      // A pair with a giant half-move: its parts one after the other, the giant one as it stands.
      if (i != 0) append(u" ");
      append(number.Signs());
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

void AppendPlayersLine(const game::GameRecord& game, std::u16string& out) {
  out.append(game.white_name).append(u" (").append(game.white_elo).append(u") - ");
  out.append(game.black_name).append(u" (").append(game.black_elo).append(u")");
  if (!game.eco.empty()) out.append(u" [").append(game.eco).append(u"]");
}

void AppendEventLine(const game::GameRecord& game, std::u16string& out) {
  out.append(game.event);
  if (!game.site.empty()) out.append(u", ").append(game.site);
  if (!game.round.empty()) out.append(u" (").append(game.round).append(u")");
  if (!game.date.empty()) out.append(u", ").append(game.date);
}

void ForEachPositionPart(
    const game::StartingPosition& position,
    const std::function<void(std::u16string_view text, bool is_header)>& part) {
  const auto side = [&part](std::u16string_view name, std::u16string_view pieces) {
    part(name, true);
    part(u" ", false);
    if (pieces.empty()) return;
    part(pieces, false);
    part(u" ", false);
  };
  side(kWhite, position.white);
  side(kBlack, position.black);
  part(position.black_to_move ? kBlackToMove : kWhiteToMove, true);
}

void FormatGame(const game::GameRecord& game, std::u16string& out, std::size_t piece,
                const std::function<void(std::u16string_view)>& hand_on) {
  AppendPlayersLine(game, out);
  out.append(base::kLineEnd);
  AppendEventLine(game, out);
  out.append(base::kLineEnd);
  if (game.position.shown) {
    ForEachPositionPart(game.position,
                        [&out](std::u16string_view text, bool) { out.append(text); });
    out.append(base::kLineEnd);
  }
  // A position with no move is a task of its own: it has no move line.
  if (game.moves.empty()) return;
  AppendMoveLine(game.moves, out, piece, hand_on);
  out.append(game.result).append(base::kLineEnd);
}

}  // namespace pgn2dots::writer
