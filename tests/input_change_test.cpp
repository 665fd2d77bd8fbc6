// An input that changes while the run reads it, pass after pass, fails the pass that notices,
// with that pass's messages, and leaves an old output as it was. The change comes from a source
// around the real input file, which moves the file's modification time on just before one of its
// rewinds, as a program that writes the file would: the load is checked on that source, and the
// passes after it read it in place of the loaded file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "app/convert_file.h"
#include "base/byte_source.h"
#include "fake_console.h"
#include "pipeline/conversion_pipeline.h"
#include "platform/platform.h"
#include "reader/decide_has_games.h"
#include "reader/load_input.h"
#include "support/console.h"
#include "writer/save_output.h"

namespace pgn2dots {
namespace {

namespace fs = std::filesystem;

/// The input file, touched just before its `touch_at`-th rewind.
class TouchedInput final : public base::ByteSource {
 public:
  TouchedInput(const fs::path& path, int touch_at)
      : file_(path.u16string()), path_(path), touch_at_(touch_at) {}
  std::size_t Read(std::span<char> buffer) override { return file_.Read(buffer); }
  void Rewind() override {
    if (++rewinds_ == touch_at_) {
      fs::last_write_time(path_, fs::last_write_time(path_) + std::chrono::seconds(1));
    }
    file_.Rewind();
  }
  void CheckUnchanged() const override { file_.CheckUnchanged(); }
  bool IsSameFile(std::u16string_view name) const override { return file_.IsSameFile(name); }

 private:
  platform::InputFile file_;
  fs::path path_;
  int touch_at_;
  int rewinds_ = 0;
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(InputChangeTest, TheLoadFailsWhenTheInputChangesWhileItIsChecked) {
  if (platform::PathSeparators() != u"/") GTEST_SKIP() << "on Windows no writer gets in";
  const fs::path dir =
      fs::temp_directory_path() / ("pgn2dots-load-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path input = dir / "v.pgn";
  fs::copy_file(fs::path(PGN2DOTS_TEST_DATA) / "vereinsturnier.pgn", input);
  TouchedInput touched(input, 1);
  reader::AnsiDecoding ansi = reader::SystemAnsiDecoding();
  const reader::LoadResult loaded = reader::SettleDecoding(touched, ansi);
  EXPECT_FALSE(loaded.loaded);
  EXPECT_EQ(loaded.reason, "Die Indatei wurde w\xC3\xA4hrend des Lesens ver\xC3\xA4ndert.");
  fs::remove_all(dir);
}

TEST(InputChangeTest, TheRunFailsWhereTheChangeIsNoticedAndTheOldOutputStays) {
  if (platform::PathSeparators() != u"/") GTEST_SKIP() << "on Windows no writer gets in";
  const fs::path dir =
      fs::temp_directory_path() / ("pgn2dots-change-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string changed = "Grund: Die Indatei wurde w\xE4hrend des Lesens ver\xE4ndert.\r\n";
  const struct {
    int touch_at;
    std::string transcript;  // from the load on; {in} and {out} stand for the files' names
  } cases[] = {
      // 1: before the pass that looks for a game, 2: before the pass that writes the output.
      {1,
       "Lade \"{in}\"...OK.\r\nDaten bearbeiten...<beep>Fehler!\r\n"
       "Die Indatei \"{in}\" konnte nicht geladen werden!\r\n" +
           changed},
      {2,
       "Lade \"{in}\"...OK.\r\nDaten bearbeiten...OK.\r\nSpeichere \"{out}\"...<beep>Fehler!\r\n"
       "Die Outdatei \"{out}\" konnte nicht gespeichert werden!\r\n" +
           changed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.touch_at);
    const fs::path input = dir / "v.pgn";
    const fs::path output = dir / "aus.txt";
    fs::copy_file(fs::path(PGN2DOTS_TEST_DATA) / "vereinsturnier.pgn", input,
                  fs::copy_options::overwrite_existing);
    std::ofstream(output, std::ios::binary) << "alt";
    fakes::FakeConsole std_console;
    support::Console console(std_console);
    reader::OpenedInput opened_input;
    bool saved = false;
    bool has_games = false;
    app::RunContext run{console, input.u16string(), output.u16string()};
    if (app::LoadStage(run, opened_input) &&
        (opened_input.source = std::make_unique<TouchedInput>(input, c.touch_at)) &&
        app::DecideStage(console, run.input_name, opened_input, has_games) && has_games) {
      saved = app::SaveStage(
          console, output.u16string(), *opened_input.source, [&](base::ByteSink& file) {
            pipeline::ConvertGames(*opened_input.source, opened_input.ansi, file, 1252, 3);
          });
    }
    EXPECT_FALSE(saved);
    std::string want = c.transcript;
    for (const auto& [mark, name] :
         {std::pair{"{in}", input.string()}, {"{out}", output.string()}}) {
      for (std::size_t at; (at = want.find(mark)) != std::string::npos;) {
        want.replace(at, std::string_view(mark).size(), name);
      }
    }
    EXPECT_EQ(std_console.transcript, want);
    EXPECT_EQ(ReadWhole(output), "alt");
    opened_input.source.reset();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pgn2dots
