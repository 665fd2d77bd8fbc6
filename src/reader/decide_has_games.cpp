#include "reader/decide_has_games.h"

#include <new>

#include "base/errors.h"
#include "braille/convert_movetext.h"
#include "braille/starting_position.h"
#include "game/game_record.h"
#include "reader/game_stream.h"
#include "reader/tag_reader.h"

namespace pgn2dots::reader {

namespace {

/// Notes the first game that is stored and asks for no more. Its half-moves are only counted,
/// so that a giant game takes no memory here.
class FirstGameProbe final : public MovetextSink, game::GameSink {
 public:
  // The tags are read as they come: only the values of the tags a record keeps are held.
  void TagText(std::u16string_view chars) override { tags_.Read(chars); }
  void EndTagLine() override {
    tags_.End();
    tags_.Begin();
  }
  void Text(std::u16string_view chars) override { builder_.Text(chars); }
  void EndLine() override { builder_.EndWord(); }
  void EndGame() override {
    builder_.End();
    braille::ReadStartingPosition(header_.fen, header_.position);
    game::StoreGame(header_, moves_, *this);
    moves_.clear();
    header_.Clear();
  }
  bool Satisfied() const override { return found; }
  void Add(const game::GameRecord&) override { found = true; }

  bool found = false;

 private:
  game::GameRecord header_;
  TagReader tags_{header_};
  game::MoveList moves_;
  braille::MoveListBuilder builder_{moves_, /*keep_half_moves=*/false};
};

}  // namespace

Decision DecideHasGames(OpenedInput& input) {
  FirstGameProbe probe;
  try {
    ReadGames(*input.source, input.ansi, probe);
  } catch (const base::InOutError& error) {
    // The input could not be read again, or changed since it was loaded.
    return {.read = false, .has_games = false, .reason = error.Reason()};
  } catch (const std::bad_alloc&) {
    // A game too large for the memory there is (a header line of gigabytes).
    return {.read = false, .has_games = false, .reason = "Zu wenig Arbeitsspeicher."};
  }
  return {.read = true, .has_games = probe.found, .reason = {}};
}

}  // namespace pgn2dots::reader
