/*
 * Splits text into fields, trims blanks and fills "%s" placeholders, all over UTF-16 views. A
 * field is a maximal run of non-delimiter characters, so delimiters at either end or doubled
 * delimiters never produce an empty field.
 */
#include "support/kv_utils.h"

#include <cstddef>

namespace pgn2dots::support {

// Counts only the starts of runs, so "|a||b|" gives 2 and an empty text gives 0.
std::int32_t FieldCount(std::u16string_view text, char16_t delimiter) {
  std::int32_t count = 0;
  bool in_field = false;
  for (char16_t c : text) {
    if (c == delimiter) {
      in_field = false;
    } else if (!in_field) {
      in_field = true;
      ++count;
    }
  }
  return count;
}

std::u16string_view GetField(std::u16string_view text, char16_t delimiter, std::int32_t index) {
  // An index below 1 never matches.
  if (index < 1) return {};
  std::int32_t number = 0;
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size) {
    while (i < size && text[i] == delimiter) ++i;
    // Only delimiters were left, so there is no further field.
    if (i == size) break;
    const std::size_t start = i;
    while (i < size && text[i] != delimiter) ++i;
    // Only non-empty runs are numbered: field 2 of "|a||b|" is "b". The result views the caller's
    // text.
    if (++number == index) return text.substr(start, i - start);
  }
  return {};
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  // An all-blank text gives an empty view.
  return text.substr(first, last - first);
}

std::u16string FormatText(std::u16string_view format,
                          std::initializer_list<std::u16string_view> args) {
  std::u16string result;
  result.reserve(format.size());
  auto next_arg = args.begin();
  std::size_t i = 0;
  while (i < format.size()) {
    // A "%" not followed by "s", including a "%" at the end, is copied as it stands.
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      // A "%s" without an argument left stays as it is; an argument is inserted unchanged,
      // so a "%" inside it is never taken as a placeholder.
      if (next_arg != args.end()) {
        result.append(*next_arg++);
      } else {
        result.append(u"%s");
      }
      // Skips both characters of the placeholder.
      i += 2;
    } else {
      result.push_back(format[i]);
      ++i;
    }
  }
  return result;
}

}  // namespace pgn2dots::support
