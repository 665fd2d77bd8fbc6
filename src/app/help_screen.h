#pragma once

#include <cstdint>
#include <string_view>

#include "support/kv_konsole.h"

namespace pgn2dots::app {

/// Writes lines of the help screen, asking for a key press whenever the console window is full.
class HelpPager {
 public:
  explicit HelpPager(support::KvKonsole& konsole) : konsole_(konsole) {}
  /// Writes the text and a line end, prompting first when it would overflow the window.
  void WriteHelpLine(std::u16string_view text);

 private:
  support::KvKonsole& konsole_;
  std::int32_t LineCounter = 4;
};

/// The paged help screen; beeps first when `beep` is true.
void ShowHelp(support::KvKonsole& konsole, bool beep);

}  // namespace pgn2dots::app
