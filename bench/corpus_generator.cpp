#include "corpus_generator.h"

#include <algorithm>
#include <array>

#include "legal_games.h"
#include "random.h"

namespace pgn2dots::bench {

namespace {

constexpr std::uint64_t kSeed = 0x5067'6E32'446F'7473;  // "Pgn2Dots"
constexpr std::size_t kBlockSize = 1 << 20;
constexpr std::size_t kPoolGames = 2048;
/// Blanks in each run of the blanks corpus.
constexpr std::uint64_t kBlanksRun = 8 * kMegabyte;

/// The games whose moves every corpus uses, played once per process.
const std::vector<LegalGame>& GamePool() {
  static const std::vector<LegalGame> pool = GenerateLegalGames(kPoolGames, kSeed);
  return pool;
}

// Names, places and comments as a German club database holds them, in Windows-1252 bytes
// (octal escapes: "\374" is "ü").
constexpr std::array<std::string_view, 48> kSurnames = {
    "M\374ller", "Schmidt",   "Schneider",   "Fischer",   "Weber",        "Meyer",
    "Wagner",    "Becker",    "Sch\344fer",  "Koch",      "Bauer",        "Richter",
    "Klein",     "Wolf",      "Schr\366der", "Neumann",   "Schwarz",      "Zimmermann",
    "Braun",     "Kr\374ger", "Hofmann",     "Hartmann",  "Lange",        "Schmitt",
    "Werner",    "Krause",    "Lehmann",     "K\366hler", "Gro\337",      "J\344ger",
    "B\366hm",   "H\374bner", "Wei\337",     "D\374rr",   "Sch\374tz",    "Kr\344mer",
    "L\366w",    "Vogt",      "Stein",       "Nowak",     "Kowalski",     "Petrosjan",
    "Andersson", "Nielsen",   "L\363pez",    "Garc\355a", "\326zt\374rk", "Dvorak"};
constexpr std::array<std::string_view, 24> kFirstNames = {
    "Hans",    "J\374rgen", "Klaus",       "Peter",     "Wolfgang", "Michael",
    "Thomas",  "Andreas",   "Stefan",      "Uwe",       "Bj\366rn", "G\374nter",
    "Sabine",  "Elisabeth", "Anna",        "Maria",     "Ute",      "Karin",
    "J\366rg", "Ren\351",   "Fran\347ois", "Zolt\341n", "Andr\351", "S\370ren"};
constexpr std::array<std::string_view, 12> kEvents = {
    "Bundesliga 2018-19",     "Offene M\374nchner Stadtmeisterschaft",
    "Vereinsturnier",         "Schach-Open Bad W\366rishofen",
    "Deutsche Meisterschaft", "Bezirksliga Nord",
    "Oberliga S\374dwest",    "Fernschach-Pokal",
    "Blitzturnier",           "Schnellschach-EM",
    "Senioren-Cup",           "Jugendeinzelmeisterschaft"};
constexpr std::array<std::string_view, 12> kSites = {
    "Berlin GER", "M\374nchen GER", "K\366ln GER", "N\374rnberg GER",       "Hamburg GER",
    "Wien AUT",   "Z\374rich SUI",  "Dresden GER", "Bad W\366rishofen GER", "D\374sseldorf GER",
    "?",          "Linz AUT"};
constexpr std::array<std::string_view, 40> kCommentWords = {
    "Besser",   "war",         "ist",
    "Wei\337",  "Schwarz",     "steht",
    "klar",     "besser",      "ein",
    "starker",  "Zug",         "Fehler",
    "droht",    "Matt",        "gewinnt",
    "die",      "Qualit\344t", "Angriff",
    "auf",      "den",         "K\366nig",
    "mit",      "Ausgleich",   "Vorteil",
    "Idee",     "Opfer",       "Figur",
    "Bauer",    "Endspiel",    "Zeitnot",
    "Nach",     "nicht",       "\374berzeugend",
    "Stellung", "gleich",      "(Stockfish)",
    "Remis",    "angeboten",   "Turm",
    "Springer"};
constexpr std::array<std::string_view, 16> kNags = {"$1",  "$2",  "$3",  "$4",  "$5",  "$6",
                                                    "$10", "$13", "$14", "$15", "$16", "$17",
                                                    "$18", "$19", "$36", "$132"};
constexpr std::array<std::string_view, 6> kAnnotations = {"!", "?", "!?", "?!", "!!", "??"};

// Player and opening collections and older archives, in Windows-1252 bytes as well.
constexpr auto kCollectionSurnames = std::to_array<std::string_view>(
    {"M\374ller",  "Gro\337mann",   "Sch\366nfeld", "B\344cker",  "K\374hn",
     "D\366ring",  "Wei\337",       "J\344ger",     "Mu\361oz",   "Nu\361ez",
     "Pe\361a",    "Ord\363\361ez", "Ib\341\361ez", "Jim\351nez", "Fern\341ndez",
     "Garc\355a",  "Lef\350vre",    "Br\350s",      "H\351bert",  "C\364t\351",
     "M\351nard",  "Desch\352nes",  "S\366derberg", "\326berg",   "Str\366m",
     "Sj\366gren", "J\370rgensen",  "\305berg",     "L\366fgren", "Larsen",
     "Rossi",      "Bianchi",       "Horvath",      "Jansen",     "de Vries",
     "Smith",      "Novak",         "Petrov",       "\334nal",    "Sch\374\337ler"});
constexpr auto kCollectionFirstNames = std::to_array<std::string_view>(
    {"J\374rgen", "G\374nter",    "Bj\366rn",     "J\366rg",  "Ren\351",
     "Jos\351",   "Ir\350ne",     "H\351l\350ne", "No\353l",  "Jes\372s",
     "I\361aki",  "Nu\361o",      "Mar\355a",     "S\370ren", "Fr\351d\351ric",
     "Andr\351s", "J\351r\364me", "Fran\347ois",  "\305sa",   "Hans-J\374rgen",
     "Peter",     "Carlos",       "Lars",         "Anna",     "Miguel",
     "Erik"});
constexpr auto kCollectionEvents = std::to_array<std::string_view>({
    "Torneo Internacional",
    "Campeonato de Espa\361a",
    "Championnat de France",
    "Open de Gen\350ve",
    "Zonenturnier",
    "Deutsche Meisterschaft",
    "Schweizer Einzelmeisterschaft",
    "Nordisk Mesterskab",
    "Troph\351e de Cannes",
    "Memorial Jos\351 Ra\372l",
    "Olympiade",
    "Fernschach-Weltmeisterschaft",
    "Open Internacional de A Coru\361a",
    "Coupe de Qu\351bec",
    "M\374nchner Stadtmeisterschaft",
    "Match",
});
constexpr auto kCollectionSites = std::to_array<std::string_view>(
    {"Gen\350ve SUI", "A Coru\361a ESP", "M\341laga ESP", "Besan\347on FRA", "G\366teborg SWE",
     "K\370benhavn DEN", "Z\374rich SUI", "M\374nchen GER", "Li\350ge BEL", "Reykjav\355k ISL",
     "Troms\370 NOR", "Le\363n ESP", "Saint-\311tienne FRA", "Montr\351al CAN", "D\374sseldorf GER",
     "?"});
constexpr auto kCollectionNags = std::to_array<std::string_view>(
    {"$1", "$2", "$3", "$4", "$5", "$6", "$10", "$14", "$15", "$16", "$17", "$18", "$19", "$146"});
constexpr auto kCollectionSigns = std::to_array<std::string_view>({"!", "?", "!?", "?!", "!!"});

// Online-server exports.
constexpr std::array<std::string_view, 18> kUserParts = {
    "chess",      "Knight", "pawn",        "rook",    "Bishop", "queen",
    "blitz",      "tactic", "Gambit",      "endgame", "caissa", "Zugzwang",
    "fianchetto", "patzer", "grandmaster", "magnus",  "tal",    "Morphy"};
constexpr std::array<std::string_view, 12> kOpenings = {
    "Sicilian Defense",
    "French Defense: Advance Variation",
    "Queen's Gambit Declined",
    "King's Pawn Game",
    "Italian Game",
    "Ruy Lopez: Berlin Defense",
    "Caro-Kann Defense",
    "Scandinavian Defense: Mieses-Kotroc Variation",
    "English Opening",
    "Indian Defense",
    "Van't Kruijs Opening",
    "Scotch Game"};

// A server's export with players' real names, in UTF-8 as it stands.
constexpr auto kExportSurnames = std::to_array<std::string_view>(
    {"Wójcik",    "Kowalczyk", "Wiśniewski",   "Łukasiewicz", "Yılmaz", "Doğan",    "Şahin",
     "Çelik",     "Иванов",    "Смирнов",      "Кузнецов",    "Попова", "Петрова",  "Dvořák",
     "Novotná",   "Černý",     "Müller",       "Lefèvre",     "Núñez",  "Sørensen", "Gvozdenović",
     "Kovačević", "Nguyễn",    "Παπαδόπουλος", "Jóhannsson",  "Szabó",  "Tóth",     "Smith"});
constexpr auto kExportFirstNames = std::to_array<std::string_view>(
    {"Łukasz", "Małgorzata", "Paweł",   "Zoé",  "Ömer",     "Ayşe",   "Çağrı",  "Gülşen", "Сергей",
     "Анна",   "Дмитрий",    "Ольга",   "Jiří", "Kateřina", "Jürgen", "Hélène", "José",   "Søren",
     "Đorđe",  "Thị Hà",     "Γιώργος", "Ádám", "Zsófia",   "Björn",  "David",  "Emma"});
constexpr auto kExportEvents = std::to_array<std::string_view>({
    "Titled Arena",
    "Mistrzostwa Polski w Szachach Błyskawicznych",
    "Türkiye Blitz Şampiyonası",
    "Кубок России по блицу",
    "Šachový festival Praha",
    "Open de Montréal Blitz",
});
constexpr auto kExportNags = std::to_array<std::string_view>({"$1", "$2", "$4", "$6"});
constexpr auto kExportSigns = std::to_array<std::string_view>({"?!", "?!", "?", "?", "!"});

struct TimeControl {
  std::string_view event;
  std::string_view tag;
  std::uint32_t base_seconds;
  std::uint32_t increment;
};
constexpr std::array<TimeControl, 8> kTimeControls = {{
    {"Rated Bullet game", "60+0", 60, 0},
    {"Rated Bullet game", "120+1", 120, 1},
    {"Rated Blitz game", "180+0", 180, 0},
    {"Rated Blitz game", "180+2", 180, 2},
    {"Rated Blitz game", "300+3", 300, 3},
    {"Casual Blitz game", "300+0", 300, 0},
    {"Rated Rapid game", "600+5", 600, 5},
    {"Rated Classical game", "1800+20", 1800, 20},
}};

enum class Result { kWhiteWins, kBlackWins, kDraw, kUnfinished };

std::string_view ResultText(Result result) {
  switch (result) {
    case Result::kWhiteWins:
      return "1-0";
    case Result::kBlackWins:
      return "0-1";
    case Result::kDraw:
      return "1/2-1/2";
    case Result::kUnfinished:
      break;
  }
  return "*";
}

/// Collects the output in blocks for the sink and counts what was written.
class BlockWriter {
 public:
  explicit BlockWriter(CorpusSink& sink) : sink_(sink) { buffer_.reserve(kBlockSize + 4096); }

