#include "platform/platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "base/byte_source.h"
#include "base/code_page.h"
#include "base/errors.h"
#include "memory_streams.h"

namespace pgn2dots::platform {
namespace {

namespace fs = std::filesystem;

std::string Utf8(std::u16string_view text) {
  std::string bytes;
  base::AppendUtf8(text, bytes);
  return bytes;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

/// The names in a folder, sorted.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// The input of a commit that reads no file.
const fakes::MemorySource kNoInput({});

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

// The folder listing of the batch form: the entries directly in the folder, in the order of their
// names' bytes, each with what it is (links followed).
TEST_F(PosixPlatformTest, FoldersAndTheirEntries) {
  fs::create_directory(dir_ / "d");
  WriteFile(dir_ / "d" / "b.pgn", "b");
  WriteFile(dir_ / "d" / "B.pgn", "B");
  WriteFile(dir_ / "d" / "a.txt", "a");
  fs::create_directory(dir_ / "d" / "sub");
  WriteFile(dir_ / "d" / "sub" / "tief.pgn", "t");
  fs::create_symlink("b.pgn", dir_ / "d" / "verweis.pgn");
  fs::create_symlink("sub", dir_ / "d" / "zu_sub");
  fs::create_symlink("nirgends", dir_ / "d" / "kaputt");

  EXPECT_TRUE(IsFolder(Name("d")));
  EXPECT_TRUE(IsFolder(Name("d/")));
  EXPECT_TRUE(IsFolder(Name("d/zu_sub")));
  EXPECT_FALSE(IsFolder(Name("d/b.pgn")));
  EXPECT_FALSE(IsFolder(Name("fehlt")));
  EXPECT_FALSE(IsFolder(u""));

  std::vector<std::string> shown;
  for (const FolderEntry& entry : ListFolder(Name("d"))) {
    const char kind = entry.kind == EntryKind::kFile     ? 'F'
                      : entry.kind == EntryKind::kFolder ? 'D'
                                                         : 'O';
    shown.push_back(kind + (":" + Utf8(entry.name)));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"F:B.pgn", "F:a.txt", "F:b.pgn", "O:kaputt", "D:sub",
                                             "F:verweis.pgn", "D:zu_sub"}));
  EXPECT_TRUE(ListFolder(Name("fehlt")).empty());
  EXPECT_TRUE(ListFolder(Name("d/b.pgn")).empty());

  ASSERT_TRUE(IdentityOfFile(Name("d/b.pgn")));
  EXPECT_EQ(IdentityOfFile(Name("d/b.pgn")), IdentityOfFile(Name("d/verweis.pgn")));
  EXPECT_NE(IdentityOfFile(Name("d/b.pgn")), IdentityOfFile(Name("d/B.pgn")));
  EXPECT_FALSE(IdentityOfFile(Name("d/kaputt")));
}

// Where an output of a name is written: through the links it ends in, also one that leads to no
// file yet.
TEST_F(PosixPlatformTest, OutputTargetNameFollowsLinks) {
  WriteFile(dir_ / "x.pgn", "x");
  fs::create_symlink("x.pgn", dir_ / "eins.txt");
  fs::create_symlink("eins.txt", dir_ / "zwei.txt");
  fs::create_symlink("neu.pgn", dir_ / "neu.txt");
  EXPECT_EQ(OutputTargetName(Name("zwei.txt")), Name("x.pgn"));
  EXPECT_EQ(OutputTargetName(Name("neu.txt")), Name("neu.pgn"));
  EXPECT_EQ(OutputTargetName(Name("aus.txt")), Name("aus.txt"));
  EXPECT_EQ(OutputTargetName(u"aus.txt"), u"aus.txt");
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
    out.Commit(kNoInput);
    out.Commit(kNoInput);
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
  EXPECT_THROW(InputFile(Name("missing.pgn")), base::InOutError);
  EXPECT_THROW(InputFile(Name("folder")), base::InOutError);
  EXPECT_THROW(InputFile(std::u16string(u"a\0b", 3)), base::InOutError);
  EXPECT_THROW(OutputFile(Name("no/such/folder.txt")), base::InOutError);
  EXPECT_THROW(OutputFile(Name("folder")), base::InOutError);
}

TEST_F(PosixPlatformTest, FullDiskRaisesInOutError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_THROW(
      {
        OutputFile out(u"/dev/full");
        out.Write(std::string(1 << 16, 'x'));
        out.Commit(kNoInput);
      },
      base::InOutError);
}

TEST_F(PosixPlatformTest, OutputGoesToANewFileBesideTheOutputUntilCommitted) {
  WriteFile(dir_ / "out.txt", "old");
  OutputFile out(Name("out.txt"));
  out.Write("new content");
  // Until the commit the old output is untouched; the new content waits in a file of no name
  // (Linux), or where the system has none, in a hidden file beside.
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "old");
  const std::vector<std::string> entries = Entries(dir_);
  if (entries.size() == 2u) {
    EXPECT_EQ(entries[0].rfind(".out.txt.", 0), 0u) << entries[0];
    EXPECT_TRUE(entries[0].ends_with(".tmp")) << entries[0];
    EXPECT_EQ(ReadFile(dir_ / entries[0]), "new content");
  } else {
    EXPECT_EQ(entries, std::vector<std::string>{"out.txt"});
  }
  out.Commit(kNoInput);
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "new content");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.txt"});
}

