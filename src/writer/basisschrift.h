#pragma once

#include <string_view>
#include <vector>

#include "writer/braille_cells.h"

namespace pgn2dots::writer {

/// Stands in the cells of a header text for a blank where a line may break (a space); a blank
/// cell of its own (0, such as a no-break space) never breaks a line.
inline constexpr BrailleCell kBreakingBlank = 0xFF;

/// Appends the cells that German Basisschrift (liblouis's de-g0.utb, uncontracted) writes for a
/// header text as liblouis translates it whole: numbers with the number sign ("1989" as
/// "#AIHI"), a letter a to j right behind a digit with dot 6 before it, punctuation marks by their
/// neighbours (")" behind a digit with dot 6, '"' as opening or closing quotation cells), a word
/// holding a web or mail address in computer Braille; capitals unmarked. A character liblouis
/// does not know gets the cell of "?". The text holds composed characters and no line end; a
/// text may be one word of a line, which is translated as if blanks stood around it.
void AppendBasisschrift(std::u32string_view text, std::vector<BrailleCell>& out);

}  // namespace pgn2dots::writer