  void Put(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kBlockSize) Flush();
  }
  void Put(char c) { Put(std::string_view(&c, 1)); }
  std::uint64_t Written() const { return flushed_ + buffer_.size(); }
  void Flush() {
    if (buffer_.empty()) return;
    sink_.Write(buffer_);
    flushed_ += buffer_.size();
    buffer_.clear();
  }

 private:
  CorpusSink& sink_;
  std::string buffer_;
  std::uint64_t flushed_ = 0;
};

/// Appends a number in decimal, at least `width` digits with leading zeros.
void AppendNumber(std::string& out, std::uint32_t number, int width = 1) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  for (int i = count; i < width; ++i) out += '0';
  while (count > 0) out += digits[--count];
}

/// Writes games of one kind: tag block, empty line, movetext, empty line.
class GameWriter {
 public:
  GameWriter(CorpusKind kind, BlockWriter& out) : kind_(kind), out_(out), random_(SeedFor(kind)) {
    switch (kind) {
      case CorpusKind::kDatabase:
      case CorpusKind::kCollection:
        line_break_ = "\r\n";
        break;
      case CorpusKind::kOneLine:
        line_break_ = " ";
        break;
      default:
        line_break_ = "\n";
        break;
    }
    wrap_column_ = kind == CorpusKind::kOnline || kind == CorpusKind::kExport ? 0 : 80;
  }