/// A limit on the size of the files this process writes, lifted again at the end of its scope;
/// a write beyond it fails with EFBIG instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*saved_handler_)(int) = SIG_DFL;
};

// A write that fails halfway, or an output given up before its commit, leaves the old output as
// it was and no temporary file behind.
TEST_F(PosixPlatformTest, AnOutputThatIsNotCommittedChangesNothing) {
  WriteFile(dir_ / "out.txt", "old");
  {
    OutputFile out(Name("out.txt"));
    out.Write("given up");
  }
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "old");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.txt"});
  {
    OutputFile out(Name("out.txt"));
    const FileSizeLimit limit(100);
    EXPECT_THROW(out.Write(std::string(1000, 'x')), base::InOutError);
  }
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "old");
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.txt"});
}

TEST_F(PosixPlatformTest, TheNewOutputKeepsTheOldPermissionsWritableForItsOwner) {
  struct Case {
    const char* name;
    mode_t old_mode;
    mode_t new_mode;
  };
  const Case cases[] = {
      {"a.txt", 0644, 0644}, {"b.txt", 0600, 0600}, {"c.txt", 0640, 0640},
      {"d.txt", 0751, 0751}, {"e.txt", 0444, 0644}, {"f.txt", 04755, 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_ / c.name, "old");
    ASSERT_EQ(chmod((dir_ / c.name).c_str(), c.old_mode), 0);
    OutputFile out(Name(c.name));
    out.Write("new");
    out.Commit(kNoInput);
    struct stat status {};
    ASSERT_EQ(stat((dir_ / c.name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.new_mode);
    EXPECT_EQ(ReadFile(dir_ / c.name), "new");
  }
  // A new output is made as any new file: 0666 less the umask.
  const mode_t saved = umask(027);
  {
    OutputFile out(Name("new.txt"));
    out.Commit(kNoInput);
  }
  umask(saved);
  struct stat status {};
  ASSERT_EQ(stat((dir_ / "new.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// An output name that is a symbolic link keeps pointing to the output, which gets the content.
TEST_F(PosixPlatformTest, AnOutputLinkIsFollowedAndStaysALink) {
  fs::create_directory(dir_ / "sub");
  fs::create_directory(dir_ / "other");
  WriteFile(dir_ / "target.txt", "old");
  WriteFile(dir_ / "sub" / "deep.txt", "old");
  struct Case {
    fs::path link;
    fs::path points_to;  // as the link holds it
    fs::path target;     // the file that gets the content
  };
  const Case cases[] = {
      {"plain.txt", "target.txt", "target.txt"},
      {"absolute.txt", dir_ / "target.txt", "target.txt"},
      {"into_sub.txt", "sub/deep.txt", "sub/deep.txt"},
      {"other/back.txt", "../sub/deep.txt", "sub/deep.txt"},
      {"chain.txt", "plain.txt", "target.txt"},
      {"dangling.txt", "sub/new.txt", "sub/new.txt"},
  };
  for (const Case& c : cases) fs::create_symlink(c.points_to, dir_ / c.link);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.string());
    const std::string content = "new for " + c.link.string();
    OutputFile out(Name(c.link));
    out.Write(content);
    out.Commit(kNoInput);
    EXPECT_TRUE(fs::is_symlink(dir_ / c.link));
    EXPECT_EQ(fs::read_symlink(dir_ / c.link), c.points_to);
    EXPECT_EQ(ReadFile(dir_ / c.target), content);
  }
  EXPECT_EQ(Entries(dir_),
            (std::vector<std::string>{"absolute.txt", "chain.txt", "dangling.txt", "into_sub.txt",
                                      "other", "plain.txt", "sub", "target.txt"}));
  EXPECT_EQ(Entries(dir_ / "sub"), (std::vector<std::string>{"deep.txt", "new.txt"}));

  fs::create_symlink("loop2.txt", dir_ / "loop1.txt");
  fs::create_symlink("loop1.txt", dir_ / "loop2.txt");
  EXPECT_THROW(OutputFile(Name("loop1.txt")), base::InOutError);
}

TEST_F(PosixPlatformTest, ADirectoryNamedLikeTheOutputIsRefusedAndLeftAsItIs) {
  fs::create_directory(dir_ / "out.txt");
  fs::create_directory_symlink("out.txt", dir_ / "link.txt");
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_exec;
  fs::permissions(dir_ / "out.txt", mode);
  EXPECT_THROW(OutputFile(Name("out.txt")), base::InOutError);
  EXPECT_THROW(OutputFile(Name("link.txt")), base::InOutError);
  EXPECT_EQ(fs::status(dir_ / "out.txt").permissions(), mode);
  EXPECT_TRUE(fs::is_empty(dir_ / "out.txt"));
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"link.txt", "out.txt"}));
}

// A device cannot be replaced and is written as it is.
TEST_F(PosixPlatformTest, ADeviceIsWrittenDirectly) {
  if (!fs::is_character_file("/dev/null")) GTEST_SKIP() << "no /dev/null";
  fs::create_symlink("/dev/null", dir_ / "null.txt");
  for (const std::u16string& name : {std::u16string(u"/dev/null"), Name("null.txt")}) {
    OutputFile out(name);
    out.Write("nothing");
    out.Commit(kNoInput);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "null.txt"));
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"null.txt"});
}

