#include "support/kv_replace.h"

#include <gtest/gtest.h>

#include <string>

#include "base/code_page.h"

namespace pgn2dots::support {
namespace {

/// The step-by-step definition: find the first occurrence in the rest, replace it, go on behind it.
std::u16string ReplaceAllStepByStep(std::u16string_view text, std::u16string_view search,
                                    std::u16string_view replacement) {
  std::u16string result;
  std::u16string_view rest = text;
  while (!rest.empty()) {
    const std::size_t pos = search.empty() ? std::u16string_view::npos : rest.find(search);
    if (pos == std::u16string_view::npos) {
      result.append(rest);
      break;
    }
    result.append(rest.substr(0, pos));
    result.append(replacement);
    rest = rest.substr(pos + search.size());
  }
  return result;
}

struct Case {
  std::u16string_view text, search, replacement, want;
};

TEST(KvReplaceTest, ReplacesLeftToRightWithoutOverlapOrRescan) {
  const Case cases[] = {
      {u"aaa", u"aa", u"b", u"ba"},
      {u"aaaa", u"aa", u"b", u"bb"},
      {u"a_b_", u"_", u"-", u"a-b-"},
      {u"abc", u"", u"x", u"abc"},
      {u"", u"a", u"b", u""},
      {u"", u"", u"", u""},
      {u"x#y#", u"#", u"", u"xy"},
      {u"ab", u"a", u"aa", u"aab"},
      {u"ab", u"abc", u"x", u"ab"},
      {u"abc", u"abc", u"", u""},
      // The clean-up of the loader: the three-character text quote, asterisk, quote first.
      {u"1-0 \"*\" *", u"\"*\"", u"?", u"1-0 ? *"},
      // Partial matches that share a prefix with the search text.
      {u"aabaabaaab", u"aab", u"X", u"XXaX"},
      {u"abababc", u"ababc", u"Z", u"abZ"},
      {u"12.34", u"1", u",", u",2.34"},
      // Compared by the whole 16-bit code: no case folding.
      {u"Ää ä", u"ä", u"ae", u"Äae ae"},
  };
  for (const Case& c : cases) {
    std::string trace;
    base::AppendUtf8(c.text, trace);
    trace += " / ";
    base::AppendUtf8(c.search, trace);
    SCOPED_TRACE(trace);
    EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.want);
    EXPECT_EQ(ReplaceAllStepByStep(c.text, c.search, c.replacement), c.want);
  }
}

// Every text over a two-letter alphabet up to length 8 against every search text up to length 4:
// the fast pass must agree with the definition everywhere, borders and restarts included.
TEST(KvReplaceTest, AgreesWithTheStepByStepDefinitionOnAllSmallTexts) {
  auto all_texts = [](std::size_t max_length) {
    std::vector<std::u16string> texts{u""};
    for (std::size_t begin = 0, length = 1; length <= max_length; ++length) {
      const std::size_t end = texts.size();
      for (std::size_t i = begin; i < end; ++i) {
        texts.push_back(texts[i] + u'a');
        texts.push_back(texts[i] + u'b');
      }
      begin = end;
    }
    return texts;
  };
  const std::vector<std::u16string> texts = all_texts(8);
  const std::vector<std::u16string> searches = all_texts(4);
  for (const std::u16string& search : searches) {
    for (const std::u16string& text : texts) {
      ASSERT_EQ(ReplaceAll(text, search, u"<>"), ReplaceAllStepByStep(text, search, u"<>"))
          << "text size " << text.size() << ", search size " << search.size();
    }
  }
}

}  // namespace
}  // namespace pgn2dots::support
