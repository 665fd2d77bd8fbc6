#pragma once

#include <string_view>

#include "reader/load_input.h"
#include "support/console.h"

namespace pgn2dots::reader {

/// The deciding pass: reads the loaded input far enough to know whether it holds a game that
/// will be stored, counting its half-moves without keeping them; prints "Daten bearbeiten..."
/// and then "OK." or "Keine Daten!". False only when the input could not be read again or
/// changed since it was loaded, reported as a load failure.
bool DecideHasGames(support::Console& console, std::u16string_view input_name,
                    OpenedInput& opened_input, bool& has_games);

}  // namespace pgn2dots::reader