  void WriteGame() {
    const LegalGame& game = GamePool()[random_.Below(kPoolGames)];
    const Result result = GameResult(game.ending);
    switch (kind_) {
      case CorpusKind::kOnline:
      case CorpusKind::kExport:
        WriteOnlineTags(result);
        EndLine();
        WriteOnlineMoves(game);
        break;
      case CorpusKind::kCollection: {
        // A few games are given from black's first move, after the position it is played in.
        const bool from_black = random_.Chance(3);
        WriteCollectionTags(result, from_black ? game.fen_after_first_move : std::string_view());
        EndLine();
        WriteCollectionMoves(game, from_black);
        break;
      }
      default:
        WriteDatabaseTags(result);
        EndLine();
        WriteMoves(game);
        break;
    }
    Word(ResultText(result));
    EndLine();
    EndLine();
  }

  /// The tag block of one database game and the empty line after it.
  void WriteTagBlock() {
    WriteDatabaseTags(Result::kUnfinished);
    EndLine();
  }

 private:
  /// The one-line shape repeats the database's games byte for byte, line breaks aside.
  static std::uint64_t SeedFor(CorpusKind kind) {
    if (kind == CorpusKind::kOneLine) kind = CorpusKind::kDatabase;
    return kSeed + static_cast<std::uint64_t>(kind);
  }

