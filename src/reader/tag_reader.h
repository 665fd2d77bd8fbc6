#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/game_record.h"

namespace pgn2dots::reader {

/// Reads the value of a tag, piece by piece: the text after the first quotation mark up to the
/// last unescaped one (\" is a quotation mark, \\ a backslash, any other backslash stays), so
/// that quotation marks inside stay ("[White \"\"Mephisto\"\"]" reads "\"Mephisto\""), with "_"
/// turned into "-"; the whole rest of the tag when the string is not closed.
class TagValueReader {
 public:
  /// Reads more of the line into `value`; stops caring once the value is complete.
  void Read(std::u16string_view chars, std::u16string& value);
  /// After the line: a backslash at its very end stays, and a value that begins with "?" is
  /// empty.
  void Finish(std::u16string& value);

 private:
  enum class Part : std::uint8_t { kBefore, kInside, kEscape, kDone };
  Part part_ = Part::kBefore;
  // Where the value ends when no further quotation mark comes: at the last one so far.
  std::size_t closed_length_ = 0;
  bool closed_ = false;
};

/// Reads tags, each a line of the cleaned text, piece by piece, into the header fields of a game
/// record. Only the tag name (the first word behind "[" and any blanks, upper-cased by the
/// user's locale) and the value are looked at, and only the value of one of the tags a record
/// keeps is held: in the deciding pass, which reads the tags as they come, a tag line of a
/// hundred megabytes takes no more room than that value. (The output pass holds the tag lines of
/// the games under way, within the budget of text under way, like their movetext.)
class TagReader {
 public:
  explicit TagReader(game::GameRecord& record) : record_(record) {}

  /// A tag line begins.
  void Begin();
  /// More characters of the tag line.
  void Read(std::u16string_view chars);
  /// The tag line is complete: its value goes into its field by the tag's rule.
  void End();
  /// Whether the line read so far names its tag (or shows it names none); then KeepsValue()
  /// tells whether the tag is one a record keeps.
  bool NameKnown() const { return part_ == Part::kValue || no_tag_; }
  bool KeepsValue() const { return field_ != nullptr; }

 private:
  /// "BLACKELO", the longest name of a kept tag.
  static constexpr std::size_t kLongestName = 8;

  void NameComplete();

  enum class Part : std::uint8_t { kBracket, kBeforeName, kName, kValue };

  game::GameRecord& record_;
  Part part_ = Part::kBracket;
  char16_t name_[kLongestName] = {};  // upper-cased
  std::size_t name_length_ = 0;
  bool no_tag_ = false;              // the name is too long or holds a quotation mark
  std::u16string* field_ = nullptr;  // where the value goes, when the tag is kept
  std::uint8_t tag_ = 0;
  TagValueReader value_;
};

/// Whether a tag line, of which `start` is the beginning, names a tag whose value a record keeps;
/// nothing when `start` does not show its name yet.
std::optional<bool> TagLineKeepsValue(std::u16string_view start);

/// Reads the tag lines of a game, each ended by "\n" (as GameText holds them), into the header
/// fields of `record`, emptied first.
void ReadTagLines(std::u16string_view lines, game::GameRecord& record);

}  // namespace pgn2dots::reader
