#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pgn2dots::support {

/// The fields of a text one after another, in one pass: the maximal runs of characters other than
/// the delimiter, so runs of delimiters and delimiters at either end give no empty field: the field
/// rule of the splitting of parameter texts.
class FieldReader {
 public:
  FieldReader(std::u16string_view text, char16_t delimiter) : rest_(text), delimiter_(delimiter) {}
  /// The next field; false when there is none left.
  bool Next(std::u16string_view& field);

 private:
  std::u16string_view rest_;
  char16_t delimiter_;
};

/// True for the characters that trimming removes: U+0020 and every code below it.
constexpr bool IsBlank(char16_t c) { return c <= u' '; }

/// True for the blanks that separate words besides those of IsBlank: the no-break space and the
/// other Unicode spaces (U+2000 to U+200A, U+202F, U+205F, U+3000).
constexpr bool IsWideSpace(char16_t c) {
  return c == u'\u00A0' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u202F' || c == u'\u205F' ||
         c == u'\u3000';
}

/// The text without leading and trailing characters of code U+0020 or below.
std::u16string_view TrimBlanks(std::u16string_view text);

/// A count as German writes it, with a full stop between thousands: 1234567 -> "1.234.567".
std::u16string GermanCount(std::uint64_t count);

/// Plain "%s" substitution: each "%s" of the format takes the next argument, unchanged.
std::u16string FormatText(std::u16string_view format,
                          std::initializer_list<std::u16string_view> args);

}  // namespace pgn2dots::support