  void EndLine() {
    out_.Put(line_break_);
    column_ = 0;
  }

  /// One movetext word, wrapped to the next line when it would pass the column limit. An opening
  /// "(" or "{" waiting in `opener_` goes in front of it without a space: "(12... Nf6".
  void Word(std::string_view word) {
    const std::size_t length = word.size() + (opener_ != 0 ? 1 : 0);
    if (column_ > 0) {
      if (wrap_column_ > 0 && column_ + 1 + length > wrap_column_) {
        EndLine();
      } else {
        out_.Put(' ');
        ++column_;
      }
    }
    if (opener_ != 0) out_.Put(opener_);
    opener_ = 0;
    out_.Put(word);
    column_ += length;
  }

  /// A closing ")" or "}" right behind the word before it.
  void Close(char closer) {
    out_.Put(closer);
    ++column_;
  }

  void Tag(std::string_view name, std::string_view value) {
    out_.Put('[');
    out_.Put(name);
    out_.Put(" \"");
    out_.Put(value);
    out_.Put("\"]");
    EndLine();
  }

  /// "Müller, Hans" into `value_`.
  template <std::size_t S, std::size_t F>
  void PlayerName(const std::array<std::string_view, S>& surnames,
                  const std::array<std::string_view, F>& first_names) {
    value_.clear();
    value_ += random_.Pick(surnames);
    value_ += ", ";
    value_ += random_.Pick(first_names);
  }

  void Elo(std::string_view name, std::uint32_t low, std::uint32_t high) {
    value_.clear();
    AppendNumber(value_, random_.Between(low, high));
    Tag(name, value_);
  }

