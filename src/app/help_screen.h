#pragma once

#include <cstdint>
#include <string_view>

#include "support/console.h"

namespace pgn2dots::app {

/// Writes lines of the help screen, asking for a key press whenever the console window is full.
class HelpPager {
 public:
  explicit HelpPager(support::Console& console) : console_(console) {}
  /// Writes the text and a line end, prompting first when it would overflow the window.
  void WriteHelpLine(std::u16string_view text);

 private:
  support::Console& console_;
  std::int32_t line_counter_ = 4;
};

/// The paged help screen; beeps first when `beep` is true.
void ShowHelp(support::Console& console, bool beep);

}  // namespace pgn2dots::app
