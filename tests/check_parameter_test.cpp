/*
 * Tests WithDefaultExtension, which appends a default extension only when the last path component
 * has none. A trailing dot, a leading dot or any dotted part counts as an extension. The search
 * starts again after each platform separator, so a dot in a folder name does not count.
 */
#include "app/check_parameter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/code_page.h"

namespace pgn2dots::app {
namespace {

TEST(WithDefaultExtensionTest, AppendsOnlyWhereTheNameHasNoExtension) {
  struct Case {
    std::u16string_view name, want;
  };
  const Case cases[] = {
      {u"partie", u"partie.pgn"},
      {u"partie.", u"partie."},
      {u"partie.dat", u"partie.dat"},
      {u"partie.pgn", u"partie.pgn"},
      {u"x.tar.gz", u"x.tar.gz"},
      {u".pgn", u".pgn"},
      {u"", u".pgn"},
  };
  for (const Case& c : cases) {
    std::string trace;
    // The case name goes into the trace as UTF-8, since SCOPED_TRACE prints narrow strings.
    support::AppendUtf8(c.name, trace);
    SCOPED_TRACE(trace);
    EXPECT_EQ(WithDefaultExtension(c.name, u".pgn"), c.want);
  }
}

// Behind every path separator of the platform ("/" on POSIX, "\" and ":" on Windows) the
// extension is looked for afresh.
TEST(WithDefaultExtensionTest, LooksBehindTheLastPathSeparator) {
  for (char16_t separator : platform::PathSeparators()) {
    const std::u16string folder = std::u16string(u"daten.alt") + separator;
    // The separator is traced as its number, since it is a UTF-16 unit.
    SCOPED_TRACE(static_cast<int>(separator));
    EXPECT_EQ(WithDefaultExtension(folder + u"partie", u".txt"), folder + u"partie.txt");
    EXPECT_EQ(WithDefaultExtension(folder + u"partie.", u".txt"), folder + u"partie.");
    EXPECT_EQ(WithDefaultExtension(folder + u"p.brl", u".txt"), folder + u"p.brl");
    // An empty last component gets the extension, just as an empty name does.
    EXPECT_EQ(WithDefaultExtension(folder, u".txt"), folder + u".txt");
  }
}

}  // namespace
}  // namespace pgn2dots::app