// What a name itself is: a link is not followed.
TEST_F(PosixPlatformTest, KindOfNameDoesNotFollowLinks) {
  WriteFile(dir_ / "a.txt", "x");
  fs::create_directory(dir_ / "d");
  fs::create_symlink("a.txt", dir_ / "link.txt");
  fs::create_symlink("fehlt.txt", dir_ / "dangling.txt");
  ASSERT_EQ(mkfifo((dir_ / "pipe.txt").c_str(), 0600), 0);
  EXPECT_EQ(KindOfName(Name("a.txt")), NameKind::kFile);
  EXPECT_EQ(KindOfName(Name("d")), NameKind::kFolder);
  EXPECT_EQ(KindOfName(Name("link.txt")), NameKind::kLink);
  EXPECT_EQ(KindOfName(Name("dangling.txt")), NameKind::kLink);
  EXPECT_EQ(KindOfName(Name("pipe.txt")), NameKind::kOther);
  EXPECT_EQ(KindOfName(Name("fehlt.txt")), NameKind::kNone);
}

// A name the program made is written only as a file of its own: a link, a pipe or a device there
// is refused at once (nothing waits for a reader of the pipe), and a link planted after the open
// is replaced by the commit, never written through.
TEST_F(PosixPlatformTest, ADerivedOutputIsOnlyEverARegularFile) {
  WriteFile(dir_ / "victim.conf", "geheim");
  fs::create_symlink("victim.conf", dir_ / "link.txt");
  ASSERT_EQ(mkfifo((dir_ / "pipe.txt").c_str(), 0600), 0);
  for (const char* name : {"link.txt", "pipe.txt"}) {
    SCOPED_TRACE(name);
    try {
      OutputFile out(Name(name), OutputFile::Naming::kDerived);
      ADD_FAILURE() << "not refused";
    } catch (const base::InOutError& error) {
      EXPECT_STREQ(error.Reason(), kOutputNotRegular);
    }
  }
  if (fs::is_character_file("/dev/null")) {
    EXPECT_THROW(OutputFile(u"/dev/null", OutputFile::Naming::kDerived), base::InOutError);
  }
  {
    OutputFile out(Name("later.txt"), OutputFile::Naming::kDerived);
    fs::create_symlink("victim.conf", dir_ / "later.txt");
    out.Write("neu");
    out.Commit(kNoInput);
  }
  EXPECT_EQ(ReadFile(dir_ / "victim.conf"), "geheim");
  EXPECT_FALSE(fs::is_symlink(dir_ / "later.txt"));
  EXPECT_EQ(ReadFile(dir_ / "later.txt"), "neu");
}

