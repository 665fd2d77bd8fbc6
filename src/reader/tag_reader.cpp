#include "reader/tag_reader.h"

#include <array>

#include "platform/platform.h"
#include "support/text_helpers.h"

namespace pgn2dots::reader {

namespace {

constexpr std::u16string_view kNoRating = u"0";

/// The tags a game record keeps, by their upper-case names, and where their values go.
struct KeptTag {
  std::u16string_view name;
  std::u16string game::GameRecord::*field;
};

enum TagIndex : std::uint8_t {
  kEvent,
  kSite,
  kDate,
  kRound,
  kWhite,
  kBlack,
  kResult,
  kEco,
  kWhiteElo,
  kBlackElo,
  kFen,
  kTagCount
};

constexpr std::array<KeptTag, kTagCount> kKeptTags = {{
    {u"EVENT", &game::GameRecord::event},
    {u"SITE", &game::GameRecord::site},
    {u"DATE", &game::GameRecord::date},
    {u"ROUND", &game::GameRecord::round},
    {u"WHITE", &game::GameRecord::white_name},
    {u"BLACK", &game::GameRecord::black_name},
    {u"RESULT", &game::GameRecord::result},
    {u"ECO", &game::GameRecord::eco},
    {u"WHITEELO", &game::GameRecord::white_elo},
    {u"BLACKELO", &game::GameRecord::black_elo},
    {u"FEN", &game::GameRecord::fen},
}};

/// A blank between the parts of a tag.
constexpr bool IsTagBlank(char16_t c) { return support::IsBlank(c) || support::IsWideSpace(c); }

/// Upper-cases a character of a tag name by the user's locale: a-z become A-Z, and "ı" may
/// become "I".
char16_t UpperCase(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
  return platform::UpperCaseChar(c);
}

}  // namespace

void TagValueReader::Read(std::u16string_view chars, std::u16string& value) {
  std::size_t i = 0;
  while (i < chars.size()) {
    switch (part_) {
      case Part::kBefore: {
        const std::size_t open = chars.find(u'"', i);
        if (open == std::u16string_view::npos) return;
        part_ = Part::kInside;
        i = open + 1;
        break;
      }
      case Part::kInside: {
        // Plain characters in one go, up to the next one that needs a look.
        std::size_t stop = i;
        while (stop < chars.size() && chars[stop] != u'"' && chars[stop] != u'\\' &&
               chars[stop] != u'_') {
          ++stop;
        }
        value.append(chars.substr(i, stop - i));
        if (stop == chars.size()) return;
        const char16_t c = chars[stop];
        if (c == u'"') {
          // The value may end here; a further quotation mark shows it was text.
          closed_ = true;
          closed_length_ = value.size();
          value.push_back(u'"');
        } else if (c == u'_') {
          value.push_back(u'-');
        } else {
          part_ = Part::kEscape;
        }
        i = stop + 1;
        break;
      }
      case Part::kEscape:
        // [Event "A \"B\" C"]: an escaped quotation mark or backslash stands for itself; any
        // other backslash stays, and the character behind it is read as usual.
        part_ = Part::kInside;
        if (chars[i] == u'"' || chars[i] == u'\\') {
          value.push_back(chars[i++]);
        } else {
          value.push_back(u'\\');
        }
        break;
      case Part::kDone:
        return;
    }
  }
}

void TagValueReader::Finish(std::u16string& value) {
  if (part_ == Part::kEscape) value.push_back(u'\\');
  if (closed_) value.resize(closed_length_);
  part_ = Part::kDone;
  if (!value.empty() && value.front() == u'?') value.clear();
}

std::optional<bool> TagLineKeepsValue(std::u16string_view start) {
  game::GameRecord scratch;
  TagReader tags(scratch);
  tags.Read(start);
  if (!tags.NameKnown()) return std::nullopt;
  return tags.KeepsValue();
}

void ReadTagLines(std::u16string_view lines, game::GameRecord& record) {
  record.Clear();
  TagReader tags(record);
  while (!lines.empty()) {
    const std::size_t end = lines.find(u'\n');
    tags.Begin();
    tags.Read(lines.substr(0, end));
    tags.End();
    if (end == std::u16string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
}

void TagReader::Begin() {
  part_ = Part::kBracket;
  name_length_ = 0;
  no_tag_ = false;
  field_ = nullptr;
  value_ = TagValueReader();
}

void TagReader::Read(std::u16string_view chars) {
  std::size_t i = 0;
  // "[Event", "[ Event": the name ends at the first blank. A name with a quotation mark in it
  // names no tag.
  for (; part_ != Part::kValue && i < chars.size(); ++i) {
    const char16_t c = chars[i];
    switch (part_) {
      case Part::kBracket:
        part_ = Part::kBeforeName;  // the "[" the line begins with
        break;
      case Part::kBeforeName:
        if (IsTagBlank(c)) break;
        part_ = Part::kName;
        [[fallthrough]];
      case Part::kName:
        if (IsTagBlank(c)) {
          NameComplete();
        } else if (c == u'"' || name_length_ == kLongestName) {
          no_tag_ = true;
        } else if (!no_tag_) {
          name_[name_length_++] = UpperCase(c);
        }
        break;
      case Part::kValue:
        break;
    }
  }
  if (field_ != nullptr && i < chars.size()) value_.Read(chars.substr(i), *field_);
}

void TagReader::NameComplete() {
  part_ = Part::kValue;
  if (no_tag_ || name_length_ == 0) return;
  const std::u16string_view name(name_, name_length_);
  for (std::uint8_t tag = 0; tag < kTagCount; ++tag) {
    if (name == kKeptTags[tag].name) {
      tag_ = tag;
      field_ = &(record_.*kKeptTags[tag].field);
      field_->clear();
      return;
    }
  }
}

void TagReader::End() {
  // "[Event": the whole line names the tag, whose value is empty.
  if (part_ != Part::kValue) NameComplete();
  if (field_ == nullptr) return;
  std::u16string& value = *field_;
  value_.Finish(value);
  switch (tag_) {
    case kEvent:
    case kWhite:
    case kBlack:
      if (value.empty()) value.append(game::kNoName);
      break;
    case kWhiteElo:
    case kBlackElo:
      if (value.empty()) value.append(kNoRating);
      break;
    case kDate:
      if (value.size() > 4) value.resize(4);  // "2019.03.10" -> the year
      break;
    case kResult:
      if (value == u"1/2-1/2") value.resize(3);  // "1/2"
      break;
    default:
      break;
  }
}

}  // namespace pgn2dots::reader
