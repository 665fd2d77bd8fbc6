#include "support/kv_replace.h"

#include <cstddef>
#include <vector>

namespace pgn2dots::support {

std::u16string ReplaceAll(std::u16string_view text, std::u16string_view search,
                          std::u16string_view replacement) {
  if (search.empty() || text.size() < search.size()) return std::u16string(text);

  // Knuth-Morris-Pratt keeps the whole pass linear however the search text repeats itself.
  // border[k] is the length of the longest proper border of search[0..k].
  std::vector<std::size_t> border(search.size(), 0);
  for (std::size_t k = 1, length = 0; k < search.size(); ++k) {
    while (length > 0 && search[k] != search[length]) length = border[length - 1];
    if (search[k] == search[length]) ++length;
    border[k] = length;
  }

  std::u16string result;
  result.reserve(text.size());
  std::size_t copied = 0;   // text before this position is already in the result
  std::size_t matched = 0;  // characters of search matched so far
  for (std::size_t i = 0; i < text.size(); ++i) {
    while (matched > 0 && text[i] != search[matched]) matched = border[matched - 1];
    if (text[i] == search[matched]) ++matched;
    if (matched == search.size()) {
      // Occurrences never overlap: the search starts afresh behind this one ("aaa", "aa" -> "ba").
      const std::size_t start = i + 1 - search.size();
      result.append(text.substr(copied, start - copied));
      result.append(replacement);
      copied = i + 1;
      matched = 0;
    }
  }
  result.append(text.substr(copied));
  return result;
}

}  // namespace pgn2dots::support
