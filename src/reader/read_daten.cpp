#include "reader/read_daten.h"

#include <array>

#include "platform/platform.h"
#include "reader/game_stream.h"
#include "support/kv_utils.h"

namespace pgn2dots::reader {

namespace {

constexpr std::u16string_view kKein = u"Kein";
constexpr std::u16string_view kNoRating = u"0";

/// The tags a game record keeps, by their upper-case names.
enum class Tag : std::uint8_t {
  kEvent, kSite, kDate, kRound, kWhite, kBlack, kResult, kEco, kWhiteElo, kBlackElo, kNone
};

constexpr std::array<std::u16string_view, 10> kTagNames = {
    u"EVENT", u"SITE", u"DATE", u"ROUND", u"WHITE", u"BLACK", u"RESULT", u"ECO", u"WHITEELO",
    u"BLACKELO"};

/// Tag names longer than this are none of the ten.
constexpr std::size_t kLongestTagName = 8;

/// Which tag a tag line's first word ("[Event") names; the name is upper-cased by the user's
/// locale, so "event" is EVENT, a-z become A-Z, and "ı" may become "I".
Tag TagOf(std::u16string_view name_field) {
  if (name_field.size() < 2 || name_field.size() > kLongestTagName + 1) return Tag::kNone;
  char16_t upper[kLongestTagName];
  std::size_t length = 0;
  for (const char16_t c : name_field.substr(1)) {
    upper[length++] = c < 0x80 ? (c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c)
                               : platform::UpperCaseChar(c);
  }
  const std::u16string_view name(upper, length);
  for (std::size_t tag = 0; tag < kTagNames.size(); ++tag) {
    if (name == kTagNames[tag]) return static_cast<Tag>(tag);
  }
  return Tag::kNone;
}

/// The position of the first `a` or `b` in the text, or npos.
std::size_t FindEither(std::u16string_view text, char16_t a, char16_t b) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == a || text[i] == b) return i;
  }
  return std::u16string_view::npos;
}

/// Sets a field to its tag's value, or to `if_empty` when the value is empty.
void SetValue(std::u16string_view line, std::u16string& field, std::u16string_view if_empty) {
  GetTagValueInto(line, field);
  if (field.empty()) field = if_empty;
}

}  // namespace

void GetTagValueInto(std::u16string_view line, std::u16string& value) {
  value.clear();
  const std::size_t open = line.find(u'"');
  if (open == std::u16string_view::npos) return;
  value.resize(line.size() - open);
  char16_t* out = value.data();
  for (std::size_t i = open + 1; i < line.size(); ++i) {
    const char16_t c = line[i];
    if (c == u'"') break;
    // [Event "A \"B\" C"]: escaped quotation marks and backslashes stand for themselves.
    if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'"' || line[i + 1] == u'\\')) {
      *out++ = line[++i];
      continue;
    }
    *out++ = c == u'_' ? u'-' : c;
  }
  value.resize(static_cast<std::size_t>(out - value.data()));
  if (!value.empty() && value.front() == u'?') value.clear();
}

std::u16string GetTagValue(std::u16string_view line) {
  std::u16string value;
  GetTagValueInto(line, value);
  return value;
}

GameReader::GameReader(GameSink& daten) : daten_(daten), moves_(current_zug_) {}

void GameReader::ReadTag(std::u16string_view line) {
  switch (TagOf(support::GetField(line, u' ', 1))) {
    case Tag::kEvent: SetValue(line, current_.Event, kKein); return;
    case Tag::kSite: GetTagValueInto(line, current_.Site); return;
    case Tag::kDate:
      GetTagValueInto(line, current_.Date);
      if (current_.Date.size() > 4) current_.Date.resize(4);  // "2019.03.10" -> the year
      return;
    case Tag::kRound: GetTagValueInto(line, current_.Round); return;
    case Tag::kWhite: SetValue(line, current_.NameWhite, kKein); return;
    case Tag::kBlack: SetValue(line, current_.NameBlack, kKein); return;
    case Tag::kResult:
      GetTagValueInto(line, current_.Result);
      if (current_.Result == u"1/2-1/2") current_.Result = u"1/2";
      return;
    case Tag::kEco: GetTagValueInto(line, current_.ECO); return;
    case Tag::kWhiteElo: SetValue(line, current_.WhiteElo, kNoRating); return;
    case Tag::kBlackElo: SetValue(line, current_.BlackElo, kNoRating); return;
    case Tag::kNone: return;
  }
}

void GameReader::Text(std::u16string_view chars) {
  if (line_ == LineKind::kNone) StartLine(chars.front());
  if (line_ == LineKind::kTag) {
    KeepTagText(chars);
  } else {
    MovetextText(chars);
  }
}

