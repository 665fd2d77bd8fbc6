#include "app/batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch_names.h"
#include "app/check_command_line.h"
#include "base/code_page.h"
#include "fake_console.h"
#include "platform/platform.h"
#include "scratch_folder.h"
#include "support/console.h"

namespace pgn2dots::app {
namespace {

std::string Utf8(std::u16string_view text) {
  std::string out;
  base::AppendUtf8(text, out);
  return out;
}

TEST(MatchesWildcardsTest, MatchesAsWindowsDoes) {
  struct Case {
    std::u16string_view name, pattern;
    bool matches;
  };
  const Case cases[] = {
      {u"a.pgn", u"*.pgn", true},
      {u"A.PGN", u"*.pgn", true},  // without regard to case
      {u"a.pgn", u"*.PGN", true},
      {u"a.pgnx", u"*.pgn", false},
      {u"a.pgn.bak", u"*.pgn", false},
      {u".pgn", u"*.pgn", true},
      {u"a.pgn", u"?.pgn", true},
      {u"ab.pgn", u"?.pgn", false},
      {u".pgn", u"?.pgn", false},
      {u"runde1.pgn", u"runde?.pgn", true},
      {u"runde12.pgn", u"runde?.pgn", false},
      {u"runde12.pgn", u"runde*.pgn", true},
      {u"runde.pgn", u"runde*.pgn", true},
      {u"abcabd", u"*abd", true},  // "*" gives back what it took
      {u"abcab", u"*abd", false},
      {u"x", u"*", true},
      {u"x.y.z", u"*", true},
      {u"x", u"*.*", true},  // a name without a full stop has an empty extension
      {u"x.y", u"*.*", true},
      {u"partie", u"partie.*", true},
      {u"partie", u"*.", true},
      {u"partie.pgn", u"*.", false},
      {u"Schäfer.pgn", u"SCHÄFER.*", true},
      {u"a*b", u"a*b", true},
      {u"", u"*", true},
      {u"", u"?", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name) + " ~ " + Utf8(c.pattern));
    EXPECT_EQ(MatchesWildcards(c.name, c.pattern), c.matches);
  }
}

TEST(HasWildcardsTest, LooksAtTheLastPartOnly) {
  const std::u16string separator(1, platform::PathSeparators().front());
  EXPECT_TRUE(HasWildcards(u"*.pgn"));
  EXPECT_TRUE(HasWildcards(u"runde?.pgn"));
  EXPECT_TRUE(HasWildcards(u"daten" + separator + u"*.pgn"));
  EXPECT_FALSE(HasWildcards(u"partie.pgn"));
  // "\\?\C:\x.pgn" names a file on Windows: its "?" is no wildcard.
  EXPECT_FALSE(HasWildcards(u"a?b" + separator + u"x.pgn"));
  EXPECT_FALSE(HasWildcards(u"a*" + separator));
}

namespace fs = std::filesystem;

/// A fresh folder that is the current directory, with files of a given content.
class BatchTest : public testing::Test {
 protected:
  void SetUp() override {
    if (platform::PathSeparators() != u"/") GTEST_SKIP() << "POSIX names only";
    folder_.emplace("pgn2dots-batch-");
  }
  void TearDown() override { folder_.reset(); }

