// Feeds any bytes through the whole conversion as the program runs it: load check, the pass that
// decides whether there are games, and the pass that writes them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reader/game_record.h"
#include "reader/game_stream.h"
#include "reader/load_indatei.h"
#include "support/byte_sink.h"
#include "support/byte_source.h"
#include "support/code_page.h"
#include "writer/save_outdatei.h"

namespace {

using namespace pgn2dots;

class CountingSink final : public reader::GameSink {
 public:
  void Add(const reader::TDatenRec& game) override {
    // Every stored game is complete.
    if (game.Event.empty() || game.NameWhite.empty() || game.NameBlack.empty() ||
        game.WhiteElo.empty() || game.BlackElo.empty() || game.Zug.empty()) {
      __builtin_trap();
    }
    for (std::size_t i = 0; i < game.Zug.size(); ++i) {
      const std::u16string_view white = game.Zug.Z1(i);
      if (white.empty() || white.find(u'\0') != std::u16string_view::npos) __builtin_trap();
    }
    ++games;
  }
  std::size_t games = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the system's code page: UTF-8 or Windows-1252.
  const bool utf8 = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  support::MemorySource source(bytes);
  reader::AnsiDecoding ansi;
  ansi.utf8 = utf8;
  ansi.table = support::Windows1252Table();

  if (!reader::IsDecodable(source, ansi)) return 0;
  CountingSink counted;
  reader::ReadGames(source, ansi, counted);
  support::StringSink out;
  writer::ConvertGames(source, ansi, out, utf8 ? 65001 : 1252);
  // Both passes see the same games: output exactly when there is a game.
  if ((counted.games == 0) != (out.text.size() <= (utf8 ? 3u : 0u))) __builtin_trap();
  if (out.text.find('\0') != std::string::npos) __builtin_trap();
  return 0;
}
