#include "writer/basisschrift.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "writer/basisschrift_tables.h"

namespace pgn2dots::writer {

namespace {

namespace tables = basisschrift_tables;

/// What stands beside a character, as the forms of a mark tell them apart: a space, a letter, a
/// digit, or nothing of these (the start or end of the text, another mark).
enum class Side : std::uint8_t { kBlank = 0, kLetter = 1, kDigit = 2, kEdge = 3 };

constexpr std::uint32_t kKeepsBlankBefore = 1u << 16;
constexpr std::uint32_t kKeepsBlankAfter = 1u << 17;
constexpr std::uint32_t kNumberGoesOn = 1u << 18;

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool IsLetter(char32_t c) {
  if (c > 0xFFFF) return false;
  const char16_t* const end = tables::kLetters + tables::kLettersCount;
  return std::binary_search(tables::kLetters, end, static_cast<char16_t>(c));
}

Side SideOf(std::u32string_view text, std::size_t at) {
  if (at >= text.size()) return Side::kEdge;
  if (text[at] == U' ') return Side::kBlank;
  if (IsDigit(text[at])) return Side::kDigit;
  return IsLetter(text[at]) ? Side::kLetter : Side::kEdge;
}

/// The run of `c` in code point << 32 | run pairs; `missing` where they lack it.
std::uint32_t PairRun(char32_t c, const std::uint64_t* pairs, std::size_t count,
                      std::uint32_t missing) {
  const std::uint64_t key = std::uint64_t{c} << 32;
  const std::uint64_t* const end = pairs + count;
  const std::uint64_t* const found = std::lower_bound(pairs, end, key);
  if (found == end || (*found >> 32) != c) return missing;
  return static_cast<std::uint32_t>(*found & 0xFFFF'FFFF);
}

/// The run of `c` in a table of Latin-1 runs and the pairs above U+00FF; `unknown` where the
/// pairs lack it.
std::uint32_t RunOf(char32_t c, const std::uint16_t* latin1, const std::uint64_t* pairs,
                    std::size_t count, std::uint32_t unknown) {
  return c < 0x100 ? latin1[c] : PairRun(c, pairs, count, unknown);
}

std::uint32_t AloneRun(char32_t c) {
  return RunOf(c, tables::kLatin1Runs, tables::kOtherRuns, tables::kOtherRunsCount,
               tables::kLatin1Runs[u'?']);
}

void AppendRun(std::uint32_t run, std::vector<BrailleCell>& out) {
  const BrailleCell* const cells = tables::kCellPool + ((run & 0xFFFF) >> 4);
  out.insert(out.end(), cells, cells + (run & 0xF));
}

/// The forms of a mark, or nullptr for a character that is none.
const std::uint32_t* FormsOf(char32_t c) {
  if (c > 0xFFFF) return nullptr;
  const char16_t* const end = tables::kMarks + tables::kMarksCount;
  const char16_t* const found = std::lower_bound(tables::kMarks, end, static_cast<char16_t>(c));
  if (found == end || *found != c) return nullptr;
  return tables::kMarkForms[found - tables::kMarks];
}

/// The form of the mark at `at` among its neighbours.
std::uint32_t FormAt(const std::uint32_t* forms, std::u32string_view text, std::size_t at) {
  const Side before = at == 0 ? Side::kEdge : SideOf(text, at - 1);
  const Side after = SideOf(text, at + 1);
  return forms[static_cast<std::size_t>(before) * 4 + static_cast<std::size_t>(after)];
}

/// The run of the mark at `at` and the one behind it where liblouis joins them ("(?"), or 0.
std::uint32_t JoinedRun(std::u32string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at] > 0xFFFF || text[at + 1] > 0xFFFF) return 0;
  return PairRun(text[at] << 16 | text[at + 1], tables::kJoinedMarkRuns,
                 tables::kJoinedMarkRunsCount, 0);
}

/// True when a word holds one of the patterns of computer Braille, in any case.
bool IsComputerWord(std::u32string_view word) {
  static const std::size_t longest = [] {
    std::size_t size = 0;
    for (std::size_t i = 0; i < tables::kComputerPatternsCount; ++i) {
      size = std::max(size, tables::kComputerPatterns[i].size());
    }
    return size;
  }();
  std::u16string lower;
  for (std::size_t start = 0; start < word.size(); ++start) {
    // The patterns that begin here: each prefix of the rest, looked up.
    lower.clear();
    for (std::size_t i = start; i < word.size() && lower.size() < longest; ++i) {
      char32_t c = word[i];
      if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
      lower.push_back(c > 0xFFFF ? u'\uFFFF' : static_cast<char16_t>(c));
      const std::u16string_view* const end =
          tables::kComputerPatterns + tables::kComputerPatternsCount;
      if (std::binary_search(tables::kComputerPatterns, end, std::u16string_view(lower))) {
        return true;
      }
    }
  }
  return false;
}

void AppendComputerWord(std::u32string_view word, std::vector<BrailleCell>& out) {
  out.insert(out.end(), tables::kComputerSign, tables::kComputerSign + tables::kComputerSignCount);
  for (std::size_t at = 0; at < word.size(); ++at) {
    const char32_t c = word[at];
    std::uint32_t run = RunOf(c, tables::kComputerLatin1Runs, tables::kComputerOtherRuns,
                              tables::kComputerOtherRunsCount, tables::kLatin1Runs[u'?']);
    if (at > 0 && IsDigit(word[at - 1])) {
      run = PairRun(c, tables::kComputerAfterDigitRuns, tables::kComputerAfterDigitRunsCount, run);
    }
    AppendRun(run, out);
  }
}

}  // namespace

void AppendBasisschrift(std::u32string_view text, std::vector<BrailleCell>& out) {
  bool in_number = false;   // a digit here goes on the number before it
  bool drop_blank = false;  // the mark before took the blank here
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = text[at];
    if (c == U' ') {
      // A mark may take the blank before it into its own cells.
      const std::uint32_t* const next = at + 1 < text.size() ? FormsOf(text[at + 1]) : nullptr;
      const bool taken = next != nullptr && !(FormAt(next, text, at + 1) & kKeepsBlankBefore);
      if (!drop_blank && !taken) out.push_back(kBreakingBlank);
      drop_blank = false;
      in_number = false;
      ++at;
      continue;
    }
    drop_blank = false;
    if (at == 0 || text[at - 1] == U' ') {
      const std::size_t end = std::min(text.find(U' ', at), text.size());
      const std::u32string_view word = text.substr(at, end - at);
      if (IsComputerWord(word)) {
        AppendComputerWord(word, out);
        in_number = false;
        at = end;
        continue;
      }
    }
    if (IsDigit(c)) {
      if (!in_number) out.push_back(tables::kNumberSign);
      out.push_back(tables::kDigits[c - U'0']);
      in_number = true;
    } else if (const std::uint32_t joined = JoinedRun(text, at)) {
      AppendRun(joined, out);
      in_number = false;
      ++at;
    } else if (const std::uint32_t* const forms = FormsOf(c)) {
      const std::uint32_t form = FormAt(forms, text, at);
      AppendRun(form, out);
      drop_blank = !(form & kKeepsBlankAfter);
      in_number = (form & kNumberGoesOn) != 0;
    } else {
      std::uint32_t run = AloneRun(c);
      if (at > 0 && IsDigit(text[at - 1])) {
        run = PairRun(c, tables::kAfterDigitRuns, tables::kAfterDigitRunsCount, run);
      }
      AppendRun(run, out);
      in_number = false;
    }
    ++at;
  }
}

}  // namespace pgn2dots::writer