  /// "2019.03.10", "1987.??.??" or "????.??.??".
  void Date(std::string_view name, std::uint32_t first_year, std::uint32_t last_year) {
    value_.clear();
    const std::uint32_t roll = random_.Below(100);
    if (roll < 5) {
      value_ += "????.??.??";
    } else {
      AppendNumber(value_, random_.Between(first_year, last_year));
      if (roll < 15) {
        value_ += ".??.??";
      } else {
        value_ += '.';
        AppendNumber(value_, random_.Between(1, 12), 2);
        value_ += '.';
        AppendNumber(value_, random_.Between(1, 28), 2);
      }
    }
    Tag(name, value_);
  }

  /// The seven-tag roster, then ratings and the opening code (ratings missing in some old games).
  void WriteDatabaseTags(Result result) {
    Tag("Event", random_.Pick(kEvents));
    Tag("Site", random_.Pick(kSites));
    Date("Date", 1960, 2023);
    value_.clear();
    const std::uint32_t roll = random_.Below(100);
    if (roll < 5) {
      value_ += '?';
    } else {
      AppendNumber(value_, random_.Between(1, 11));
      if (roll < 25) {
        value_ += '.';
        AppendNumber(value_, random_.Between(1, 8));
      }
    }
    Tag("Round", value_);
    PlayerName(kSurnames, kFirstNames);
    Tag("White", value_);
    PlayerName(kSurnames, kFirstNames);
    Tag("Black", value_);
    Tag("Result", ResultText(result));
    if (kind_ == CorpusKind::kArchive || random_.Chance(92)) {
      Elo("WhiteElo", 1400, 2800);
      Elo("BlackElo", 1400, 2800);
    }
    value_.clear();
    value_ += static_cast<char>('A' + random_.Below(5));
    AppendNumber(value_, random_.Below(100), 2);
    Tag("ECO", value_);
  }

  /// "Müller, H." or "Müller, Hans-Jürgen" into `value_`: old archives often give initials.
  void CollectionPlayerName() {
    PlayerName(kCollectionSurnames, kCollectionFirstNames);
    if (random_.Chance(20)) {
      value_.resize(value_.find(", ") + 3);
      value_ += '.';
    }
  }

  /// The seven-tag roster, the opening code and the ratings (missing in some games); a game given
  /// from black's first move also gets the position it starts from.
  void WriteCollectionTags(Result result, std::string_view fen) {
    Tag("Event", random_.Pick(kCollectionEvents));
    Tag("Site", random_.Pick(kCollectionSites));
    Date("Date", 1950, 2023);
    value_.clear();
    if (random_.Chance(10)) {
      value_ += '?';
    } else {
      AppendNumber(value_, random_.Between(1, 13));
    }
    Tag("Round", value_);
    CollectionPlayerName();
    Tag("White", value_);
    CollectionPlayerName();
    Tag("Black", value_);
    Tag("Result", ResultText(result));
    value_.clear();
    value_ += static_cast<char>('A' + random_.Below(5));
    AppendNumber(value_, random_.Below(100), 2);
    Tag("ECO", value_);
    if (random_.Chance(85)) {
      Elo("WhiteElo", 2000, 2850);
      Elo("BlackElo", 2000, 2850);
    }
    if (!fen.empty()) {
      Tag("SetUp", "1");
      Tag("FEN", fen);
    }
  }

