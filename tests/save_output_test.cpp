/*
 * Tests the text that FormatGame and FormatWholeGame build from GameRecords, and app::SaveStage
 * writing converted games to a file. The formatting tests compare the whole text: a name line, an
 * event line, an optional position line and a move line whose pairs carry numbers spelled by
 * support::NumberToBraille. One test reads a PGN text through testing::ReadAllGames and formats
 * the single game it yields. The save tests run SaveStage against TroubledSource and against
 * writers that throw. They then check the console transcript, the output file's bytes and that the
 * temporary folder holds nothing but the output.
 */
#include "writer/save_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "app/convert_file.h"
#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "base/code_page.h"
#include "base/errors.h"
#include "fake_console.h"
#include "memory_streams.h"
#include "move_lists.h"
#include "pipeline/conversion_pipeline.h"
#include "platform/platform.h"
#include "read_games.h"
#include "reader/load_input.h"
#include "support/braille_digits.h"
#include "support/console.h"
#include "writer/format_game.h"

namespace pgn2dots::writer {
namespace {

using game::GameRecord;

// Only the event, the names and both Elo values are set, so every other field stays empty and the
// tests show what a missing field leaves out.
GameRecord Record(std::u16string_view event, std::u16string_view white, std::u16string_view black) {
  GameRecord game;
  game.event = event;
  game.white_name = white;
  game.black_name = black;
  game.white_elo = u"0";
  game.black_elo = u"0";
  return game;
}

// In UTF-16 units, 43 and 39 for the first game's header lines, 27 for its move line, 2 for the
// blank line and 31, 10 and 11 for the second game make 163. A game without a result still ends
// its move line in a space.
TEST(FormatGameTest, TwoGamesOfTheWorkedExample) {
  GameRecord first = Record(u"Vereinsturnier", u"Spieler A", u"Spieler B");
  first.site = u"Musterstadt";
  first.date = u"2019";
  first.round = u"3";
  first.white_elo = u"2100";
  first.black_elo = u"1950";
  first.eco = u"C44";
  first.result = u"1-0";
  first.moves = testing::Moves({{u"e/", u"e?"}, {u"sf:", u"sc+"}});
  GameRecord second = Record(u"Training", u"Spieler C", u"Spieler D");
  second.moves = testing::Moves({{u"d/", u""}});

  std::u16string text;
  testing::FormatWholeGame(first, text);
  text += u"\r\n";
  testing::FormatWholeGame(second, text);
  EXPECT_EQ(text,
            u"Spieler A (2100) - Spieler B (1950) [C44]\r\n"
            u"Vereinsturnier, Musterstadt (3), 2019\r\n"
            u"{$, e/ e? ; sf: sc+_} 1-0\r\n"
            u"\r\n"
            u"Spieler C (0) - Spieler D (0)\r\n"
            u"Training\r\n"
            u"{$, d/_} \r\n");
  EXPECT_EQ(text.size(), 163u);
}

TEST(FormatGameTest, OptionalFieldsStandAlone) {
  const struct {
    std::u16string GameRecord::*field;
    std::u16string_view event_line;
  } cases[] = {
      {&GameRecord::site, u"E, S"},
      {&GameRecord::round, u"E (S)"},
      {&GameRecord::date, u"E, S"},
  };
  for (const auto& c : cases) {
    GameRecord game = Record(u"E", u"W", u"B");
    // Sets one optional field through the member pointer. A site or a date follows the event after
    // a comma, and a round stands alone in brackets. Without an ECO the name line has no brackets.
    game.*c.field = u"S";
    game.moves = testing::Moves({{u"e/", u""}});
    std::u16string text;
    testing::FormatWholeGame(game, text);
    EXPECT_EQ(text, u"W (0) - B (0)\r\n" + std::u16string(c.event_line) + u"\r\n{$, e/_} \r\n");
  }
}

TEST(FormatGameTest, PairNumbersAndPercentSignsAsTheyAre) {
  GameRecord game = Record(u"100%", u"%s", u"B");
  // Ten pairs give ten consecutive pair numbers, each written before its pair, while the percent
  // signs pass through unchanged.
  for (int i = 0; i < 10; ++i) testing::AppendPair(game.moves, {u"a", u"b"});
  std::u16string text;
  testing::FormatWholeGame(game, text);
  EXPECT_EQ(text,
            u"%s (0) - B (0)\r\n100%\r\n"
            u"{$, a b ; a b : a b / a b ? a b + a b = a b ( a b * a b ,) a b_} \r\n");
}

TEST(FormatGameTest, APositionLineBeforeTheMovesOrInsteadOfThem) {
  GameRecord game = Record(u"Matt in 1", u"Kein", u"Kein");
  // The position line stands between the event line and the move line and ends with black to move.
  // The white half "..." is kept as given.
  game.position = {.shown = true, .black_to_move = true, .white = u"kg, f; g;", .black = u"kg("};
  game.result = u"0-1";
  testing::AppendPair(game.moves, {u"...", u"t>a,"});
  std::u16string text;
  testing::FormatWholeGame(game, text);
  EXPECT_EQ(text,
            u"Kein (0) - Kein (0)\r\nMatt in 1\r\n"
            u"Wei\u00DF kg, f; g; Schwarz kg( Schwarz am Zug\r\n{$, ... t>a,_} 0-1\r\n");
  // A position is a task of its own: no move line, and a side without pieces leaves no gap.
  GameRecord task = Record(u"Studie", u"Kein", u"Kein");
  // With black_to_move false the line ends with the white side's "am Zug" text.
  task.position = {.shown = true, .black_to_move = false, .white = u"ke,", .black = u""};
  task.result = u"1-0";
  text.clear();
  testing::FormatWholeGame(task, text);
  EXPECT_EQ(text, u"Kein (0) - Kein (0)\r\nStudie\r\nWei\u00DF ke, Schwarz Wei\u00DF am Zug\r\n");
}

TEST(FormatGameTest, PairsNumberedFromTheFirstMoveNumber) {
  // A puzzle from black's 20th move, and a giant half-move written in pieces.
  GameRecord game = Record(u"Puzzle", u"Kein", u"Kein");
  testing::AppendPair(game.moves, {u"...", u"tc="});
  testing::AppendPair(game.moves, {u"b/", u"t<b="});
  // This white half of 40 units is longer than the 16-unit piece below. With an empty black half,
  // the last pair ends right before "_}".
  testing::AppendPair(game.moves, {std::u16string(40, u'a'), u""});
  // The first number is set after the pairs are appended, yet the three pairs are still numbered
  // 99, 100 and 101.
  game.moves.SetFirstNumber(99);
  // The loop runs once with npos and once with 16 as the piece. It only asks that the parts handed
  // to the callback, followed by what stays in text, make up the whole output, so it fixes no
  // split point.
  for (const std::size_t piece : {std::u16string::npos, std::size_t{16}}) {
    std::u16string handed_on;
    std::u16string text;
    FormatGame(game, text, piece,
               [&handed_on](std::u16string_view part) { handed_on.append(part); });
    EXPECT_EQ(handed_on + text, u"Kein (0) - Kein (0)\r\nPuzzle\r\n{$** ... tc= ,)) b/ t<b= ,), " +
                                    std::u16string(40, u'a') + u"_} \r\n");
  }
}

TEST(FormatGameTest, PairNumbersCountedUpAsEachNumberIsSpelled) {
  // The move line counts its pair numbers up in place; each must read as the number spelled
  // alone, over every carry (9 to 10, 1999 to 2000) and where the count wraps round.
  for (const std::uint64_t first :
       {std::uint64_t{1}, std::uint64_t{8}, std::uint64_t{97}, std::uint64_t{1998},
        std::uint64_t{99999999999}, std::uint64_t{18446744073709551613u}}) {
    // Four pairs for each start. 8 runs to 11, 97 to 100 and 1998 to 2001, and 99999999999 turns
    // into 100000000000. 18446744073709551613 passes the largest std::uint64_t and wraps to 0, as
    // unsigned addition does.
    GameRecord game = Record(u"E", u"W", u"B");
    std::u16string expected = u"W (0) - B (0)\r\nE\r\n{$";
    for (std::uint64_t i = 0; i < 4; ++i) {
      testing::AppendPair(game.moves, {u"a", u"b"});
      // The buffer holds 20 units, as many as the largest std::uint64_t has decimal digits. The
      // return of NumberToBraille is taken as the spelled number's length.
      char16_t digits[20];
      const std::u16string_view number(digits, support::NumberToBraille(first + i, digits));
      // The first number follows "{$" directly, while each later pair starts with a space, its
      // number and " a b".
      expected.append(i == 0 ? u"" : u" ").append(number).append(u" a b");
    }
    game.moves.SetFirstNumber(first);
    std::u16string text;
    testing::FormatWholeGame(game, text);
    EXPECT_EQ(text, expected + u"_} \r\n") << first;
  }
}

TEST(ConversionTest, TheEndToEndExampleGivesItsThreeLines) {
  const std::string pgn =
      "[Event \"Vereinsturnier\"]\r\n[Site \"Musterstadt\"]\r\n[Date \"2019.03.10\"]\r\n"
      "[Round \"3\"]\r\n[White \"Spieler_A\"]\r\n[Black \"Spieler B\"]\r\n[Result \"1-0\"]\r\n"
      "[ECO \"C44\"]\r\n\r\n"
      "1. e4 e5 {Hauptzug} 2. Nf3 (2. f4 exf4) Nc6 3. Bb5 a6\r\n"
      "4. Bxc6 dxc6 5. O-O Qd4 6. Qe2+ Be7 7. Nxd4 1-0\r\n";
  fakes::MemorySource source(pgn);
  reader::AnsiDecoding ansi;
  ansi.table = base::Windows1252Table();
  const testing::GameRecords games = testing::ReadAllGames(source, ansi);
  ASSERT_EQ(games.size(), 1u);
  std::u16string text;
  testing::FormatWholeGame(games[0], text);
  // Underscores in names become hyphens, only the date's year remains, and the comment and the
  // variation leave nothing. Seven numbered moves give seven pairs, the last with a white half
  // only, and 37, 39 and 75 units make 151.
  EXPECT_EQ(text,
            u"Spieler-A (0) - Spieler B (0) [C44]\r\n"
            u"Vereinsturnier, Musterstadt (3), 2019\r\n"
            u"{$, e/ e? ; sf: sc+ : lb? a+ / l<c+ d<c+ ? jj nd/ + n>e; le= = s<d/_} 1-0\r\n");
  EXPECT_EQ(text.size(), 151u);
}

/// A source over bytes in memory that fails as a file can: a read error after the first bytes,
/// a change noticed at the end, or a file that the output's name leads to.
class TroubledSource final : public base::ByteSource {
 public:
  enum class Trouble { kNone, kReadFails, kChanged, kIsTheOutput };

