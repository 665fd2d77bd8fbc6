#pragma once

#include <string>
#include <string_view>

namespace pgn2dots::support {

/// The text with every occurrence of `search` replaced, left to right, never overlapping and never
/// searching inserted text again; an empty `search` leaves the text unchanged.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view search,
                          std::u16string_view replacement);

}  // namespace pgn2dots::support
