#pragma once

#include <string_view>

namespace pgn2dots::base {

/// The end of every line the program writes, in its output files and on the console, on every
/// system: CR LF.
inline constexpr std::u16string_view kLineEnd = u"\r\n";

}  // namespace pgn2dots::base