  /// The tags of an online-server export, with the time control the clocks run on.
  void WriteOnlineTags(Result result) {
    time_control_ = &kTimeControls[random_.Below(kTimeControls.size())];
    if (kind_ == CorpusKind::kExport && random_.Chance(30)) {
      Tag("Event", random_.Pick(kExportEvents));
    } else {
      Tag("Event", time_control_->event);
    }
    value_.clear();
    value_ += "https://lichess.org/";
    for (int i = 0; i < 8; ++i) {
      value_ += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[random_.Below(62)];
    }
    Tag("Site", value_);
    Date("Date", 2013, 2024);
    Tag("Round", "-");
    OnlinePlayerName();
    Tag("White", value_);
    OnlinePlayerName();
    Tag("Black", value_);
    Tag("Result", ResultText(result));
    Date("UTCDate", 2013, 2024);
    value_.clear();
    AppendNumber(value_, random_.Below(24), 2);
    value_ += ':';
    AppendNumber(value_, random_.Below(60), 2);
    value_ += ':';
    AppendNumber(value_, random_.Below(60), 2);
    Tag("UTCTime", value_);
    Elo("WhiteElo", 800, 2900);
    Elo("BlackElo", 800, 2900);
    RatingDiff("WhiteRatingDiff");
    RatingDiff("BlackRatingDiff");
    value_.clear();
    value_ += static_cast<char>('A' + random_.Below(5));
    AppendNumber(value_, random_.Below(100), 2);
    Tag("ECO", value_);
    Tag("Opening", random_.Pick(kOpenings));
    Tag("TimeControl", time_control_->tag);
    Tag("Termination", random_.Chance(80) ? "Normal" : "Time forfeit");
  }

  /// A user name, or in an export the player's real name, into `value_`.
  void OnlinePlayerName() {
    if (kind_ == CorpusKind::kExport) {
      PlayerName(kExportSurnames, kExportFirstNames);
    } else {
      UserName();
    }
  }

  /// "knight_rider77", "ZugzwangFan", "blitz-tal1999" into `value_`.
  void UserName() {
    value_.clear();
    value_ += random_.Pick(kUserParts);
    const std::uint32_t roll = random_.Below(100);
    if (roll < 30) value_ += '_';
    if (roll >= 30 && roll < 40) value_ += '-';
    if (roll < 60) value_ += random_.Pick(kUserParts);
    if (random_.Chance(60)) AppendNumber(value_, random_.Below(2000));
  }

  void RatingDiff(std::string_view name) {
    value_.clear();
    value_ += random_.Chance(50) ? '+' : '-';
    AppendNumber(value_, random_.Below(25));
    Tag(name, value_);
  }

  /// "12." before white's half-move, "12..." before black's.
  void MoveNumber(std::uint32_t number, bool white) {
    word_.clear();
    AppendNumber(word_, number);
    word_ += white ? "." : "...";
    Word(word_);
  }

  /// "{Besser war Sf3}".
  void Comment() {
    opener_ = '{';
    for (std::uint32_t count = random_.Between(1, 12); count > 0; --count) {
      Word(random_.Pick(kCommentWords));
    }
    Close('}');
  }

  /// "{ [%clk 0:02:58] }" with the mover's clock after the half-move.
  void ClockComment(std::uint32_t& clock) {
    // Each half-move takes up to a twentieth of the clock, a few seconds more in time trouble.
    clock -= std::min(clock, random_.Below(clock / 20 + 4));
    clock += time_control_->increment;
    Word("{");
    word_.clear();
    word_ += "[%clk ";
    AppendNumber(word_, clock / 3600);
    word_ += ':';
    AppendNumber(word_, clock / 60 % 60, 2);
    word_ += ':';
    AppendNumber(word_, clock % 60, 2);
    word_ += ']';
    Word(word_);
    Word("}");
  }

  /// A mated side loses, a stalemate is drawn; other games end any way, some unfinished.
  Result GameResult(Ending ending) {
    switch (ending) {
      case Ending::kWhiteMated:
        return Result::kBlackWins;
      case Ending::kBlackMated:
        return Result::kWhiteWins;
      case Ending::kStalemate:
        return Result::kDraw;
      case Ending::kOpen:
        break;
    }
    const std::uint32_t roll = random_.Below(100);
    return roll < 38   ? Result::kWhiteWins
           : roll < 68 ? Result::kBlackWins
           : roll < 95 ? Result::kDraw
                       : Result::kUnfinished;
  }

