// Splits any command-line text by the Windows rule and into file and switch entries, cut at every
// switch character (Windows) or one entry per whole argument (POSIX).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "support/char_set.h"
#include "support/command_line.h"
#include "support/text_helpers.h"

namespace {

using pgn2dots::support::CharSet;
using pgn2dots::support::CommandLine;
using pgn2dots::support::IsBlank;

bool OutsideTheLists(const CommandLine& params) {
  return params.NameAt(0).empty() && params.NameAt(params.NameCount() + 1).empty() &&
         params.SwitchAt(0).empty() && params.SwitchAt(params.SwitchCount() + 1).empty();
}

// Every "/" cuts: no file entry holds one, and no entry is blank or has blanks at its ends.
void CheckCutAtEverySwitch(const std::vector<std::u16string>& words) {
  const CommandLine params(words, CharSet{u'/'}, true, false);
  for (std::int32_t i = 1; i <= params.NameCount(); ++i) {
    const std::u16string entry = params.NameAt(i);
    if (entry.empty() || IsBlank(entry.front()) || IsBlank(entry.back())) __builtin_trap();
    if (entry.find(u'/') != std::u16string::npos) __builtin_trap();
  }
  for (std::int32_t i = 1; i <= params.SwitchCount(); ++i) {
    const std::u16string entry = params.SwitchAt(i);
    if (entry.empty() || entry.front() != u'/' || IsBlank(entry.back())) __builtin_trap();
  }
  if (!OutsideTheLists(params)) __builtin_trap();
}

// Each non-empty argument is exactly one entry, in order: a file name exactly as given, or a
// switch that is the argument without its trailing blanks, the character behind its "/"
// upper-cased.
void CheckWholeArguments(const std::vector<std::u16string>& words) {
  const CommandLine params(words, CharSet{u'/'}, true, true);
  std::int32_t file = 0, option = 0;
  for (const std::u16string& word : words) {
    if (word.empty()) continue;
    // A switch character alone ("-" on POSIX) names standard input or output: a file.
    if (word.front() != u'/' || word.size() == 1) {
      if (params.NameAt(++file) != word) __builtin_trap();
      continue;
    }
    const std::u16string entry = params.SwitchAt(++option);
    const std::u16string_view trimmed = pgn2dots::support::TrimBlanks(word);
    if (entry.size() != trimmed.size() || entry.front() != u'/') __builtin_trap();
    if (entry.size() >= 2 && entry[1] != pgn2dots::platform::UpperCaseChar(trimmed[1])) {
      __builtin_trap();
    }
    if (entry.size() > 2 && std::u16string_view(entry).substr(2) != trimmed.substr(2)) {
      __builtin_trap();
    }
  }
  if (file != params.NameCount() || option != params.SwitchCount()) __builtin_trap();
  if (!OutsideTheLists(params)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  std::vector<std::u16string> words = pgn2dots::support::SplitCommandLine(text);
  if (words.size() < 2) return 0;  // an empty list would mean this process's own arguments
  words.erase(words.begin());
  CheckCutAtEverySwitch(words);
  // The POSIX shell hands over any words, empty ones and ones with blanks at their ends included.
  words.push_back(u"");
  words.push_back(u" " + words.front() + u" ");
  CheckWholeArguments(words);
  return 0;
}
