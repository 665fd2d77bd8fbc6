#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "support/code_page.h"
#include "support/errors.h"

namespace pgn2dots::platform {
namespace {

namespace fs = std::filesystem;

std::string Utf8(std::u16string_view text) {
  std::string bytes;
  support::AppendUtf8(text, bytes);
  return bytes;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadAll(InputFile& file) {
  std::string bytes;
  std::vector<char> buffer(1 << 20);
  while (const std::size_t count = file.Read(buffer)) bytes.append(buffer.data(), count);
  return bytes;
}

/// The POSIX backend on a fresh folder of its own.
class PosixPlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    if (PathSeparators() != u"/") GTEST_SKIP() << "POSIX backend only";
    dir_ =
        fs::temp_directory_path() / ("pgn2dots-platform-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }

  std::u16string Name(const fs::path& relative) const { return (dir_ / relative).u16string(); }

  fs::path dir_;
};

TEST_F(PosixPlatformTest, FindFirstEntrySizeOfFilesFoldersAndMissingNames) {
  WriteFile(dir_ / "empty.pgn", "");
  WriteFile(dir_ / "one.pgn", "x");
  fs::create_directory(dir_ / "folder.pgn");
  fs::create_symlink(dir_ / "one.pgn", dir_ / "link.pgn");
  { std::ofstream(dir_ / "big.pgn"); }
  const std::uintmax_t big = (std::uintmax_t{5} << 30) + 3;
  std::error_code error;
  fs::resize_file(dir_ / "big.pgn", big, error);
  ASSERT_FALSE(error) << error.message();

  struct Case {
    std::u16string name;
    std::int64_t expected;
  };
  const Case cases[] = {
      {Name("empty.pgn"), 0},
      {Name("one.pgn"), 1},
      {Name("missing.pgn"), -1},
      {Name("folder.pgn"), 0},
      {Name("link.pgn"), 1},
      {Name("big.pgn"), static_cast<std::int64_t>(big)},
      {Name("one.pgn/"), -1},
      {Name("on?.pgn"), -1},
      {std::u16string(u"one.pgn\0x", 9), -1},
      {u"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    EXPECT_EQ(FindFirstEntrySize(c.name), c.expected);
  }
}

TEST(PosixFullPathNameTest, RemovesDotStepsLexically) {
  if (PathSeparators() != u"/") GTEST_SKIP() << "POSIX backend only";
  const std::u16string cwd = fs::current_path().u16string();
  const std::u16string parent = fs::current_path().parent_path().u16string();
  struct Case {
    std::u16string name;
    std::optional<std::u16string> expected;
  };
  const Case cases[] = {
      {u"/a/./b/../c.pgn", u"/a/c.pgn"},
      {u"/a/b/..", u"/a"},
      {u"//a///b", u"/a/b"},
      {u"/a/b/", u"/a/b/"},
      {u"/..", u"/"},
      {u"/../../x", u"/x"},
      {u"/", u"/"},
      {u"x.pgn", cwd + u"/x.pgn"},
      {u"./sub/../x.pgn", cwd + u"/x.pgn"},
      {u"../x.pgn", (parent == u"/" ? u"" : parent) + u"/x.pgn"},
      {u".", cwd},
      {u"", std::nullopt},
      {std::u16string(u"a\0b", 3), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    EXPECT_EQ(FullPathName(c.name), c.expected);
  }
}

TEST_F(PosixPlatformTest, FullPathNameDoesNotFollowLinks) {
  fs::create_directories(dir_ / "real" / "deep");
  fs::create_directory_symlink(dir_ / "real" / "deep", dir_ / "link");
  EXPECT_EQ(FullPathName(Name("link/../x.pgn")), Name("x.pgn"));
}

TEST_F(PosixPlatformTest, ExistingFileAndSameFile) {
  WriteFile(dir_ / "a.pgn", "a");
  WriteFile(dir_ / "b.pgn", "a");
  fs::create_hard_link(dir_ / "a.pgn", dir_ / "hard.pgn");
  fs::create_symlink(dir_ / "a.pgn", dir_ / "soft.pgn");
  fs::create_directory(dir_ / "folder");

  EXPECT_TRUE(IsExistingFile(Name("a.pgn")));
  EXPECT_TRUE(IsExistingFile(Name("soft.pgn")));
  EXPECT_FALSE(IsExistingFile(Name("folder")));
  EXPECT_FALSE(IsExistingFile(Name("missing.pgn")));
  EXPECT_FALSE(IsExistingFile(u""));

  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"a.pgn", "a.pgn", true},
      {"a.pgn", "hard.pgn", true},
      {"soft.pgn", "a.pgn", true},
      {"a.pgn", "./folder/../a.pgn", true},
      {"a.pgn", "b.pgn", false},
      {"a.pgn", "missing.pgn", false},
      {"missing.pgn", "missing.pgn", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(IsSameExistingFile(Name(c.a), Name(c.b)), c.same);
  }
}

TEST_F(PosixPlatformTest, ClearFileAttributesAddsOwnerWrite) {
  WriteFile(dir_ / "ro.txt", "old");
  fs::permissions(dir_ / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  ClearFileAttributes(Name("ro.txt"));
  EXPECT_EQ(fs::status(dir_ / "ro.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ClearFileAttributes(Name("missing.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "missing.txt"));
}

TEST_F(PosixPlatformTest, OutputFileReplacesAndInputFileReadsAndRewinds) {
  WriteFile(dir_ / "data.txt", std::string(5000, 'o'));
  std::string block(3 * (1 << 20) + 17, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7 % 251);
  {
    OutputFile out(Name("data.txt"));
    out.Write("head");
    out.Write("");
    out.Write(block);
    out.Close();
    out.Close();
  }
  InputFile in(Name("data.txt"));
  EXPECT_EQ(ReadAll(in), "head" + block);
  EXPECT_EQ(ReadAll(in), "");
  in.Rewind();
  char first[4];
  ASSERT_EQ(in.Read(first), 4u);
  EXPECT_EQ(std::string(first, 4), "head");
}

TEST_F(PosixPlatformTest, OpeningFailuresRaiseInOutError) {
  fs::create_directory(dir_ / "folder");
  EXPECT_THROW(InputFile(Name("missing.pgn")), support::InOutError);
  EXPECT_THROW(InputFile(Name("folder")), support::InOutError);
  EXPECT_THROW(InputFile(std::u16string(u"a\0b", 3)), support::InOutError);
  EXPECT_THROW(OutputFile(Name("no/such/folder.txt")), support::InOutError);
  EXPECT_THROW(OutputFile(Name("folder")), support::InOutError);
}

TEST_F(PosixPlatformTest, FullDiskRaisesInOutError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_THROW(
      {
        OutputFile out(u"/dev/full");
        out.Write(std::string(1 << 16, 'x'));
        out.Close();
      },
      support::InOutError);
}

TEST(PlatformTextTest, UpperCasesOneCharacterToOne) {
  struct Case {
    char16_t c;
    char16_t expected;
  };
  const Case cases[] = {
      {u'h', u'H'}, {u'H', u'H'}, {u'?', u'?'}, {u'1', u'1'}, {u'ä', u'Ä'},
      {u'ü', u'Ü'}, {u'ß', u'ß'}, {u'ω', u'Ω'}, {u'ж', u'Ж'}, {0xD800, 0xD800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(UpperCaseChar(c.c), c.expected);
  }
}

TEST(PlatformTextTest, EncodesInTheGivenCodePage) {
  EXPECT_EQ(EncodeText(kCodePage1252, u"drücken Ś"),
            "dr\xFC"
            "cken S");
  EXPECT_EQ(EncodeText(kCodePageUtf8, u"drücken Ś"),
            "dr\xC3\xBC"
            "cken \xC5\x9A");
  EXPECT_EQ(EncodeText(kCodePage1252, u""), "");
  EXPECT_EQ(SingleByteTable(kCodePage1252)[0xE4], u'ä');
  EXPECT_EQ(SingleByteTable(kCodePage1252)[0x80], u'€');
}

TEST(PlatformTextTest, PosixReadsInputThatIsNotUtf8AsWindows1252WhateverTheLocale) {
  if (PathSeparators() != u"/") GTEST_SKIP() << "POSIX backend only";
  EXPECT_EQ(InputCodePage(), kCodePage1252) << "with the ANSI code page " << AnsiCodePage();
}

TEST(PlatformProcessTest, ErrorModeReturnsThePreviousMode) {
  const std::uint32_t before = SetErrorMode(kFailCriticalErrors);
  EXPECT_EQ(SetErrorMode(kFailCriticalErrors), kFailCriticalErrors);
  EXPECT_EQ(SetErrorMode(before), kFailCriticalErrors);
  EXPECT_EQ(SetErrorMode(before), before);
}

TEST(PlatformProcessTest, ModuleFileNameIsTheFullPathOfThisProgram) {
  const std::u16string module = ModuleFileName();
  ASSERT_FALSE(module.empty());
  EXPECT_TRUE(FullPathName(module).has_value());
  EXPECT_TRUE(IsExistingFile(module));
  EXPECT_NE(module.find(u"pgn2dots_tests"), std::u16string::npos);
}

TEST(PlatformProcessTest, EnvironmentValues) {
  setenv("PGN2DOTS_PLATFORM_TEST", "Wert 1", 1);
  EXPECT_EQ(GetEnvironment(u"PGN2DOTS_PLATFORM_TEST"), u"Wert 1");
  unsetenv("PGN2DOTS_PLATFORM_TEST");
  EXPECT_EQ(GetEnvironment(u"PGN2DOTS_PLATFORM_TEST"), std::nullopt);
}

TEST(PlatformProcessTest, ArgumentsAreDecodedInTheAnsiCodePage) {
  if (CommandLineText().has_value()) GTEST_SKIP() << "the system keeps a whole command line";
  std::string program = "pgn2dots", spaced = "a b", other = "m\xFC\xC3\xBC";
  char* argv[] = {program.data(), spaced.data(), other.data(), nullptr};
  InitProcess(3, argv);
  const std::vector<std::u16string> words = ArgumentWords();
  InitProcess(0, nullptr);
  const std::u16string expected = AnsiCodePage() == kCodePageUtf8 ? u"m\uFFFDü" : u"müÃ¼";
  EXPECT_EQ(words, (std::vector<std::u16string>{u"a b", expected}));
  EXPECT_TRUE(ArgumentWords().empty());
}

}  // namespace
}  // namespace pgn2dots::platform