  /// The game's moves with move numbers; a database also gets its side lines, annotation signs,
  /// NAGs and comments, an archive only the main line.
  void WriteMoves(const LegalGame& game) {
    const bool annotated = kind_ != CorpusKind::kArchive;
    int depth = 0;
    bool number_needed = false;  // after a comment or a side line black's move gets "12..."
    for (const MoveToken& token : game.tokens) {
      if (token.kind != MoveToken::Kind::kMove) {
        depth += token.kind == MoveToken::Kind::kOpen ? 1 : -1;
        if (annotated) {
          if (token.kind == MoveToken::Kind::kOpen) {
            opener_ = '(';
          } else {
            Close(')');
          }
          number_needed = true;
        }
        continue;
      }
      if (depth > 0 && !annotated) continue;
      if (token.white || number_needed) MoveNumber(token.number, token.white);
      number_needed = false;
      word_.clear();
      word_ += token.San();
      if (annotated && random_.Chance(4)) word_ += random_.Pick(kAnnotations);
      Word(word_);
      if (!annotated) continue;
      if (random_.Chance(3)) Word(random_.Pick(kNags));
      if (random_.Chance(depth == 0 ? 6 : 3)) {
        Comment();
        number_needed = true;
      }
    }
  }

  /// "1.e4 e5 2.Nf3! {Besser war} 2...Nc6 $14 3.Bb5": the main line, the number glued to the move;
  /// a game from black's first move leaves out white's and begins "1...e5".
  void WriteCollectionMoves(const LegalGame& game, bool from_black) {
    int depth = 0;
    bool skip = from_black;
    bool number_needed = from_black;  // black's move after a comment gets "12...Nf6" too
    for (const MoveToken& token : game.tokens) {
      if (token.kind != MoveToken::Kind::kMove) {
        depth += token.kind == MoveToken::Kind::kOpen ? 1 : -1;
        continue;
      }
      if (depth > 0) continue;
      if (skip) {
        skip = false;
        continue;
      }
      word_.clear();
      if (token.white || number_needed) {
        AppendNumber(word_, token.number);
        word_ += token.white ? "." : "...";
      }
      number_needed = false;
      word_ += token.San();
      if (random_.Chance(5)) word_ += random_.Pick(kCollectionSigns);
      Word(word_);
      if (random_.Chance(4)) Word(random_.Pick(kCollectionNags));
      if (random_.Chance(3)) {
        Comment();
        number_needed = true;
      }
    }
  }

  /// "1. e4 { [%clk 0:03:00] } 1... e5 { [%clk 0:02:58] }": main line only, the number before
  /// every half-move and the mover's clock after it. An export marks a few moves with "?!", "?"
  /// or "!" and a NAG: "14... Qxd5?! $2 { [%clk 0:01:12] }".
  void WriteOnlineMoves(const LegalGame& game) {
    std::uint32_t clocks[2] = {time_control_->base_seconds, time_control_->base_seconds};
    int depth = 0;
    for (const MoveToken& token : game.tokens) {
      if (token.kind != MoveToken::Kind::kMove) {
        depth += token.kind == MoveToken::Kind::kOpen ? 1 : -1;
        continue;
      }
      if (depth > 0) continue;
      MoveNumber(token.number, token.white);
      if (kind_ == CorpusKind::kExport) {
        word_.clear();
        word_ += token.San();
        if (random_.Chance(4)) word_ += random_.Pick(kExportSigns);
        Word(word_);
        if (random_.Chance(2)) Word(random_.Pick(kExportNags));
      } else {
        Word(token.San());
      }
      ClockComment(clocks[token.white ? 0 : 1]);
    }
  }

  const CorpusKind kind_;
  BlockWriter& out_;
  Random random_;
  std::string_view line_break_;
  std::size_t wrap_column_ = 80;
  std::size_t column_ = 0;
  char opener_ = 0;  // a "(" or "{" waiting for the word it stands in front of
  const TimeControl* time_control_ = &kTimeControls[0];
  std::string value_;  // a tag value being built
  std::string word_;   // a movetext word being built
};