void GameReader::StartLine(char16_t first) {
  if (first == u'[') {
    if (mode_ == Mode::kMovetext) EndMovetext();
    mode_ = Mode::kHeader;
    line_ = LineKind::kTag;
    tag_line_.clear();
    tag_part_ = TagPart::kName;
    return;
  }
  if (mode_ == Mode::kHeader) {
    // Moves of a game refused for missing tags never reach the next game.
    current_zug_.clear();
    mode_ = Mode::kMovetext;
  }
  line_ = LineKind::kMovetext;
}

void GameReader::KeepTagText(std::u16string_view chars) {
  // A tag line is read only for its name (the first word) and its value (the first quoted
  // string), so only those are kept: a tag line of a hundred megabytes takes no more room than
  // its value.
  while (!chars.empty() && tag_part_ != TagPart::kDone) {
    std::size_t stop = 0;
    switch (tag_part_) {
      case TagPart::kName:
        stop = FindEither(chars, u' ', u'"');
        tag_line_.append(chars.substr(0, stop));
        if (stop == std::u16string_view::npos) return;
        tag_line_.push_back(chars[stop]);
        if (chars[stop] == u'"') {
          tag_part_ = TagPart::kValue;
        } else {
          // The name is complete: a tag the record does not keep needs no value.
          tag_part_ = TagOf(support::GetField(tag_line_, u' ', 1)) == Tag::kNone
                          ? TagPart::kDone
                          : TagPart::kBeforeValue;
        }
        break;
      case TagPart::kBeforeValue:
        stop = chars.find(u'"');
        if (stop == std::u16string_view::npos) return;
        tag_line_.push_back(u'"');
        tag_part_ = TagPart::kValue;
        break;
      case TagPart::kValue:
        stop = FindEither(chars, u'\\', u'"');
        tag_line_.append(chars.substr(0, stop));
        if (stop == std::u16string_view::npos) return;
        tag_line_.push_back(chars[stop]);
        tag_part_ = chars[stop] == u'"' ? TagPart::kDone : TagPart::kEscape;
        break;
      case TagPart::kEscape:
        // After a backslash a quotation mark or backslash is no end; any other character is
        // read as usual, and it cannot be a quotation mark.
        tag_line_.push_back(chars[0]);
        tag_part_ = TagPart::kValue;
        break;
      case TagPart::kDone:
        return;
    }
    chars.remove_prefix(stop + 1);
  }
}

void GameReader::MovetextText(std::u16string_view chars) {
  // The lines of a block of movetext are joined by single spaces: words end at a space or at the
  // end of a line. Only a space separates words; a tab belongs to the word.
  std::size_t start = 0;
  for (;;) {
    const std::size_t space = chars.find(u' ', start);
    if (space == std::u16string_view::npos) {
      word_.append(chars.substr(start));
      return;
    }
    if (word_.empty()) {
      if (space > start) moves_.AddWord(chars.substr(start, space - start));
    } else {
      word_.append(chars.substr(start, space - start));
      EndWord();
    }
    start = space + 1;
  }
}

void GameReader::EndWord() {
  if (word_.empty()) return;
  moves_.AddWord(word_);
  word_.clear();
}

void GameReader::EndLine() {
  if (line_ == LineKind::kTag) {
    ReadTag(tag_line_);
  } else if (line_ == LineKind::kMovetext) {
    EndWord();
  }
  line_ = LineKind::kNone;
}

void GameReader::EndMovetext() {
  moves_.End();
  StoreGame(current_, current_zug_, daten_);
  // Stored or refused, the next game starts from nothing: no tag or move of this one carries over.
  current_.Clear();
  current_zug_.clear();
}

void GameReader::Finish() {
  if (mode_ == Mode::kMovetext) {
    EndMovetext();
  } else {
    StoreGame(current_, current_zug_, daten_);
  }
}

namespace {

/// Notes the first complete game and asks for no more.
class FirstGameProbe final : public GameSink {
 public:
  void Add(const TDatenRec&) override { found = true; }
  bool Satisfied() const override { return found; }
  bool found = false;
};

}  // namespace

bool ReadDaten(support::KvKonsole& konsole, InListe& in_liste, bool& has_games) {
  konsole.WriteKonsole(u"Daten bearbeiten...");
  FirstGameProbe probe;
  ReadGames(*in_liste.source, in_liste.ansi, probe);
  has_games = probe.found;
  konsole.WriteLnKonsole(has_games ? u"OK." : u"Keine Daten!");
  return true;
}

}  // namespace pgn2dots::reader
