#include "reader/tag_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace pgn2dots::reader {
namespace {

TEST(GetTagValueTest, ValuesOfTagLines) {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
    EXPECT_EQ(GetTagValue(c.line), c.value);
  }
}

TEST(TagReaderTest, ReadsALineInAnyPieces) {
  const std::u16string line = u"[White \"Meier\\\"s_Partie\" \"x\"]";
  for (std::size_t piece = 1; piece <= line.size(); ++piece) {
    game::GameRecord record;
    TagReader tags(record);
    tags.Begin();
    for (std::size_t at = 0; at < line.size(); at += piece) tags.Read(line.substr(at, piece));
    tags.End();
    EXPECT_EQ(record.white_name, u"Meier\"s-Partie") << piece;
  }
}

}  // namespace
}  // namespace pgn2dots::reader
