/*
 * FieldReader yields fields one by one by shrinking its remaining view. The file also trims
 * blanks, fills "%s" placeholders and groups digits with full stops. Each field is a view into the
 * constructor's text and lives only as long as that text.
 */
#include "support/text_helpers.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace pgn2dots::support {

bool FieldReader::Next(std::u16string_view& field) {
  // Skips leading delimiters. If only delimiters remain, the view is cleared and no field is
  // reported.
  const std::size_t start = rest_.find_first_not_of(delimiter_);
  if (start == std::u16string_view::npos) {
    rest_ = {};
    return false;
  }
  rest_.remove_prefix(start);
  // find gives npos when no delimiter follows. The min clamps this, so the last field runs to the
  // end.
  const std::size_t length = std::min(rest_.find(delimiter_), rest_.size());
  field = rest_.substr(0, length);
  // The rest now starts at the delimiter behind the field, or is empty, and the next call skips
  // it.
  rest_.remove_prefix(length);
  return true;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::u16string FormatText(std::u16string_view format,
                          std::initializer_list<std::u16string_view> args) {
  std::u16string result;
  result.reserve(format.size());
  auto next_arg = args.begin();
  std::size_t i = 0;
  while (i < format.size()) {
    // Works like kv_utils: arguments go in unchanged, and a surplus "%s" is kept as it stands.
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      // A "%s" without an argument left stays as it is; an argument is inserted unchanged,
      // so a "%" inside it is never taken as a placeholder.
      if (next_arg != args.end()) {
        result.append(*next_arg++);
      } else {
        result.append(u"%s");
      }
      i += 2;
    } else {
      result.push_back(format[i]);
      ++i;
    }
  }
  return result;
}

std::u16string GermanCount(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::u16string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes before each digit that has a multiple of three digits from it to the end. In
    // "1234567" that is before positions 1 and 4, giving "1.234.567".
    if (i != 0 && (digits.size() - i) % 3 == 0) text.push_back(u'.');
    // to_string yields ASCII digits, so widening each char gives the same character.
    text.push_back(static_cast<char16_t>(digits[i]));
  }
  return text;
}

}  // namespace pgn2dots::support