  TroubledSource(std::string_view bytes, Trouble trouble) : bytes_(bytes), trouble_(trouble) {}
  // With kReadFails the first call reads as usual and every later call throws, because position_
  // is then above zero. Rewind sets it back, so the next first read succeeds again.
  std::size_t Read(std::span<char> buffer) override {
    if (trouble_ == Trouble::kReadFails && position_ > 0) {
      throw base::InOutError("Lesefehler: Input/output error", "Input/output error");
    }
    // A few bytes at a time, so that a failing read comes in the middle of the text.
    const std::size_t count = std::min({buffer.size(), bytes_.size() - position_, kPiece});
    std::copy_n(bytes_.data() + position_, count, buffer.data());
    position_ += count;
    return count;
  }
  void Rewind() override { position_ = 0; }
  // Only kChanged fails here, so such a source reads in full and fails only at this check.
  void CheckUnchanged() const override {
    if (trouble_ == Trouble::kChanged) {
      throw base::InOutError("Die Indatei wurde während des Lesens verändert.");
    }
  }
  // The name is ignored, so with kIsTheOutput any output name counts as the input.
  bool IsSameFile(std::u16string_view) const override { return trouble_ == Trouble::kIsTheOutput; }

 private:
  static constexpr std::size_t kPiece = 40;
  // A view only: the bytes belong to the caller, here the test's pgn string, which must outlive
  // the source.
  std::string_view bytes_;
  Trouble trouble_;
  std::size_t position_ = 0;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The output takes its new content in one step: a failure on the way leaves the old output as it
// was and no other file in its folder, with the messages of a failed save.
TEST(SaveOutputTest, AFailureLeavesTheOldOutputAsItWas) {
  namespace fs = std::filesystem;
  // A random suffix keeps the folders of separate runs apart, and remove_all clears the folder at
  // the end.
  const fs::path dir =
      fs::temp_directory_path() / ("pgn2dots-save-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string pgn =
      "[Event \"E\"]\n[White \"W\"]\n[Black \"B\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n\n"
      "[Event \"F\"]\n[White \"W\"]\n[Black \"B\"]\n\n1. d4 d5 0-1\n";
  reader::AnsiDecoding ansi;
  ansi.table = base::Windows1252Table();
  fakes::MemorySource whole(pgn);
  fakes::StringSink converted;
  // These are the reference bytes: both games converted with one thread from an untroubled source.
  // A successful save, with one thread or three, must write exactly these bytes.
  pipeline::ConvertGames(whole, ansi, converted, platform::AnsiCodePage(), 1);

  using Trouble = TroubledSource::Trouble;
  // For kReadFails the reason line shows the second text given to InOutError, not its Lesefehler
  // message. kIsTheOutput changes only IsSameFile's answer, so its failure comes from SaveStage
  // asking that source.
  const struct {
    Trouble trouble;
    bool saved;
    std::string reason;  // the last line of a failure
  } cases[] = {
      {Trouble::kReadFails, false, "Grund: Input/output error"},
      // The fake console shows the text in Windows-1252.
      {Trouble::kChanged, false, "Grund: Die Indatei wurde w\xE4hrend des Lesens ver\xE4ndert."},
      {Trouble::kIsTheOutput, false, "Grund: Der Name der Outdatei f\xFChrt zur Indatei."},
      {Trouble::kNone, true, ""},
  };
  for (const std::size_t threads : {1, 3}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.trouble));
      SCOPED_TRACE(threads);
      const fs::path out = dir / "aus.txt";
      // Each case starts from the same old content, which a failed save must leave untouched.
      std::ofstream(out, std::ios::binary) << "alter Inhalt";
      // OpenedInput owns the TroubledSource, and write_games reads it through opened_input.source,
      // the same source SaveStage is given.
      reader::OpenedInput opened_input{std::make_unique<TroubledSource>(pgn, c.trouble), ansi};
      fakes::FakeConsole std_console;
      support::Console console(std_console);
      const std::string shown = out.string();
      const auto write_games = [&](base::ByteSink& file) {
        pipeline::ConvertGames(*opened_input.source, ansi, file, platform::AnsiCodePage(), threads);
      };
      EXPECT_EQ(app::SaveStage(console, out.u16string(), *opened_input.source, write_games),
                c.saved);
      if (c.saved) {
        EXPECT_EQ(std_console.transcript, "Speichere \"" + shown + "\"...OK.\r\n");
        EXPECT_EQ(ReadFile(out), converted.text);
      } else {
        EXPECT_EQ(std_console.transcript,
                  "Speichere \"" + shown + "\"..." + std::string(fakes::FakeConsole::kBeep) +
                      "Fehler!\r\n" + "Die Outdatei \"" + shown +
                      "\" konnte nicht gespeichert werden!\r\n" + c.reason + "\r\n");
        EXPECT_EQ(ReadFile(out), "alter Inhalt");
      }
      // The folder must hold only the output, so no other file from the save may be left behind,
      // saved or not.
      std::vector<fs::path> entries{fs::directory_iterator(dir), fs::directory_iterator()};
      EXPECT_EQ(entries, std::vector<fs::path>{out});
    }
  }
  fs::remove_all(dir);
}

// Whatever stops the writing is a failed save with its reason, and the old output stays; only a
// reader of standard output that has gone ends the save without a word.
TEST(SaveOutputTest, MemoryAndThreadsAreSaveFailuresAndAClosedPipeIsNone) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("pgn2dots-save-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path out = dir / "aus.txt";
  const std::string shown = out.string();
  const std::string failed = "Speichere \"" + shown + "\"..." +
                             std::string(fakes::FakeConsole::kBeep) + "Fehler!\r\nDie Outdatei \"" +
                             shown + "\" konnte nicht gespeichert werden!\r\n";
  // Each writer puts "neu" into the file sink before it throws, so written content is pending that
  // must never reach the output.
  const struct {
    const char* what;
    std::function<void()> fail;
    std::string transcript;
  } cases[] = {
      {"memory", [] { throw std::bad_alloc(); }, failed + "Grund: Zu wenig Arbeitsspeicher.\r\n"},
      {"thread",
       [] {
         // The reason for a thread failure is the error code's own message, so the expected line
         // is built from the same code.
         throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
       },
       failed + "Grund: " +
           std::make_error_code(std::errc::resource_unavailable_try_again).message() + "\r\n"},
      {"closed pipe",
       [] { throw base::OutputClosedError("Schreibfehler: Broken pipe", "Broken pipe"); },
       "Speichere \"" + shown + "\"...\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(out, std::ios::binary) << "alter Inhalt";
    fakes::FakeConsole std_console;
    support::Console console(std_console);
    // An empty source, which these writers never read.
    fakes::MemorySource input("");
    // SaveStage returns false in every case, the closed pipe included, even though that transcript
    // has no beep and no failure lines.
    EXPECT_FALSE(app::SaveStage(console, out.u16string(), input, [&](base::ByteSink& file) {
      file.Write("neu");
      c.fail();
    }));
    EXPECT_EQ(std_console.transcript, c.transcript);
    EXPECT_EQ(ReadFile(out), "alter Inhalt");
    std::vector<fs::path> entries{fs::directory_iterator(dir), fs::directory_iterator()};
    // The old content and an output-only folder are required for the closed pipe as well.
    EXPECT_EQ(entries, std::vector<fs::path>{out});
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pgn2dots::writer