/// Writes `count` copies of one character.
void Fill(BlockWriter& out, char c, std::uint64_t count) {
  const std::string block(kBlockSize, c);
  while (count > 0) {
    const std::uint64_t part = std::min<std::uint64_t>(count, block.size());
    out.Put(std::string_view(block.data(), part));
    count -= part;
  }
}

class StringSink final : public CorpusSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  void Write(std::string_view bytes) override { text_.append(bytes); }

 private:
  std::string& text_;
};

}  // namespace

bool ParseCorpusKind(std::string_view name, CorpusKind& kind) {
  static constexpr std::array<std::pair<std::string_view, CorpusKind>, 10> kNames = {{
      {"database", CorpusKind::kDatabase},
      {"online", CorpusKind::kOnline},
      {"archive", CorpusKind::kArchive},
      {"collection", CorpusKind::kCollection},
      {"export", CorpusKind::kExport},
      {"oneline", CorpusKind::kOneLine},
      {"parens", CorpusKind::kParens},
      {"braces", CorpusKind::kBraces},
      {"closers", CorpusKind::kClosers},
      {"blanks", CorpusKind::kBlanks},
  }};
  for (const auto& [kind_name, value] : kNames) {
    if (kind_name == name) {
      kind = value;
      return true;
    }
  }
  return false;
}

void GenerateCorpus(CorpusKind kind, std::uint64_t bytes, CorpusSink& sink) {
  BlockWriter out(sink);
  switch (kind) {
    case CorpusKind::kDatabase:
    case CorpusKind::kOnline:
    case CorpusKind::kArchive:
    case CorpusKind::kCollection:
    case CorpusKind::kExport:
    case CorpusKind::kOneLine: {
      GameWriter games(kind, out);
      do {
        games.WriteGame();
      } while (out.Written() < bytes);
      break;
    }
    case CorpusKind::kParens: {
      // One game's tags and first move, then a "(" that is never closed, nested to the end.
      std::string head;
      StringSink head_sink(head);
      BlockWriter head_out(head_sink);
      GameWriter(kind, head_out).WriteTagBlock();
      head_out.Put("1. e4 ");
      head_out.Flush();
      head.resize(std::min<std::uint64_t>(head.size(), bytes));
      out.Put(head);
      Fill(out, '(', bytes - head.size());
      break;
    }
    case CorpusKind::kBraces:
      Fill(out, '{', bytes);
      break;
    case CorpusKind::kClosers:
      Fill(out, '}', bytes);
      break;
    case CorpusKind::kBlanks: {
      // Blanks wait until the line goes on behind them or ends: those in the tag until "witsch",
      // those behind the moves until the line break, which drops them.
      std::string blanks;
      for (std::uint64_t i = 0; i < kBlanksRun / 2; ++i) blanks += " \t";
      const std::string game =
          "[Event \"Blanks\"]\n[Site \"?\"]\n[Date \"2024.01.01\"]\n"
          "[Round \"1\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n"
          "[Annotator \"Nimzo" +
          blanks + "witsch\"]\n\n1. e4 e5" + blanks + "\n2. Nf3 Nc6 *\n\n";
      while (out.Written() < bytes) {
        out.Put(std::string_view(game).substr(0, bytes - out.Written()));
      }
      break;
    }
  }
  out.Flush();
}

std::string GenerateCorpus(CorpusKind kind, std::uint64_t bytes) {
  std::string text;
  text.reserve(bytes + (1 << 16));
  StringSink sink(text);
  GenerateCorpus(kind, bytes, sink);
  return text;
}

std::vector<std::string> GenerateSanWords(std::size_t count) {
  std::vector<std::string> words;
  words.reserve(count);
  for (const LegalGame& game : GamePool()) {
    for (const MoveToken& token : game.tokens) {
      if (words.size() == count) return words;
      if (token.kind == MoveToken::Kind::kMove) words.emplace_back(token.San());
    }
  }
  return words;
}

}  // namespace pgn2dots::bench
