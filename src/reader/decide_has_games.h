#pragma once

#include <string>
#include <string_view>

#include "reader/load_input.h"

namespace pgn2dots::reader {

/// What the deciding pass found: whether the input could be read again unchanged (and why not,
/// UTF-8), and whether it holds a game that will be stored.
struct Decision {
  bool read = false;
  bool has_games = false;
  std::string reason;
};
/// The deciding pass: reads the loaded input far enough to know whether it holds a game that
/// will be stored, counting its half-moves without keeping them. Not read when the input could
/// not be read again, changed since it was loaded, or took more memory than there is.
Decision DecideHasGames(OpenedInput& input);

}  // namespace pgn2dots::reader
