/*
 * Tests GetFileSize on relative, absolute and dotted paths, on missing names (answer -1), on a
 * folder, and on a size past 32 bits. Each test runs in a fresh folder of its own that is the
 * current directory for the test's span.
 */
#include "support/file_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace pgn2dots::support {
namespace {

namespace fs = std::filesystem;

/// A fresh folder that is also the current directory while the test runs.
class FileSizeTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The folder is named after the test, and anything left from an earlier run is removed first.
    folder_ = fs::temp_directory_path() / (std::string("pgn2dots-kv-files-") + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    saved_cwd_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    // The old directory is restored before the removal, so the folder is no longer current;
    // removal errors are ignored.
    fs::current_path(saved_cwd_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  static void WriteFile(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps "a\r\n" at three bytes on every platform.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path folder_;
  fs::path saved_cwd_;
};

TEST_F(FileSizeTest, SizesOfFilesRelativeAndAbsolute) {
  WriteFile("leer.pgn", "");
  WriteFile("eins.pgn", "x");
  WriteFile("drei.pgn", "a\r\n");
  EXPECT_EQ(GetFileSize(u"leer.pgn"), 0);
  EXPECT_EQ(GetFileSize(u"eins.pgn"), 1);
  EXPECT_EQ(GetFileSize(u"drei.pgn"), 3);
  EXPECT_EQ(GetFileSize((folder_ / "drei.pgn").u16string()), 3);
  fs::create_directory("sub");
  EXPECT_EQ(GetFileSize(u"sub/../drei.pgn"), 3);
}

TEST_F(FileSizeTest, MinusOneWhenNothingMatches) {
  EXPECT_EQ(GetFileSize(u"fehlt.pgn"), -1);
  EXPECT_EQ(GetFileSize(u"fehlt/x.pgn"), -1);
  EXPECT_EQ(GetFileSize(u""), -1);
}

TEST_F(FileSizeTest, DirectoryHasTheSizeOfItsEntry) {
  fs::create_directory("ordner.pgn");
  // Only non-negative is checked, as a folder entry's size depends on the file system.
  EXPECT_GE(GetFileSize(u"ordner.pgn"), 0);
}

TEST_F(FileSizeTest, SizesBeyondFourGibibytes) {
  // 5 GiB plus 7 is 5368709127 bytes, which does not fit in 32 bits.
  const std::uintmax_t size = (std::uintmax_t{5} << 30) + 7;
  WriteFile("gross.pgn", "");
  std::error_code error;
  fs::resize_file("gross.pgn", size, error);  // sparse where the file system allows
  if (error) GTEST_SKIP() << "no room for a sparse file: " << error.message();
  EXPECT_EQ(GetFileSize(u"gross.pgn"), static_cast<std::int64_t>(size));
}

}  // namespace
}  // namespace pgn2dots::support
