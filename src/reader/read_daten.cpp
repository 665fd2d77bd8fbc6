#include "reader/read_daten.h"

#include <array>

#include "platform/platform.h"
#include "reader/game_stream.h"
#include "support/kv_utils.h"

namespace pgn2dots::reader {

namespace {

constexpr std::u16string_view kKein = u"Kein";
constexpr std::u16string_view kNoRating = u"0";

/// Tag names longer than this are none of the ten.
constexpr std::size_t kLongestTagName = 8;

/// A tag the current record keeps as text, with the value stored when the tag's is empty.
struct TextTag {
  std::u16string_view name;
  std::u16string TDatenRec::*field;
  std::u16string_view if_empty;
};

constexpr std::array<TextTag, 8> kTextTags = {{
    {u"EVENT", &TDatenRec::Event, kKein},
    {u"SITE", &TDatenRec::Site, {}},
    {u"ROUND", &TDatenRec::Round, {}},
    {u"WHITE", &TDatenRec::NameWhite, kKein},
    {u"BLACK", &TDatenRec::NameBlack, kKein},
    {u"ECO", &TDatenRec::ECO, {}},
    {u"WHITEELO", &TDatenRec::WhiteElo, kNoRating},
    {u"BLACKELO", &TDatenRec::BlackElo, kNoRating},
}};

std::u16string_view OrDefault(std::u16string_view value, std::u16string_view fallback) {
  return value.empty() ? fallback : value;
}

}  // namespace

std::u16string GetTagValue(std::u16string_view line) {
  std::u16string value;
  const std::size_t open = line.find(u'"');
  if (open == std::u16string_view::npos) return value;
  for (std::size_t i = open + 1; i < line.size(); ++i) {
    const char16_t c = line[i];
    if (c == u'"') break;
    // [Event "A \"B\" C"]: escaped quotation marks and backslashes stand for themselves.
    if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'"' || line[i + 1] == u'\\')) {
      value.push_back(line[++i]);
      continue;
    }
    value.push_back(c == u'_' ? u'-' : c);
  }
  if (!value.empty() && value.front() == u'?') value.clear();
  return value;
}

GameReader::GameReader(GameSink& daten) : daten_(daten), moves_(current_zug_) {}

void GameReader::ReadTag(std::u16string_view line) {
  const std::u16string_view name_field = support::GetField(line, u' ', 1);
  if (name_field.size() < 2 || name_field.size() > kLongestTagName + 1) return;
  // Upper-cased by the user's locale: a-z become A-Z, and "ı" may become "I".
  char16_t upper[kLongestTagName];
  std::size_t length = 0;
  for (const char16_t c : name_field.substr(1)) {
    upper[length++] = c < 0x80 ? (c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c)
                               : platform::UpperCaseChar(c);
  }
  const std::u16string_view name(upper, length);
  for (const TextTag& tag : kTextTags) {
    if (name == tag.name) {
      current_.*tag.field = OrDefault(GetTagValue(line), tag.if_empty);
      return;
    }
  }
  if (name == u"DATE") {
    current_.Date = GetTagValue(line).substr(0, 4);  // "2019.03.10" -> the year
  } else if (name == u"RESULT") {
    const std::u16string value = GetTagValue(line);
    current_.Result = value == u"1/2-1/2" ? u"1/2" : value;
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
  for (const char16_t c : chars) {
    switch (tag_part_) {
      case TagPart::kName:
        if (c == u'"') {
          tag_line_.push_back(c);
          tag_part_ = TagPart::kValue;
        } else if (c == u' ') {
          tag_part_ = TagPart::kBeforeValue;
          tag_line_.push_back(c);
        } else {
          tag_line_.push_back(c);
        }
        break;
      case TagPart::kBeforeValue:
        if (c == u'"') {
          tag_line_.push_back(c);
          tag_part_ = TagPart::kValue;
        }
        break;
      case TagPart::kValue:
        tag_line_.push_back(c);
        if (c == u'\\') {
          tag_part_ = TagPart::kEscape;
        } else if (c == u'"') {
          tag_part_ = TagPart::kDone;
        }
        break;
      case TagPart::kEscape:
        // After a backslash a quotation mark or backslash is no end; any other character is
        // read as usual, and it cannot be a quotation mark.
        tag_line_.push_back(c);
        tag_part_ = TagPart::kValue;
        break;
      case TagPart::kDone:
        return;
    }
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
