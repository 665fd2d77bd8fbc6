#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pgn2dots::support {

/// Windows-1252 as UTF-16: bytes the code page leaves undefined map to the same code point.
const std::array<char16_t, 256>& Windows1252Table();

/// Appends UTF-16 text as Windows-1252 bytes, one byte per code unit; a character the code page
/// lacks becomes the best fit Windows uses ("Ś" -> "S", "ł" -> "l") or else "?".
void AppendWindows1252(std::u16string_view text, std::string& out);

/// Appends UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD.
void AppendUtf8(std::u16string_view text, std::string& out);

/// UTF-8 bytes as UTF-16 text; each maximal invalid subsequence becomes one U+FFFD.
std::u16string DecodeUtf8(std::string_view bytes);

}  // namespace pgn2dots::support
