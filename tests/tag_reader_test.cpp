#include "reader/tag_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace pgn2dots::reader {
namespace {

TEST(TagValueReaderTest, ValuesOfTagLines) {
  const struct {
    std::u16string_view line, value;
  } cases[] = {
      {u"[Event \"Wien 2019\"]", u"Wien 2019"},
      {u"[Event \" Wien \"]", u" Wien "},
      {u"[White \"Meier_Hans\"]", u"Meier-Hans"},
      {u"[Event \"__a_b_\"]", u"--a-b-"},
      {u"[White \"?\"]", u""},
      {u"[Date \"????.??.??\"]", u""},
      {u"[White \"\"]", u""},
      {u"[Result ?]", u""},
      {u"[Event \"A \\\"B\\\" C\"]", u"A \"B\" C"},
      {u"[Event \"a\\\\\"]", u"a\\"},
      {u"[Event \"a\\b\"]", u"a\\b"},
      {u"[Event \"open end]", u"open end]"},
      {u"[Event \"a\\", u"a\\"},
      {u"[Event \"a_b\\_c\\x\"]", u"a-b\\-c\\x"},
      // The last unescaped quotation mark ends the value; those before it are text.
      {u"[White \"\"Mephisto\"\"]", u"\"Mephisto\""},
      {u"[Event \"a\" \"b\"]", u"a\" \"b"},
      {u"[Event \"a\"b]", u"a"},
      {u"[Event \"a\" \\\"]", u"a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    // The line whole, and unit by unit, as the reader may hand it on.
    for (const std::size_t piece : {c.line.size() + 1, std::size_t{1}}) {
      std::u16string value;
      TagValueReader reader;
      for (std::size_t at = 0; at < c.line.size(); at += piece) {
        reader.Read(c.line.substr(at, piece), value);
      }
      reader.Finish(value);
      EXPECT_EQ(value, c.value) << "pieces of " << piece;
    }
  }
}

TEST(TagReaderTest, ReadsTagsInAnyPieces) {
  const struct {
    std::u16string_view line;
    std::u16string game::GameRecord::*field;
    std::u16string_view value;
  } cases[] = {
      // The value runs from the first quotation mark to the last unescaped one.
      {u"[White \"Meier\\\"s_Partie\" \"x\"]", &game::GameRecord::white_name,
       u"Meier\"s-Partie\" \"x"},
      {u"[White \"\"Mephisto\"\"]", &game::GameRecord::white_name, u"\"Mephisto\""},
      {u"[Event \"a\\\"]", &game::GameRecord::event, u"a\"]"},
      // Blanks of any kind after "[" and between name and value; the name ends at any blank.
      {u"[ Event \"C\" ]", &game::GameRecord::event, u"C"},
      {u"[\tEvent\t\"C\"]", &game::GameRecord::event, u"C"},
      {u"[Event\u00A0\"C\"]", &game::GameRecord::event, u"C"},
      {u"[\u3000Site\u2009\"S\"]", &game::GameRecord::site, u"S"},
      {u"[round \"3\"]", &game::GameRecord::round, u"3"},
      // Inside the value blanks, "#" and "*" are text.
      {u"[Event \"Knight Fork #1\t*\"]", &game::GameRecord::event, u"Knight Fork #1\t*"},
      {u"[FEN \"k7/8/1K6/8/8/8/8/7R w - - 0 1\"]", &game::GameRecord::fen,
       u"k7/8/1K6/8/8/8/8/7R w - - 0 1"},
      // A name with a quotation mark in it, or a longer one, names no kept tag.
      {u"[Event\"x\"]", &game::GameRecord::event, u""},
      {u"[EventDate \"2019\"]", &game::GameRecord::event, u""},
      {u"[FENX \"8/8\"]", &game::GameRecord::fen, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    for (std::size_t piece = 1; piece <= c.line.size(); ++piece) {
      game::GameRecord record;
      TagReader tags(record);
      tags.Begin();
      for (std::size_t at = 0; at < c.line.size(); at += piece) tags.Read(c.line.substr(at, piece));
      tags.End();
      EXPECT_EQ(record.*c.field, c.value) << "pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace pgn2dots::reader