// Standard output redirected onto a file (">> a.pgn") is known by the file's identity.
TEST_F(PosixPlatformTest, IdentityOfStandardOutputIsTheFileItIsOpenOn) {
  WriteFile(dir_ / "a.pgn", "x");
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  const int file = open((dir_ / "a.pgn").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(file, 0);
  dup2(file, STDOUT_FILENO);
  const std::optional<FileId> on_file = IdentityOfStandardHandle(StandardHandle::kOutput);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  dup2(pipe_ends[1], STDOUT_FILENO);
  const std::optional<FileId> on_pipe = IdentityOfStandardHandle(StandardHandle::kOutput);
  dup2(saved, STDOUT_FILENO);
  for (const int fd : {saved, file, pipe_ends[0], pipe_ends[1]}) close(fd);
  EXPECT_EQ(on_file, IdentityOfFile(Name("a.pgn")));
  EXPECT_TRUE(on_file.has_value());
  EXPECT_FALSE(on_pipe.has_value());
}

// A folder that is there but cannot be read says why; one that is not there holds nothing.
TEST_F(PosixPlatformTest, AnUnreadableFolderSaysWhy) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  fs::create_directory(dir_ / "zu");
  fs::permissions(dir_ / "zu", fs::perms::none);
  try {
    ListFolder(Name("zu"));
    ADD_FAILURE() << "no error";
  } catch (const base::InOutError& error) {
    EXPECT_STREQ(error.Reason(), "Permission denied");
  }
  EXPECT_TRUE(ListFolder(Name("fehlt")).empty());
}

// Standard input's copy has no name in the temporary folder, so that even SIGKILL leaves nothing;
// it is read under its name in /proc like any input, and goes with the object.
TEST_F(PosixPlatformTest, StandardInputsCopyHasNoName) {
  WriteFile(dir_ / "quelle", "1. e4 e5");
  fs::create_directory(dir_ / "tmp");
  const char* const before = std::getenv("TMPDIR");
  const std::string saved = before != nullptr ? before : "";
  setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
  std::u16string name;
  {
    const SpooledInput spooled(Name("quelle"));
    name = spooled.Name();
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    InputFile copy(name);
    EXPECT_EQ(ReadAll(copy), "1. e4 e5");
  }
  if (before != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_TRUE(name.starts_with(u"/proc/self/fd/")) << Utf8(name);
  EXPECT_FALSE(IsExistingFile(name));
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// The output's final name is compared with the input once more right before the rename: by name,
// by the file that the input has open, and by the file its name leads to.
TEST_F(PosixPlatformTest, CommitRefusesToReplaceTheInput) {
  WriteFile(dir_ / "in.pgn", "input");
  fs::create_hard_link(dir_ / "in.pgn", dir_ / "hard.pgn");
  fs::create_symlink("in.pgn", dir_ / "soft.pgn");
  fs::create_directory(dir_ / "sub");
  const InputFile input(Name("in.pgn"));
  for (const char* name : {"in.pgn", "sub/../in.pgn", "hard.pgn", "soft.pgn"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(input.IsSameFile(Name(name)));
    OutputFile out(Name(name));
    out.Write("output");
    EXPECT_THROW(out.Commit(input), base::InOutError);
    EXPECT_EQ(ReadFile(dir_ / "in.pgn"), "input");
  }
  EXPECT_FALSE(input.IsSameFile(Name("other.pgn")));
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"hard.pgn", "in.pgn", "soft.pgn", "sub"}));
}