  static void Create(const std::string& name, const std::string& content = "x") {
    std::ofstream(name, std::ios::binary) << content;
  }
  static std::string Content(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  /// The expansion as "<kind>:<name>" lines: F (file), M (missing), E (folder without .pgn), U
  /// (folder that cannot be read).
  static std::vector<std::string> Expand(const std::vector<std::u16string>& names,
                                         bool expand_wildcards) {
    std::vector<std::string> shown;
    for (const BatchInput& input : ExpandBatchNames(names, expand_wildcards)) {
      const char* const kind = input.kind == BatchInput::Kind::kFile          ? "F:"
                               : input.kind == BatchInput::Kind::kMissing     ? "M:"
                               : input.kind == BatchInput::Kind::kEmptyFolder ? "E:"
                                                                              : "U:";
      shown.push_back(kind + Utf8(input.name));
    }
    return shown;
  }

  std::optional<test_support::ScratchFolder> folder_;
};

using Lines = std::vector<std::string>;

TEST_F(BatchTest, NamesAreCompletedAndEachFileComesOnce) {
  Create("a.pgn");
  Create("b.pgn");
  Create("c.alt");
  fs::create_symlink("a.pgn", "link.pgn");
  fs::create_hard_link("b.pgn", "hart.pgn");
  EXPECT_EQ(Expand({u"a.pgn", u"b", u"c.alt", u"fehlt", u"./a.pgn", u"link.pgn", u"hart.pgn",
                    u"fehlt.pgn", u"b.pgn"},
                   false),
            (Lines{"F:a.pgn", "F:b.pgn", "F:c.alt", "M:fehlt.pgn"}));
}

// A duplicate is told by the file's identity, never by a name's text: "x/../a.pgn" through a
// linked folder x is sub/a.pgn, another file than "./a.pgn".
TEST_F(BatchTest, DuplicatesByIdentityOnly) {
  Create("a.pgn");
  fs::create_directories("sub/tief");
  Create("sub/a.pgn");
  fs::create_directory_symlink("sub/tief", "x");
  EXPECT_EQ(Expand({u"a.pgn", u"x/../a.pgn", u"sub/a.pgn", u"./a.pgn"}, false),
            (Lines{"F:a.pgn", "F:x/../a.pgn"}));
}

// A folder stands for the files directly in it that end with ".pgn" in any case, in the order of
// their names' bytes; subfolders, other files and things that are no file stay aside.
TEST_F(BatchTest, AFolderStandsForItsChessFiles) {
  fs::create_directory("d");
  Create("d/b.pgn");
  Create("d/A.PGN");
  Create("d/c.Pgn");
  Create("d/notiz.txt");
  Create("d/x.pgnx");
  fs::create_directory("d/sub");
  Create("d/sub/s.pgn");
  fs::create_directory("d/ordner.pgn");
  fs::create_symlink("nirgends", "d/kaputt.pgn");
  fs::create_symlink("A.PGN", "d/verweis.pgn");  // the same file as d/A.PGN
  fs::create_directory("leer");
  Create("leer/nur.txt");
  EXPECT_EQ(Expand({u"d"}, false), (Lines{"F:d/A.PGN", "F:d/b.pgn", "F:d/c.Pgn"}));
  EXPECT_EQ(Expand({u"d/", u"leer", u"d/b.pgn"}, false),
            (Lines{"F:d/A.PGN", "F:d/b.pgn", "F:d/c.Pgn", "E:leer"}));
}

// Where the program expands wildcards (Windows), it does so in the last part of a name; a
// matching folder stands for its .pgn files. Elsewhere a name is taken as it is.
TEST_F(BatchTest, WildcardsOfTheLastPart) {
  Create("b.pgn");
  Create("a.PGN");
  Create("ab.pgn");
  Create("c.txt");
  fs::create_directory("daten");
  Create("daten/r1.pgn");
  Create("daten/r2.pgn");
  Create("daten/x.pgn");
  EXPECT_EQ(Expand({u"*.pgn"}, true), (Lines{"F:a.PGN", "F:ab.pgn", "F:b.pgn"}));
  EXPECT_EQ(Expand({u"?.pgn"}, true), (Lines{"F:a.PGN", "F:b.pgn"}));
  EXPECT_EQ(Expand({u"daten/r?.pgn", u"*.xyz"}, true),
            (Lines{"F:daten/r1.pgn", "F:daten/r2.pgn", "M:*.xyz"}));
  EXPECT_EQ(Expand({u"dat*"}, true), (Lines{"F:daten/r1.pgn", "F:daten/r2.pgn", "F:daten/x.pgn"}));
  EXPECT_EQ(Expand({u"b.pgn", u"*.pgn"}, true), (Lines{"F:b.pgn", "F:a.PGN", "F:ab.pgn"}));
  EXPECT_EQ(Expand({u"*.pgn"}, false), (Lines{"M:*.pgn"}));
}

/// Runs the batch form over the names and returns what the console showed.
struct BatchRun {
  bool all_converted = false;
  std::string transcript;
};

BatchRun RunBatchOver(std::vector<std::u16string> names,
                      writer::OutputForm form = writer::OutputForm::kAsciiBraille) {
  fakes::FakeConsole std_console;
  std_console.code_page = platform::kCodePageUtf8;
  support::Console console(std_console);
  RunContext run{console, {}, {}};
  run.form = form;
  run.batch_names = std::move(names);
  BatchRun result;
  result.all_converted = RunBatch(run);
  result.transcript = std_console.transcript;
  return result;
}

constexpr const char* kGame = "[Event \"E\"]\n[White \"W\"]\n[Black \"B\"]\n\n1. e4 e5 1-0\n";

std::string Converted(const std::string& in, const std::string& out) {
  return "Indatei: \"" + in + "\"\r\nOutdatei: \"" + out + "\"\r\n\r\nLade \"" + in +
         "\"...OK.\r\nDaten bearbeiten...OK.\r\nSpeichere \"" + out +
         "\"...OK.\r\nDie Outdatei \"" + out + "\" wurde erfolgreich gespeichert!\r\n" +
         "1 Partie umgewandelt.\r\n";
}

TEST_F(BatchTest, ConvertsEachFileBesideItselfAndCounts) {
  Create("a.pgn", kGame);
  Create("b.pgn", kGame);
  const BatchRun run = RunBatchOver({u"a.pgn", u"fehlt.pgn", u"b.pgn"});
  EXPECT_FALSE(run.all_converted);
  EXPECT_EQ(run.transcript,
            Converted("a.pgn", "a.txt") + "\r\n" + std::string(fakes::FakeConsole::kBeep) +
                "Die Indatei \"fehlt.pgn\" existiert nicht!\r\n\r\n" + Converted("b.pgn", "b.txt") +
                "\r\n2 von 3 Dateien umgewandelt.\r\n");
  EXPECT_EQ(Content("a.pgn"), kGame);
  EXPECT_EQ(Content("b.pgn"), kGame);
  EXPECT_FALSE(Content("a.txt").empty());
  EXPECT_EQ(Content("a.txt"), Content("b.txt"));
  EXPECT_FALSE(fs::exists("fehlt.txt"));

  const BatchRun brf = RunBatchOver({u"a.pgn", u"b.pgn"}, writer::OutputForm::kBrf);
  EXPECT_TRUE(brf.all_converted);
  EXPECT_TRUE(fs::exists("a.brf"));
  EXPECT_TRUE(fs::exists("b.brf"));
}

TEST_F(BatchTest, RefusesStandardStreams) {
  Create("a.pgn", kGame);
  const BatchRun run = RunBatchOver({u"a.pgn", u"-", u"a.pgn"});
  EXPECT_FALSE(run.all_converted);
  EXPECT_EQ(run.transcript,
            std::string(fakes::FakeConsole::kBeep) +
                "\"-\" (Standardein- oder -ausgabe) geht nicht mit mehreren Dateien!\r\n");
  EXPECT_FALSE(fs::exists("a.txt"));
}

// An output is never a file the run reads, nor one that another input of the run wrote, nor
// (through a link) a chess file.
TEST_F(BatchTest, AnOutputNeverTakesAnotherFilesPlace) {
  Create("a.pgn", kGame);
  Create("a.txt", kGame);
  Create("b.pgn", kGame);
  Create("b.alt", kGame);
  Create("c.pgn", kGame);
  Create("ziel.pgn", "alt");
  fs::create_symlink("ziel.pgn", "c.txt");
  const BatchRun run = RunBatchOver({u"a.pgn", u"a.txt", u"b.pgn", u"b.alt", u"c.pgn"});
  EXPECT_FALSE(run.all_converted);
  EXPECT_NE(run.transcript.find("Die Outdatei \"a.txt\" ist eine der Indateien!"),
            std::string::npos);
  EXPECT_NE(run.transcript.find("In- und Outdatei dürfen nicht denselben Namen haben!"),
            std::string::npos);
  EXPECT_NE(run.transcript.find(
                "Die Outdatei \"b.txt\" wurde schon aus einer anderen Indatei geschrieben!"),
            std::string::npos);
  EXPECT_NE(run.transcript.find(
                "Die Outdatei \"c.txt\" wäre eine Schachdatei (.pgn): sie wird nicht geschrieben!"),
            std::string::npos);
  EXPECT_NE(run.transcript.find("1 von 5 Dateien umgewandelt."), std::string::npos);
  EXPECT_EQ(Content("a.txt"), kGame);
  EXPECT_EQ(Content("ziel.pgn"), "alt");
  EXPECT_NE(Content("b.txt"), kGame);
}

TEST_F(BatchTest, AFolderWithoutChessFilesFails) {
  fs::create_directory("leer");
  const BatchRun run = RunBatchOver({u"leer"});
  EXPECT_FALSE(run.all_converted);
  EXPECT_EQ(run.transcript, std::string(fakes::FakeConsole::kBeep) +
                                "Der Ordner \"leer\" enthält keine Schachdatei (.pgn)!\r\n\r\n"
                                "0 von 0 Dateien umgewandelt.\r\n");
}

}  // namespace
}  // namespace pgn2dots::app
