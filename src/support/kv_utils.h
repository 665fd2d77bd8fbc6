#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pgn2dots::support {

/// Number of fields of a text: maximal runs of characters other than the delimiter.
std::int32_t FieldCount(std::u16string_view text, char16_t delimiter);

/// Field number `index` (1-based) of a text; empty when there is no such field.
std::u16string_view GetField(std::u16string_view text, char16_t delimiter, std::int32_t index);

/// True for the characters that trimming removes: U+0020 and every code below it.
constexpr bool IsBlank(char16_t c) { return c <= u' '; }

/// The text without leading and trailing characters of code U+0020 or below.
std::u16string_view TrimBlanks(std::u16string_view text);

/// Plain "%s" substitution: each "%s" of the format takes the next argument, unchanged.
std::u16string FormatText(std::u16string_view format,
                          std::initializer_list<std::u16string_view> args);

}  // namespace pgn2dots::support