// Every rewind and every end of a pass compares the input with what it was when it was opened.
TEST_F(PosixPlatformTest, AnInputThatChangesWhileItIsReadFailsTheRead) {
  const auto later = [](const fs::path& path) {
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::hours(1));
  };
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
  };
  const Case cases[] = {
      {"appended", [](const fs::path& path) { std::ofstream(path, std::ios::app) << "more"; }},
      {"emptied", [](const fs::path& path) { WriteFile(path, ""); }},
      {"rewritten, same size",
       [&](const fs::path& path) {
         WriteFile(path, "1. d4 d5");
         later(path);
       }},
      {"only touched", later},
      // The open file keeps its text, but it lost its name: that is a change too.
      {"replaced under its name",
       [](const fs::path& path) {
         WriteFile(path.string() + ".new", "1. d4");
         fs::rename(path.string() + ".new", path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir_ / "in.pgn";
    WriteFile(path, "1. e4 e5");
    InputFile input(path.u16string());
    EXPECT_EQ(ReadAll(input), "1. e4 e5");
    input.Rewind();
    EXPECT_NO_THROW(input.CheckUnchanged());
    c.change(path);
    try {
      input.Rewind();
      ADD_FAILURE() << "the rewind did not notice the change";
    } catch (const base::InOutError& error) {
      EXPECT_STREQ(error.what(), "Die Indatei wurde während des Lesens verändert.");
    }
    EXPECT_THROW(ReadAll(input), base::InOutError);
    EXPECT_THROW(input.CheckUnchanged(), base::InOutError);
  }
}

// A commit checks the input a last time: content from a changed input never replaces the output.
TEST_F(PosixPlatformTest, CommitRefusesWhenTheInputChanged) {
  WriteFile(dir_ / "in.pgn", "1. e4 e5");
  WriteFile(dir_ / "out.txt", "old");
  InputFile input(Name("in.pgn"));
  OutputFile out(Name("out.txt"));
  out.Write("new");
  std::ofstream(dir_ / "in.pgn", std::ios::app) << "more";
  EXPECT_THROW(out.Commit(input), base::InOutError);
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "old");
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"in.pgn", "out.txt"}));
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
  const std::u16string expected = AnsiCodePage() == kCodePageUtf8 ? u"m\xDCFCü" : u"müÃ¼";
  EXPECT_EQ(words, (std::vector<std::u16string>{u"a b", expected}));
  EXPECT_TRUE(ArgumentWords().empty());
}

// A name from an old archive need not be valid in the locale's encoding: under UTF-8 each byte of
// an invalid sequence is read as U+DC80..U+DCFF and written back as that byte, so the name reaches
// the file as it came; valid UTF-8 reads as the characters it holds.
TEST_F(PosixPlatformTest, NamesKeepTheBytesTheLocaleCannotRead) {
  struct Case {
    std::string bytes;
    std::u16string utf8;  // what the name reads as under UTF-8
  };
  const Case cases[] = {
      {"Sch\xC3\xA4"
       "fer",
       u"Schäfer"},
      {"m\xFCller", u"m\xDCFCller"},
      {"x\xC3", u"x\xDCC3"},
      {"\xC3(", u"\xDCC3("},
      {"\xE2\x82x", u"\xDCE2\xDC82x"},
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},  // a surrogate written as UTF-8
      {"\xC0\xAF", u"\xDCC0\xDCAF"},            // an overlong "/"
      {"\xFF\xFE", u"\xDCFF\xDCFE"},
      // A pair whose second half lies in the range of the escapes, with an escape behind it.
      {"\xF0\x9F\x92\x80", u"\xD83D\xDC80"},
      {"\xF0\x9F\x92\x80\x80", u"\xD83D\xDC80\xDC80"},
  };
  const std::u16string folder = dir_.u16string() + u"/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFile(dir_ / c.bytes, "alt");
    std::string program = "pgn2dots", name = c.bytes;
    char* argv[] = {program.data(), name.data(), nullptr};
    InitProcess(2, argv);
    const std::vector<std::u16string> words = ArgumentWords();
    InitProcess(0, nullptr);
    ASSERT_EQ(words.size(), 1u);
    const std::u16string& word = words.front();
    if (AnsiCodePage() == kCodePageUtf8) {
      EXPECT_EQ(word, c.utf8);
    } else {
      // Windows-1252: one character for every byte.
      ASSERT_EQ(word.size(), c.bytes.size());
      for (std::size_t i = 0; i < word.size(); ++i) {
        EXPECT_EQ(word[i], SingleByteTable(kCodePage1252)[static_cast<unsigned char>(c.bytes[i])]);
      }
    }
    EXPECT_TRUE(IsExistingFile(folder + word));
    EXPECT_EQ(FindFirstEntrySize(folder + word), 3);
    EXPECT_EQ(FullPathName(folder + u"." + u"/" + word), folder + word);
    {
      InputFile input(folder + word);
      EXPECT_EQ(ReadAll(input), "alt");
    }
    OutputFile output(folder + word + u".txt");
    output.Write("neu");
    output.Commit(kNoInput);
    EXPECT_EQ(ReadFile(dir_ / (c.bytes + ".txt")), "neu");
  }
}

}  // namespace
}  // namespace pgn2dots::platform
