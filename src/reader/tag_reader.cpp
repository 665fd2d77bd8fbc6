#include "reader/tag_reader.h"

#include <array>

#include "platform/platform.h"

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
}};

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
          part_ = Part::kDone;
          return;
        }
        if (c == u'_') {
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
  part_ = Part::kDone;
  if (!value.empty() && value.front() == u'?') value.clear();
}

std::u16string GetTagValue(std::u16string_view line) {
  std::u16string value;
  TagValueReader reader;
  reader.Read(line, value);
  reader.Finish(value);
  return value;
}

void TagReader::Begin() {
  in_name_ = true;
  first_word_length_ = 0;
  no_tag_ = false;
  field_ = nullptr;
  value_ = TagValueReader();
}

void TagReader::Read(std::u16string_view chars) {
  std::size_t i = 0;
  if (in_name_) {
    // "[Event": the name ends at the first space. A name with a quotation mark in it, or with a
    // space right behind the "[", names no tag.
    for (; i < chars.size() && chars[i] != u' '; ++i) {
      if (chars[i] == u'"' || first_word_length_ == kLongestFirstWord) {
        no_tag_ = true;
      } else if (!no_tag_) {
        first_word_[first_word_length_++] = UpperCase(chars[i]);
      }
    }
    if (i == chars.size()) return;
    NameComplete();
    ++i;
  }
  if (field_ != nullptr) value_.Read(chars.substr(i), *field_);
}

void TagReader::NameComplete() {
  in_name_ = false;
  if (no_tag_ || first_word_length_ < 2) return;
  const std::u16string_view name(first_word_ + 1, first_word_length_ - 1);  // behind the "["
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
  if (in_name_) NameComplete();  // "[Event": the whole line names the tag, whose value is empty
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
